// The undo store installed over a small layer tree, with a headless clock so that records get
// rising stamps, and a progress report that can cancel at a chosen step.
#pragma once

#include <vector>

#include "imagestore/image/image_neighbours.h"
#include "imagestore/undo/undo_neighbours.h"
#include "imagestore/undo/undo_store.h"
#include "tests/imagestore/layers_fixture.h"
#include "toolbox/events/events.h"
#include "toolbox/host/headless.h"

class UndoTest : public LayersTest {
 public:
  static inline int32_t cancel_at_step = 0;  // 0: never
  static inline int32_t progress_steps = 0;

 protected:
  void SetUp() override {
    LayersTest::SetUp();
    host_set(headless_host());
    install_undo_store();
    cancel_at_step = 0;
    progress_steps = 0;
    undo_neighbours.begin_progress = [](int16_t) {};
    undo_neighbours.update_progress = [](int32_t, int32_t) {
      ++progress_steps;
      return progress_steps == cancel_at_step;
    };
    undo_neighbours.end_progress = [] {};
  }

  void TearDown() override {
    for (image_record* other : others_) dispose_image_record(other);
    if (document_ != nullptr) dispose_image_record(document_);
    document_ = nullptr;
    discard_undo_pool();
    undo_neighbours = undo_store_neighbours{};
    image_neighbours = image_record_neighbours{};
    pixel_neighbours = pixel_run_neighbours{};
    host_set(nullptr);
    LayersTest::TearDown();
  }

  // A second document, not current.
  image_record* make_other_document(int16_t height, int16_t width) {
    image_record* other = new_image(height, width, nullptr);
    if (other != nullptr) fill_pattern(other, 7);
    others_.push_back(other);
    return other;
  }

  // The clock moves on, so that the next record is newer.
  static void tick() { Delay(1, nullptr); }

  static int16_t undo_count(const image_record* document) { return ring_count(&document->undo_ring); }
  static int16_t redo_count(const image_record* document) { return ring_count(&document->redo_ring); }

  // Overwrites a pixel after saving its tile, as a command does.
  static void paint(image_record* image, int16_t x, int16_t y, uint32_t value) {
    save_tile_for_undo(image, int16_t(x / tile_side), int16_t(y / tile_side), true);
    write_pixel_row(&image->image_grid, y, x, 1, &value);
  }

  std::vector<image_record*> others_;
};
