// The records the compiler makes and frees: drawers, radio groups, objects, pages and whole
// palettes. Freeing clears every table slot by number that points at the record. Pictures the
// compiler made (id -1) belong to their record; pictures with an id are resources of the file.
#include <span>

#include "palettes/compiler/compiler_state.h"
#include "palettes/compiler/palette_compiler.h"
#include "palettes/control_tables.h"
#include "palettes/record_walks.h"
#include "shell/dialog_popups.h"
#include "shell/main_loop/window_objects.h"
#include "shell/pstrings.h"
#include "shell/sliders.h"
#include "toolbox/controls.h"
#include "toolbox/memory.h"

namespace {

// A drawer's height is its rows times 36 plus 40, so 3 rows give 148.
constexpr int16_t drawer_row_height = 36, drawer_extra_height = 40;

// The allocation is zero-filled, so every field not set afterwards, including ring links, starts
// as zero or null. Callers must check for null when memory is short.
template <class Record>
Record* new_cleared() {
  return reinterpret_cast<Record*>(NewPtrClear(sizeof(Record)));
}

// Inserting right after the head puts the newest record first in the ring, and the count is kept
// in step.
void link_first(record_ring& ring, ring_node* node) {
  ring_insert_after(&ring.head, node);
  ++ring.count;
}

// The slot is cleared only while it still points at this record, so freeing an old record never
// clears a slot that a newer record of the same number took. Numbers outside the table are
// ignored.
template <class Entry, size_t slots>
void clear_slot(Entry* (&table)[slots], int16_t n, const Entry* record) {
  if (n >= 0 && size_t(n) < slots && table[n] == record) table[n] = nullptr;
}

// Id -1 marks a picture the compiler made, which the record owns and frees. A picture with an id
// is left alone. In both cases the reference is nulled.
void free_owned(picture_ref& picture) {
  if (picture.id == -1 && picture.pic != nullptr) DisposeHandle(picture.pic);
  picture.pic = nullptr;
}

// Null is allowed. Each thing is freed with its owned picture, then the drawer itself, after its
// table slot and the compiler's current drawer stop pointing at it.
void dispose_drawer(drawer_record* drawer) {
  if (drawer == nullptr) return;
  for_each_record<thing_record>(drawer->things, [](thing_record* thing) {
    free_owned(thing->picture);
    DisposePtr(Ptr(thing));
  });
  clear_slot(palette_tables.drawer_by_number, drawer->number, drawer);
  if (compiler.drawer == drawer) compiler.drawer = nullptr;
  DisposePtr(Ptr(drawer));
}

// After the groups are freed, the ring is reset to empty so its owner can be refilled, as
// empty_page needs.
void dispose_radio_groups(record_ring& groups) {
  for_each_record<radio_group_record>(groups, [](radio_group_record* group) {
    clear_slot(palette_tables.radio_group_by_number, group->control, group);
    if (compiler.group == group) compiler.group = nullptr;
    DisposePtr(Ptr(group));
  });
  ring_init(&groups.head);
  groups.count = 0;
}

void dispose_objects(record_ring& objects) {
  for_each_record<palette_object>(objects, dispose_palette_object);
  ring_init(&objects.head);
  objects.count = 0;
}

// The pictures an object holds, for freeing.
void free_object_pictures(palette_object* object) {
  // Only these kinds hold pictures; every other kind frees none.
  switch (object->kind) {
    case kind_masked_24_bit:
      for (picture_ref* p : {&object->masked_24_bit.first, &object->masked_24_bit.second, &object->masked_24_bit.third})
        free_owned(*p);
      break;
    case kind_radio_button_icon: free_owned(object->radio_button_icon.picture); break;
    case kind_shaped_shadow: free_owned(object->shaped_shadow.shadow); break;
    case kind_two_state_button: {
      auto& k = object->two_state_button;
      for (picture_ref* p : {&k.off, &k.on, &k.off_overlay, &k.on_overlay}) free_owned(*p);
      break;
    }
    case kind_rect_program: free_owned(object->rect_program.picture); break;
    case kind_push_button:
      free_owned(object->push_button.face);
      free_owned(object->push_button.shadow);
      break;
    case kind_mini_button: free_owned(object->mini_button.picture); break;
    case kind_rect_picture: free_owned(object->rect_picture.picture); break;
    default: break;
  }
}

}  // namespace

// A current palette is required. The drawer goes to the current page, or to the palette's own page
// when no page is current. The drawer already there is freed first, so a page holds at most one.
// The new drawer becomes compiler.drawer, which later radio groups attach to.
drawer_record* new_drawer_record(int16_t number, int16_t state_number, int16_t front, int16_t max_rows,
                                 int16_t icon_pitch, int16_t title_id, bool tear_off, int16_t library_id,
                                 int16_t library_left, int16_t library_width, int16_t popup_width) {
  // The comma expression sends the message, then returns null.
  if (compiler.palette == nullptr) return compiler_message("drawer outside palette"), nullptr;
  auto* drawer = new_cleared<drawer_record>();
  if (drawer == nullptr) return compiler_out_of_memory("insufficient memory for drawer"), nullptr;
  drawer->number = number;
  drawer->front_slots = front;
  drawer->rows_shown = drawer->max_rows = max_rows;
  drawer->height = int16_t(max_rows * drawer_row_height + drawer_extra_height);
  drawer->icon_pitch = icon_pitch;
  // A title_id or library_id of -1 means that part is absent, and its bit stays clear.
  drawer->bits = uint8_t((title_id != -1 ? drawer_titled : 0) | (tear_off ? drawer_tear_off : 0) |
                         (library_id != -1 ? drawer_has_library : 0));
  ring_init(&drawer->things.head);
  drawer->state_number = state_number;
  drawer->library_id = library_id;
  drawer->title_id = title_id;
  drawer->library_left = library_left;
  drawer->library_width = library_width;
  drawer->popup_width = popup_width;
  // These are references, so the assignments below write into the owning page's own fields.
  drawer_record*& owner = compiler.state ? compiler.state->drawer : compiler.palette->drawer;
  int16_t& flag = compiler.state ? compiler.state->drawer_flag : compiler.palette->drawer_flag;
  // Freeing the previous drawer also nulls compiler.drawer when it was that drawer; it is set
  // again below.
  dispose_drawer(owner);
  owner = drawer;
  flag = 1;
  palette_tables.drawer_by_number[number] = drawer;
  compiler.drawer = drawer;
  return drawer;
}

