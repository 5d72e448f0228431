/*
 * Carries out the colour set's edit commands: stepping grid settings, toggling names and spacing,
 * sorting, adding, deleting, opening, and making a new set. Most edits first check for a block,
 * then refuse with the lock message while the set is locked, putting back any control the click
 * changed. Adding a named colour skips the lock check. A successful edit redraws the set, syncs
 * the affected read-out and marks the set changed. Read-out texts come from message list 1,
 * formatted and cut to 63 characters.
 */
#include "materials/colour_sets/colour_set_editing.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "imagestore/colour_forms.h"
#include "materials/colour_sets/colour_set.h"
#include "materials/colour_sets/colour_set_dialogs.h"
#include "materials/colour_sets/colour_set_file.h"
#include "materials/colour_sets/colour_set_neighbours.h"
#include "materials/colour_sets/colour_set_window.h"
#include "materials/current_colours.h"
#include "shell/messages.h"
#include "shell/quick_sort.h"
#include "toolbox/memory.h"
#include "toolbox/resources.h"
#include "toolbox/system.h"

namespace {

constexpr int16_t message_list = 1, new_set_name_item = 6, message_no_memory = 11;
constexpr int16_t delete_alert_id = 183, delete_cancelled = 2;
constexpr int16_t spacing_on_text = 279, spacing_off_text = 280, height_format = 281, width_format = 282,
                  rows_format = 283, cols_format = 284, names_on_text = 285, names_off_text = 286;

// The order matches the four buttons of each group, so (button − 1) % 4 picks the step.
enum class step : uint8_t { halve, minus_one, plus_one, twice };
struct setting_buttons {
  int16_t colour_set_grid::*field;
  int16_t most;
  int16_t readout;
  bool doubles_at_most;  // the doubling button still rebuilds and marks at the most
};
// Listed in button order: buttons 1–4 set the height, 5–8 the width, 9–12 the rows and 13–16 the
// columns.
constexpr setting_buttons button_groups[4] = {
    {&colour_set_grid::height, most_swatch_side, set_height_readout, false},
    {&colour_set_grid::width, most_swatch_side, set_width_readout, true},
    {&colour_set_grid::rows, most_grid_cells, set_rows_readout, true},
    {&colour_set_grid::cols, most_grid_cells, set_cols_readout, true},
};

void edited(int16_t readout) {
  redraw_colour_set();
  colour_set_neighbours.sync_text_readout(readout, false);
  color_set.changed = 1;
}

struct swatch_keys {
  int32_t hue, saturation, lightness, luminance;
};
// Takes the top three bytes of rgb_to_hls's result in order, plus a luminance of 30r + 59g + 11b,
// which is at most 25500; pure red gives 7650.
swatch_keys keys_of(const color_swatch& s) {
  const uint32_t hls = rgb_to_hls(s.color);
  const int32_t r = int32_t((s.color >> 16) & 255), g = int32_t((s.color >> 8) & 255), b = int32_t(s.color & 255);
  return {int32_t(hls >> 24), int32_t((hls >> 16) & 255), int32_t((hls >> 8) & 255), 30 * r + 59 * g + 11 * b};
}

// Compares three keys in turn: a comes after b at the first that differs.
bool after_by(int32_t a1, int32_t b1, int32_t a2, int32_t b2, int32_t a3, int32_t b3) {
  if (a1 != b1) return a1 > b1;
  if (a2 != b2) return a2 > b2;
  return a3 > b3;
}

void format_setting(int16_t item, int16_t value, unsigned char* text) {
  Str255 format;
  GetIndString(format, message_list, item);
  char pattern[256], out[256];
  std::memcpy(pattern, format + 1, format[0]);
  pattern[format[0]] = 0;
  // The format holds one integer conversion; a text without one shows the value alone.
  if (std::strstr(pattern, "%d") != nullptr) std::snprintf(out, sizeof out, pattern, int(value));
  else std::snprintf(out, sizeof out, "%d", int(value));
  // Cut to 63 characters, like every read-out text here.
  text[0] = uint8_t(std::min<size_t>(std::strlen(out), 63));
  std::memcpy(text + 1, out, text[0]);
}

void shown_text(int16_t item, unsigned char* text) {
  Str255 s;
  GetIndString(s, message_list, item);
  text[0] = std::min<uint8_t>(s[0], 63);
  std::memcpy(text + 1, s + 1, text[0]);
}

// The selected swatch, or -1.
int16_t selected_swatch() {
  ListHandle list = color_set_list();
  Cell cell = {0, 0};
  // Searching from cell (0, 0) finds the first selected cell.
  if (list == nullptr || !LGetSelect(true, &cell, list)) return -1;
  return swatch_of_cell(cell);
}

// After an addition: the read-outs, the window shown, the list rebuilt, the new swatch selected.
void show_added_swatch() {
  colour_set_neighbours.sync_text_readout(set_rows_readout, false);
  colour_set_neighbours.sync_text_readout(set_cols_readout, false);
  color_set.changed = 1;
  show_color_set_window();
  redraw_colour_set();
  select_swatch(int16_t(color_set.count - 1));
}

}  // namespace

