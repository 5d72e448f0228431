/*
 * Keeps at most one reduction at a time, in a global. begin_colour_set_reduction ends any earlier
 * one, then builds a colour table of the swatches, its inverse table at 5 bits a channel, and a
 * dither state for rows of the given width. Each row is dithered to table indices, and the indices
 * are turned back into set colours. end_colour_set_reduction frees it all through the destructor.
 */
#include "materials/colour_sets/colour_set_reduction.h"

#include <algorithm>
#include <new>
#include <vector>

#include "materials/colour_sets/colour_quantiser.h"
#include "materials/colour_sets/colour_set.h"
#include "shell/messages.h"
#include "toolbox/memory.h"

namespace {

constexpr int16_t message_no_memory = 11, too_many_colours_message = 565;
constexpr int16_t most_table_colours = 256;
// The inverse table's bits a channel: its cells are 8 levels wide, which the error diffusion's
// limit is fitted to.
constexpr int16_t reduction_table_bits = 5;

struct colour_set_reduction {
  CTabHandle table = nullptr;
  Handle inverse = nullptr;
  std::vector<uint8_t> indices;
  // The swatch colours without their top byte, at the same indices as the table's entries.
  uint32_t colours[most_table_colours] = {};
  ~colour_set_reduction() {
    dither_end();
    if (inverse != nullptr) DisposeHandle(inverse);
    if (table != nullptr) DisposeHandle(reinterpret_cast<Handle>(table));
  }
};
colour_set_reduction* reduction = nullptr;

// The set's swatches as a colour table, their entries in set order.
CTabHandle colour_set_table() {
  // 8 header bytes and 8 per entry. Each entry's value is its index, and each 8-bit component is
  // moved to the high byte: 0xFF becomes 0xFF00.
  auto table = reinterpret_cast<CTabHandle>(NewHandleClear(8 + 8 * Size(color_set.count)));
  if (table == nullptr) return nullptr;
  (**table).ctSeed = int32_t(color_set.count);
  (**table).ctSize = int16_t(color_set.count - 1);
  for (int16_t i = 0; i < color_set.count; ++i) {
    const uint32_t c = swatch_at(i)->color;
    (**table).ctTable[i].value = i;
    (**table).ctTable[i].rgb = {uint16_t((c >> 16 & 255) << 8), uint16_t((c >> 8 & 255) << 8), uint16_t((c & 255) << 8)};
  }
  return table;
}

}  // namespace

bool colour_set_can_reduce() { return color_set.swatches != nullptr && color_set.count > 0; }

bool begin_colour_set_reduction(int16_t width) {
  end_colour_set_reduction();
  if (!colour_set_can_reduce() || width < 1) return false;
  if (color_set.count > most_table_colours) {
    report_error_with_number(too_many_colours_message, color_set.count);
    return false;
  }
  reduction = new (std::nothrow) colour_set_reduction;
  bool ready = reduction != nullptr;
  if (ready) {
    for (int16_t i = 0; i < color_set.count; ++i) reduction->colours[i] = swatch_at(i)->color & 0x00FFFFFF;
    reduction->table = colour_set_table();
    reduction->inverse = NewHandle(0);
    ready = reduction->table != nullptr && reduction->inverse != nullptr &&
            make_inverse_table(reduction->table, reduction->inverse, reduction_table_bits) &&
            dither_begin(width, reduction->table, reduction->inverse);
  }
  if (ready) {
    reduction->indices.assign(size_t(width), 0);
    return true;
  }
  end_colour_set_reduction();
  report_error(message_no_memory);
  return false;
}

void reduce_row_to_colour_set(uint32_t* row, int16_t count) {
  if (reduction == nullptr) return;
  // Never more pixels than the width given at begin, which is the size of indices.
  count = int16_t(std::min<size_t>(size_t(count), reduction->indices.size()));
  dither_row(row, reduction->indices.data(), count);
  // Only the top byte is kept: a pixel 0x80123456 given index 2 becomes 0x80000000 | colours[2].
  for (int16_t x = 0; x < count; ++x) row[x] = (row[x] & 0xFF000000u) | reduction->colours[reduction->indices[x]];
}

void end_colour_set_reduction() {
  delete reduction;
  reduction = nullptr;
}
