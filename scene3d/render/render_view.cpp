/*
 * Renders a scene's view into its model window one row at a time: each row is shaded through the
 * scene's render procedure into a 32-bit buffer that a one-row pixel map wraps, then CopyBits
 * copies it to the port. render_view fills the projected texel coordinates first and then draws
 * every row through render_view_rows; render_view_rect draws a clipped rectangle through the
 * scene's own row buffer and pixel map. draw_rows either shades each row just before its copy or,
 * with several threads and a large enough area, shades all rows in bands into a temporary frame
 * first. redraw_selection_outline paints single pixels and keeps the high bit of each view pixel's
 * mark as a record of which pixels it painted as outline.
 */
#include "scene3d/render/render_view.h"

#include <algorithm>
#include <cstring>

#include "scene3d/render/render_hooks.h"
#include "scene3d/render/render_procs.h"
#include "scene3d/render/render_threads.h"
#include "scene3d/render/shading_tables.h"
#include "scene3d/render/texture_projection.h"
#include "shell/pixel_maps.h"
#include "toolbox/cursors.h"
#include "toolbox/memory.h"

namespace {

constexpr int16_t copy_mode = 64;
constexpr int32_t shade_band_rows = 8;
// Fewer pixels are shaded on this thread alone: not worth copying the textures for.
constexpr int32_t banded_pixels_least = 16384;

GrafPtr window_port(scene_record* scene) {
  return render_hooks.model_window_port(scene);
}

// Shades columns [left, right) of one row into pixels.
void shade_row(scene_record* scene, view_render_proc proc, int32_t row, int32_t left, int32_t right,
               uint32_t* pixels) {
  // The render procedure gets the pixel's neighbours above and below; on the first and last view
  // rows the missing neighbour is passed as nullptr, never a pointer outside view_pixels.
  const int32_t width = scene->pixel_width;
  view_pixel_record* line = scene->view_pixels + row * width;
  view_pixel_record* above = row > 0 ? line - width : nullptr;
  view_pixel_record* below = row < scene->pixel_height - 1 ? line + width : nullptr;
  for (int32_t c = left; c < right; ++c)
    pixels[c - left] = proc(scene, row, c, above ? above + c : nullptr, line + c, below ? below + c : nullptr);
}

// Rows top to bottom - 1 of columns [left, right) shaded into frame, one row after another, in
// bands on the renderer's threads; false (nothing shaded) when some texture cannot be copied
// for them, and the rows are shaded one by one on this thread instead.
bool shade_rows_in_bands(scene_record* scene, view_render_proc proc, int16_t top, int16_t bottom, int16_t left,
                         int16_t right, uint32_t* frame) {
  // The texture copies stay alive across the whole run_row_bands call; when any copy cannot be
  // made, nothing is shaded and draw_rows falls back to shading on this thread.
  const shading_texture_copies copies(scene);
  if (!copies.usable()) return false;
  const int32_t width = right - left;
  // Band rows are counted from top, so frame row r holds view row top + r at frame + r * width;
  // for example, with top 10, r = 3 is view row 13.
  run_row_bands(bottom - top, shade_band_rows, [&](int32_t first, int32_t end) {
    for (int32_t r = first; r < end; ++r) shade_row(scene, proc, top + r, left, right, frame + size_t(r) * width);
  });
  return true;
}

// Rows top to bottom - 1 of columns [left, right) through a one-row pixel map into the port;
// with several threads and enough pixels, all rows are shaded first and then copied.
void draw_rows(scene_record* scene, GrafPtr port, PixMapHandle pixmap, uint32_t* pixels, int16_t top, int16_t bottom,
               int16_t left, int16_t right, int16_t port_left, int16_t port_right) {
  const int16_t width = int16_t(right - left);
  const view_render_proc proc = scene_render_proc(scene);
  uint32_t* frame = nullptr;
  // A 128 x 128 area (16384 pixels) takes the banded path; 128 x 127 does not. If NewPtr fails,
  // frame stays null and every row is shaded inline.
  if (render_thread_count() > 1 && int32_t(width) * (bottom - top) >= banded_pixels_least) {
    // Four bytes per 32-bit pixel, width pixels for each of the bottom - top rows.
    frame = reinterpret_cast<uint32_t*>(NewPtr(Size(width) * (bottom - top) * 4));
    // On a failed banded pass the frame is freed and nulled, so the loop below shades each row
    // itself.
    if (frame && !shade_rows_in_bands(scene, proc, top, bottom, left, right, frame)) {
      DisposePtr(reinterpret_cast<Ptr>(frame));
      frame = nullptr;
    }
  }
  // The pixel map becomes one row by width pixels over the caller's buffer, which must hold at
  // least width pixels.
  set_pixmap32_bounds(pixmap, 1, width, reinterpret_cast<Ptr>(pixels));
  SetPort(port);
  const Rect source{0, 0, 1, width};
  for (int16_t row = top; row < bottom; ++row) {
    if (frame)
      std::memcpy(pixels, frame + size_t(row - top) * width, size_t(width) * 4);
    else
      shade_row(scene, proc, row, left, right, pixels);
    // Port rows equal view rows; CopyBits stretches the row when port_right - port_left differs
    // from width.
    const Rect destination{row, port_left, int16_t(row + 1), port_right};
    CopyBits(reinterpret_cast<const BitMap*>(*pixmap), &port->portBits, &source, &destination, copy_mode, nullptr);
  }
  if (frame) DisposePtr(reinterpret_cast<Ptr>(frame));
}

bool can_render(const scene_record* scene) { return scene && scene->view_pixels && scene->shading_table; }

// Some object of the scene has a material that reflects.
bool scene_reflects(const scene_record* scene) {
  // Objects are numbered from 1 (object 0 on a view pixel means none), and the loop is bounded by
  // both the count and the array capacity; a negative or out-of-range material index is skipped.
  for (int16_t object = 1; object <= scene->object_count && object < scene_object_capacity; ++object) {
    const int16_t material = scene->objects[object].material;
    if (material >= 0 && material < scene->material_count && scene->materials[material].reflectivity != 0.0f)
      return true;
  }
  return false;
}

}  // namespace

