/*
 * Renders the current scene into an image at a chosen size, either directly or oversampled.
 * render_bands turns the scene into a render of width + 2 by height + 2 pixels. It rasterises and
 * shades that render band by band in the window's view buffer or a private one, and hands on each
 * finished row. The scene record is saved byte for byte and copied back afterwards, then the
 * window view is rebuilt.
 */
#include "scene3d/render/render_into_image.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "imagestore/image/image_record.h"
#include "imagestore/pixels/pixel_rows.h"
#include "scene3d/render/render_procs.h"
#include "scene3d/render/render_view.h"
#include "scene3d/render/shading_tables.h"
#include "scene3d/render/texture_projection.h"
#include "scene3d/scene.h"
#include "scene3d/scene_hooks.h"
#include "scene3d/triangle_store.h"
#include "scene3d/view_buffers.h"
#include "shell/messages.h"
#include "shell/progress.h"
#include "shell/resource_ids.h"
#include "toolbox/memory.h"
#include "toolbox/resources.h"

namespace {

enum : int16_t { render_progress_string = 50, no_memory_message = 11 };
constexpr int32_t private_band_rows = 32;  // rows a private band buffer adds at the most
constexpr int32_t largest_factor = 16;

// The scene is saved and restored with memcpy, which needs a trivially copyable record.
static_assert(std::is_trivially_copyable_v<scene_record>);

template <typename T>
T* new_block(Size count) {
  return reinterpret_cast<T*>(NewPtr(count * Size(sizeof(T))));
}
template <typename T>
void dispose_block(T* block) {
  if (block) DisposePtr(reinterpret_cast<Ptr>(block));
}

// A private buffer of width x (band rows + 2) view pixels for views too small to hold three
// render rows: 32 band rows, halved on each failure down to 2. None when even 2 fail.
view_pixel_record* new_band_buffer(int32_t width, int32_t& band_rows) {
  // Band heights of 32, 16, 8, 4 and 2 rows are tried. Each gets two extra rows for the neighbours
  // that shading reads.
  for (band_rows = private_band_rows; band_rows >= 2; band_rows /= 2) {
    const Size bytes = Size(width) * (band_rows + 2) * Size(sizeof(view_pixel_record));
    if (!scene_ensure_memory(bytes)) continue;
    if (auto* buffer = reinterpret_cast<view_pixel_record*>(NewPtr(bytes))) return buffer;
  }
  return nullptr;
}

// The camera of the render size: the render width spans the view's width, with one border
// pixel on every side beyond it.
void set_render_camera(scene_record* scene, int16_t width) {
  camera_record& camera = scene->camera;
  // k is view units per render pixel: a view 10 wide rendered 500 wide gives k = 0.02 and 50
  // pixels per unit. The origin puts the eye at the middle of the whole grid, border included.
  const float k = scene->view_width / width;
  camera.pixels_per_unit = width / scene->view_width;
  camera.centre_x = scene->pixel_width * 0.5f;
  camera.centre_y = scene->pixel_height * 0.5f;
  camera.row_step = -k * camera.true_up;
  camera.column_step = k * camera.right;
  camera.pixel_origin = camera.eye - scene->pixel_width * 0.5f * camera.column_step -
                        scene->pixel_height * 0.5f * camera.row_step;
}

// The view at the window's size again, with its texture bands for the current map channel.
void rebuild_window_view(scene_record* scene) {
  clear_view_pixels(scene);
  rasterize_scene();
  render_view();
  scene->band_slot = -1;
  int16_t object = 0;
  if (current_map_channel != -1 && selected_object(&object)) {
    const int16_t slot = scene->objects[object].channel_slot[current_map_channel];
    if (slot != -1) scene_hooks.mark_visible_texture_bands(slot);
  }
}

void begin_render_progress() {
  Str255 message;
  GetIndString(message, model_strings, render_progress_string);
  begin_progress(message);
}

// Renders the current scene at width x height band by band and hands each finished render row
// (the border columns included) to deliver(row 0..height - 1, pixels, view pixels of the row).
// The scene is put back as it was and its view redrawn. False without a scene, without memory
// (message 11 when report_memory) or when cancelled.
template <typename Deliver>
bool render_bands(int16_t width, int16_t height, bool report_memory, Deliver deliver) {
  scene_record* scene = current_scene();
  if (!scene || !scene->view_pixels) return false;
  const auto fail = [report_memory] {
    if (report_memory) report_error(no_memory_message);
    return false;
  };
  if (!scene->shading_table) rebuild_shading();
  if (!scene->shading_table) return fail();
  auto* saved = new_block<scene_record>(1);
  if (!saved) return fail();
  std::memcpy(saved, scene, sizeof(scene_record));

  const int32_t render_width = width + 2, render_height = height + 2;
  // The window's pixel_width x pixel_height view pixels, counted in rows of render width, less two
  // neighbour rows, give the band height. A 400 x 300 window with a render 1002 wide gives 117.
  // Below 1, a private buffer is used.
  int32_t band_rows = int32_t(scene->pixel_width) * scene->pixel_height / render_width - 2;
  view_pixel_record* band_buffer = nullptr;
  if (band_rows < 1 && !(band_buffer = new_band_buffer(render_width, band_rows))) {
    dispose_block(saved);
    return fail();
  }
  auto* row_pixels = new_block<uint32_t>(render_width);
  if (!row_pixels) {
    dispose_block(band_buffer);
    dispose_block(saved);
    return fail();
  }

  scene->render_source_width = scene->pixel_width;
  scene->render_source_height = scene->pixel_height;
  scene->pixel_width = int16_t(render_width);
  scene->pixel_height = int16_t(render_height);
  set_render_camera(scene, width);
  scene->scan_width = scene->pixel_width;
  if (band_buffer) {
    scene->view_pixels = band_buffer;
    scene->view_pixels_bytes = Size(render_width) * (band_rows + 2) * Size(sizeof(view_pixel_record));
  }

  begin_render_progress();
  bool cancelled = false;
  scene->scan_top = float(render_height - 1);
  for (int32_t row = 0; row < render_height; row += band_rows) {
    // Bands start band_rows apart and each holds one extra row above and one below, so
    // neighbouring bands overlap by two rows. The last band is cut to the rows that are left.
    const int32_t band = std::min(band_rows + 2, render_height - row);
    scene->render_band_row = int16_t(row);
    scene->scan_bottom = scene->scan_top - float(band);
    view_pixel_record* pixels = scene->view_pixels;
    std::memset(pixels, 0, size_t(band) * render_width * sizeof(view_pixel_record));
    for (int32_t i = 0; i < band * render_width; ++i) pixels[i].depth = empty_depth;
    rasterize_scene();

    // The band stands for the whole view while its texel points are projected and it is shaded.
    scene->render_target_height = int16_t(render_height);
    scene->pixel_height = int16_t(band);
    fill_projected_uvs();
    // Only interior rows are shaded, since each reads its upper and lower neighbours. Render row
    // row + r becomes image row row + r - 1, so the border rows 0 and render_height - 1 are never
    // delivered.
    for (int32_t r = 1; r < band - 1; ++r) {
      view_pixel_record* line = pixels + r * render_width;
      for (int32_t c = 0; c < render_width; ++c)
        row_pixels[c] = shade_view_pixel(scene, r, c, line - render_width + c, line + c, line + render_width + c);
      deliver(int16_t(row + r - 1), row_pixels, line);
    }
    scene->pixel_height = int16_t(render_height);

    // The origin and the scan range move down band_rows, so the next band's row 0 is render row
    // row + band_rows.
    scene->camera.pixel_origin = scene->camera.pixel_origin + float(band_rows) * scene->camera.row_step;
    scene->scan_top -= float(band_rows);
    // Progress is the fraction done in 16 bits: halfway gives 32768.
    if (update_progress(uint16_t((int64_t(row) << 16) / render_height))) {
      cancelled = true;
      break;
    }
    if (row + band >= render_height) break;
  }
  end_progress();
  progress.cancelled = 0;

  dispose_block(row_pixels);
  dispose_block(band_buffer);
  // Copying the record back restores the view pointer, the sizes and the camera. The window's
  // buffer, overwritten by the bands, is then filled again.
  std::memcpy(scene, saved, sizeof(scene_record));
  dispose_block(saved);
  rebuild_window_view(scene);
  return !cancelled;
}

}  // namespace

