#include "scene3d/render/render_threads.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#include "scene3d/render/render_hooks.h"
#include "toolbox/memory.h"

namespace {

int32_t machine_threads() {
  return std::clamp(int32_t(std::thread::hardware_concurrency()), 1, render_threads_most);
}

// Textures larger than this in all are read on one thread rather than copied for every render.
constexpr Size most_copied_bytes = Size(32) << 20;

int32_t chosen_count = 0;  // 0: none chosen, the machine's

// Helper threads that wait for work between runs; a run hands out job numbers until none are
// left, the caller's thread taking its share, and ends as soon as every job is done: a helper
// that is woken late (the machine busy) is not waited for. Job numbers are claimed together
// with the run's number, so that a helper woken for an earlier run takes none of a later one.
class worker_pool {
 public:
  ~worker_pool() {
    {
      std::lock_guard<std::mutex> hold(lock_);
      stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& helper : helpers_) helper.join();
  }

  void run(int32_t jobs, int32_t threads, const std::function<void(int32_t)>& job) {
    const int32_t wanted = std::min(threads, jobs) - 1;
    if (wanted <= 0) {
      for (int32_t i = 0; i < jobs; ++i) job(i);
      return;
    }
    while (int32_t(helpers_.size()) < wanted) {
      const int32_t number = int32_t(helpers_.size());
      helpers_.emplace_back([this, number] { serve(number); });
    }
    uint32_t round;
    {
      std::lock_guard<std::mutex> hold(lock_);
      job_ = &job;
      jobs_ = jobs;
      wanted_ = wanted;
      done_ = 0;
      round = ++round_;
      claims_.store(uint64_t(round) << 32);
    }
    wake_.notify_all();
    drain(job, jobs, round);
    std::unique_lock<std::mutex> hold(lock_);
    finished_.wait(hold, [&] { return done_ == jobs; });
    job_ = nullptr;
  }

 private:
  // The next job number of the run, unless the run has none left or is over.
  bool claim(uint32_t round, int32_t jobs, int32_t& number) {
    uint64_t claims = claims_.load();
    do {
      if (uint32_t(claims >> 32) != round || int32_t(uint32_t(claims)) >= jobs) return false;
    } while (!claims_.compare_exchange_weak(claims, claims + 1));
    number = int32_t(uint32_t(claims));
    return true;
  }

  void drain(const std::function<void(int32_t)>& job, int32_t jobs, uint32_t round) {
    int32_t ran = 0;
    for (int32_t number; claim(round, jobs, number); ++ran) job(number);
    if (ran == 0) return;
    std::lock_guard<std::mutex> hold(lock_);
    done_ += ran;
    if (done_ == jobs) finished_.notify_one();
  }

  void serve(int32_t number) {
    uint32_t seen = 0;
    std::unique_lock<std::mutex> hold(lock_);
    for (;;) {
      wake_.wait(hold, [&] { return stopping_ || round_ != seen; });
      if (stopping_) return;
      seen = round_;
      if (number >= wanted_ || !job_) continue;  // not needed this round, or the round is over
      const std::function<void(int32_t)>& job = *job_;
      const int32_t jobs = jobs_;
      hold.unlock();
      drain(job, jobs, seen);
      hold.lock();
    }
  }

  std::mutex lock_;
  std::condition_variable wake_, finished_;
  std::vector<std::thread> helpers_;
  const std::function<void(int32_t)>* job_ = nullptr;
  int32_t jobs_ = 0, wanted_ = 0, done_ = 0;
  std::atomic<uint64_t> claims_{0};  // the run's number above, the next job number below
  uint32_t round_ = 0;
  bool stopping_ = false;
};

worker_pool& pool() {
  static worker_pool the_pool;
  return the_pool;
}

// The copies in use, by image; empty while none are.
struct active_copy {
  const image_record* image;
  texel_source source;
};
std::vector<active_copy> active_copies;

void read_copied_row(const texel_source& source, int16_t grid, int32_t row, int32_t column, int32_t count,
                     uint32_t* pixels) {
  std::memcpy(pixels, source.copied_grids[grid] + size_t(row) * size_t(source.width) + size_t(column),
              size_t(count) * 4);
}

}  // namespace