void step_colour_set_setting(int16_t button) {
  if (button < 1 || button > 16 || color_set.swatches == nullptr) return;
  if (color_set.locked) {
    report_locked_set();
    return;
  }
  // For button 7, the group is (7 − 1) / 4 = 1, the width, and the step is (7 − 1) % 4 = 2, plus
  // one.
  const setting_buttons& group = button_groups[(button - 1) / 4];
  const step kind = step((button - 1) % 4);
  int16_t& value = color_set.grid.*group.field;
  switch (kind) {
    case step::halve:
      // Halving 1 gives 0, which is held at 1; no setting goes below 1.
      value = std::max<int16_t>(int16_t(value / 2), 1);
      break;
    case step::minus_one:
      value = std::max<int16_t>(int16_t(value - 1), 1);
      break;
    case step::plus_one:
      if (value >= group.most) return;
      ++value;
      break;
    case step::twice:
      // At the most only the height refuses; the other settings are set to the most again and
      // still redraw and mark the set. The product is taken in 32 bits before the cap, so rows of
      // 1000 double to 2000 and are capped at 1024.
      if (value >= group.most && !group.doubles_at_most) return;
      value = int16_t(std::min<int32_t>(int32_t(value) * 2, group.most));
      break;
  }
  edited(group.readout);
}

void colour_set_check_box_changed(int16_t control, uint8_t state) {
  if (color_set.swatches == nullptr) return;
  if (color_set.locked) {
    // The check box is put back to the state it had before the click.
    colour_set_neighbours.set_check_box(control, !state, true);
    report_locked_set();
    return;
  }
  const bool names = control == set_names_check_box;
  int16_t& value = names ? color_set.grid.text_height : color_set.grid.spacing;
  int16_t& saved = names ? color_set.saved_text_height : color_set.saved_spacing;
  // Turning a box off keeps the value for later: a text height of 18 becomes 0 with 18 saved, and
  // turning the box on again gives 18.
  if (state) {
    value = saved;
  } else {
    saved = value;
    value = 0;
  }
  edited(names ? set_text_height_readout : set_spacing_readout);
}

// The control argument is ignored; the state alone sets the lock.
void set_color_set_lock(int16_t, uint8_t state) { color_set.locked = state; }

int16_t get_color_set_sort_key() { return color_set.sort_key; }

bool swatch_comes_after(const void* a, const void* b) {
  const auto& sa = *static_cast<const color_swatch*>(a);
  const auto& sb = *static_cast<const color_swatch*>(b);
  // Key 0 restores file order, in which swatches added here all carry order 0.
  if (color_set.sort_key == 0) return sa.order > sb.order;
  const swatch_keys ka = keys_of(sa), kb = keys_of(sb);
  // Key 1 sorts by hue, then luminance, then lightness; key 2 by luminance, hue, then saturation;
  // key 3 by saturation, hue, then luminance. Any other key reports every pair as already in
  // order.
  switch (color_set.sort_key) {
    case 1:
      return after_by(ka.hue, kb.hue, ka.luminance, kb.luminance, ka.lightness, kb.lightness);
    case 2:
      return after_by(ka.luminance, kb.luminance, ka.hue, kb.hue, ka.saturation, kb.saturation);
    case 3:
      return after_by(ka.saturation, kb.saturation, ka.hue, kb.hue, ka.luminance, kb.luminance);
    default:
      return false;
  }
}

void sort_colour_set(int16_t key) {
  if (color_set.swatches == nullptr) return;
  if (color_set.locked) {
    // Resyncs the sort buttons with the key the set keeps, which stays unchanged.
    colour_set_neighbours.sync_radio_group(set_sort_group, true);
    report_locked_set();
    return;
  }
  color_set.sort_key = key;
  // Whole records move, but name offsets count from the block's start, so they stay valid.
  quick_sort(*color_set.swatches, color_set.count, int16_t(swatch_record_size), swatch_comes_after);
  redraw_colour_set();
  color_set.changed = 1;
}

