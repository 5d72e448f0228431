// Building the palettes from their resources. Every record is taken from the resource through a
// palette_stream, so that a count, a size or a kind that the bytes do not hold fails the build
// instead of reading past the resource.
#include "palettes/palette_build.h"

#include <cstdio>
#include <cstring>
#include <span>

#include "imagestore/tiles/tile_store.h"
#include "imagestore/windows/current_tool.h"
#include "palettes/button_pieces.h"
#include "palettes/control_tables.h"
#include "palettes/controls_by_number.h"
#include "palettes/palette_places.h"
#include "palettes/palette_windows.h"
#include "palettes/pics.h"
#include "palettes/torn_off_pages.h"
#include "shell/dialog_popups.h"
#include "shell/messages.h"
#include "shell/sliders.h"
#include "toolbox/controls.h"
#include "toolbox/memory.h"
#include "toolbox/resources.h"
#include "toolbox/windows.h"

// The sliders and pop-ups that found no bind procedure; build_palettes zeroes both before
// building.
int16_t unbound_slider_count, unbound_popup_count;

namespace {

constexpr ResType palette_type = four_cc("R5PA"), picture_type = four_cc("R5PC"), grey_picture_type = four_cc("R5P8");
constexpr uint32_t push_button_tint = 0xFF0000;
// Push buttons marked tinted are moved 8192/65536 of the way towards red.
constexpr int32_t push_button_tint_weight = 8192;
// The drawer's first front-row button, and the two-state button that opens a drawer.
constexpr int16_t first_front_button = 3, drawer_button_id = 2;

template <class Record>
Record* new_record(const char* no_memory) {
  // The record comes zero-filled. When memory fails, the message is reported and null is returned,
  // which makes every caller fail its build.
  auto* record = reinterpret_cast<Record*>(NewPtrClear(sizeof(Record)));
  if (record == nullptr) debug_message(no_memory);
  return record;
}

// Inserting after the head's prev puts the node at the ring's end, so records keep the order of
// the resource.
void append(record_ring& ring, ring_node* node) { ring_insert_after(ring.head.prev, node); }

template <class Record, class Visit>
void each(const record_ring& ring, Visit visit) {
  // A ring whose head was never linked (next null) counts as empty. The visit casts each node to
  // Record*, so the ring node must sit at the record's address.
  if (ring.head.next == nullptr) return;
  for (ring_node* node = ring.head.next; node != &ring.head; node = node->next) visit(reinterpret_cast<Record*>(node));
}

// Enters the record at slot n; a slot already taken is reported and then overwritten. A number
// outside the table is not entered.
template <class Entry>
void enter(std::span<Entry*> table, int16_t n, Entry* record, const char* duplication) {
  // A number outside the table is dropped silently, while a duplicate is reported and the later
  // record wins.
  if (n < 0 || size_t(n) >= table.size()) return;
  if (table[size_t(n)] != nullptr) debug_message(duplication);
  table[size_t(n)] = record;
}

Handle get_resource(ResType type, int16_t id, bool load) {
  // With loading off, GetResource returns a handle without reading its data, and loading is
  // switched back on so that later calls load as usual.
  SetResLoad(load);
  Handle resource = GetResource(type, id);
  SetResLoad(true);
  return resource;
}

// A picture of a thing or an object: its handle stays empty until it is first drawn.
void fetch_picture(picture_ref& picture, ResType type) {
  // An id of -1 means no picture, and the handle is cleared.
  if (picture.id == -1) {
    picture.pic = nullptr;
    return;
  }
  // A missing resource leaves pic null after the failure is reported.
  picture.pic = get_resource(type, picture.id, false);
  if (picture.pic == nullptr) {
    char text[48];
    std::snprintf(text, sizeof text, "R5PC loaded failed, id = %d", picture.id);
    debug_message(text);
  }
}

// --- The parts of a page.

bool build_radio_groups(palette_stream& in, record_ring& groups) {
  // The group count comes from the record already read, and each group consumes
  // stored_radio_group_size bytes; a stream that runs short fails the page.
  for (int16_t i = 0; i < groups.count; ++i) {
    const uint8_t* bytes = in.take(stored_radio_group_size);
    if (bytes == nullptr) return false;
    auto* group = new_record<radio_group_record>("insufficient memory for radio button group");
    if (group == nullptr) return false;
    read_radio_group_record(bytes, group);
    append(groups, &group->links);
    // No button is chosen yet, and join_radio_group sets one as the page's objects join.
    group->chosen = nullptr;
    // Only a group with a control number is entered in radio_group_by_number.
    if (group->control != -1)
      enter(std::span<radio_group_record*>(palette_tables.radio_group_by_number), group->control, group, "rb group ptr duplication");
  }
  // A negative count skips the loop and then fails the page.
  return groups.count >= 0;
}

bool build_drawer(palette_stream& in, int16_t drawer_flag, const record_ring& groups, drawer_record** out) {
  *out = nullptr;
  // A flag other than 1 means the page has no drawer, and that is a success with a null drawer.
  if (drawer_flag != 1) return true;
  const uint8_t* bytes = in.take(stored_drawer_size);
  if (bytes == nullptr) return false;
  auto* drawer = new_record<drawer_record>("insufficient memory for drawer");
  if (drawer == nullptr) return false;
  read_drawer_record(bytes, drawer);
  *out = drawer;
  for (int16_t i = 0; i < drawer->things.count; ++i) {
    const uint8_t* thing_bytes = in.take(stored_thing_size);
    if (thing_bytes == nullptr) return false;
    auto* thing = new_record<thing_record>("insufficient memory for thing inside drawer");
    if (thing == nullptr) return false;
    read_thing_record(thing_bytes, thing);
    append(drawer->things, &thing->links);
    fetch_picture(thing->picture, picture_type);
    thing->drawer = drawer;
  }
  each<radio_group_record>(groups, [drawer](radio_group_record* group) {
    // The front row's group is the one starting at button 3. When several groups match, the last
    // in the ring wins.
    if (group->first_button == first_front_button) drawer->front_group = group;
  });
  return drawer->things.count >= 0;
}

bool build_objects(palette_stream& in, palette_record* palette, state_record* state, record_ring& objects,
                   record_ring& groups, drawer_record* drawer) {
  for (int16_t i = 0; i < objects.count; ++i) {
    palette_object* object = nullptr;
    // The object is read at the size of its kind, and it joins the page's groups and, for the
    // drawer button, the drawer.
    if (!build_palette_object(&in, palette, &groups, &object, drawer)) return false;
    append(objects, &object->links);
    // On the base page state is null.
    object->state = state;
  }
  return objects.count >= 0;
}

// The drawer by its number; its library fills it and restores the saved front row, whose
// things then find the front-row buttons that show them.
void register_drawer(palette_record* palette, state_record* state, drawer_record* drawer, const record_ring& objects,
                     const palette_layout_entry& entry) {
  // A page without a drawer, or a drawer numbered -1, is neither entered nor attached.
  if (drawer == nullptr || drawer->number == -1) return;
  enter(std::span<drawer_record*>(palette_tables.drawer_by_number), drawer->number, drawer, "drawer ptr duplication");
  // The attach procedure runs only when the table holds one for the drawer's number, and it gets
  // the saved front row of the layout entry.
  if (drawer_attach_proc attach = table_entry(palette_tables.drawer_attach_procs, drawer->number))
    attach(drawer, palette, state, entry.front);
  each<thing_record>(drawer->things, [&](thing_record* thing) {
    if (!thing->front) return;
    each<palette_object>(objects, [&](palette_object* object) {
      // The front-row buttons are the radio-button icons with ids 3 through front_slots + 2; with
      // front_slots 4 those are ids 3 to 6. A thing finds the one whose value equals its
      // front_slot, and the last match wins.
      if (object->kind == kind_radio_button_icon && object->id > 2 && object->id < drawer->front_slots + 3 &&
          object->radio_button_icon.value == thing->front_slot)
        thing->front_object = object;
    });
  });
}

bool build_page(palette_stream& in, palette_record* palette, state_record* state, record_ring& groups,
                int16_t drawer_flag, drawer_record** drawer, record_ring& objects, const palette_layout_entry& entry) {
  // The order follows the bytes of the resource and what each step needs. Objects join the groups
  // read first and may become the drawer's open button.
  if (!build_radio_groups(in, groups) || !build_drawer(in, drawer_flag, groups, drawer) ||
      !build_objects(in, palette, state, objects, groups, *drawer))
    return false;
  // The drawer is registered only after the objects exist, so the front-row things can find their
  // buttons.
  register_drawer(palette, state, *drawer, objects, entry);
  return true;
}

bool build_states(palette_stream& in, palette_record* palette) {
  for (int16_t i = 0; i < palette->states.count; ++i) {
    tiles_idle();
    const uint8_t* bytes = in.take(stored_state_size);
    if (bytes == nullptr) return false;
    auto* state = new_record<state_record>("no memory for state record");
    if (state == nullptr) return false;
    read_state_record(bytes, state);
    palette_layout_entry entry{};
    // A state without a saved layout entry starts open, because closed is set to 0.
    const bool placed = get_layout_state_entry(palette->number, state->number, &entry);
    append(palette->states, &state->links);
    state->palette = palette;
    // This only marks the state matching the palette's current_state, and size_palette_window
    // later sets current again.
    if (state->number == palette->current_state) palette->current = state;
    state->closed = placed ? uint8_t(entry.closed != 0) : 0;
    // Each state's page follows its record in the stream.
    if (!build_page(in, palette, state, state->radio_groups, state->drawer_flag, &state->drawer, state->objects, entry))
      return false;
  }
  return palette->states.count >= 0;
}

// --- The objects of each kind.

radio_group_record* group_holding(record_ring& groups, int16_t id) {
  radio_group_record* found = nullptr;
  each<radio_group_record>(groups, [&](radio_group_record* group) {
    // The first group whose buttons run from first_button for button_count ids holds the id;
    // first_button 5 with count 3 holds ids 5, 6 and 7.
    if (found == nullptr && group->first_button <= id && id < group->first_button + group->button_count) found = group;
  });
  return found;
}

bool join_radio_group(palette_object* object, record_ring& groups) {
  radio_group_record* group = group_holding(groups, object->id);
  // A radio button or icon outside every group fails its object's build.
  if (group == nullptr) {
    debug_message("rb group not found for standard object");
    return false;
  }
  if (object->kind == kind_radio_button_icon) {
    object->radio_button_icon.group = group;
    // An icon is chosen when its record says it is selected.
    if (object->radio_button_icon.selected) group->chosen = object;
  } else {
    object->radio_button.group = group;
    // A plain radio button group starts with its first button chosen.
    if (object->id == group->first_button) group->chosen = object;
  }
  return true;
}

bool load_rect_program_picture(palette_object* object) {
  picture_ref& picture = object->rect_program.picture;
  const Rect& hit = object->hit_rect;
  // A numbered picture is loaded at once, since its header is checked here; without a number, a
  // new pic of hit_rect's size is made.
  if (picture.id != -1) {
    picture.pic = get_resource(picture_type, picture.id, true);
    // Its draw procedure fills it by its header: one that does not hold its pixels is refused.
    if (picture.pic != nullptr && !pic_block_fits(picture.pic, 4)) picture.pic = nullptr;
  } else {
    picture.pic = new_pic(int16_t(hit.bottom - hit.top), int16_t(hit.right - hit.left));
  }
  if (picture.pic == nullptr) debug_message("not enough memory for push button pic");
  return picture.pic != nullptr;
}

bool build_push_button(palette_object* object) {
  // The button face pieces must already be loaded, or no push button can be built.
  if (!have_button_face_pieces()) {
    debug_message("standard button pieces haven't been loaded");
    return false;
  }
  const int16_t rows = int16_t(object->hit_rect.bottom - object->hit_rect.top);
  const int16_t cols = int16_t(object->hit_rect.right - object->hit_rect.left);
  Handle face = new_pic(rows, cols);
  if (face == nullptr) {
    debug_message("not enough memory for push button pic");
    return false;
  }
  // The shadow is 8 pixels larger each way than the face, so a 20 by 60 button gets a 28 by 68
  // pic8.
  Handle shadow = new_pic8(int16_t(rows + 8), int16_t(cols + 8));
  if (shadow == nullptr) {
    // When the shadow cannot be made, the face is disposed, so a failed build holds neither pic.
    DisposeHandle(face);
    debug_message("not enough memory for push button shadow pic");
    return false;
  }
  build_standard_button(face);
  if (object->push_button.tinted) {
    const Rect whole = {0, 0, rows, cols};
    tint_pic_rect(face, &whole, push_button_tint, push_button_tint_weight);
  }
  build_standard_button_shadow(shadow);
  // An id of -1 marks a pic built here instead of a resource.
  object->push_button.face = {face, -1};
  object->push_button.shadow = {shadow, -1};
  return true;
}

// What an object of its kind needs beyond its record; false when it cannot be built.
bool prepare_object(palette_object* object, palette_record* palette, record_ring& groups, drawer_record* drawer) {
  // Kinds not listed need nothing more than their record.
  switch (object->kind) {
    case kind_masked_24_bit:
      for (picture_ref* picture : {&object->masked_24_bit.first, &object->masked_24_bit.second,
                                   &object->masked_24_bit.third})
        fetch_picture(*picture, picture_type);
      return true;
    case kind_radio_button_icon:
      fetch_picture(object->radio_button_icon.picture, picture_type);
      return join_radio_group(object, groups);
    case kind_radio_button:
      return join_radio_group(object, groups);
    case kind_mini_button:
      fetch_picture(object->mini_button.picture, picture_type);
      return true;
    case kind_rect_picture:
      fetch_picture(object->rect_picture.picture, picture_type);
      return true;
    case kind_shaped_shadow:
      fetch_picture(object->shaped_shadow.shadow, grey_picture_type);
      return true;
    case kind_rect_program:
      return load_rect_program_picture(object);
    case kind_two_state_button: {
      auto& k = object->two_state_button;
      for (picture_ref* picture : {&k.off, &k.on, &k.off_overlay, &k.on_overlay}) fetch_picture(*picture, picture_type);
      // Button 2 becomes the drawer's open button only on a page that has a drawer.
      if (object->id == drawer_button_id && drawer != nullptr) drawer->open_button = object;
      return true;
    }
    case kind_slider:
      return make_palette_slider(object, palette);
    case kind_popup:
      install_palette_popup(object, palette);
      return true;
    case kind_push_button:
      return build_push_button(object);
    case kind_scroll_bar:
      // A native scroll bar is made only for an object with a control number. It starts invisible
      // with value, minimum and maximum 0, and size_palette_window shows those on the current
      // page.
      if (object->scroll_bar.control != -1)
        object->scroll_bar.native =
            NewControl(palette->window, &object->hit_rect, reinterpret_cast<const unsigned char*>(""), false, 0, 0, 0,
                       scrollBarProc, 0);
      return true;
    default:
      return true;
  }
}

// --- A palette and its window.

void set_start_up_state(palette_record* palette, const palette_layout_entry& entry) {
  // Start-up pages by palette number: palettes 1 and 2 always start on the base page with their
  // saved closed flag, while 3 to 7 take the saved state. Palettes 3, 6 and 7 also set their radio
  // groups to match.
  switch (palette->number) {
    case 1:
      palette->current_state = 0;
      palette->closed = uint8_t(entry.closed != 0);
      select_tool(painting_tool);
      sync_radio_group(22, false);
      break;
    case 2:
      palette->current_state = 0;
      palette->closed = uint8_t(entry.closed != 0);
      break;
    case 3:
      palette->current_state = entry.current_state;
      // States 6 and 7 both show as value 1 of group 3, and any other state is its own value;
      // state 2 gives 2.
      set_radio_group_value(3, entry.current_state == 6 || entry.current_state == 7 ? 1 : entry.current_state, false);
      break;
    case 4:
    case 5:
      palette->current_state = entry.current_state;
      break;
    case 6:
      palette->current_state = entry.current_state;
      set_radio_group_value(18, entry.current_state, false);
      break;
    case 7:
      palette->current_state = entry.current_state;
      set_radio_group_value(32, entry.current_state, false);
      break;
    default:
      break;
  }
}

// The window takes the shown page's size; a page that does not exist gives the base page.
void size_palette_window(palette_record* palette) {
  WindowPtr window = palette->window;
  // State 0 is the base page. A nonzero state that is not found falls back to 0, so current never
  // points at a missing page.
  state_record* state = palette->current_state != 0 ? find_palette_state(palette, palette->current_state) : nullptr;
  if (state == nullptr) palette->current_state = 0;
  palette->current = state;
  const uint8_t closed = state ? state->closed : palette->closed;
  // The height comes from page_height, which takes the page's closed flag with its closed and open
  // heights.
  if (state != nullptr)
    SizeWindow(window, state->width, page_height(state->closed, state->closed_height, state->open_height), true);
  else
    SizeWindow(window, palette->width, page_height(palette->closed, palette->closed_height, palette->open_height), true);
  // spareFlag is set while the shown page is open.
  reinterpret_cast<WindowPeek>(window)->spareFlag = !closed;
  // Only the scroll bars of a state page are shown here, and on the base page they stay hidden.
  if (state != nullptr)
    each<palette_object>(state->objects, [](palette_object* object) {
      if (object->kind == kind_scroll_bar && object->scroll_bar.native != nullptr) ShowControl(object->scroll_bar.native);
    });
  SetPort(window);
  // The whole window is invalidated so the new page is drawn.
  InvalRect(&window->portRect);
}

bool make_palette_window(palette_record* palette, const palette_layout_entry& entry) {
  // The window opens at the saved place with the palette's width and open height;
  // size_palette_window resizes it once the page is known.
  const Rect bounds = {entry.place.top, entry.place.left, int16_t(entry.place.top + palette->open_height),
                       int16_t(entry.place.left + palette->width)};
  // Palettes 1 and 5 get the plain palette window and the rest the zoomable one.
  const int16_t definition = palette->number == 1 || palette->number == 5 ? paletteProc : paletteZoomProc;
  const unsigned char no_title[1] = {0};
  // Palette 1 has an empty title. Each window is created hidden, and its refCon holds the palette
  // record.
  palette->window = NewCWindow(nullptr, &bounds, palette->number == 1 ? no_title : palette->name, false, definition,
                               in_front_of_all, true, reinterpret_cast<SRefCon>(palette));
  if (palette->window == nullptr) return false;
  ring_insert_after(palette_ring.prev, &palette->links);
  palette->current = nullptr;
  palette->build_mark = 0;
  enter(std::span<palette_record*>(palette_tables.palette_by_number), palette->number, palette, "palette ptr duplication");
  return true;
}

bool attach_window_object(palette_record* palette, const palette_layout_entry& entry) {
  palette_window_object* object = attach_palette_window_object(palette);
  if (object == nullptr) return false;
  object->menu_item = palette_menu_item(palette);
  // Palettes 4, 6 and 7 always start hidden, and the others only when their layout entry is not
  // shown.
  const bool hidden = palette->number == 4 || palette->number == 6 || palette->number == 7 || !entry.shown;
  if (!hidden) {
    ShowHide(palette->window, true);
    object->shown = 1;
    object->keep_shown = 1;
    check_palette_menu_item(palette, true);
  }
  return true;
}

// One "R5PA" resource: the palette, its base page, its states, its window.
bool build_palette(const uint8_t* bytes, Size size) {
  // The stream starts at offset 0, and each take moves past the bytes it hands out.
  palette_stream in{bytes, size, 0};
  const uint8_t* record = in.take(stored_palette_size);
  if (record == nullptr) return false;
  auto* palette = new_record<palette_record>("no memory for palette record");
  if (palette == nullptr) return false;
  read_palette_record(record, palette);
  palette_layout_entry entry{};
  // A palette with no saved layout takes the next default entry.
  if (!get_layout_entry(palette->number, &entry)) next_default_layout_entry(palette->number, &entry);
  // The window comes before the pages, because sliders, pop-ups and scroll bars are made in
  // palette->window.
  if (!make_palette_window(palette, entry)) return false;
  if (!build_page(in, palette, nullptr, palette->radio_groups, palette->drawer_flag, &palette->drawer, palette->objects,
                  entry) ||
      !build_states(in, palette))
    return false;
  // The start-up state must be set before sizing, since size_palette_window reads current_state.
  set_start_up_state(palette, entry);
  size_palette_window(palette);
  set_palette_title(palette);
  return attach_window_object(palette, entry);
}

}  // namespace