uint32_t average_oversample_block(const uint32_t* const* colour_rows, const uint8_t* const* coverage_rows,
                                  int32_t column, int32_t factor, bool colour_option, bool mask_option) {
  uint32_t sum[4] = {}, covered_sum[3] = {};
  int32_t covered = 0;
  for (int32_t r = 0; r < factor; ++r) {
    for (int32_t c = column; c < column + factor; ++c) {
      const uint32_t pixel = colour_rows[r][c];
      // The top byte is the mask, and the lower three bytes are red, green and blue.
      const uint32_t parts[4] = {pixel >> 24, pixel >> 16 & 0xFF, pixel >> 8 & 0xFF, pixel & 0xFF};
      for (int i = 0; i < 4; ++i) sum[i] += parts[i];
      if (!coverage_rows[r][c]) continue;
      ++covered;
      for (int i = 0; i < 3; ++i) covered_sum[i] += parts[i + 1];
    }
  }
  const int32_t samples = factor * factor;
  uint32_t colour[3];
  for (int i = 0; i < 3; ++i)
    colour[i] = colour_option || covered >= samples || covered == 0 ? sum[i + 1] / samples : covered_sum[i] / covered;
  uint32_t mask = sum[0] / samples;
  // Without mask_option the mask becomes 255 at an average of 128 or more, and 0 below that.
  if (!mask_option) mask = mask < 128 ? 0 : 255;
  return mask << 24 | colour[0] << 16 | colour[1] << 8 | colour[2];
}

