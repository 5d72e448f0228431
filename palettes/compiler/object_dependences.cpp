// Dependences: art that an item adds to an object made before it (shadows, indicators,
// outlines, bevels, emphasis pictures, selection squares, the parts of a slider), or holds until
// the object of its number is made.
#include "imagestore/layers/layer_items.h"
#include "palettes/compiler/compiler_state.h"
#include "palettes/compiler/item_pictures.h"
#include "palettes/compiler/object_building.h"
#include "palettes/palette_build.h"
#include "palettes/record_walks.h"
#include "palettes/soft_shadows.h"
#include "shell/rects.h"
#include "shell/settings_dialogs/preference_dialogs.h"
#include "toolbox/memory.h"

namespace {

constexpr const char* not_allowed = "rectangular shadow not allowed on this object";

void grow(palette_object* object, const Rect& rect) { union_rect_into(rect, &object->draw_rect); }

// The item's pixels; none after the message.
Handle art_pic(cruiser* item, const char* no_memory) {
  // The pixels are checked first so that an item with no image gets its own message; the comma
  // expression returns none only after that message.
  if (item_image(item) == nullptr) return compiler_message("layer item holds no pixels"), nullptr;
  Handle pic = item_pic(item, false);
  // On a memory failure the message is shown and the null handle is still returned, so callers
  // test only the result.
  if (pic == nullptr) compiler_out_of_memory(no_memory);
  return pic;
}

// The last object made when it carries the number, else none.
palette_object* last_with(int16_t number) {
  palette_object* last = compiler.last_object;
  // Only the most recent object is looked at. Callers that get none hold the art as pending until
  // an object with that number is made.
  return last != nullptr && last->id == number ? last : nullptr;
}

// Sets the raised byte of a radio button icon, two-state button or rect program and grows its draw
// rect by the extent of the first shadow setting. A push button is accepted with nothing changed,
// and any other kind gets the message.
void rect_shadow(int16_t number) {
  palette_object* last = compiler.last_object;
  if (last == nullptr) return void(compiler_message("shadow dependence added before object"));
  if (last->id != number) return void(compiler_message("illegal dependency"));
  // Each kind keeps its raised byte in its own variant member, so the pointer is picked by kind;
  // none means the kind has no such byte.
  uint8_t* raised = last->kind == kind_radio_button_icon ? &last->radio_button_icon.raised
                    : last->kind == kind_two_state_button ? &last->two_state_button.raised
                    : last->kind == kind_rect_program     ? &last->rect_program.raised
                                                          : nullptr;
  if (raised == nullptr) {
    if (last->kind != kind_push_button) compiler_message(not_allowed);
    return;
  }
  *raised = 1;
  // The three values of shadow setting 0 are passed in order to shadow_extent, measured from the
  // hit rect.
  const int16_t* s = palette_interface.shadow[0];
  Rect extent;
  shadow_extent(&last->hit_rect, s[0], s[1], s[2], &extent);
  grow(last, extent);
}

// The item's picture becomes the second picture of the last object only when that object has the
// number and is masked 24-bit. Otherwise it waits in compiler.indicator.
void indicator(int16_t number, cruiser* item) {
  Handle pic = art_pic(item, "not enough memory for indicator pic");
  if (pic == nullptr) return;
  palette_object* object = last_with(number);
  if (object != nullptr && object->kind == kind_masked_24_bit) {
    picture_ref& second = object->masked_24_bit.second;
    // An earlier second picture with id -1 is disposed before it is replaced; one with any other
    // id is left alone. The new one gets id -1, so a later replacement disposes it in turn.
    if (second.id == -1 && second.pic != nullptr) DisposeHandle(second.pic);
    second = {pic, -1};
    object->flags |= object_second_picture_drawn;
    object->third_rect = item->bounds;
    grow(object, item->bounds);
    return;
  }
  // Anything still held is cleared first, so at most one indicator waits at a time and a new
  // number replaces the old one.
  clear_pending(&compiler.indicator);
  compiler.indicator = {number, item->bounds, pic, nullptr};
}

void add_outline(int16_t number, cruiser* item) {
  // The outline has no picture. The item's bounds become the second rect, or they wait in
  // compiler.outline for the object of that number.
  if (palette_object* object = last_with(number)) {
    object->flags |= object_has_outline;
    object->second_rect = item->bounds;
    grow(object, item->bounds);
    return;
  }
  clear_pending(&compiler.outline);
  compiler.outline = {number, item->bounds, nullptr, nullptr};
}

void emphasis(int16_t number) {
  palette_object* object = compiler.last_object;
  // Unlike the other dependences, emphasis can reach an earlier object: when the last one has
  // another number, the current page is searched.
  if (object == nullptr) return void(compiler_message("rectgangular emphasis dependence added before object"));
  if (object->id != number) {
    // The page being compiled is the state's when a state record is current, else the palette's
    // own page.
    const record_ring& objects = compiler.state ? compiler.state->objects : compiler.palette->objects;
    object = find_record<palette_object>(objects, [number](const palette_object* o) { return o->id == number; });
    if (object == nullptr) return void(compiler_message("emphasis object not found"));
  }
  switch (object->kind) {
    case kind_radio_button_icon:
    case kind_two_state_button:
    case kind_rect_program:
    case kind_rect_picture:
    case kind_quickdraw_rect: {
      // Only these five kinds take the bevel. Their draw rect grows by the extent of shadow
      // setting 1 around the hit rect.
      object->flags |= object_bevel_first_pass;
      const int16_t* s = palette_interface.shadow[1];
      Rect extent;
      bevel_extent(&object->hit_rect, s[0], s[1], s[2], &extent);
      grow(object, extent);
      return;
    }
    default:
      compiler_message(not_allowed);
  }
}

void picture_emphasis(int16_t number, cruiser* item, bool on) {
  palette_object* object = last_with(number);
  // The kind is checked before the picture is made, so a refused object costs no pixels.
  if (object != nullptr && object->kind != kind_masked_24_bit)
    return void(compiler_message("picture emphasis not allowed on this object"));
  Handle pic = art_pic(item, "not enough memory for emphasis picture");
  if (pic == nullptr) return;
  if (object != nullptr) {
    picture_ref& third = object->masked_24_bit.third;
    if (third.id == -1 && third.pic != nullptr) DisposeHandle(third.pic);
    third = {pic, -1};
    object->masked_24_bit.third_place = item->bounds;
    grow(object, item->bounds);
    return;
  }
  // A two-state button's off and on overlays of one number wait together.
  pending_art& held = compiler.emphasis;
  // Held art of another number is cleared. With the same number the other slot is kept, so an off
  // overlay and an on overlay pair up in either order.
  if (held.number != number) clear_pending(&held);
  held.number = number;
  held.bounds = item->bounds;
  // In two-state mode an "on" item fills on_picture and anything else fills picture. Outside that
  // mode both go to picture.
  Handle& slot = compiler.two_state_mode && on ? held.on_picture : held.picture;
  // Filling a slot twice disposes the earlier handle, so the later item wins.
  if (slot != nullptr) DisposeHandle(slot);
  slot = pic;
}

void selection_square(cruiser* item) {
  palette_object* object = compiler.last_object;
  if (object == nullptr) return void(compiler_message("selection square dependence added before object"));
  // The margin is half the width difference between the square and the object's hit rect. Example:
  // a 40-wide item around a 32-wide button gives (40-32)/2 = 4.
  const int16_t margin = int16_t(((item->bounds.right - item->bounds.left) - (object->hit_rect.right - object->hit_rect.left)) / 2);
  if (object->kind == kind_radio_button_icon) {
    radio_group_record* group = compiler.group;
    if (group == nullptr) return void(compiler_message("no radio button group active"));
    object->radio_button_icon.selected = 1;
    // The high byte of the group flags is kept and the low byte takes the margin;
    // close_radio_group later reads that byte as the frame width.
    group->flags = uint16_t((group->flags & 0xFF00) | uint8_t(margin));
    // The marked button becomes the group's chosen one, and its value becomes the group's value.
    group->value = object->radio_button_icon.value;
    group->chosen = object;
  } else if (object->kind == kind_two_state_button) {
    object->two_state_button.framed = 1;
    object->two_state_button.frame_width = margin;
  } else {
    return void(compiler_message(not_allowed));
  }
  // The draw rect grows only after the kind has been accepted; refused kinds return first.
  grow(object, item->bounds);
}

// The slider the dependence of that number belongs to; none after the message.
palette_object* slider_with(int16_t number, const char* before, const char* not_slider) {
  palette_object* object = compiler.last_object;
  if (object == nullptr) return compiler_message(before), nullptr;
  // A slider part must follow its slider directly: the last object must be a slider carrying the
  // number.
  if (object->kind != kind_slider || object->id != number) return compiler_message(not_slider), nullptr;
  return object;
}

void slider_body(int16_t number, cruiser* item) {
  palette_object* slider = slider_with(number, "slider body dependence added before object",
                                       "slider body command added to non-slider object");
  if (slider == nullptr) return;
  // The body's bounds become the slider's hit rect.
  slider->hit_rect = item->bounds;
  grow(slider, item->bounds);
  // The run-time slider is made once. A second body only moves and grows the rects.
  if (slider->slider.dialog_slider != nullptr) return;
  if (!make_palette_slider(slider, compiler.palette)) compiler_out_of_memory("no memory for slider");
}

// The pointer to member says which rect of the slider the item fills (title → third_rect, readout
// → second_rect), so one routine serves both parts.
void set_slider_part(int16_t number, cruiser* item, Rect palette_object::*place, const char* before,
                 const char* not_slider) {
  palette_object* slider = slider_with(number, before, not_slider);
  if (slider == nullptr) return;
  slider->*place = item->bounds;
  grow(slider, item->bounds);
}

void button_shadow(int16_t number) {
  // Only checked: a matching push button shadow records nothing here.
  palette_object* object = compiler.last_object;
  if (object == nullptr) return void(compiler_message("push button shadow added before object"));
  if (object->kind != kind_push_button || object->id != number)
    compiler_message("push button shadow added to non-push-button object");
}

}  // namespace

void add_object_dependence(int16_t dependence, int16_t number, cruiser* item, bool on) {
  // No palette exists until a document header has made one, so every dependence is refused before
  // that.
  if (compiler.palette == nullptr) return void(compiler_message("object outside palette"));
  switch (dependence) {
    case dependence_rect_shadow: return rect_shadow(number);
    case dependence_indicator: return indicator(number, item);
    case dependence_outline: return add_outline(number, item);
    case dependence_emphasis: return emphasis(number);
    case dependence_picture_emphasis: return picture_emphasis(number, item, on);
    // A selection square carries no number and always goes to the last object made.
    case dependence_selection: return selection_square(item);
    case dependence_slider_body: return slider_body(number, item);
    case dependence_slider_title:
      return set_slider_part(number, item, &palette_object::third_rect, "slider title dependence added before object",
                         "slider title command added to non-slider object");
    case dependence_slider_readout:
      return set_slider_part(number, item, &palette_object::second_rect, "slider readout dependence added before object",
                         "slider readout command added to non-slider object");
    case dependence_button_shadow: return button_shadow(number);
    // Unknown dependence codes are ignored without a message.
    default: return;
  }
}