// The longest value a palette slider writes ("1000%", "-3.14").
constexpr int16_t widest_slider_value = 6;

bool make_palette_slider(palette_object* object, palette_record* palette) {
  slider_part& part = object->slider;
  Rect track = object->hit_rect;
  // The slider's track is 2 pixels taller than hit_rect, and draw_rect grows to cover it.
  track.bottom = int16_t(track.bottom + 2);
  if (object->draw_rect.bottom < track.bottom) object->draw_rect.bottom = track.bottom;
  char title[64];
  // The name is a length byte followed by its characters. The length is masked to 63, so the title
  // and its terminator always fit the 64 bytes.
  std::memcpy(title, object->name + 1, object->name[0] & 63);
  title[object->name[0] & 63] = 0;
  const int16_t n = part.control;
  dialog_slider* slider =
      new_slider(&track, part.minimum, part.maximum, nullptr, palette->window,
                 table_entry(palette_tables.slider_live_procs, n), title,
                 table_entry(palette_tables.slider_format_procs, n), part.step);
  if (slider == nullptr) return false;
  slider->in_palette = 1;
  slider->palette = object;
  // The value written right of the slider is redrawn with it when its setting changes.
  const Rect value_text = slider_value_rect(slider, widest_slider_value);
  UnionRect(&object->draw_rect, &value_text, &object->draw_rect);
  part.dialog_slider = slider;
  // A bind procedure ties the slider to its setting; without one, the slider writes into
  // part.value and is counted as unbound.
  if (slider_proc bind = table_entry(palette_tables.slider_bind_procs, n)) {
    bind(slider);
  } else {
    slider->value = &part.value;
    ++unbound_slider_count;
  }
  return true;
}