bool render_scene_into_image(image_record* image) {
  tile_grid* grid = &image->image_grid;
  const int16_t width = image->width;
  return render_bands(width, image->height, false, [grid, width](int16_t row, const uint32_t* pixels, const view_pixel_record*) {
    // pixels + 1 skips the left border column.
    write_pixel_row(grid, row, 0, width, pixels + 1);
  });
}

bool render_scene_oversampled(image_record* result, int16_t factor, uint8_t colour_option, uint8_t mask_option) {
  // The factor is clamped to 1..16, the size of the row arrays.
  const int32_t f = std::clamp<int32_t>(factor, 1, largest_factor);
  const int32_t render_width = result->width * f + 2;
  // Rows 1..f of the render (the border row 0 aside) make result row 0, f + 1..2f row 1, and so on.
  uint32_t* colour_rows[largest_factor] = {};
  uint8_t* coverage_rows[largest_factor] = {};
  auto* result_row = new_block<uint32_t>(result->width);
  bool made = result_row != nullptr;
  for (int32_t r = 0; r < f && made; ++r)
    made = (colour_rows[r] = new_block<uint32_t>(render_width)) && (coverage_rows[r] = new_block<uint8_t>(render_width));
  bool rendered = false;
  if (made) {
    int32_t filled = 0;
    int16_t next_row = 0;
    rendered = render_bands(int16_t(result->width * f), int16_t(result->height * f), true,
                            [&](int16_t, const uint32_t* pixels, const view_pixel_record* view_row) {
                              std::copy(pixels, pixels + render_width, colour_rows[filled]);
                              for (int32_t c = 0; c < render_width; ++c) coverage_rows[filled][c] = view_row[c].object;
                              if (++filled < f) return;
                              filled = 0;
                              for (int16_t i = 0; i < result->width; ++i)
                                result_row[i] = average_oversample_block(colour_rows, coverage_rows, 1 + i * f, f,
                                                                         colour_option, mask_option);
                              write_pixel_row(&result->image_grid, next_row++, 0, result->width, result_row);
                            });
  } else {
    report_error(no_memory_message);
  }
  for (int32_t r = 0; r < f; ++r) {
    dispose_block(colour_rows[r]);
    dispose_block(coverage_rows[r]);
  }
  dispose_block(result_row);
  return rendered;
}
