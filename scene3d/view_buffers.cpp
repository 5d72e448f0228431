/*
 * Manages a scene's view-pixel buffer and its companion blocks: the shaded row with its pixel map
 * header, and the row and column band tables. alloc_view_buffers stores them in the current scene
 * only after every block exists. free_view_buffers disposes each block and nulls its pointer, so a
 * second call finds nothing to free. Clearing zeroes each pixel and then writes empty_depth into
 * its depth, in bands spread over the renderer's threads.
 */
#include "scene3d/view_buffers.h"

#include <cstring>

#include "scene3d/render/render_threads.h"
#include "scene3d/scene_hooks.h"
#include "shell/pixel_maps.h"
#include "toolbox/memory.h"

namespace {

constexpr int32_t clear_band_pixels = 8192;

template <typename T>
void dispose(T*& block) {
  if (block) DisposePtr(reinterpret_cast<Ptr>(block));
  block = nullptr;
}

void dispose_pixmap(PixMapHandle& pixmap) {
  if (pixmap) {
    // Empties the map's bounds and base before the header is disposed; the shade row itself is
    // disposed separately.
    set_pixmap32_bounds(pixmap, 0, 0, nullptr);
    DisposePixMap(pixmap);
  }
  pixmap = nullptr;
}

}  // namespace

bool alloc_view_buffers(int16_t width, int16_t height) {
  scene_record* scene = current_scene();
  if (!scene || width <= 0 || height <= 0) return false;
  // The width is widened to Size before multiplying, so 640 x 480 gives 307200 records without
  // int16_t overflow.
  const Size bytes = Size(width) * height * Size(sizeof(view_pixel_record));
  if (!scene_ensure_memory(bytes)) return false;
  auto* pixels = reinterpret_cast<view_pixel_record*>(NewPtr(bytes));
  PixMapHandle pixmap = pixels ? new_pixmap32_header() : nullptr;
  auto* shade_row = reinterpret_cast<uint32_t*>(pixmap ? NewPtr(Size(width) * 4) : nullptr);
  auto* columns = reinterpret_cast<texture_band*>(shade_row ? NewPtr(width * Size(sizeof(texture_band))) : nullptr);
  auto* rows = reinterpret_cast<texture_band*>(columns ? NewPtr(height * Size(sizeof(texture_band))) : nullptr);
  // Each block was requested only if the one before it exists, so a null rows leaves only a
  // leading run to free; dispose skips the nulls.
  if (!rows) {
    dispose(columns);
    dispose(shade_row);
    dispose_pixmap(pixmap);
    dispose(pixels);
    return false;
  }
  scene->view_pixels = pixels;
  scene->view_pixels_bytes = bytes;
  scene->shade_row_pixmap = pixmap;
  scene->shade_row_buffer = shade_row;
  scene->column_bands = columns;
  scene->row_bands = rows;
  scene->band_slot = -1;
  scene->scan_width = width;
  return true;
}

void free_view_buffers(scene_record* scene) {
  dispose(scene->view_pixels);
  scene->view_pixels_bytes = 0;
  dispose(scene->shade_row_buffer);
  dispose_pixmap(scene->shade_row_pixmap);
  dispose(scene->row_bands);
  dispose(scene->column_bands);
}

void clear_view_pixels(scene_record* scene) {
  if (!scene->view_pixels) return;
  // The pixel count is recovered from the byte size saved at allocation.
  const auto count = int32_t(scene->view_pixels_bytes / Size(sizeof(view_pixel_record)));
  run_row_bands(count, clear_band_pixels,
                [scene](int32_t first, int32_t end) { clear_view_pixel_range(scene, first, end); });
}

void clear_view_pixel_range(scene_record* scene, Size first, Size end) {
  // A band at a time stays in the cache between the two passes.
  view_pixel_record* pixels = scene->view_pixels;
  std::memset(pixels + first, 0, size_t(end - first) * sizeof(view_pixel_record));
  for (Size i = first; i < end; ++i) pixels[i].depth = empty_depth;
}