bool new_color_set() {
  // The current set's save prompt comes first; a false answer leaves the set as it was.
  if (!confirm_save_color_set()) return false;
  Handle block = NewHandleClear(4);
  if (block == nullptr) {
    report_error(message_no_memory);
    return false;
  }
  replace_colour_set_block(block, 0);
  // One row by one column of 32 by 32 swatches, with names off and spacing 1; grow_grid_for widens
  // the grid as swatches are added.
  color_set.grid = {1, 1, 32, 32, 0, 1};
  if (color_set_window() == nullptr) make_color_set_window();
  show_color_set_window();
  redraw_colour_set();
  color_set.changed = 1;
  color_set.locked = 0;
  GetIndString(color_set.name, message_list, new_set_name_item);
  refresh_colour_set_controls(true);
  return true;
}

void grow_grid_for(int16_t count) {
  colour_set_grid& g = color_set.grid;
  // With one row, the columns become the count whenever the count is at most one more than them,
  // so 5 columns and a sixth swatch give 6. A single column grows its rows the same way.
  // Otherwise, when the grid is full, the rows become the count divided by the columns, rounded
  // up: 31 swatches in 10 columns give 4 rows.
  if (g.rows == 1) {
    if (count - 1 <= g.cols) g.cols = std::min<int16_t>(count, most_grid_cells);
  } else if (g.cols == 1) {
    if (count - 1 <= g.rows) g.rows = std::min<int16_t>(count, most_grid_cells);
  } else if (int32_t(g.cols) * g.rows < count) {
    g.rows = int16_t(std::min<int32_t>((g.cols - 1 + count) / g.cols, most_grid_cells));
  }
}

void add_current_color_to_set() {
  if (color_set.swatches == nullptr) return;
  if (color_set.locked) {
    report_locked_set();
    return;
  }
  const uint32_t color = current_colors.primary & 0x00FFFFFF;
  color_swatch same;
  // A colour already in the set is not added again; the beep is the only response.
  if (find_swatch_by_color(color, &same)) {
    SysBeep(1);
    return;
  }
  if (!append_swatch("", color, 0xFFFFFFFF, true)) {
    report_error(message_no_memory);
    return;
  }
  grow_grid_for(color_set.count);
  show_added_swatch();
}

void add_named_color_to_set(uint32_t color, ConstStr255Param name) {
  if (color_set.swatches == nullptr) return;
  char text[256];
  // The Pascal name is cut to 63 characters; no lock or duplicate check is made here.
  const size_t length = std::min<size_t>(name[0], longest_swatch_name);
  std::memcpy(text, name + 1, length);
  text[length] = 0;
  if (!append_swatch(text, color & 0x00FFFFFF, 0xFFFFFFFF, false)) {
    report_error(message_no_memory);
    return;
  }
  grow_grid_for(color_set.count);
  show_added_swatch();
}

void delete_selected_swatch() {
  if (color_set.swatches == nullptr || color_set.count == 0) return;
  if (color_set.locked) {
    report_locked_set();
    return;
  }
  const int16_t index = selected_swatch();
  if (index < 0) return;
  if (show_caution_alert(delete_alert_id) == delete_cancelled) return;
  char* bytes = reinterpret_cast<char*>(*color_set.swatches);
  const Size size = GetHandleSize(color_set.swatches);
  // The records after the deleted one and the whole name area move down one record, and name
  // offsets shift with them; the deleted swatch's name bytes stay in the block.
  const Size from = Size(index + 1) * swatch_record_size;
  std::memmove(bytes + from - swatch_record_size, bytes + from, size_t(size - from));
  --color_set.count;
  for (int16_t i = 0; i < color_set.count; ++i) swatch_at(i)->name_at -= swatch_record_size;
  // Shrinking only after the move keeps the moved bytes inside the block.
  SetHandleSize(color_set.swatches, size - swatch_record_size);
  redraw_colour_set();
  color_set.changed = 1;
}

void open_color_set_command() {
  // The window is shown only when a set was read.
  if (read_color_set(false, nullptr, 0)) show_color_set_window();
}

void colour_set_readout_text(int16_t readout, unsigned char* text) {
  const colour_set_grid& g = color_set.grid;
  // Read-outs not listed below give an empty text.
  text[0] = 0;
  switch (readout) {
    case set_name_readout:
      text[0] = std::min<uint8_t>(color_set.name[0], 63);
      std::memcpy(text + 1, color_set.name + 1, text[0]);
      break;
    case set_height_readout:
      format_setting(height_format, g.height, text);
      break;
    case set_width_readout:
      format_setting(width_format, g.width, text);
      break;
    case set_text_height_readout:
      shown_text(g.text_height != 0 ? names_on_text : names_off_text, text);
      break;
    case set_rows_readout:
      format_setting(rows_format, g.rows, text);
      break;
    case set_cols_readout:
      format_setting(cols_format, g.cols, text);
      break;
    case set_spacing_readout:
      shown_text(g.spacing != 0 ? spacing_on_text : spacing_off_text, text);
      break;
    default:
      break;
  }
}
