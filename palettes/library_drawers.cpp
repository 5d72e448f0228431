// The drawers of the item libraries: the patterns (drawer 3) and the nozzles (drawer 4), each
// filled with the thumbnails of its library's top-level items, and their pages' controls. The
// pattern's: the front row (radio group 34), the swatch of the pattern as it repeats (rect
// program 23), its name and size (read-outs 42, 40, 41), its scale and wrap offset (sliders 54
// and 55), its wrap kind (radio group 33) and the library button (48). The nozzle's: the front
// row (15), its name and items (read-outs 51 and 73), its scale (slider 22) and the library
// button (4).
#include "palettes/library_drawers.h"

#include <algorithm>
#include <array>
#include <deque>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "brush/image_hose.h"
#include "effects/clone_source_rows.h"
#include "effects/fill/fill_palette.h"
#include "imagestore/tiles/tile_store.h"
#include "materials/libraries/item_libraries.h"
#include "materials/libraries/items_in_use.h"
#include "materials/libraries/library_commands.h"
#include "materials/libraries/library_drawers.h"
#include "materials/libraries/library_items.h"
#include "palettes/control_tables.h"
#include "palettes/controls_by_number.h"
#include "palettes/drawer_filling.h"
#include "palettes/drawers.h"
#include "palettes/pics.h"
#include "shell/messages.h"
#include "shell/pstrings.h"
#include "shell/sliders.h"
#include "toolbox/memory.h"
#include "toolbox/resources.h"