radio_group_record* new_radio_group_record(int16_t number, bool tear_off) {
  if (compiler.palette == nullptr) return compiler_message("radio button group outside palette"), nullptr;
  auto* group = new_cleared<radio_group_record>();
  if (group == nullptr) return compiler_out_of_memory("insufficient memory for radio button group"), nullptr;
  *group = {{}, -1, -1, 0, uint16_t(1 | (tear_off ? radio_group_follows_zoom : 0)), nullptr, number};
  link_first(compiler.state ? compiler.state->radio_groups : compiler.palette->radio_groups, &group->links);
  // A drawer being filled takes the newest group as its front group.
  if (compiler.drawer != nullptr) compiler.drawer->front_group = group;
  palette_tables.radio_group_by_number[number] = group;
  compiler.group = group;
  return group;
}

// The control binding goes first, then the native parts of sliders, scroll bars and popups, then
// owned pictures. The drawer's open button and the compiler's last object are cleared when they
// point at this object, so no freed pointer stays behind.
void dispose_palette_object(palette_object* object) {
  unbind_control_object(object);
  if (object->kind == kind_slider && object->slider.dialog_slider != nullptr)
    dispose_slider(static_cast<dialog_slider*>(object->slider.dialog_slider));
  if (object->kind == kind_scroll_bar && object->scroll_bar.native != nullptr) DisposeControl(object->scroll_bar.native);
  if (object->kind == kind_popup) dispose_dialog_popup(&object->popup.popup);
  free_object_pictures(object);
  // The object's drawer is its page's drawer when it is on a page, otherwise its palette's.
  drawer_record* drawer = object->state ? object->state->drawer : object->palette ? object->palette->drawer : nullptr;
  if (drawer != nullptr && drawer->open_button == object) drawer->open_button = nullptr;
  if (compiler.last_object == object) compiler.last_object = nullptr;
  DisposePtr(Ptr(object));
}

// dispose_drawer leaves the field untouched, so it is nulled here.
void dispose_state_record(state_record* state) {
  dispose_drawer(state->drawer);
  state->drawer = nullptr;
  dispose_radio_groups(state->radio_groups);
  dispose_objects(state->objects);
  if (compiler.state == state) compiler.state = nullptr;
  DisposePtr(Ptr(state));
}

// Pages go first, each with its drawer, groups and objects, then the palette's own. The window's
// object is detached and freed before the window itself is disposed.
void dispose_palette(palette_record* palette) {
  for_each_record<state_record>(palette->states, dispose_state_record);
  dispose_drawer(palette->drawer);
  palette->drawer = nullptr;
  dispose_radio_groups(palette->radio_groups);
  dispose_objects(palette->objects);
  if (palette->window != nullptr) {
    if (window_object* object = window_record(palette->window)) {
      object->detach(object);
      DisposePtr(Ptr(object));
    }
    DisposeWindow(palette->window);
  }
  clear_slot(palette_tables.palette_by_number, palette->number, palette);
  // A palette never linked into the ring has a null next link and is not unlinked.
  if (palette->links.next != nullptr) ring_remove(&palette->links);
  if (compiler.palette == palette) compiler.palette = nullptr;
  DisposePtr(Ptr(palette));
}

// Each pass frees the first palette, which unlinks it, so the loop ends once the ring is back to
// its head. It does nothing when the ring was never made.
void dispose_all_palettes() {
  if (!palette_ring_made()) return;
  while (palette_ring.next != &palette_ring) dispose_palette(reinterpret_cast<palette_record*>(palette_ring.next));
}

// A linear walk that compares Pascal strings. With duplicate names, the first in ring order wins.
palette_record* find_palette_by_name(ConstStr255Param name) {
  if (!palette_ring_made()) return nullptr;
  for (ring_node* node = palette_ring.next; node != &palette_ring; node = node->next) {
    auto* palette = reinterpret_cast<palette_record*>(node);
    if (equal_pstring(palette->name, name)) return palette;
  }
  return nullptr;
}

// The same search, among the palette's pages.
state_record* find_state_by_name(palette_record* palette, ConstStr255Param name) {
  return find_record<state_record>(palette->states,
                                   [name](const state_record* state) { return equal_pstring(state->name, name); });
}

// Emptied pages keep their record; their groups and objects go.
void empty_page(record_ring& groups, record_ring& objects) {
  // Both rings are left empty, ready to be refilled.
  dispose_radio_groups(groups);
  dispose_objects(objects);
}
