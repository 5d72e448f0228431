/*
 * Shows the colour set in a floating dialog whose one user item is a List Manager list. Each cell
 * holds a swatch_cell_data copy of a swatch, and color_set_list_proc draws it through an ldef
 * stub. colour_set_geometry_for turns the grid and the screen's free area into the list's columns
 * and rows and the window's size, and swatches fill the cells row by row. make_color_set_window
 * and redraw_colour_set rebuild the list whole. Clicks make a swatch the current colour, or with
 * option replace it.
 */
#include "materials/colour_sets/colour_set_window.h"

#include <algorithm>
#include <cstring>

#include "imagestore/colour_forms.h"
#include "materials/colour_palette_math.h"
#include "materials/colour_sets/colour_set_dialogs.h"
#include "materials/colour_sets/colour_set_neighbours.h"
#include "materials/current_colours.h"
#include "shell/dialog_helpers.h"
#include "shell/main_loop/window_objects.h"
#include "shell/pixel_maps.h"
#include "shell/program_state.h"
#include "shell/resource_ids.h"
#include "shell/ui_font.h"
#include "toolbox/cursors.h"
#include "toolbox/dialogs.h"
#include "toolbox/memory.h"
#include "toolbox/menus.h"
#include "toolbox/quickdraw.h"

namespace {

constexpr int16_t window_dialog_id = 117, list_definition = 1008, list_item = 1, window_menu_item = 6;
constexpr int16_t screen_margin = 8, smallest_text_height = 7, smallest_named_width = 5;
constexpr uint32_t selected_frame_xor = 0x808080;
// The variability sliders of the colour pages, which show what a chosen swatch brings.
constexpr int16_t variability_sliders[] = {2, 3, 4, 46, 47, 48, 49, 50, 51};

// A swatch as its list cell holds it: colour and variability, then the name length-prefixed.
struct swatch_cell_data {
  uint32_t color;
  Fixed hue, saturation, lightness;
  unsigned char name[256];
};
// The 4-byte colour and three 4-byte Fixed values that come before the name.
constexpr int16_t cell_fixed_bytes = 16;

struct window_state {
  DialogPtr window = nullptr;
  modeless_dialog_object* object = nullptr;
  ListHandle list = nullptr;
  colour_set_geometry geometry{};
  PixMapHandle variability_map = nullptr;  // WIDTH x HEIGHT pixels; none: varied swatches flat
  // -1 until the first name is drawn; after that, the font's descent plus 1, kept.
  int16_t name_descent = -1;
};
window_state shown_set;

colour_variability variability_of(const swatch_cell_data& data) { return {data.hue, data.saturation, data.lightness}; }

swatch_cell_data cell_data_of(const color_swatch& swatch) {
  swatch_cell_data data{swatch.color, swatch.hue_variability, swatch.saturation_variability,
                        swatch.lightness_variability, {}};
  const char* name = swatch_name(swatch);
  data.name[0] = uint8_t(std::min<size_t>(std::strlen(name), 255));
  std::memcpy(data.name + 1, name, data.name[0]);
  return data;
}

void free_variability_map() {
  if (shown_set.variability_map == nullptr) return;
  if ((**shown_set.variability_map).baseAddr != nullptr) DisposePtr((**shown_set.variability_map).baseAddr);
  DisposePixMap(shown_set.variability_map);
  shown_set.variability_map = nullptr;
}

// Remade with every list build, as the grid may have changed. When memory runs short it stays
// null, and varied swatches are painted flat.
void make_variability_map() {
  free_variability_map();
  const colour_set_grid& g = color_set.grid;
  Ptr pixels = NewPtr(Size(g.width) * g.height * 4);
  if (pixels == nullptr) return;
  shown_set.variability_map = new_pixmap32_header();
  if (shown_set.variability_map == nullptr) {
    DisposePtr(pixels);
    return;
  }
  set_pixmap32_bounds(shown_set.variability_map, g.height, g.width, pixels);
}

// The name is cut with an ellipsis to the rect's width and centred: left 0, right 40 and a string
// 21 pixels wide start at (0 + 40 - 21 + 1) / 2 = 10. The clip goes back to the old clip's
// bounding box, and the font to font 0 at size 12.
void draw_swatch_name(const Rect& name_rect, const unsigned char* name) {
  use_ui_font();
  if (shown_set.name_descent < 0) {
    FontInfo info;
    GetFontInfo(&info);
    shown_set.name_descent = int16_t(info.descent + 1);
  }
  Str255 text;
  std::memcpy(text, name, size_t(name[0]) + 1);
  truncate_with_ellipsis(text, int16_t(name_rect.right - name_rect.left));
  RgnHandle saved_clip = NewRgn();
  GetClip(saved_clip);
  ClipRect(&name_rect);
  EraseRect(&name_rect);
  ForeColor(blackColor);
  MoveTo(int16_t((name_rect.left + name_rect.right - StringWidth(text) + 1) / 2),
         int16_t(name_rect.bottom - shown_set.name_descent));
  DrawString(text);
  Rect bounds = (**saved_clip).rgnBBox;
  ClipRect(&bounds);
  DisposeRgn(saved_clip);
  TextFont(0);
  TextSize(12);
}

// A cell shorter than its fixed bytes is empty and only erased. The colour fills width x height at
// the cell's top left, with the name strip of text_height below it. A varied swatch fills every
// map pixel with its own vary_swatch_color result and copies the map in with dithering.
void draw_swatch_cell(const swatch_cell_data& data, int16_t length, const Rect& cell, bool selected) {
  EraseRect(&cell);
  ForeColor(blackColor);
  if (length < cell_fixed_bytes) return;
  const colour_set_grid& g = color_set.grid;
  const Rect colour_rect = {cell.top, cell.left, int16_t(cell.top + g.height), int16_t(cell.left + g.width)};
  if (!has_variability(variability_of(data)) || shown_set.variability_map == nullptr) {
    set_fore_rgb(data.color);
    PaintRect(&colour_rect);
  } else {
    color_swatch varied{};
    varied.color = data.color;
    varied.hue_variability = data.hue;
    varied.saturation_variability = data.saturation;
    varied.lightness_variability = data.lightness;
    auto* pixels = reinterpret_cast<uint32_t*>((**shown_set.variability_map).baseAddr);
    for (int32_t i = 0; i < int32_t(g.width) * g.height; ++i) pixels[i] = vary_swatch_color(varied);
    const Rect whole = (**shown_set.variability_map).bounds;
    CopyBits(reinterpret_cast<const BitMap*>(*shown_set.variability_map), &shown_set.window->portBits, &whole,
             &colour_rect, ditherCopy, nullptr);
  }
  if (selected) {
    // XOR with 0x808080 flips each component's top bit, so 0x102030 is framed in 0x90A0B0.
    set_fore_rgb(data.color ^ selected_frame_xor);
    PenSize(2, 2);
    FrameRect(&colour_rect);
    PenNormal();
  }
  ForeColor(blackColor);
  const int16_t name_bytes = int16_t(length - cell_fixed_bytes);
  // Names are drawn only when text_height is at least 7 and width at least 5. The bytes copied are
  // limited by what the cell holds and by the name's own length.
  if (g.text_height >= smallest_text_height && g.width >= smallest_named_width) {
    unsigned char name[256] = {0};
    if (name_bytes > 0) std::memcpy(name, data.name, size_t(std::min<int16_t>(name_bytes, int16_t(data.name[0] + 1))));
    const Rect name_rect = {colour_rect.bottom, cell.left, int16_t(colour_rect.bottom + g.text_height), colour_rect.right};
    draw_swatch_name(name_rect, name);
  }
}

void draw_color_set_list_item(DialogPtr window, int16_t item) {
  if (window == nullptr || window != shown_set.window || shown_set.list == nullptr || item != list_item) return;
  SetPort(window);
  LUpdate(window->visRgn, shown_set.list);
}

// The view is the port inset by 1, less the scroll bar. The bounds are list_rows x
// visible_columns. The list is made with drawing off, filled, then drawn once. The scroll bar
// moves 1 pixel right and down and is made 2 pixels shorter. If LNew fails, the stub is released
// and the list stays null, which the other functions check.
void build_color_set_list() {
  window_state& s = shown_set;
  make_variability_map();
  s.geometry = colour_set_geometry_for(color_set.grid, color_set.swatches ? color_set.count : 0, colour_set_available_area());
  const colour_set_geometry& g = s.geometry;
  SizeWindow(s.window, g.window_width, g.window_height, false);
  SetPort(s.window);
  EraseRect(&s.window->portRect);
  Rect view = s.window->portRect;
  InsetRect(&view, 1, 1);
  const Rect item_box = view;
  view.right = int16_t(view.right - colour_set_scroll_bar);
  make_ldef_stub(list_definition, color_set_list_proc);
  const Rect bounds = {0, 0, g.list_rows, g.visible_columns};
  s.list = LNew(&view, &bounds, Point{g.cell_height, g.cell_width}, list_definition, s.window, false, false, false, true);
  if (s.list == nullptr) {
    release_ldef_stub(list_definition);
    return;
  }
  (**s.list).selFlags = lOnlyOne;
  (**s.list).listFlags = lDoVAutoscroll;
  if (ControlHandle bar = (**s.list).vScroll) {
    Rect r = (**bar).contrlRect;
    MoveControl(bar, int16_t(r.left + 1), int16_t(r.top + 1));
    SizeControl(bar, int16_t(r.right - r.left), int16_t(r.bottom - r.top - 2));
  }
  SetDialogItem(s.window, list_item, userItem, reinterpret_cast<Handle>(draw_color_set_list_item), &item_box);
  for (int16_t i = 0; color_set.swatches != nullptr && i < color_set.count; ++i) set_swatch_cell(i);
  LDoDraw(true, s.list);
}

void dispose_color_set_list() {
  if (shown_set.list == nullptr) return;
  LDispose(shown_set.list);
  shown_set.list = nullptr;
  release_ldef_stub(list_definition);
}

void check_colour_set_item(bool checked) {
  if (MenuHandle menu = GetMenuHandle(colour_menu)) CheckItem(menu, window_menu_item, checked);
}

// Closing hides the window and keeps it. The menu check goes off only for an object with a menu
// item, which attach_colour_set_object sets to -1.
void hide_color_set_window(window_object* self) {
  auto* floating = static_cast<floating_window_object*>(self);
  if (floating->menu_item != 0) check_colour_set_item(false);
  if (self->shown) ShowHide(self->window, false);
  self->shown = 0;
  floating->keep_shown = 0;
}

void color_set_item_hit(window_object* self, int16_t item, EventRecord* event) {
  SetPort(self->window);
  if (item != list_item) return;
  click_swatch_list(event->where, event->modifiers);
}

// The object is made once and kept; menu_item is set to -1 on every call.
void attach_colour_set_object() {
  if (shown_set.object == nullptr) {
    shown_set.object = reinterpret_cast<modeless_dialog_object*>(NewPtrClear(sizeof(modeless_dialog_object)));
    if (shown_set.object == nullptr) return;
    init_class(shown_set.object, colour_set_window_class);
    shown_set.object->close = hide_color_set_window;
    shown_set.object->item_hit = color_set_item_hit;
    shown_set.object->attach(shown_set.object, shown_set.window);
  }
  shown_set.object->menu_item = -1;
}

void show_window_object() {
  ShowWindow(shown_set.window);
  if (shown_set.object != nullptr) {
    shown_set.object->shown = 1;
    shown_set.object->keep_shown = 1;
  }
  check_colour_set_item(true);
}

}  // namespace