void install_palette_popup(palette_object* object, palette_record* palette) {
  dialog_popup& popup = object->popup.popup;
  // The record's Rects are kept and put back after installing, so they override whatever
  // install_dialog_popup sets.
  const Rect popup_rect = popup.popup_rect, label_rect = popup.label_rect;
  install_dialog_popup(&popup, palette->window, -1, -1, -1, popup.menu_id, nullptr, nullptr, nullptr, false);
  popup.popup_rect = popup_rect;
  popup.label_rect = label_rect;
  // The pop-up is bound by its control number, and a pop-up with no bind procedure is counted as
  // unbound.
  if (popup_bind_proc bind = table_entry(palette_tables.popup_bind_procs, object->popup.control))
    bind(&popup);
  else
    ++unbound_popup_count;
}

bool build_palette_object(palette_stream* stream, palette_record* palette, record_ring* groups, palette_object** out,
                          drawer_record* drawer) {
  *out = nullptr;
  // The scratch object holds only the kind, which palette_object_size needs to give the record's
  // size.
  palette_object scratch{};
  scratch.kind = peek_object_kind(*stream);
  if (stream->peek(stored_object_common_size) == nullptr) return false;
  const Size size = palette_object_size(&scratch);
  // A size of 0 or a record longer than the bytes left fails before anything is allocated.
  if (size == 0 || stream->peek(size) == nullptr) return false;
  auto* object = new_record<palette_object>("no memory for object record");
  if (object == nullptr) return false;
  read_palette_object(stream->take(size), object);
  object->palette = palette;
  // An object that cannot be prepared is freed and fails the build.
  if (!prepare_object(object, palette, *groups, drawer)) {
    DisposePtr(reinterpret_cast<Ptr>(object));
    return false;
  }
  // A control number already bound is only reported, and the object is still kept.
  if (!bind_control_object(object)) debug_message(instance_table_of(object->kind).duplication);
  *out = object;
  return true;
}

bool build_palettes(short program_file) {
  const short saved = CurResFile();
  // The palettes are read from the program file alone, and the previous resource file is restored
  // at the end.
  UseResFile(program_file);
  const int16_t count = Count1Resources(palette_type);
  unbound_slider_count = 0;
  unbound_popup_count = 0;
  // A program file with no "R5PA" resources builds nothing and returns false.
  bool built = count > 0;
  for (int16_t index = 1; built && index <= count; ++index) {
    tiles_idle();
    SetResLoad(true);
    Handle resource = Get1IndResource(palette_type, index);
    // A missing resource, or one whose handle is empty, stops the build.
    if (resource == nullptr || *resource == nullptr) {
      built = false;
      break;
    }
    // The handle is locked so its bytes stay put while build_palette reads through them.
    HLock(resource);
    built = build_palette(reinterpret_cast<const uint8_t*>(*resource), GetHandleSize(resource));
    HUnlock(resource);
  }
  SetResLoad(true);
  UseResFile(saved);
  // Torn-off pages are opened only after every palette was built.
  if (built) open_torn_off_pages();
  return built;
}
