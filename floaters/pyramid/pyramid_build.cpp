// Building a pyramid in memory from a floater: each level the 2 x 2 means of the one before.
#include <algorithm>
#include <initializer_list>

#include "floaters/floater_neighbours.h"
#include "floaters/floater_records.h"
#include "floaters/pyramid/pyramid_record.h"
#include "imagestore/pixels/pixel_rows.h"
#include "toolbox/fixmath.h"
#include "toolbox/memory.h"

namespace {

constexpr int16_t message_building = 464;

// The rounded mean of each byte of four pixels, (sum + 2) >> 2 the mask byte included: the top
// six bits and the low two bits of the bytes are summed apart, so no byte's sum spills over.
uint32_t mean_of_four(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
  constexpr uint32_t high = 0xFCFC'FCFCu, low = 0x0303'0303u;
  const uint32_t high_sum = ((a & high) >> 2) + ((b & high) >> 2) + ((c & high) >> 2) + ((d & high) >> 2);
  const uint32_t low_sum = (a & low) + (b & low) + (c & low) + (d & low) + 0x0202'0202u;
  return high_sum + ((low_sum >> 2) & low);
}

// A row of the level, its last pixel repeated once when the width is odd.
void read_even_row(image_record* level, int16_t y, uint32_t* row) {
  read_pixel_row(&level->image_grid, y, 0, level->width, row);
  if (level->width & 1) row[level->width] = row[level->width - 1];
}

// The next level of `from` into `to`, rows pairwise (the last row of an odd height with itself).
void reduce_level(image_record* from, image_record* to, uint32_t* upper, uint32_t* lower, uint32_t* out, Fixed done,
                  Fixed share) {
  for (int16_t y = 0; y < from->height; y = int16_t(y + 2)) {
    read_even_row(from, y, upper);
    const uint32_t* second = upper;
    if (y + 1 < from->height) {
      read_even_row(from, int16_t(y + 1), lower);
      second = lower;
    }
    for (int16_t x = 0; x < to->width; ++x)
      out[x] = mean_of_four(upper[2 * x], upper[2 * x + 1], second[2 * x], second[2 * x + 1]);
    write_pixel_row(&to->image_grid, int16_t(y / 2), 0, to->width, out);
    update_progress_now(done + FixMul(share, FixRatio(y, from->height)));
  }
}

}  // namespace

pyramid_record* build_pyramid_levels(image_record* floater) {
  if (floater == nullptr || floater->height < 1 || floater->width < 1) return nullptr;
  const Size even_width = (Size(floater->width) + 1) & ~Size(1);
  auto* pyramid = reinterpret_cast<pyramid_record*>(NewPtrClear(sizeof(pyramid_record)));
  auto* upper = reinterpret_cast<uint32_t*>(NewPtr(even_width * 4));
  auto* lower = reinterpret_cast<uint32_t*>(NewPtr(even_width * 4));
  auto* out = reinterpret_cast<uint32_t*>(NewPtr(even_width / 2 * 4));
  if (pyramid == nullptr || upper == nullptr || lower == nullptr || out == nullptr) {
    for (void* block : {static_cast<void*>(pyramid), static_cast<void*>(upper), static_cast<void*>(lower),
                        static_cast<void*>(out)})
      if (block != nullptr) DisposePtr(static_cast<Ptr>(block));
    return nullptr;
  }
  pyramid->levels[0] = floater;
  int16_t count = 1;
  begin_progress_now(message_building);
  Fixed done = 0, share = FixRatio(3, 4);
  for (image_record* last = floater;
       count < pyramid_most_levels && (last->height > pyramid_tile_side || last->width > pyramid_tile_side);) {
    image_record* next = new_floater_record(pyramid_half_of(last->height), pyramid_half_of(last->width));
    if (next == nullptr) break;
    reduce_level(last, next, upper, lower, out, done, share);
    pyramid->levels[count++] = next;
    done += share;
    share /= 4;
    last = next;
  }
  end_progress_now();
  for (void* block : {static_cast<void*>(upper), static_cast<void*>(lower), static_cast<void*>(out)})
    DisposePtr(static_cast<Ptr>(block));
  pyramid->level_count = count;
  pyramid->pyramid_refs = 1;
  pyramid->from_file = 0;
  pyramid_header& header = pyramid->header;
  header.level_count = count;
  header.tile_side = pyramid_tile_side;
  for (int16_t level = 0; level < count; ++level) {
    const image_record* record = pyramid->levels[level];
    header.levels[level] = {record->height, record->width, record->image_grid.columns, record->image_grid.rows,
                            0xFFFF'FFFFu};
  }
  header.pyramid_resolution = uint32_t(Fixed(floater->resolution * 65536.0 + 0.5));
  header.resolution_unit = floater->resolution_unit == 2 ? int16_t(2) : int16_t(1);
  return pyramid;
}
