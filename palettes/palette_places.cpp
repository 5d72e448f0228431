// Palette places: the layout held for the run, its look-ups, the built-in layout, and the
// layout written at quit from the live palette windows. The held layout is in the program's
// byte order (the resource's 16-bit words are converted when it is read and written).
#include "palettes/palette_places.h"

#include <cstring>

#include "palettes/compiler/palette_resources.h"
#include "palettes/drawers.h"
#include "palettes/palette_records.h"
#include "platform/win32/frame_placement.h"
#include "shell/main_loop/window_objects.h"
#include "toolbox/memory.h"
#include "toolbox/quickdraw.h"
#include "toolbox/resources.h"
#include "toolbox/windows.h"

// The held layout: null until the first load, then replaced at each load. It is the built-in
// layout when the preferences held none.
Handle palette_layout;
// True only when the held layout came from the preferences file.
bool palette_layout_saved;

namespace {

// Header words: version at 0, count at 1, the frame Rect at 2 to 5, the colour set Rect at 6 to 9,
// its shown flag at 10 and a spare Rect from 11.
constexpr int32_t header_words = palette_layout_header_size / 2, entry_words = palette_layout_entry_size / 2;
enum : int32_t { version_word = 0, count_word = 1, frame_word = 2, colour_set_word = 6, colour_set_shown_word = 10,
                 spare_word = 11 };
// Each front slot spans six words, but only the first three are read or written; the rest stay
// zero, because the handles are made with NewHandleClear.
constexpr int32_t front_slot_words = 6;

// Where the held layout came from and goes back to.
struct layout_home {
  // A file of -1 means no layout has been loaded, and save_palette_locations then writes nothing.
  short file = -1;
  int16_t id = 0;
};
layout_home home;
// Palettes that the layout does not name take the cascade's places after its own seven.
int16_t default_places_given = 7;

int16_t* words_of(Handle layout) { return reinterpret_cast<int16_t*>(*layout); }

int16_t entry_count(Handle layout) { return words_of(layout)[count_word]; }

// Words in the order top, left, bottom, right, as put_rect writes them.
Rect rect_at(const int16_t* w) { return {w[0], w[1], w[2], w[3]}; }

void put_rect(int16_t* w, const Rect& r) {
  w[0] = r.top;
  w[1] = r.left;
  w[2] = r.bottom;
  w[3] = r.right;
}

// Entry words: the seven scalar fields at 0 to 6, the place at 7 to 10, then the front slots from
// word 11.
void entry_from_words(const int16_t* w, palette_layout_entry* e) {
  *e = {w[0], w[1], w[2], w[3], w[4], w[5], w[6], rect_at(w + 7), {}};
  for (int k = 0; k < layout_front_slots; ++k) {
    const int16_t* slot = w + 11 + front_slot_words * k;
    e->front[k] = {slot[0], slot[1], slot[2]};
  }
}

void entry_to_words(const palette_layout_entry& e, int16_t* w) {
  const int16_t fields[7] = {e.palette, e.state, e.own_window, e.closed, e.shown, e.has_drawer, e.current_state};
  std::memcpy(w, fields, sizeof fields);
  put_rect(w + 7, e.place);
  for (int k = 0; k < layout_front_slots; ++k) {
    int16_t* slot = w + 11 + front_slot_words * k;
    slot[0] = e.front[k].thing;
    slot[1] = e.front[k].chosen;
    slot[2] = e.front[k].pinned;
  }
}

// The last entry for which match is true, copied out; false when none matches.
template <class Match>
bool last_entry(Match match, palette_layout_entry* out) {
  // No held layout gives false. Every entry is scanned and each later match overwrites the earlier
  // one, so duplicate entries resolve to the last.
  if (palette_layout == nullptr) return false;
  bool found = false;
  for (int16_t i = 0; i < entry_count(palette_layout); ++i) {
    palette_layout_entry entry;
    entry_from_words(words_of(palette_layout) + header_words + entry_words * i, &entry);
    if (match(entry)) {
      *out = entry;
      found = true;
    }
  }
  return found;
}

// Each step is 18 pixels down and 6 left of a 100 by 100 square at (100, 100); for example, k = 2
// gives {136, 88, 236, 188}.
Rect cascade_place(int32_t k) {
  const int16_t top = int16_t(100 + 18 * k), left = int16_t(100 - 6 * k);
  return {top, left, int16_t(top + 100), int16_t(left + 100)};
}

// --- The built-in layout, in its order: (palette, state, has a drawer).
struct default_entry {
  int16_t palette, state;
  bool drawer;
};
// A state-0 row is a palette's own entry, and the rows after it are that palette's states.
constexpr default_entry default_entries[] = {
    {1, 0, false},  {2, 0, true},   {3, 0, false},  {3, 1, false}, {3, 2, true},   {3, 3, true},   {3, 4, false},
    {3, 5, true},   {3, 6, false},  {3, 7, false},  {3, 8, false}, {3, 9, false},  {3, 10, false}, {3, 11, false},
    {4, 0, false},  {4, 1, false},  {4, 2, false},  {4, 5, false}, {7, 0, false},  {7, 2, true},   {7, 3, false},
    {7, 4, false},  {5, 0, false},  {5, 1, false},  {5, 2, false}, {5, 3, false},  {5, 4, false},  {5, 5, false},
    {5, 6, false},  {5, 7, false},  {5, 8, false},  {5, 9, false}, {5, 10, false}, {5, 11, false}, {5, 12, false},
    {6, 0, false},
};
constexpr int16_t default_entry_count = int16_t(sizeof default_entries / sizeof default_entries[0]);

// --- The live layout.

palette_record* palette_of(ring_node* node) { return reinterpret_cast<palette_record*>(node); }

// A palette that shows one page of another in a window of its own carries the negated number.
bool is_own_page_window(const palette_record* palette) { return palette->number < 0; }

// A window with a window object reports that object's shown flag; any other window reports its
// visibility as 1 or 0; null gives 0.
uint8_t window_shown(WindowPtr window) {
  if (window == nullptr) return 0;
  if (const window_object* object = window_record(window)) return object->shown;
  return reinterpret_cast<WindowPeek>(window)->visible ? 1 : 0;
}

// The window's content in global coordinates less the frame's client origin, which is the
// screen's (0, 0) here.
Rect window_place(WindowPtr window) {
  if (window == nullptr) return {0, 0, 0, 0};
  // The bounding box of the content region, which is kept in global coordinates.
  return (**reinterpret_cast<WindowPeek>(window)->contRgn).rgnBBox;
}

// The things in front: each at its slot, when the slot can be recorded.
void put_front_slots(const drawer_record* drawer, palette_layout_entry* entry) {
  // A drawer whose thing ring has no next link yet writes nothing. Things not in front, or with a
  // slot outside 0 to layout_front_slots - 1, are skipped. chosen is the selection of a radio
  // button icon, and 0 otherwise.
  if (drawer == nullptr || drawer->things.head.next == nullptr) return;
  for (const ring_node* node = drawer->things.head.next; node != &drawer->things.head; node = node->next) {
    const thing_record* thing = reinterpret_cast<const thing_record*>(node);
    if (!thing->front || thing->front_slot < 0 || thing->front_slot >= layout_front_slots) continue;
    const palette_object* button = thing->front_object;
    const int16_t chosen = button && button->kind == kind_radio_button_icon ? button->radio_button_icon.selected : 0;
    entry->front[thing->front_slot] = {thing->number, chosen, thing->pinned};
  }
}

// Must agree with put_live_entries, because the handle is sized from this count. A torn-off page
// counts 1, and a palette counts 1 plus its states. For example, a palette with 3 states plus one
// torn-off page gives 5.
int16_t live_entry_count() {
  int32_t n = 0;
  for (ring_node* node = palette_ring.next; node != &palette_ring; node = node->next) {
    palette_record* palette = palette_of(node);
    n += is_own_page_window(palette) ? 1 : 1 + ring_count(&palette->states.head);
  }
  return int16_t(n);
}

void put_live_entries(int16_t* w) {
  for (ring_node* node = palette_ring.next; node != &palette_ring; node = node->next) {
    palette_record* palette = palette_of(node);
    // Every entry of a palette repeats its window's place and shown flag.
    const Rect place = window_place(palette->window);
    const int16_t shown = window_shown(palette->window);
    palette_layout_entry entry{};
    if (is_own_page_window(palette)) {
      // A torn-off page stores its page number as the state and own_window 1. It takes closed and
      // the drawer flag from its current page when there is one, else from the palette, and writes
      // 0 as the current state.
      const state_record* page = palette->current;
      entry = {palette->number, palette->current_state, 1, page ? page->closed : palette->closed, shown,
               page ? page->drawer_flag : palette->drawer_flag, 0, place, {}};
      put_front_slots(page ? page->drawer : palette->drawer, &entry);
      entry_to_words(entry, w);
      w += entry_words;
      continue;
    }
    // The palette's own entry stores state 0 and keeps its current page in the last scalar field;
    // the state entries that follow store 0 there.
    entry = {palette->number, 0, 0, palette->closed, shown, palette->drawer_flag, palette->current_state, place, {}};
    put_front_slots(palette->drawer, &entry);
    entry_to_words(entry, w);
    w += entry_words;
    for (ring_node* s = palette->states.head.next; s != &palette->states.head; s = s->next) {
      const state_record* state = reinterpret_cast<const state_record*>(s);
      entry = {palette->number, state->number, 0, state->closed, shown, state->drawer_flag, 0, place, {}};
      put_front_slots(state->drawer, &entry);
      entry_to_words(entry, w);
      w += entry_words;
    }
  }
}

}  // namespace