// With width 20, height 20, spacing 2 and text_height 10, a cell is 22 x 32. If 200 pixels are
// left beside the scroll bar, 9 columns fit, held to cols 8, and 30 swatches need (7 + 30) / 8 = 4
// rows. If 400 pixels of height fit 12 rows, then with rows 5 the window shows min(12, 5, 4) = 4
// rows and is 130 high.
colour_set_geometry colour_set_geometry_for(const colour_set_grid& grid, int16_t count, const Rect& available) {
  const colour_set_grid g = held_to_ranges(grid);
  colour_set_geometry out{};
  out.cell_width = int16_t(g.spacing + g.width);
  out.cell_height = int16_t(g.spacing + g.text_height + g.height);
  const int32_t columns = (available.right - available.left - colour_set_scroll_bar) / out.cell_width;
  // At least one column, even on a screen narrower than a cell.
  out.visible_columns = int16_t(std::clamp<int32_t>(columns, 1, g.cols));
  out.list_rows = int16_t((out.visible_columns - 1 + count) / out.visible_columns);
  const int32_t fitting = (available.bottom - available.top) / out.cell_height;
  out.shown_rows = int16_t(std::max<int32_t>(0, std::min<int32_t>({fitting, g.rows, out.list_rows})));
  out.window_width = int16_t(out.cell_width * out.visible_columns + colour_set_scroll_bar + 2);
  out.window_height = int16_t(std::min<int32_t>(int32_t(out.cell_height) * out.shown_rows + 2, INT16_MAX));
  return out;
}

