#include "brush/dab_placement.h"

#include <algorithm>

#include "brush/brush_methods.h"
#include "brush/dab_records.h"
#include "imagestore/image/image_record.h"

bool store_dab(Handle dab, Point position, image_record* image, Rect* out) {
  if (dab == nullptr || *dab == nullptr || image == nullptr || store_proc == nullptr) return false;
  const auto* record = reinterpret_cast<const dab_record*>(*dab);
  const int16_t top = int16_t(position.v - record->origin_row);
  const int16_t left = int16_t(position.h - record->origin_column);
  Rect r = {top, left, int16_t(top + record->height), int16_t(left + record->width)};
  if (r.top >= image->height || r.bottom < 1 || r.left >= image->width || r.right < 1) return false;
  r.top = std::max<int16_t>(r.top, 0);
  r.left = std::max<int16_t>(r.left, 0);
  r.bottom = std::min(r.bottom, image->height);
  r.right = std::min(r.right, image->width);
  store_proc(dab, position, image);
  if (out) *out = r;
  return true;
}

namespace {

// The step from one copy to the next: (di, dj) in copy rows and columns.
struct wrap_step {
  int8_t di;
  int8_t dj;
};
// From (0,0) to (0,1), (1,1), (1,0), (1,-1), (0,-1), (-1,-1), (-1,0), (-1,1).
constexpr wrap_step wrap_steps[8] = {{0, 1}, {1, 0}, {0, -1}, {0, -1}, {-1, 0}, {-1, 0}, {0, 1}, {0, 1}};

// The displacement (dv, dh) of a step on the image.
bool wrap_displacement(int16_t* counter, const image_record* image, int32_t* dv, int32_t* dh) {
  if (*counter < 0 || *counter >= 8) return false;
  const wrap_step step = wrap_steps[*counter];
  ++*counter;
  const int32_t offset2 = image->wrap_kind == 2 ? image->wrap_offset : 0;
  const int32_t offset3 = image->wrap_kind == 3 ? image->wrap_offset : 0;
  *dv = step.di * int32_t(image->height) - step.dj * offset3;
  *dh = step.dj * int32_t(image->width) - step.di * offset2;
  return true;
}

}  // namespace

void reset_wrap_walk(int16_t* counter) { *counter = 0; }

bool next_wrapped_point(int16_t* counter, Point* position, const image_record* image) {
  int32_t dv, dh;
  if (!wrap_displacement(counter, image, &dv, &dh)) return false;
  position->v = int16_t(position->v + dv);
  position->h = int16_t(position->h + dh);
  return true;
}

bool next_wrapped_point_fixed(int16_t* counter, Fixed position[2], const image_record* image) {
  int32_t dv, dh;
  if (!wrap_displacement(counter, image, &dv, &dh)) return false;
  position[0] += Fixed(uint32_t(dh) << 16);
  position[1] += Fixed(uint32_t(dv) << 16);
  return true;
}