void render_view() {
  scene_record* scene = current_scene();
  // Without view pixels nothing happens, not even the texel coordinate fill.
  if (!scene || !scene->view_pixels) return;
  fill_projected_uvs();
  SetCursor(&arrow_cursor);
  render_view_rows(scene);
  // The redrawn hook runs only when the model window has a port; render_view_rows itself returns
  // silently without one.
  if (window_port(scene)) render_hooks.window_redrawn(scene);
}

void render_view_rows(scene_record* scene) {
  GrafPtr port = window_port(scene);
  if (!port || !can_render(scene)) return;
  PixMapHandle pixmap = new_pixmap32_header();
  // The row buffer is allocated only after the pixel map header, and holds pixel_width pixels of 4
  // bytes each.
  auto* pixels = pixmap ? reinterpret_cast<uint32_t*>(NewPtr(Size(scene->pixel_width) * 4)) : nullptr;
  if (pixels)
    draw_rows(scene, port, pixmap, pixels, 0, scene->pixel_height, 0, scene->pixel_width, port->portRect.left,
              port->portRect.right);
  if (pixels) DisposePtr(reinterpret_cast<Ptr>(pixels));
  if (pixmap) {
    // The map is pointed away from the freed row buffer before it is disposed.
    set_pixmap32_bounds(pixmap, 0, 0, nullptr);
    DisposePixMap(pixmap);
  }
}

void rerender_reflective_scenes() {
  // The ring's sentinel is scene_list itself; the cast relies on each scene record starting with
  // its ring node.
  for (ring_node* node = scene_list.next; node != &scene_list; node = node->next) {
    scene_record* scene = reinterpret_cast<scene_record*>(node);
    if (scene_reflects(scene)) render_view_rows(scene);
  }
}

void render_view_rect(scene_record* scene, const Rect& rect) {
  GrafPtr port = window_port(scene);
  // The scene's own one-row pixel map and buffer are used, so both must exist.
  if (!port || !can_render(scene) || !scene->shade_row_pixmap) return;
  // Only the view's pixels can be shaded; the row buffer holds one view row.
  const int16_t top = std::max<int16_t>(rect.top, 0), bottom = std::min(rect.bottom, scene->pixel_height);
  const int16_t left = std::max<int16_t>(rect.left, 0), right = std::min(rect.right, scene->pixel_width);
  if (top >= bottom || left >= right) return;
  // Port columns are the view columns, so the destination is not stretched.
  draw_rows(scene, port, scene->shade_row_pixmap, scene->shade_row_buffer, top, bottom, left, right, left, right);
}

void redraw_selection_outline() {
  scene_record* scene = current_scene();
  GrafPtr port = scene ? window_port(scene) : nullptr;
  if (!port || !can_render(scene)) return;
  SetPort(port);
  PenNormal();
  const int32_t width = scene->pixel_width, height = scene->pixel_height;
  for (int32_t row = 0; row < height; ++row) {
    view_pixel_record* line = scene->view_pixels + row * width;
    view_pixel_record* above = row > 0 ? line - width : nullptr;
    view_pixel_record* below = row < height - 1 ? line + width : nullptr;
    for (int32_t c = 0; c < width; ++c) {
      view_pixel_record* pixel = line + c;
      uint32_t colour;
      // Pixels now on the outline get the high mark bit and the outline colour; pixels with the
      // bit that are no longer on the outline lose it and are shaded again; all others are left
      // unpainted.
      if (is_selection_outline_pixel(scene, row, c, above ? above + c : nullptr, pixel, below ? below + c : nullptr)) {
        pixel->mark |= 0x80;
        colour = 0xFF0000;
      } else if (pixel->mark & 0x80) {
        pixel->mark &= 0x7F;
        colour = shade_view_pixel(scene, row, c, above ? above + c : nullptr, pixel, below ? below + c : nullptr);
      } else {
        continue;
      }
      // Only the low 24 bits reach the pen colour.
      set_fore_rgb(colour & 0xFFFFFF);
      const Rect dot{int16_t(row), int16_t(c), int16_t(row + 1), int16_t(c + 1)};
      PaintRect(&dot);
    }
  }
  // The foreground colour is set back to 0 for later drawing.
  set_fore_rgb(0);
}

void draw_scene_view(scene_record* scene, bool lit) {
  GrafPtr port = window_port(scene);
  if (port) {
    SetPort(port);
    set_fore_rgb(0);
    // The whole port is painted with colour 0 even when the scene is not lit.
    PaintRect(&port->portRect);
  }
  if (!lit) return;
  // Both steps act on the current scene, not on the scene argument.
  rebuild_shading();
  render_view();
}
