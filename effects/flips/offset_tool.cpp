#include "effects/flips/offset_tool.h"

#include <algorithm>
#include <cmath>

#include "effects/run_memory.h"
#include "floaters/floater_neighbours.h"
#include "imagestore/display/document_drawing.h"
#include "imagestore/pixels/pixel_rows.h"
#include "imagestore/undo/undo_store.h"
#include "imagestore/view/view_services.h"
#include "imagestore/view/view_transform.h"
#include "imagestore/windows/document_window_neighbours.h"
#include "imagestore/windows/document_windows.h"
#include "shell/progress.h"
#include "toolbox/quickdraw.h"
#include "toolbox/windows.h"

namespace {

// Moves every value of the run s places toward its end, those leaving coming back at the start.
void rotate_run(const uint32_t* in, uint32_t* out, int32_t count, int32_t s) {
  s %= count;
  if (s < 0) s += count;
  std::copy(in, in + count - s, out + s);
  std::copy(in + count - s, in + count, out);
}

// Brings v into -n/2 .. n/2 by whole lengths n.
int32_t within_half(int32_t v, int32_t n) {
  v %= n;
  if (v > n / 2) v -= n;
  if (v < -(n / 2)) v += n;
  return v;
}

struct offset_lines {
  tile_grid* grid;
  uint32_t* in;
  uint32_t* out;
  void row(int16_t y, int16_t width, int32_t s) {
    if (s % width == 0) return;
    read_pixel_row(grid, y, 0, width, in);
    rotate_run(in, out, width, s);
    write_pixel_row(grid, y, 0, width, out);
  }
  void column(int16_t x, int16_t height, int32_t s) {
    if (s % height == 0) return;
    read_pixel_column(grid, 0, x, height, in);
    rotate_run(in, out, height, s);
    write_pixel_column(grid, 0, x, height, out);
  }
};

// The image point of the window point, 16.16.
void image_point_of(image_record* image, Point where, Fixed* point) { window_to_image_point(image, &where, point); }

int32_t rounded_pixels(Fixed value) { return (value + 0x8000) >> 16; }

}  // namespace

bool offset_image_wrapped(image_record* image, int32_t dx, int32_t dy) {
  const int16_t w = image->width, h = image->height;
  if (w <= 0 || h <= 0) return true;
  dx = within_half(dx, w);
  dy = within_half(dy, h);
  const int16_t kind = image->wrap_kind, o = image->wrap_offset;
  run_memory memory;
  offset_lines lines{&image->image_grid, memory.take<uint32_t>(std::max(w, h)), memory.take<uint32_t>(std::max(w, h))};
  if (memory.short_of_memory()) return false;
  if (kind == 3) {
    for (int16_t x = 0; x < w; ++x) {
      int32_t s = dy;
      if (dx > 0 && x >= w - dx) {
        s -= o;
        if (s < -h) s += h;
      } else if (dx < 0 && x < -dx) {
        s += o;
        if (s >= h) s -= h;
      }
      lines.column(x, h, s);
    }
  }
  if (dx != 0 || kind == 2) {
    for (int16_t y = 0; y < h; ++y) {
      int32_t s = dx;
      if (kind == 2 && dy > 0 && y >= h - dy) {
        s -= o;
        if (s < -w) s += w;
      } else if (kind == 2 && dy < 0 && y < -dy) {
        s += o;
        if (s >= w) s -= w;
      }
      lines.row(y, w, s);
    }
  }
  if (kind != 3 && dy != 0)
    for (int16_t x = 0; x < w; ++x) lines.column(x, h, dy);
  return true;
}

void drag_offset_image(EventRecord* event) {
  image_record* document = current_document;
  if (document == nullptr || document->window == nullptr) return;
  WindowPtr window = static_cast<WindowPtr>(document->window);
  SetPort(window);
  const Rect whole{0, 0, document->height, document->width};
  save_rect_for_undo(document, whole, offset_undo_name);
  if (progress.cancelled) {
    progress.cancelled = 0;
    return;
  }
  // The image follows the pointer itself: the whole movement from the press, in image pixels,
  // less what was already applied, so that no fraction of a pixel is lost at any zoom. The pass
  // that finds the button up still takes the pointer, so that a release that came while the undo
  // copy was made (or between two passes) leaves the image where the pointer was let go.
  const Point start = event->where;  // the document's click hands it on in window coordinates
  Fixed origin[2];
  image_point_of(document, start, origin);
  Point last = start;
  int32_t applied_x = 0, applied_y = 0;
  for (bool down = true; down;) {
    down = StillDown();
    Point now;
    SetPort(window);  // drawing the view may leave another port current
    GetMouse(&now);
    if (now.h == last.h && now.v == last.v) continue;
    last = now;
    Fixed point[2];
    image_point_of(document, now, point);
    const int32_t total_x = rounded_pixels(point[0] - origin[0]), total_y = rounded_pixels(point[1] - origin[1]);
    if (total_x == applied_x && total_y == applied_y) continue;
    if (!offset_image_wrapped(document, total_x - applied_x, total_y - applied_y)) break;
    applied_x = total_x;
    applied_y = total_y;
    draw_document_view(document, nullptr, nullptr);
  }
  invalidate_image_rect(document, nullptr);
  if (applied_x != 0 || applied_y != 0) document->changed = 1;
  adjust_menus_now();
}

void install_offset_tool() { document_hooks.drag_offset_image = drag_offset_image; }