// For example, screen key 5 uses resource id 7.
int16_t palette_layout_id(int16_t screen_key) { return int16_t(screen_key + 2); }

bool palette_layout_is_current(Handle layout) {
  // Null passes, because there is nothing to reject. A handle whose master pointer is null fails.
  // Otherwise the version must match and the size must be exactly the header plus count entries,
  // so a negative or wrong count fails.
  if (layout == nullptr) return true;
  if (*layout == nullptr) return false;
  const Size size = GetHandleSize(layout);
  if (size < palette_layout_header_size) return false;
  const int16_t count = entry_count(layout);
  return words_of(layout)[version_word] == palette_layout_version && count >= 0 &&
         size == palette_layout_header_size + palette_layout_entry_size * count;
}

Handle build_default_palette_layout() {
  // Cleared, so the frame Rect is empty, which later leaves the frame to fill its screen.
  Handle layout = NewHandleClear(palette_layout_header_size + palette_layout_entry_size * default_entry_count);
  if (layout == nullptr) return nullptr;
  int16_t* w = words_of(layout);
  w[version_word] = palette_layout_version;
  w[count_word] = default_entry_count;
  int32_t palettes_placed = 0;
  Rect place = cascade_place(0);
  for (int16_t i = 0; i < default_entry_count; ++i) {
    const default_entry& d = default_entries[i];
    // Each state-0 row takes the next cascade place. Its states get the place after it: palette 3
    // gets k = 2, and its states 1 to 11 get cascade_place(3).
    const bool palette_entry = d.state == 0;
    if (palette_entry) {
      place = cascade_place(palettes_placed);
      ++palettes_placed;
    }
    // Each entry is shown; palette entries have current state 1, and state entries have 0.
    palette_layout_entry entry = {d.palette, d.state, 0, 0, 1, d.drawer, int16_t(palette_entry ? 1 : 0), place, {}};
    // A state takes the place as the cascade stands after its palette.
    if (!palette_entry) entry.place = cascade_place(palettes_placed);
    // Each drawer gets things 1 to 5 in slots 0 to 4, with only the first one chosen.
    if (d.drawer)
      for (int16_t k = 0; k < 5; ++k) entry.front[k] = {int16_t(k + 1), int16_t(k == 0), 0};
    entry_to_words(entry, w + header_words + entry_words * i);
  }
  return layout;
}