namespace {

constexpr int16_t pattern_drawer = 3, nozzle_drawer = 4, portfolio_drawer = 9;
constexpr int16_t pattern_front_row = 34, nozzle_front_row = 15, portfolio_front_row = 36, wrap_kind_group = 33, fill_source_group = 13;
constexpr int16_t pattern_swatch = 23, fill_source_swatch = 12;
constexpr int16_t pattern_height_readout = 40, pattern_width_readout = 41, pattern_name_readout = 42;
constexpr int16_t pattern_scale_slider = 54, wrap_offset_slider = 55;
constexpr int16_t pattern_library_button = 48;
constexpr int16_t nozzle_name_readout = 51, nozzle_items_readout = 73, nozzle_scale_slider = 22;
constexpr int16_t nozzle_library_button = 4;
constexpr int16_t first_items_format = 553;  // 553 to 555: one, two or three counts
constexpr int16_t pattern_not_in_drawer_message = 299;
constexpr int16_t message_list = 1, height_format = 374, width_format = 375;
constexpr int16_t icon_side = 30;

// What a library drawer shows and does; the icons its things show, and those of the fill
// before, which the icons of an open drawer show until it is built again.
struct library_drawer {
  int16_t number;
  library_container** library;
  void (*choose)(record_position position);
  const unsigned char* current_name;
  bool keeps_fill_source;  // filling it leaves the bucket's source as it was
  std::vector<Handle> icons, retired_icons;
};
// The portfolio item chosen last in its drawer, which its front row shows chosen.
unsigned char portfolio_item_name[64];

void choose_portfolio_item(record_position position) {
  portfolio_item_name[0] = 0;
  OSType type = 0;
  Handle body = portfolio_library != nullptr ? read_record_at(portfolio_library, position, &type) : nullptr;
  if (body == nullptr) return;
  if (type == floater_record_type && GetHandleSize(body) >= Size(flot_name + sizeof portfolio_item_name))
    copy_pstring(portfolio_item_name, reinterpret_cast<const unsigned char*>(*body) + flot_name);
  DisposeHandle(body);
}

library_drawer library_drawers[] = {
    {pattern_drawer, &pattern_library, choose_pattern_item, pattern_item_name, true, {}, {}},
    {nozzle_drawer, &nozzle_library, choose_nozzle_item, nozzle_item_name, false, {}, {}},
    {portfolio_drawer, &portfolio_library, choose_portfolio_item, portfolio_item_name, false, {}, {}},
};

library_drawer* library_drawer_of(int16_t number) {
  for (library_drawer& d : library_drawers)
    if (d.number == number) return &d;
  return nullptr;
}

// The thumbnail's inner 30 x 30 pixels as an icon (its margin row and column dropped); none when
// the item has no thumbnail or memory is short.
Handle item_icon(library_container* library, const void* body) {
  OSType type = 0;
  Handle thumbnail = read_record_at(library, body_position(body, flot_thumbnail_position), &type);
  if (thumbnail == nullptr) return nullptr;
  Handle icon = nullptr;
  if (type == thumbnail_record_type && GetHandleSize(thumbnail) == Size(4 * thumbnail_side * thumbnail_side))
    icon = new_pic(icon_side, icon_side);
  if (icon != nullptr) {
    const auto* from = reinterpret_cast<const uint32_t*>(*thumbnail);
    uint32_t* to = pic_pixels(icon);
    for (int16_t y = 0; y < icon_side; ++y)
      for (int16_t x = 0; x < icon_side; ++x) to[y * icon_side + x] = from[(y + 1) * thumbnail_side + x + 1];
  }
  DisposeHandle(thumbnail);
  return icon;
}

void redraw_pattern_controls() {
  sync_rect_program(pattern_swatch, true);
  for (int16_t n : {pattern_height_readout, pattern_width_readout, pattern_name_readout}) sync_text_readout(n, true);
  for (int16_t n : {pattern_scale_slider, wrap_offset_slider}) sync_slider(n, true);
  sync_rect_program(fill_source_swatch, false);
  for (int16_t n : {fill_source_group, wrap_kind_group}) sync_radio_group(n, false);
}

void redraw_nozzle_controls() {
  for (int16_t n : {nozzle_name_readout, nozzle_items_readout}) sync_text_readout(n, true);
  sync_slider(nozzle_scale_slider, true);
}

void show_chosen_item(const library_drawer& d) {
  if (d.number == pattern_drawer) redraw_pattern_controls();
  if (d.number == nozzle_drawer) redraw_nozzle_controls();
}

using item_name = std::array<unsigned char, 64>;

void fill_library_drawer(drawer_record* drawer, palette_record* palette, state_record* state, const void* saved) {
  library_drawer* d = library_drawer_of(drawer->number);
  if (d == nullptr) return;
  library_container* library = *d->library;
  std::deque<item_name> names;  // the items point into it: it never moves them
  std::vector<drawer_item> items;
  if (library != nullptr) {
    const uint32_t count = library->header.item_count;
    rewind_library(library);
    OSType type = 0;
    record_position position{};
    while (items.size() < count) {
      tiles_idle();
      Handle body = next_floater_record(library, &type, &position);
      if (body == nullptr) break;
      if (type == floater_record_type && (body_u32(*body, flot_flags) & flot_top_level))
        if (Handle icon = item_icon(library, *body)) {
          names.emplace_back();
          copy_pstring(names.back().data(), reinterpret_cast<const unsigned char*>(*body) + flot_name);
          drawer_item item{names.back().data(), icon, {}};
          set_item_reference(&item, position);
          items.push_back(item);
        }
      DisposeHandle(body);
    }
  }
  thing_record* chosen = fill_drawer_things(drawer, palette, state, saved, items);
  for (Handle icon : d->retired_icons) DisposeHandle(icon);
  d->retired_icons = std::move(d->icons);
  d->icons.clear();
  for (const drawer_item& item : items) d->icons.push_back(item.icon);
  if (chosen == nullptr) return;
  const int16_t source = get_fill_source();
  d->choose(thing_reference<record_position>(chosen));
  if (d->keeps_fill_source) set_fill_source(source);
  show_chosen_item(*d);
}

void choose_library_thing(drawer_record* drawer, thing_record* thing) {
  library_drawer* d = library_drawer_of(drawer->number);
  if (d == nullptr) return;
  d->choose(thing_reference<record_position>(thing));
  show_chosen_item(*d);
}

// The front-row slot of the current item's thing; 0 when it is not in front.
template <int16_t drawer_number>
int16_t front_slot_of_current_item() {
  drawer_record* drawer = table_entry(palette_tables.drawer_by_number, drawer_number);
  const library_drawer* d = library_drawer_of(drawer_number);
  if (drawer == nullptr || d == nullptr) return 0;
  const thing_record* thing = drawer_thing_named(drawer, d->current_name);
  return thing != nullptr && thing->front ? thing->front_slot : int16_t(0);
}

// --- The pattern's controls.

void pattern_height_text(unsigned char* text) {
  format_size_readout(text, true, pattern_image != nullptr ? pattern_image->height : int16_t(0));
}
void pattern_width_text(unsigned char* text) {
  format_size_readout(text, false, pattern_image != nullptr ? pattern_image->width : int16_t(0));
}
void pattern_name_text(unsigned char* text) {
  text[0] = 0;
  if (pattern_image != nullptr) copy_pstring32(text, pattern_image->header.name);
}

void draw_pattern_swatch(Handle pic, const Rect*) {
  Rect whole;
  get_pic_rect(pic, &whole);
  uint32_t* pixels = pic_pixels(pic);
  for (int16_t y = 0; y < whole.bottom; ++y) fetch_tiled_row(y, 0, whole.right, pixels + y * whole.right);
}

void pattern_scale_moved() {
  pattern_scale_changed();
  redraw_pattern_controls();
}

void wrap_offset_moved(bool now) {
  wrap_fraction_changed();
  sync_rect_program(pattern_swatch, now);
}

void wrap_kind_chosen(int16_t button) {
  set_wrap_kind(button);
  sync_rect_program(pattern_swatch, false);
  if (button == 0) sync_slider(wrap_offset_slider, false);
}

// --- The nozzle's controls.

void nozzle_name_text(unsigned char* text) {
  text[0] = 0;
  if (drawer_hose_image != nullptr) copy_pstring32(text, drawer_hose_image->header.name);
}

// The counts of the hose's items as the library gave them, by the number of counts in use.
void nozzle_items_text(unsigned char* text) {
  text[0] = 0;
  if (drawer_hose_image == nullptr) return;
  const int16_t counts = std::clamp<int16_t>(image_hose.dimensions, 1, 3);
  Str255 format;
  GetIndString(format, message_list, int16_t(first_items_format + counts - 1));
  p_to_cstr(format);
  const int16_t* c = drawer_hose_settings.counts;
  char line[64];
  std::snprintf(line, sizeof line, reinterpret_cast<const char*>(format), int(c[0]), int(c[1]), int(c[2]));
  const size_t length = std::strlen(line);
  text[0] = uint8_t(length);
  std::memcpy(text + 1, line, length);
}

void nozzle_scale_moved() {
  nozzle_scale_changed();
  redraw_nozzle_controls();
}

void open_nozzle_library_button() {
  open_nozzle_button();
  open_drawer(nozzle_drawer);
}

void open_pattern_library_button() {
  open_pattern_button();
  open_drawer(pattern_drawer);
}

// --- What the library commands ask of the drawers.

// A drawer is there to open once its library's filler is registered: the mover's Done shows it
// filled afresh.
void open_library_drawer(int16_t slot) {
  if (table_entry(palette_tables.drawer_attach_procs, slot) != nullptr) open_drawer(slot);
}

void select_pattern_in_drawer(ConstStr255Param name) {
  if (!select_drawer_thing_named(pattern_drawer, name)) report_error(pattern_not_in_drawer_message);
}

}  // namespace