int32_t render_thread_count() { return chosen_count ? chosen_count : machine_threads(); }

void set_render_thread_count(int32_t count) { chosen_count = std::clamp(count, 1, render_threads_most); }

void run_row_bands(int32_t rows, int32_t band_rows, const std::function<void(int32_t first, int32_t end)>& band) {
  if (rows <= 0 || band_rows <= 0) return;
  const int32_t bands = (rows + band_rows - 1) / band_rows;
  pool().run(bands, render_thread_count(), [&](int32_t i) { band(i * band_rows, std::min(rows, (i + 1) * band_rows)); });
}

shading_texture_copies::shading_texture_copies(scene_record* scene) {
  bool reflects = false;
  for (int32_t o = 1; o <= scene->object_count && o < scene_object_capacity && usable_; ++o) {
    const object_record& object = scene->objects[o];
    for (int channel = 0; channel < map_channels && usable_; ++channel) {
      const int16_t slot = object.channel_slot[channel], uv_set = object.channel_uv_set[channel];
      if (uv_set >= 0 && uv_set < map_channels && slot >= 0 && slot < scene_texture_slots)
        usable_ = add(scene->texture_slots[slot].image);
    }
    if (object.material >= 0 && object.material < scene->material_count &&
        scene->materials[object.material].reflectivity_fixed != 0)
      reflects = true;
  }
  if (usable_ && reflects) {
    // The image store's own sampler reads tiles: the reflection strength channel that uses it
    // is shaded on one thread.
    usable_ = still_default(render_hooks, &render_hooks_table::sample_bilinear_rgb16) &&
              add(scene->reflection_image ? scene->reflection_image : render_hooks.current_pattern_image());
  }
  if (usable_ && scene->background_buffer && scene->background_shown && scene->render_source_width != 0)
    usable_ = add(scene->background_image);
  if (!usable_) {
    release();
    return;
  }
  for (const copy& c : copies_) active_copies.push_back({c.image, c.source});
}

shading_texture_copies::~shading_texture_copies() { release(); }

bool shading_texture_copies::add(image_record* image) {
  if (!image) return true;
  for (const copy& c : copies_)
    if (c.image == image) return true;
  texel_source source;
  if (!render_hooks.texel_source_of(image, source)) return true;  // not readable: shading leaves it out
  if (source.composite_layers || source.width <= 0 || source.height <= 0 || !source.read_row) return false;
  const bool wet = source.wet_shown && source.blend_wet;
  const Size bytes = Size(source.width) * source.height * 4;
  copied_bytes_ += bytes * (wet ? 2 : 1);
  if (copied_bytes_ > most_copied_bytes) return false;
  copy made{image, source, {nullptr, nullptr}};
  for (int grid = 0; grid < (wet ? 2 : 1); ++grid) {
    made.grids[grid] = reinterpret_cast<uint32_t*>(NewPtr(bytes));
    if (!made.grids[grid]) {
      if (made.grids[0]) DisposePtr(reinterpret_cast<Ptr>(made.grids[0]));
      return false;
    }
    for (int32_t row = 0; row < source.height; ++row)
      source.read_row(source, int16_t(grid), row, 0, source.width, made.grids[grid] + size_t(row) * source.width);
  }
  // The wet blend builds its curve on first use: here, before any band runs.
  if (wet) source.blend_wet(made.grids[1], made.grids[1], 0);
  made.source.read_row = read_copied_row;
  made.source.copied_grids[0] = made.grids[0];
  made.source.copied_grids[1] = made.grids[1];
  copies_.push_back(made);
  return true;
}

void shading_texture_copies::release() {
  active_copies.clear();
  for (copy& c : copies_)
    for (uint32_t* grid : c.grids)
      if (grid) DisposePtr(reinterpret_cast<Ptr>(grid));
  copies_.clear();
}

const texel_source* copied_texture(const image_record* image) {
  for (const active_copy& c : active_copies)
    if (c.image == image) return &c.source;
  return nullptr;
}
