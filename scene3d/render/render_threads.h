// The renderer's threads: a view's rows are cut into bands that the caller's thread and a few
// helper threads of our own work through together; the call returns when every band is done.
// While rows are shaded on several threads, the textures they read come from copies made first
// on the caller's thread, so that no tile is paged in or out (or stamped) meanwhile.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "scene3d/render/texel_source.h"
#include "scene3d/scene_record.h"

// How many threads draw a view, the caller's included; 1: the caller alone. At first the
// machine's processors, at most render_threads_most.
constexpr int32_t render_threads_most = 8;
int32_t render_thread_count();
// Clamped to 1 .. render_threads_most.
void set_render_thread_count(int32_t count);

// Calls band(first, end) for the bands [first, end) of band_rows rows that cover [0, rows),
// each once, on up to render_thread_count() threads; returns when all are done. With one
// thread (or one band) the bands run in order on the caller's thread.
void run_row_bands(int32_t rows, int32_t band_rows, const std::function<void(int32_t first, int32_t end)>& band);

// Copies of every texture that shading the scene's view pixels can read (its objects' channels,
// the environment of a reflecting material, the scaled background), read through them instead
// of the image store from construction to destruction. usable() is false when some texture
// cannot be copied (it has layer items to composite, they are too large to copy for every
// render, or memory is short): then the rows must be shaded on one thread, with no copies in use.
class shading_texture_copies {
 public:
  explicit shading_texture_copies(scene_record* scene);
  ~shading_texture_copies();
  shading_texture_copies(const shading_texture_copies&) = delete;
  shading_texture_copies& operator=(const shading_texture_copies&) = delete;
  bool usable() const { return usable_; }

 private:
  struct copy {
    image_record* image;
    texel_source source;
    uint32_t* grids[2];
  };
  bool add(image_record* image);
  void release();

  std::vector<copy> copies_;
  Size copied_bytes_ = 0;
  bool usable_ = true;
};

// The copied texel source of image while copies are in use; none otherwise.
const texel_source* copied_texture(const image_record* image);
