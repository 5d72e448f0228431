// Making palette objects from layer items: the record of the note's kind with its pictures,
// the dependences held for it, its per-kind words and its control number.
#include "palettes/compiler/object_building.h"

#include "imagestore/layers/layer_items.h"
#include "imagestore/pixels/pixel_rows.h"
#include "palettes/button_pieces.h"
#include "palettes/compiler/compiler_state.h"
#include "palettes/compiler/item_pictures.h"
#include "palettes/compiler/palette_compiler.h"
#include "palettes/control_tables.h"
#include "palettes/palette_build.h"
#include "palettes/pics.h"
#include "palettes/soft_shadows.h"
#include "shell/pstrings.h"
#include "shell/rects.h"
#include "shell/settings_dialogs/preference_dialogs.h"
#include "toolbox/fixmath.h"
#include "toolbox/memory.h"
#include "toolbox/quickdraw.h"

namespace {

// The colour and weight passed to tint_pic_rect when a push button's note has PBT.
constexpr uint32_t push_button_tint = 0x00FF0000;
constexpr int32_t push_button_tint_weight = 8192;
// Font, size and gap used to measure a titled popup's name; see make_popup.
constexpr int16_t popup_title_font = 0, popup_title_size = 12, popup_title_gap = 6;

// The item's pixels (or a blank picture); none after the message.
Handle take_pic(cruiser* item, bool blank, const char* no_memory) {
  // A blank (A) object needs no pixels; without A, an item with no image is refused before any
  // picture is made.
  if (!blank && item_image(item) == nullptr) return compiler_message("layer item holds no pixels"), nullptr;
  Handle pic = item_pic(item, blank);
  // The message is given but the null is still returned, so callers must test the handle.
  if (pic == nullptr) compiler_out_of_memory(no_memory);
  return pic;
}

void grow_draw_rect(palette_object* object, const Rect& rect) { union_rect_into(rect, &object->draw_rect); }

void grow_by_shadow(palette_object* object) {
  // The first of the palette interface's shadow settings gives shadow_extent its three values; the
  // extent around hit_rect is added to draw_rect, which only ever grows.
  const int16_t* s = palette_interface.shadow[0];
  Rect extent;
  shadow_extent(&object->hit_rect, s[0], s[1], s[2], &extent);
  grow_draw_rect(object, extent);
}

// The radio group the button joins; the first button gives the group its first number.
bool join_open_group(palette_object* object, int16_t* value, radio_group_record** group) {
  radio_group_record* open = compiler.group;
  // compiler.group is the open radio group; a radio button or icon with no group open is an error.
  if (open == nullptr) return compiler_message("missing radio button containing group");
  // first_button is -1 until a button joins, so the first id to join becomes the base, and a plain
  // radio button joining first marks the whole group as plain buttons.
  if (open->first_button == -1) {
    open->first_button = object->id;
    if (object->kind == kind_radio_button) open->flags = radio_group_plain_buttons;
  }
  // The value is the offset of this id from the first: a first id of 10 and this id 13 give the
  // value 3.
  ++open->button_count;
  *value = int16_t(object->id - open->first_button);
  *group = open;
  return true;
}

bool make_push_button(palette_object* object, cruiser* item) {
  // The item must be exactly as tall as the loaded button pieces and at least as wide as their
  // left and right ends together.
  if (!have_button_face_pieces()) return compiler_message("standard button pieces haven't been loaded");
  const int16_t rows = item_height(item), cols = item_width(item);
  if (rows != button_pieces.button_height || cols < button_pieces.left_width + button_pieces.right_width)
    return compiler_message("standard button height mismatch");
  Handle face = new_pic(rows, cols);
  if (face == nullptr) return compiler_out_of_memory("not enough memory for push button pic");
  // The shadow picture is 8 pixels larger each way, which matches the size of third_rect below.
  Handle shadow = new_pic8(int16_t(rows + 8), int16_t(cols + 8));
  if (shadow == nullptr) {
    // When the second picture fails, the face already made is freed before the message.
    DisposeHandle(face);
    return compiler_out_of_memory("not enough memory for push button shadow pic");
  }
  build_standard_button(face);
  build_standard_button_shadow(shadow);
  auto& k = object->push_button;
  k = {{face, -1}, {shadow, -1}, 1, 0, 0, -1};
  object->third_rect = item->bounds;
  // Outset by 4, then moved 2 right and 2 down: a 20 by 50 item at (10,10) gives a 28 by 58 rect
  // at (8,8); attach_pending later adds it to draw_rect.
  inset_rect_by(&object->third_rect, -4, -4);
  offset_rect_by(&object->third_rect, 2, 2);
  return true;
}

void make_popup(palette_object* object, cruiser* item, uint8_t titled) {
  dialog_popup& popup = object->popup.popup;
  // The item and menu numbers start at -1; apply_kind_words sets the menu id and control later.
  popup.popup_item = popup.label_item = -1;
  popup.menu_id = -1;
  popup.popup_rect = item->bounds;
  object->popup.label = titled;
  object->popup.control = -1;
  if (!titled) return;
  GrafPtr saved;
  GetPort(&saved);
  // The title is measured in the palette window with the title font and size, then the caller's
  // port is restored.
  SetPort(compiler.palette->window);
  TextFont(popup_title_font);
  TextSize(popup_title_size);
  // The popup starts after the title: with a bounds left of 100 and a title width of 40, the popup
  // left is 146, which is also the label's right edge.
  popup.popup_rect.left = int16_t(popup.popup_rect.left + StringWidth(item->name) + popup_title_gap);
  SetPort(saved);
  popup.label_rect = item->bounds;
  popup.label_rect.right = popup.popup_rect.left;
  // The label ends 2 pixels above the bottom of the bounds.
  popup.label_rect.bottom = int16_t(popup.label_rect.bottom - 2);
}

// The part of the object's kind; false after the message (pictures made are the object's).
bool make_kind_part(palette_object* object, cruiser* item, bool blank, uint8_t style) {
  // Each case fills the kind's record inside the object; on false, make_palette_object disposes
  // the object together with any picture already stored in it.
  switch (object->kind) {
    case kind_masked_24_bit: {
      auto& k = object->masked_24_bit;
      k = {{nullptr, -1}, {nullptr, -1}, {nullptr, -1}, {}, -1};
      k.first.pic = take_pic(item, blank, "not enough memory for pic");
      // Only the first picture is filled here; the second and third can come from held indicator
      // and emphasis art in attach_pending.
      return k.first.pic != nullptr;
    }
    case kind_radio_button_icon: {
      auto& k = object->radio_button_icon;
      k.picture = {take_pic(item, blank, "not enough memory for pic"), -1};
      // The picture is stored before the group is joined, so when no group is open it is already
      // in the object and goes with it.
      return k.picture.pic != nullptr && join_open_group(object, &k.value, &k.group);
    }
    case kind_radio_button:
      return join_open_group(object, &object->radio_button.value, &object->radio_button.group);
    case kind_shaped_shadow: {
      if (!blank && item_image(item) == nullptr) return compiler_message("layer item holds no pixels");
      object->shaped_shadow.shadow = {item_mask_pic8(item, blank), -1};
      // Success here is the picture itself; when it is null, the out-of-memory message's result is
      // returned, as for rect_program below.
      return object->shaped_shadow.shadow.pic != nullptr || compiler_out_of_memory("not enough memory for pic8");
    }
    case kind_two_state_button:
      object->two_state_button = {{nullptr, -1}, {nullptr, -1}, {nullptr, -1}, {nullptr, -1}, 0, 0, 0, 0, 0, 1, -1};
      // The open drawer, if there is one, records this button as its open button.
      if (compiler.drawer != nullptr) compiler.drawer->open_button = object;
      return true;
    case kind_rect_program: {
      Handle pic = new_pic(item_height(item), item_width(item));
      object->rect_program = {{pic, -1}, -1, 0, 0};
      return pic != nullptr || compiler_out_of_memory("not enough memory for pic");
    }
    case kind_slider:
      // Default values; an SI word replaces minimum, maximum and step in apply_kind_words. 0x10000
      // is 1.0 in 16.16 form and FixRatio(1, 100) is 0.01.
      object->slider = {nullptr, 0, 0, 0x10000, FixRatio(1, 100), -1};
      return true;
    case kind_popup:
      make_popup(object, item, style);
      return true;
    case kind_drawer_outline:
      // Both of the open drawer's outline rects take the bounds inset by 2; with no drawer open,
      // nothing is stored.
      if (compiler.drawer != nullptr) {
        Rect inside = item->bounds;
        inset_rect_by(&inside, 2, 2);
        compiler.drawer->outline_rects[0] = compiler.drawer->outline_rects[1] = inside;
      }
      return true;
    case kind_text:
      object->text = {style, -1, 0};
      return true;
    case kind_push_button:
      return make_push_button(object, item);
    case kind_mini_button:
      object->mini_button = {{take_pic(item, blank, "not enough memory for pic"), -1}, 0, 0, -1};
      return object->mini_button.picture.pic != nullptr;
    case kind_rect_flat_color:
      // The flat colour is taken from the item's top-left pixel, keeping the low 24 bits; with no
      // image it stays 0 from the cleared record.
      if (image_record* image = item_image(item)) {
        uint32_t pixel = 0;
        read_pixel_row(&image->image_grid, 0, 0, 1, &pixel);
        object->rect_flat_color.colour = pixel & 0x00FFFFFF;
      }
      return true;
    case kind_rect_picture:
      object->rect_picture.picture = {take_pic(item, blank, "not enough memory for pic"), -1};
      return object->rect_picture.picture.pic != nullptr;
    case kind_quickdraw_rect:
    case kind_scroll_bar:
    case kind_narrow_slider:
    case kind_check_box:
      *control_number_field(object) = -1;
      return true;
    default:
      return true;
  }
}

// Held art of this number joins the object: an indicator, a picture emphasis, an outline.
void attach_pending(palette_object* object) {
  // Held art waits in the compiler's state under an object number until an object with that id is
  // made; each match moves the art into the object and clears what was held.
  const int16_t number = object->id;
  if (compiler.indicator.number == number && object->kind == kind_masked_24_bit) {
    object->masked_24_bit.second = {compiler.indicator.picture, -1};
    // The held pointer is cleared before clear_pending, so the held record no longer refers to the
    // picture the object now has.
    compiler.indicator.picture = nullptr;
    object->third_rect = compiler.indicator.bounds;
    object->flags |= object_second_picture_drawn;
    grow_draw_rect(object, object->third_rect);
    clear_pending(&compiler.indicator);
  }
  // Emphasis is taken only by masked 24-bit objects and two-state buttons; for any other kind it
  // stays held.
  if (compiler.emphasis.number == number &&
      (object->kind == kind_masked_24_bit || object->kind == kind_two_state_button)) {
    if (object->kind == kind_masked_24_bit) {
      object->masked_24_bit.third = {compiler.emphasis.picture, -1};
      object->masked_24_bit.third_place = compiler.emphasis.bounds;
      compiler.emphasis.picture = nullptr;
    } else {
      // A two-state button takes both the off and the on emphasis pictures as overlays.
      object->two_state_button.off_overlay = {compiler.emphasis.picture, -1};
      object->two_state_button.on_overlay = {compiler.emphasis.on_picture, -1};
      compiler.emphasis.picture = compiler.emphasis.on_picture = nullptr;
    }
    grow_draw_rect(object, compiler.emphasis.bounds);
    clear_pending(&compiler.emphasis);
  }
  // An outline joins an object of any kind, as its second rect and a flag.
  if (compiler.outline.number == number) {
    object->second_rect = compiler.outline.bounds;
    object->flags |= object_has_outline;
    grow_draw_rect(object, object->second_rect);
    clear_pending(&compiler.outline);
  }
  // Push buttons grow by the rect from make_push_button and narrow sliders by the palette shadow
  // extent, whether or not any art was held.
  if (object->kind == kind_push_button) grow_draw_rect(object, object->third_rect);
  if (object->kind == kind_narrow_slider) grow_by_shadow(object);
}

// The object takes control number n of its group and joins the objects the group's table binds to it.
void bind_control(palette_object* object, int16_t n) {
  int16_t* field = control_number_field(object);
  // Kinds with no control field, and unset numbers (-1), bind nothing.
  if (field == nullptr || n == -1) return;
  *field = n;
  bind_control_object(object);
}

// The control number the note gives the kind, tested against its range before anything is made.
bool control_in_range(int16_t kind, int16_t n) {
  const control_range* range = control_range_of(kind);
  // Kinds with no range and unset numbers pass; otherwise 0 through last: for sliders, last is 69,
  // so 69 passes and 70 gets the message.
  if (range == nullptr || n == -1 || (n >= 0 && n <= range->last)) return true;
  return compiler_message(range->out_of_range);
}

void apply_kind_words(palette_object* object, const note_settings& note) {
  // Read by kind before the switch; it is -1 when the note gave no control word for this kind.
  const int16_t control = note.controls[object->kind];
  switch (object->kind) {
    case kind_masked_24_bit:
      if (note.background_shows) object->flags |= object_background_shows;
      if (note.third_pass) object->flags |= object_third_pass;
      break;
    case kind_rect_program:
      if (note.on_rect_program_background) object->flags |= object_on_rect_program_background;
      break;
    case kind_slider:
      if (note.slider_given) {
        object->slider.minimum = note.slider_minimum;
        object->slider.maximum = note.slider_maximum;
        object->slider.step = note.slider_step;
      }
      break;
    case kind_popup:
      object->popup.popup.menu_id = note.menu_id;
      // The popup's menu id and control are set before it is installed in the palette.
      object->popup.control = control;
      install_palette_popup(object, compiler.palette);
      break;
    case kind_push_button:
      if (note.tinted_push_button) {
        object->push_button.tinted = 1;
        const Rect& hit = object->hit_rect;
        // The tint covers the whole face, as a rect at the origin the size of hit_rect, which is
        // the item's bounds.
        const Rect whole = {0, 0, int16_t(hit.bottom - hit.top), int16_t(hit.right - hit.left)};
        tint_pic_rect(object->push_button.face.pic, &whole, push_button_tint, push_button_tint_weight);
      }
      break;
    case kind_quickdraw_rect:
      if (note.wide_bevel) object->flags |= object_wide_bevel;
      break;
    case kind_narrow_slider: {
      auto& k = object->narrow_slider;
      if (note.state_count_given) k.state_count = note.state_count;
      // NSHIVERT and NSHIHORZ are copied even when not given, so unset ones are stored as -1.
      k.track_set = note.vertical_set;
      k.value_set_base = note.horizontal_set;
      break;
    }
    case kind_menu_bar: {
      auto& k = object->menu_bar;
      k.heading_offset = note.heading_offset;
      k.heading_pitch = note.heading_pitch;
      k.heading_count = note.heading_count;
      // All five heading slots are copied; only the first heading_count of them were read from the
      // note.
      for (int i = 0; i < 5; ++i) k.headings[i] = note.headings[i];
      k.colour = 0xFFFFFF;
      k.spare = 0;
      break;
    }
    default:
      break;
  }
  // Every kind that reaches here binds its note's control number; bind_control ignores kinds with
  // no control field.
  bind_control(object, control);
}

// A two-state button takes the item's pixels as its on or off picture.
bool set_two_state_picture(palette_object* object, cruiser* item, const note_settings& note) {
  Handle pic = take_pic(item, note.blank, "not enough memory for pic");
  if (pic == nullptr) return false;
  // note.on chooses the on slot; otherwise the picture goes into the off slot.
  picture_ref& slot = note.on ? object->two_state_button.on : object->two_state_button.off;
  // A picture already in the slot with no resource id (-1) is freed before it is replaced; one
  // with an id is left alone.
  if (slot.id == -1 && slot.pic != nullptr) DisposeHandle(slot.pic);
  slot = {pic, -1};
  return true;
}

void finish_two_state_button(palette_object* object, cruiser* item, const note_settings& note) {
  if (!set_two_state_picture(object, item, note)) return;
  if (note.background_shows) object->flags |= object_background_shows;
  Rect framed = object->hit_rect;
  // The draw rect covers the hit rect outset by the frame width.
  inset_rect_by(&framed, int16_t(-object->two_state_button.frame_width), int16_t(-object->two_state_button.frame_width));
  grow_draw_rect(object, framed);
  if (note.tinted_background) object->flags |= object_background_tinted;
  // The control number is the compiler's current two-state number from BI, not a number from this
  // note.
  bind_control(object, compiler.two_state_number);
}

void set_common_words(palette_object* object, const note_settings& note) {
  // Stays -1 when the note has no HILITE word.
  object->set_number = note.hilite_set;
  // Only R (1) makes the object respond; NR (0) leaves the flag clear.
  if (note.clickable == 1) object->flags |= object_responds;
  if (note.shadow) object->flags |= object_flat_color_first_pass;
}

// The kind a note's "UR" stands for; 0 after the message.
int16_t unmasked_rect_kind(const note_settings& note) {
  // UR is resolved by context in this order: an open radio group, then two-state mode, then A; so
  // UR with A inside a group is still an icon.
  if (compiler.group != nullptr) return kind_radio_button_icon;
  if (compiler.two_state_mode) return kind_two_state_button;
  if (note.blank) return kind_rect_program;
  compiler_message("unknown rectangular object");
  return 0;
}

}  // namespace

