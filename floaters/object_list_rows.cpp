// The object list's rows drawn, its scroll bar and the rule that keeps the current item in
// view.
#include <algorithm>
#include <cstring>

#include "floaters/floater_controls.h"
#include "floaters/layer_tree_walks.h"
#include "floaters/object_list.h"
#include "floaters/selection_changes.h"
#include "imagestore/layers/layer_items.h"
#include "imagestore/layers/layer_neighbours.h"
#include "shell/dialog_helpers.h"
#include "shell/pixel_maps.h"
#include "shell/ui_font.h"
#include "toolbox/controls.h"
#include "toolbox/quickdraw.h"
#include "toolbox/quickdraw/pictures/pictures.h"
#include "toolbox/resources.h"

// The number of whole rows that fit in the list. init_object_list_rows sets it; it limits the
// drawing window, the scroll range and the centring.
int16_t visible_object_rows = 0;

namespace {

// Fill colours for selected and plain rows, and the colour of the line between rows.
constexpr uint32_t selected_row_colour = 0xB0B0FF, plain_row_colour = 0xC0C0C0, separator_colour = 0x808080;
// column_width is the indent for each depth level and also the width of each icon column. Names
// are cut to longest_name bytes and keep name_room pixels clear at the right.
constexpr int16_t column_width = 16, name_room = 5, longest_name = 32;
// The HiliteControl value that makes the scroll bar inactive.
constexpr int16_t control_inactive_hilite = 255;
// Pictures of the eye and the type boxes: the selected row's picture follows each.
enum : int16_t {
  visible_picture = 150,
  hidden_picture = 152,
  image_picture = 156,
  closed_group_picture = 158,
  open_group_picture = 160,
};

// The rows being drawn, and where.
struct row_window {
  // Only rows in the range [first, end) are drawn; draw_object_list_row skips the others.
  int16_t first, end;
  Rect list;
};
// Shared by draw_object_list_rows and redraw_object_list_row; each one overwrites it before it
// draws.
row_window drawing = {};

// The document's scroll position, or 0 when there is no document.
int16_t first_row() { return current_document != nullptr ? current_document->layer_list_scroll : 0; }

// Position relative to the first visible row: with a scroll of 3, row 5 has k = 2 and its top sits
// two row heights below the list's top.
Rect row_rect(int16_t row) {
  const int16_t k = int16_t(row - first_row());
  const int16_t top = int16_t(drawing.list.top + object_row_height * k);
  return {top, drawing.list.left, int16_t(top + object_row_height), drawing.list.right};
}

// The left pixel column is never painted, and the top line is not painted on the first visible
// row, so the frame stays visible. The top lines of lower rows are painted and then covered by
// draw_separator.
void fill_row(const Rect& row, int16_t k, uint32_t colour) {
  Rect fill = row;
  fill.left = int16_t(fill.left + 1);
  if (k == 0) fill.top = int16_t(fill.top + 1);
  set_fore_rgb(colour);
  PaintRect(&fill);
  set_fore_rgb(0);
}

void draw_separator(const Rect& row) {
  set_fore_rgb(separator_colour);
  MoveTo(int16_t(row.right - 1), row.top);
  LineTo(int16_t(row.left + 1), row.top);
  set_fore_rgb(0);
}

// Draws nothing when the PICT resource is not found.
void draw_picture(int16_t id, const Rect& box) {
  if (Handle picture = GetResource(four_cc("PICT"), id)) DrawPicture(reinterpret_cast<PicHandle>(picture), &box);
}

// A reference floater's type box: a square of eight dots.
void draw_dotted_square(int16_t x, int16_t m) {
  // Each pair is an (h, v) offset from x and the middle line m; each dot is 2 x 2 pixels.
  static constexpr int16_t corners[8][2] = {{-13, -5}, {-13, -1}, {-13, 3}, {-9, 3},
                                            {-5, 3},   {-5, -1},  {-5, -5}, {-9, -5}};
  set_fore_rgb(0);
  for (const auto& c : corners) {
    const Rect dot = {int16_t(m + c[1]), int16_t(x + c[0]), int16_t(m + c[1] + 2), int16_t(x + c[0] + 2)};
    PaintRect(&dot);
  }
}

// The 14 x 14 box ends one pixel left of x and is centred on m. An item that is neither a group
// nor an image gets no type box.
void draw_type_box(cruiser* item, int16_t x, int16_t m) {
  const Rect box = {int16_t(m - 7), int16_t(x - 15), int16_t(m + 7), int16_t(x - 1)};
  const int16_t selected = item->selected ? 1 : 0;
  if (is_group(item))
    draw_picture(int16_t((item->open ? open_group_picture : closed_group_picture) + selected), box);
  else if (item->kind == cruiser_image && image_of(item)->reference_kind != 0)
    draw_dotted_square(x, m);
  else if (item->kind == cruiser_image)
    draw_picture(int16_t(image_picture + selected), box);
}

// item->name is a length-prefixed string. It is cut to longest_name bytes first, and then
// truncate_with_ellipsis fits it into the row width less name_room. Face, font and size are reset
// after drawing.
void draw_name(cruiser* item, int16_t x2, const Rect& row) {
  PenNormal();
  set_fore_rgb(0);
  MoveTo(x2, int16_t(row.bottom - 3));
  TextFace(item->selected ? bold : normal);
  use_ui_font();
  Str255 name;
  const uint8_t length = std::min<uint8_t>(item->name[0], longest_name);
  name[0] = length;
  std::memcpy(name + 1, item->name + 1, length);
  truncate_with_ellipsis(name, int16_t(row.right - x2 - name_room));
  DrawString(name);
  TextFace(normal);
  TextFont(0);
  TextSize(12);
}

// Only the first empty row (row == row_count) gets a separator, which marks the end of the items;
// later empty rows are plain fill.
void draw_empty_row(int16_t row, int16_t row_count) {
  const Rect rect = row_rect(row);
  const int16_t k = int16_t(row - first_row());
  fill_row(rect, k, plain_row_colour);
  if (k != 0 && row == row_count) draw_separator(rect);
}

}  // namespace