Rect colour_set_available_area() {
  Rect area = main_screen_rect;
  area.top = int16_t(area.top + GetMBarHeight());
  InsetRect(&area, screen_margin, screen_margin);
  return area;
}

// Row-major order: with 8 columns, swatch 19 is row 2, column 3.
Cell swatch_cell(int16_t index) {
  const int16_t columns = std::max<int16_t>(shown_set.geometry.visible_columns, 1);
  return Cell{int16_t(index / columns), int16_t(index % columns)};
}

// The empty cells after the last swatch give -1: row 3, column 7 is 31, past 30 swatches.
int16_t swatch_of_cell(Cell cell) {
  const int32_t index = int32_t(cell.v) * shown_set.geometry.visible_columns + cell.h;
  return index < color_set.count ? int16_t(index) : -1;
}

// The first call makes the dialog in front, moves it to the saved place when that is not empty,
// and shows it if it was shown. Later calls hide the window and show it again after the rebuild
// only if it was shown. Until the palettes install layout_color_set_rect, the place stays empty
// and the window hidden.
void make_color_set_window() {
  window_state& s = shown_set;
  bool show = false;
  if (s.window == nullptr) {
    s.window = GetNewDialog(window_dialog_id, nullptr, reinterpret_cast<WindowPtr>(-1));
    if (s.window == nullptr) return;
    Rect saved{};
    uint8_t shown = 0;
    colour_set_neighbours.layout_color_set_rect(&saved, &shown);
    if (saved.top != saved.bottom) MoveWindow(s.window, saved.left, saved.top, false);
    show = shown != 0;
  } else {
    dispose_color_set_list();
    show = s.object != nullptr && s.object->shown;
    HideWindow(s.window);
    if (s.object != nullptr) {
      s.object->shown = 0;
      s.object->keep_shown = 0;
    }
    check_colour_set_item(false);
  }
  build_color_set_list();
  attach_colour_set_object();
  // Colour item 6 was dimmed while there was no window to show.
  if (MenuHandle menu = GetMenuHandle(colour_menu)) EnableItem(menu, window_menu_item);
  if (show) show_window_object();
}