palette_object* make_palette_object(int16_t kind, int16_t number, cruiser* item, bool blank, uint8_t style) {
  // The memory is cleared, so any field not set below stays 0.
  auto* object = reinterpret_cast<palette_object*>(NewPtrClear(sizeof(palette_object)));
  if (object == nullptr) return compiler_out_of_memory("no memory for object record"), nullptr;
  object->kind = kind;
  object->id = number;
  object->hit_rect = object->draw_rect = item->bounds;
  // On failure the half-built object is disposed before it joins any list.
  if (!make_kind_part(object, item, blank, style)) {
    dispose_palette_object(object);
    return nullptr;
  }
  // Objects go into the open state's ring if there is one, and otherwise into the palette's.
  record_ring& objects = compiler.state ? compiler.state->objects : compiler.palette->objects;
  ring_insert_after(&objects.head, &object->links);
  ++objects.count;
  copy_pstring32(object->name, item->name);
  object->palette = compiler.palette;
  object->state = compiler.state;
  object->state_number = compiler.state ? compiler.state->number : 0;
  // set_number starts unset; set_common_words fills it in later.
  object->set_number = -1;
  attach_pending(object);
  // last_object lets the next note add the second picture of a two-state button.
  compiler.last_object = object;
  return object;
}

void finish_object_note(cruiser* item, const note_settings& note) {
  if (compiler.palette == nullptr) {
    compiler_message("object outside palette");
    return;
  }
  // UR becomes a concrete kind here; 0 means its message was already given.
  int16_t kind = note.kind == kind_unmasked_rect ? unmasked_rect_kind(note) : note.kind;
  if (kind == 0) return;
  // Inside a radio group only radio button icons and radio buttons are allowed.
  if (compiler.group != nullptr && kind != kind_radio_button_icon && kind != kind_radio_button) {
    compiler_message("radio button icon must be unmasked rectangle");
    return;
  }
  palette_object* last = compiler.last_object;
  // A note naming the two-state button just made only adds its other picture and the common words:
  // in two-state mode, "UR O 5 R ON" then "UR O 5 R OFF" make one object with both pictures.
  if (compiler.group == nullptr && compiler.two_state_mode && kind == kind_two_state_button && last != nullptr &&
      last->kind == kind_two_state_button && last->id == note.object_number) {
    if (set_two_state_picture(last, item, note)) set_common_words(last, note);
    return;
  }
  const bool two_state = compiler.group == nullptr && compiler.two_state_mode && kind == kind_two_state_button;
  // The range is tested before anything is built: against the two-state number for two-state
  // buttons, otherwise against the note's control number for the kind.
  if (two_state ? !control_in_range(kind, compiler.two_state_number) : !control_in_range(kind, note.controls[kind]))
    return;
  // A menu bar needs MBOFFSET, MBPITCH and MBHEADINGS all present.
  if (kind == kind_menu_bar && !(note.offset_given && note.pitch_given && note.headings_given)) {
    compiler_message("menu bar syntax error");
    return;
  }
  palette_object* object = make_palette_object(kind, note.object_number, item, note.blank, note.style);
  if (object == nullptr) return;
  // Members of a radio group skip the per-kind words and control binding.
  if (two_state)
    finish_two_state_button(object, item, note);
  else if (compiler.group == nullptr)
    apply_kind_words(object, note);
  // HICOLOR takes effect only on text and flat colour objects.
  if (note.hilite_colour_given && kind == kind_text) object->text.colour = note.hilite_colour;
  if (note.hilite_colour_given && kind == kind_rect_flat_color) object->rect_flat_color.hilite_colour = note.hilite_colour;
  set_common_words(object, note);
}