// Looks only in the preferences file, through Get1Resource, and restores the current resource file
// afterwards. Returns whether a stored layout was kept.
bool load_palette_layout(short preferences_file, int16_t screen_key) {
  const short saved = CurResFile();
  home = {preferences_file, palette_layout_id(screen_key)};
  UseResFile(preferences_file);
  SetResLoad(true);
  Handle stored = Get1Resource(palette_layout_type, home.id);
  // A stored layout that fails the check is deleted from the file. The handle is disposed when the
  // removal succeeded, and released otherwise.
  if (stored != nullptr && !palette_layout_is_current(stored)) {
    RemoveResource(stored);
    if (ResError() == noErr)
      DisposeHandle(stored);
    else
      ReleaseResource(stored);
    stored = nullptr;
  }
  // The held layout is a copy of its own: quitting replaces the resource.
  if (stored != nullptr) DetachResource(stored);
  UseResFile(saved);
  // The previous held layout is disposed only after the new one has been fetched.
  if (palette_layout != nullptr) DisposeHandle(palette_layout);
  palette_layout_saved = stored != nullptr;
  palette_layout = stored != nullptr ? stored : build_default_palette_layout();
  Rect frame{};
  get_layout_frame_rect(&frame);
  // Only a stored layout with a nonzero frame height moves the frame.
  if (palette_layout_saved && frame.top < frame.bottom) set_frame_rect(frame);
  // No size kept (a first start, or the frame was maximised at quit): the frame fills its screen.
  if (frame.top == frame.bottom && !get_frame_placement().minimised) maximise_frame();
  return palette_layout_saved;
}