// The whole port is invalidated, so the update event draws the new list.
void redraw_colour_set() {
  if (shown_set.window == nullptr) return;
  if (CursHandle watch = GetCursor(watch_cursor)) SetCursor(*watch);
  SetPort(shown_set.window);
  dispose_color_set_list();
  build_color_set_list();
  SetCursor(&arrow_cursor);
  InvalRect(&shown_set.window->portRect);
}

WindowPtr color_set_window() { return shown_set.window; }
ListHandle color_set_list() { return shown_set.list; }
bool color_set_window_shown() {
  return shown_set.window != nullptr && reinterpret_cast<WindowPeek>(shown_set.window)->visible;
}

void show_color_set_window() {
  if (shown_set.window != nullptr && !color_set_window_shown()) toggle_color_set_window();
}

void toggle_color_set_window() {
  if (shown_set.object == nullptr) return;
  shown_set.object->toggle(shown_set.object);
  check_colour_set_item(color_set_window_shown());
}

// The cell's length is held to the struct's size, and its bytes are copied into zeroed storage, so
// a short cell draws as empty.
void color_set_list_proc(int16_t message, Boolean selected, Rect* cell_rect, Cell, int32_t data_offset,
                         int16_t data_length, ListHandle list) {
  if (message != lDrawMsg && message != lHiliteMsg) return;
  swatch_cell_data data{};
  const int16_t length = std::clamp<int16_t>(data_length, 0, int16_t(sizeof data));
  if (length > 0) std::memcpy(&data, reinterpret_cast<const char*>(*(**list).cells) + data_offset, size_t(length));
  draw_swatch_cell(data, length, *cell_rect, selected);
}