void refresh_library_drawer_controls() {
  for (int16_t n : {pattern_front_row, nozzle_front_row}) sync_radio_group(n, false);
  redraw_pattern_controls();
  redraw_nozzle_controls();
}

void format_size_readout(unsigned char* text, bool height, int16_t value) {
  Str255 pattern;
  GetIndString(pattern, message_list, height ? height_format : width_format);
  p_to_cstr(pattern);
  char line[64];
  std::snprintf(line, sizeof line, reinterpret_cast<const char*>(pattern), int(value));
  const size_t length = std::strlen(line);
  text[0] = uint8_t(length);
  std::memcpy(text + 1, line, length);
}

void register_library_drawer_controls() {
  control_tables& t = palette_tables;
  for (const library_drawer& d : library_drawers) {
    t.drawer_attach_procs[d.number] = fill_library_drawer;
    t.drawer_choose_procs[d.number] = choose_library_thing;
  }
  t.radio_get_procs[pattern_front_row] = front_slot_of_current_item<pattern_drawer>;
  t.radio_get_procs[nozzle_front_row] = front_slot_of_current_item<nozzle_drawer>;
  t.radio_get_procs[portfolio_front_row] = front_slot_of_current_item<portfolio_drawer>;
  t.radio_get_procs[wrap_kind_group] = get_wrap_kind;
  t.radio_set_procs[wrap_kind_group] = wrap_kind_chosen;
  t.rect_program_draw_procs[pattern_swatch] = draw_pattern_swatch;
  t.text_format_procs[pattern_height_readout] = pattern_height_text;
  t.text_format_procs[pattern_width_readout] = pattern_width_text;
  t.text_format_procs[pattern_name_readout] = pattern_name_text;
  t.slider_bind_procs[pattern_scale_slider] = [](dialog_slider* slider) { slider->value = &pattern_item_scale; };
  t.slider_changed_procs[pattern_scale_slider] = pattern_scale_moved;
  t.slider_format_procs[pattern_scale_slider] = format_slider_percent;
  t.slider_bind_procs[wrap_offset_slider] = [](dialog_slider* slider) { slider->value = &wrap_fraction; };
  t.slider_changed_procs[wrap_offset_slider] = [] { wrap_offset_moved(true); };
  t.slider_live_procs[wrap_offset_slider] = [] { wrap_offset_moved(false); };
  t.slider_format_procs[wrap_offset_slider] = format_slider_percent;
  t.push_button_action_procs[pattern_library_button] = open_pattern_library_button;
  t.text_format_procs[nozzle_name_readout] = nozzle_name_text;
  t.text_format_procs[nozzle_items_readout] = nozzle_items_text;
  t.slider_bind_procs[nozzle_scale_slider] = [](dialog_slider* slider) { slider->value = &nozzle_item_scale; };
  t.slider_changed_procs[nozzle_scale_slider] = nozzle_scale_moved;
  t.slider_format_procs[nozzle_scale_slider] = format_slider_percent;
  t.push_button_action_procs[nozzle_library_button] = open_nozzle_library_button;
  library_drawer_neighbours.open_library_drawer = open_library_drawer;
  library_drawer_neighbours.select_pattern_in_drawer = select_pattern_in_drawer;
}
