// Resizing a pic through the row resampler: rows are pulled from the source pic in order and
// finished rows written to the new pic in order.
#include <cstring>

#include "effects/resampling/resample_rows.h"
#include "palettes/pics.h"
#include "toolbox/memory.h"

namespace {

struct pic_rows {
  Handle pic;
  int16_t cols;
  int16_t next_row;
};

void next_source_row(void* context, uint32_t* row) {
  pic_rows& from = *static_cast<pic_rows*>(context);
  std::memcpy(row, pic_pixels(from.pic) + size_t(from.next_row++) * size_t(from.cols), size_t(from.cols) * 4);
}

int16_t next_destination_row(void* context, const uint32_t* row) {
  pic_rows& to = *static_cast<pic_rows*>(context);
  std::memcpy(pic_pixels(to.pic) + size_t(to.next_row++) * size_t(to.cols), row, size_t(to.cols) * 4);
  return 0;
}

}  // namespace

Handle resize_pic(Handle pic, int16_t rows, int16_t cols) {
  Rect frame;
  get_pic_rect(pic, &frame);
  if (frame.bottom == rows && frame.right == cols) return pic;
  Handle resized = new_pic(rows, cols);
  if (resized == nullptr) return nullptr;
  pic_rows from = {pic, frame.right, 0};
  pic_rows to = {resized, cols, 0};
  // A resampling that stops half-way would leave rows never written: no pic then.
  if (resample_rows(resample_bilinear, frame.bottom, frame.right, rows, cols, next_source_row, &from,
                    next_destination_row, &to, false) != resample_done) {
    DisposeHandle(resized);
    return nullptr;
  }
  return resized;
}