// The list lies one pixel inside the frame at the bottom and right.
Rect object_list_rect(const Rect& control_rect) {
  return {control_rect.top, control_rect.left, int16_t(control_rect.bottom - 1), int16_t(control_rect.right - 1)};
}

// Walk callback that draws one item row. Example with the list's left edge at 0 and depth 2: x =
// 32 and the type box spans 17–31; x2 = 48 and the eye spans 31–47; the name starts at 48. m is
// one pixel below the row's middle.
int16_t draw_object_list_row(cruiser* item, int16_t row, int16_t depth) {
  if (row < drawing.first || row >= drawing.end) return 1;
  const int16_t k = int16_t(row - first_row());
  const Rect rect = row_rect(row);
  fill_row(rect, k, item->selected ? selected_row_colour : plain_row_colour);
  const int16_t x = int16_t(drawing.list.left + column_width * depth);
  const int16_t m = int16_t((rect.top + rect.bottom) / 2 + 1);
  draw_type_box(item, x, m);
  const int16_t x2 = int16_t(x + column_width);
  const Rect eye = {int16_t(m - 7), int16_t(x2 - 17), int16_t(m + 7), int16_t(x2 - 1)};
  const bool hidden = (item->flags & item_hidden) != 0;
  draw_picture(int16_t((hidden ? hidden_picture : visible_picture) + (item->selected ? 1 : 0)), eye);
  draw_name(item, x2, rect);
  if (k != 0) draw_separator(rect);
  return 1;
}

void draw_object_list_rows(const object_list_place& place) {
  SetPort(place.window);
  const int16_t count = object_list_row_count();
  set_fore_rgb(0);
  FrameRect(&place.control_rect);
  drawing.list = object_list_rect(place.control_rect);
  drawing.first = first_row();
  drawing.end = int16_t(drawing.first + visible_object_rows);
  if (current_document != nullptr) {
    reset_item_walk();
    walk_layer_items(&current_document->header, draw_object_list_row, 1);
  }
  // Rows from max(count, first) up to end are drawn empty. With 4 items, a scroll of 0 and 10
  // visible rows, rows 4–9 are empty and row 4 gets the separator.
  for (int16_t row = std::max(count, drawing.first); row < drawing.end; ++row) draw_empty_row(row, count);
}

