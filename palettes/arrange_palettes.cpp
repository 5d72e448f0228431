// Arranging the palettes on the screen.
#include "palettes/arrange_palettes.h"

#include "palettes/control_tables.h"
#include "palettes/drawers.h"
#include "palettes/palette_repaint.h"
#include "palettes/palette_windows.h"
#include "shell/main_loop/window_objects.h"
#include "toolbox/menus.h"
#include "toolbox/quickdraw.h"
#include "toolbox/windows.h"

namespace {

// Pixel distances: margin from the screen's edges, gap between stacked palettes, column_top from
// the menu bar to the first palette, and colour_set_above from the controls palette's top to the
// colour-set window.
constexpr int16_t margin = 4, gap = 16, column_top = 40, colour_set_above = gap + 50;
// Palette numbers in palette_by_number.
constexpr int16_t tools = 1, brushes = 2, colours = 3, controls = 5;

palette_record* palette(int16_t n) { return table_entry(palette_tables.palette_by_number, n); }
WindowPeek peek(WindowPtr window) { return reinterpret_cast<WindowPeek>(window); }
int16_t height_of(const palette_record* p) { return p->window->portRect.bottom; }
int16_t width_of(const palette_record* p) { return p->window->portRect.right; }

void fold(palette_record* p, bool folded) {
  p->closed = folded;
  // spareFlag is kept as the opposite of closed.
  peek(p->window)->spareFlag = !folded;
  SizeWindow(p->window, p->width, folded ? p->closed_height : p->open_height, true);
}

// The arranged shape: the base page unfolded for the tools, folded for the others that fold;
// a palette showing a page has it built again, the brushes folded. Open drawers close first.
void arrange_shape(palette_record* p) {
  close_shown_drawer(p);
  // The base page, and the controls palette at any page, only fold or unfold; the tools stay open
  // and the others that fold are folded.
  if (p->current_state == 0 || p->number == controls) {
    if (p->number == tools)
      fold(p, false);
    else if (p->closed_height > 0)
      fold(p, true);
    return;
  }
  redraw_control_set(p, p->current_state, false);
  if (p->number == brushes && p->closed_height > 0) fold(p, true);
}

void show_if_hidden(palette_record* p) {
  window_object* object = window_record(p->window);
  // toggle flips the shown state, so it is called only for a hidden palette.
  if (object != nullptr && !object->shown) static_cast<floating_window_object*>(object)->toggle(object);
}

WindowPtr colour_set_window() {
  // The first colour-set window in the window-object ring; null when there is none.
  for (window_object* at = window_object_ring->next; at != window_object_ring; at = at->next)
    if (is_kind_of(at, colour_set_window_class)) return at->window;
  return nullptr;
}

}  // namespace

void sync_palette(palette_record* palette) {
  if (palette->window == nullptr) return;
  const Rect whole = palette->window->portRect;
  repaint_palette_rect(palette, &whole);
}

void arrange_palettes() {
  if (!palette_ring_made()) return;
  // The screen below the menu bar.
  Rect area = (**GetMainDevice()).gdRect;
  area.top = int16_t(area.top + menu_bar_height);
  const int16_t left_margin = int16_t(area.left + margin);
  hide_palettes();
  // Shapes are set before any position is worked out, because the heights below come from each
  // window's portRect after folding.
  for (int16_t n = 1; n <= 7; ++n)
    if (palette_record* p = palette(n); p != nullptr && p->window != nullptr) arrange_shape(p);
  for (ring_node* node = palette_ring.next; node != &palette_ring; node = node->next)
    sync_palette(reinterpret_cast<palette_record*>(node));

  // The tool palette stands beside the brushes; without them it heads the column.
  palette_record* tool_palette = palette(tools);
  palette_record* brush_palette = palette(brushes);
  const bool beside_brushes = brush_palette != nullptr && brush_palette->window != nullptr;
  // top runs down the current column; columns counts columns from the right edge.
  int16_t top = int16_t(area.top + column_top), columns = 1;
  for (int16_t n : {tools, brushes, colours, controls}) {
    palette_record* p = palette(n);
    if (p == nullptr || p->window == nullptr || (n == tools && beside_brushes)) continue;
    if (n == controls) {
      const int16_t controls_top = int16_t(area.bottom - height_of(p) - margin);
      MoveWindow(p->window, left_margin, controls_top, false);
      if (WindowPtr colour_set = colour_set_window())
        MoveWindow(colour_set, left_margin, int16_t(controls_top - colour_set_above), false);
    } else {
      const int16_t bottom = int16_t(top + height_of(p) + 1);
      // A palette that would pass the screen's bottom starts a new column one step further left,
      // at menu_bar_height + gap.
      const bool passes = bottom > area.bottom;
      if (passes) {
        ++columns;
        top = int16_t(menu_bar_height + gap);
      }
      // A palette 100 wide on a screen whose right edge is 1024 lands at 920 in the first column
      // and at 816 in the second.
      MoveWindow(p->window, int16_t(area.right - (width_of(p) + margin) * columns), top, false);
      top = int16_t((passes ? top : bottom) + gap);
    }
    show_if_hidden(p);
  }
  // The tools are placed last, since their place is read from the brushes' content region after
  // the brushes have moved.
  if (tool_palette == nullptr || tool_palette->window == nullptr || !beside_brushes) return;
  const Rect brush_place = (**peek(brush_palette->window)->contRgn).rgnBBox;
  // Left of the brushes by the margin, level with their top.
  MoveWindow(tool_palette->window, int16_t(brush_place.left - width_of(tool_palette) - margin), brush_place.top, false);
  show_if_hidden(tool_palette);
}
