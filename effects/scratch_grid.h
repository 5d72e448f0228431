// The image's scratch grid (its third tile grid) for the length of one effect run: made with
// every tile when it is not in use, freed and marked unused when the run ends, whichever way.
#pragma once

#include "imagestore/image/image_record.h"

class scratch_grid {
 public:
  scratch_grid(image_record* image, int16_t width, int16_t height) : image_(image) {
    if (!image->third_on) image->third_on = make_tile_grid(&image->third_grid, image, width, height, tiles_undefined);
  }
  ~scratch_grid() {
    if (image_->third_on) free_tile_grid(&image_->third_grid);
    image_->third_on = 0;
  }
  scratch_grid(const scratch_grid&) = delete;
  scratch_grid& operator=(const scratch_grid&) = delete;

  bool made() const { return image_->third_on != 0; }
  tile_grid* grid() const { return &image_->third_grid; }

 private:
  image_record* image_;
};