void get_layout_frame_rect(Rect* out) {
  // Leaves out unchanged when there is no layout.
  if (palette_layout != nullptr) *out = rect_at(words_of(palette_layout) + frame_word);
}

void get_layout_color_set_rect(Rect* out, uint8_t* shown) {
  // Both outputs stay unchanged without a layout; shown is the low byte of word 10.
  if (palette_layout == nullptr) return;
  *out = rect_at(words_of(palette_layout) + colour_set_word);
  *shown = uint8_t(words_of(palette_layout)[colour_set_shown_word]);
}

void get_layout_palette_place(int16_t palette, Rect* out) {
  palette_layout_entry entry;
  // out is unchanged when the palette has no entry.
  if (get_layout_entry(palette, &entry)) *out = entry.place;  // the client origin is (0, 0)
}

bool get_layout_entry(int16_t palette, palette_layout_entry* out) {
  return last_entry([palette](const palette_layout_entry& e) { return e.palette == palette && e.state == 0; }, out);
}

bool get_layout_state_entry(int16_t palette, int16_t state, palette_layout_entry* out) {
  return last_entry([=](const palette_layout_entry& e) { return e.palette == palette && e.state == state; }, out);
}

void next_default_layout_entry(int16_t palette, palette_layout_entry* out) {
  *out = {palette, 0, 0, 0, 1, 0, 0, cascade_place(default_places_given++), {}};
}

void save_palette_locations() {
  // Writes nothing before the palettes exist, before a layout has been loaded, or while the frame
  // is minimised.
  if (!palette_ring_made() || home.file == -1) return;
  const frame_placement frame = get_frame_placement();
  if (frame.minimised) return;
  // Drawer states are not recorded: the open drawers close first.
  for (ring_node* node = palette_ring.next; node != &palette_ring; node = node->next) close_shown_drawer(palette_of(node));
  const int16_t n = live_entry_count();
  // Cleared, so a maximised frame leaves the frame Rect empty, which the next load reads as
  // filling the screen.
  Handle layout = NewHandleClear(palette_layout_header_size + palette_layout_entry_size * n);
  if (layout == nullptr) return;
  int16_t* w = words_of(layout);
  w[version_word] = palette_layout_version;
  w[count_word] = n;
  if (!frame.maximised) put_rect(w + frame_word, frame.rect);
  put_rect(w + spare_word, {0, 0, 100, 100});
  put_live_entries(w + header_words);
  static const unsigned char name[] = "\031Palette Default Locations";
  const short saved = CurResFile();
  UseResFile(home.file);
  // Written under the id and file recorded at load time; the file is updated before the current
  // resource file is restored.
  replace_resource_checked(layout, palette_layout_type, home.id, name);
  UpdateResFile(home.file);
  UseResFile(saved);
  DisposeHandle(layout);
}