// Redraws a single row with the port saved and restored. It does nothing when the list is not
// shown or the row is scrolled out of view.
void redraw_object_list_row(cruiser* item, int16_t row, int16_t row_count) {
  object_list_place place;
  if (current_document == nullptr || !floater_hooks.object_list_place(&place) || !place.shown) return;
  const int16_t first = first_row();
  if (row < first || row >= first + visible_object_rows) return;
  GrafPtr saved;
  GetPort(&saved);
  SetPort(place.window);
  // Narrowing the window to this one row makes the range check in draw_object_list_row accept only
  // this row.
  drawing = {row, int16_t(row + 1), object_list_rect(place.control_rect)};
  if (row >= row_count || item == nullptr)
    draw_empty_row(row, row_count);
  else
    draw_object_list_row(item, row, item->depth);
  SetPort(saved);
}

void draw_object_list() {
  object_list_place place;
  if (current_document == nullptr || !floater_hooks.object_list_place(&place)) return;
  GrafPtr saved;
  GetPort(&saved);
  SetPort(place.window);
  const int16_t rows = object_list_row_count();
  if (ControlHandle bar = place.scroll_bar) {
    SetControlMinimum(bar, 0);
    // With more rows than fit, the bar's range is rows − visible rows and the bar is active.
    // Otherwise the range is 0 and the bar is inactive. The bar is hidden only in the first
    // branch, when the list is not shown.
    if (rows > visible_object_rows) {
      SetControlMaximum(bar, int16_t(rows - visible_object_rows));
      if (!place.shown) HideControl(bar);
      HiliteControl(bar, 0);
    } else {
      SetControlMaximum(bar, 0);
      HiliteControl(bar, control_inactive_hilite);
    }
    SetControlValue(bar, current_document->layer_list_scroll);
  }
  floater_hooks.sync_object_list(false);
  SetPort(saved);
}

// Returns false and changes nothing when the current row is already visible. Otherwise the row is
// centred. With v = 10 and n = 30: r = 25 gives min(20, 20) = 20; r = 28 gives min(23, 20) = 20,
// so the list ends on the last row; r < 5 gives 0.
bool first_row_for_current() {
  image_record* document = current_document;
  if (document == nullptr || document->current_item == nullptr) return false;
  const int16_t n = object_list_row_count();
  const int16_t r = item_row_index(document->current_item);
  const int16_t f = document->layer_list_scroll, v = visible_object_rows;
  if (r >= f && r < f + v) return false;
  const int16_t half = int16_t(v / 2);
  int16_t first = 0;
  if (r >= half) first = int16_t(std::min<int32_t>(r - half, n - v));
  document->layer_list_scroll = first;
  return true;
}

// The list is redrawn only when the scroll position changed.
bool scroll_object_list_to_current() {
  if (!first_row_for_current()) return false;
  draw_object_list();
  return true;
}

// Acts only when the view runs past the last row (f + v > n) and the scroll is positive. Example:
// n = 12, v = 10, f = 5 gives a new scroll of 2; with n = 4 it gives 0.
void scroll_object_list_to_fit() {
  image_record* document = current_document;
  if (document == nullptr) return;
  const int16_t n = object_list_row_count(), f = document->layer_list_scroll, v = visible_object_rows;
  if (f + v <= n || f <= 0) return;
  const int16_t fitted = int16_t(std::max(n - v, 0));
  if (fitted == f) return;
  document->layer_list_scroll = fitted;
  floater_hooks.sync_object_list(false);
  draw_object_list();
}

void init_object_list_rows() {
  object_list_place place;
  if (!floater_hooks.object_list_place(&place)) return;
  // Only whole rows count: the height inside the frame is divided by the row height and the
  // remainder is dropped.
  visible_object_rows = int16_t((place.control_rect.bottom - 1 - place.control_rect.top) / object_row_height);
  update_floater_controls(1);
}