uint32_t vary_swatch_color(const color_swatch& swatch) {
  const colour_variability v = {swatch.hue_variability, swatch.saturation_variability, swatch.lightness_variability};
  return jitter_hls(rgb_to_hls(swatch.color), v) & 0x00FFFFFF;
}

// The cell stores the 16 fixed bytes and the name's length byte and characters, not the whole
// array.
void set_swatch_cell(int16_t index) {
  if (shown_set.list == nullptr || index < 0 || index >= color_set.count) return;
  const swatch_cell_data data = cell_data_of(*swatch_at(index));
  LSetCell(&data, int16_t(cell_fixed_bytes + data.name[0] + 1), swatch_cell(index), shown_set.list);
}

// LClick tracks the mouse and reports a double click. A plain click gives the brush the swatch's
// variability, makes the swatch's colour current and redraws the variability sliders; a double
// click then opens renaming. An option click replaces the swatch, unless the set is locked.
void click_swatch_list(Point where, EventModifiers modifiers) {
  window_state& s = shown_set;
  if (s.list == nullptr) return;
  const bool double_click = LClick(where, int16_t(modifiers), s.list);
  Cell cell = {0, 0};
  if (!LGetSelect(true, &cell, s.list)) {
    SetCursor(&arrow_cursor);
    return;
  }
  const int16_t index = swatch_of_cell(cell);
  if (index < 0) return;
  color_swatch& swatch = *swatch_at(index);
  if (!(modifiers & optionKey)) {
    colour_set_neighbours.set_brush_variability(
        {swatch.hue_variability, swatch.saturation_variability, swatch.lightness_variability});
    set_current_color(swatch.color, false);
    for (int16_t slider : variability_sliders) colour_set_neighbours.sync_slider(slider, false);
    if (double_click) {
      SetCursor(&arrow_cursor);
      rename_swatch_dialog(index);
    }
  } else if (color_set.locked) {
    // A locked set keeps its swatches and its changed mark.
    report_locked_set();
  } else {
    replace_swatch_with_current_color(index);
    color_set.changed = 1;
  }
  SetCursor(&arrow_cursor);
}

// The primary colour without its top byte and the brush's variability go into the record.
void replace_swatch_with_current_color(int16_t index) {
  if (color_set.swatches == nullptr || index < 0 || index >= color_set.count) return;
  color_swatch& swatch = *swatch_at(index);
  const colour_variability v = colour_set_neighbours.brush_variability();
  swatch.color = current_colors.primary & 0x00FFFFFF;
  swatch.hue_variability = v.hue;
  swatch.saturation_variability = v.saturation;
  swatch.lightness_variability = v.lightness;
  set_swatch_cell(index);
}

// With one selection allowed, clearing the first selected cell clears the selection. The new cell
// is then scrolled into view.
void select_swatch(int16_t index) {
  ListHandle list = shown_set.list;
  if (list == nullptr || index < 0 || index >= color_set.count) return;
  Cell cell = {0, 0};
  if (LGetSelect(true, &cell, list)) LSetSelect(false, cell, list);
  LSetSelect(true, swatch_cell(index), list);
  LAutoScroll(list);
}
