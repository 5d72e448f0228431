/*
 * Rescales a paper's 8-bit grain map into a new handle with its own header. The old map's layout
 * is read first, and room is made, with the tile store purging if it must. Each output row is then
 * built from four cubic-filtered source rows held oldest first in a rotating set of four. Source
 * rows and columns wrap round: row -1 is the last row, and columns past the right edge are the
 * first ones, so the scaled map still tiles. Scratch rows live in map_memory and are freed
 * whichever way the function returns; only the new handle outlives the call.
 */
#include "effects/resampling/texture_map_scaling.h"

#include <algorithm>
#include <cstring>

#include "effects/resampling/cubic_weights.h"
#include "imagestore/tiles/tile_store.h"
#include "materials/paper.h"
#include "shell/messages.h"
#include "shell/resource_ids.h"
#include "toolbox/cursors.h"
#include "toolbox/memory.h"

namespace {

constexpr int16_t message_no_memory = 11;

// Room for the new map, the tile store giving up all but one buffer when it must.
bool make_room(int32_t width, int32_t height) {
  // The need is the map's bytes plus a fixed 32,022, plus for each row the larger of 300 and the
  // width plus 100, less the free memory; zero or less means it already fits.
  const Size need = Size(width) * height + 32'022 - FreeMem() + Size(height) * std::max(300, width + 100);
  if (need <= 0) return true;
  // The flag is set only around the tile store's query and purge.
  tile_keep_one_buffer = true;
  const bool room = tile_free_bytes() >= need;
  if (room) purge_tiles(need);
  tile_keep_one_buffer = false;
  if (!room) report_error(message_no_memory);
  return room;
}

// One grain row across with cubic weights; padded holds the row at byte 1 with its last byte
// before it and its first two after it.
void grain_across(const uint8_t* padded, int32_t width, Fixed step, const cubic_weight_row* table, int16_t* out) {
  for (int32_t i = 0; i < width; ++i) {
    const int64_t x = int64_t(i) * step;
    const int16_t* w = cubic_row_of(table, Fixed(x)).w;
    const uint8_t* b = padded + (x >> 16);  // byte k - 1
    // The weights sum to about 8192 (13 bits), so shifting by 8 leaves 5 fractional bits; 255
    // becomes about 8160, well inside an int16.
    out[i] = int16_t((b[0] * w[0] + b[1] * w[1] + b[2] * w[2] + b[3] * w[3]) >> 8);
  }
}

struct map_memory {
  int16_t* rows[4] = {};
  uint8_t* padded = nullptr;
  // Frees only the blocks that were obtained, so a return after a failed allocation releases the
  // rest.
  ~map_memory() {
    for (int16_t* row : rows)
      if (row) DisposePtr(reinterpret_cast<Ptr>(row));
    if (padded) DisposePtr(reinterpret_cast<Ptr>(padded));
  }
};

}  // namespace

Handle scale_texture_map(Handle map, Fixed scale) {
  if (map == nullptr || *map == nullptr || scale <= 0) return nullptr;
  paper_layout layout;
  if (!read_paper_layout(reinterpret_cast<const uint8_t*>(*map), GetHandleSize(map), false, &layout) ||
      layout.width == 0 || layout.height == 0)
    return nullptr;
  if (CursHandle watch = GetCursor(watch_cursor)) SetCursor(*watch);
  const int32_t width = layout.width, height = layout.height;
  // A rounded 16.16 product: a side of 100 at scale 0x18000 (1.5) gives (9,830,400 + 32,768) >> 16
  // = 150.
  const int64_t new_height = (int64_t(height) * scale + 32768) >> 16;
  const int64_t new_width = (int64_t(width) * scale + 32768) >> 16;
  if (new_height == height && new_width == width) return nullptr;
  if (new_height < 1 || new_width < 1 || new_height > 32767 || new_width > 32767) return nullptr;
  if (!make_room(int32_t(new_width), int32_t(new_height))) return nullptr;

  map_memory memory;
  for (int16_t*& row : memory.rows) row = reinterpret_cast<int16_t*>(NewPtr(Size(new_width + 1) * 2));
  memory.padded = reinterpret_cast<uint8_t*>(NewPtr(Size(width) + 3));
  Handle scaled = NewHandle(Size(new_width) * new_height + paper_header_size);
  if (std::any_of(memory.rows, memory.rows + 4, [](int16_t* row) { return row == nullptr; }) ||
      memory.padded == nullptr || scaled == nullptr) {
    if (scaled) DisposeHandle(scaled);
    return nullptr;
  }

  HLock(map);
  const uint8_t* grain = reinterpret_cast<const uint8_t*>(*map) + layout.data_offset;
  uint8_t* out = reinterpret_cast<uint8_t*>(*scaled);
  std::memset(out, 0, paper_header_size);
  const int16_t header_width = int16_t(new_width), header_height = int16_t(new_height);
  const uint32_t grain_offset = paper_header_size;
  std::memcpy(out + 2, &header_width, 2);
  std::memcpy(out + 4, &header_height, 2);
  std::memcpy(out + 18, &grain_offset, 4);
  out += paper_header_size;

  // The steps keep the map's period, so it still tiles.
  const Fixed step_across = Fixed((int64_t(width) << 16) / new_width);
  // With height 100 and new height 150 the step is 43,690, so output row 3 lands at 131,070:
  // source row 1 with fraction 65,534, just short of row 2 by truncation.
  const Fixed step_down = Fixed((int64_t(height) << 16) / new_height);
  const cubic_weight_row* table = cubic_weights();
  auto take = [&](int32_t row) {
    const uint8_t* source = grain + Size(row) * width;
    std::memcpy(memory.padded + 1, source, size_t(width));
    memory.padded[0] = source[width - 1];
    memory.padded[width + 1] = source[0];
    memory.padded[width + 2] = source[width > 1 ? 1 : 0];
    // Rotating drops the oldest row and reuses its buffer for the newest, which always lands in
    // rows[3].
    std::rotate(memory.rows, memory.rows + 1, memory.rows + 4);
    grain_across(memory.padded, int32_t(new_width), step_across, table, memory.rows[3]);
  };
  take(height - 1);  // row -1 wraps round to the last
  // next is the next source row to take. Because n never falls, the takes leave rows n - 1 to n +
  // 2 in rows[0] to rows[3].
  int32_t next = 0;
  for (int32_t j = 0; j < new_height; ++j) {
    const int64_t y = int64_t(j) * step_down;
    const int32_t n = int32_t(y >> 16);
    // The modulo brings rows past the bottom in from the top.
    for (; next <= n + 2; ++next) take(next % height);
    const int16_t* w = cubic_row_of(table, Fixed(y)).w;
    const int16_t *r0 = memory.rows[0], *r1 = memory.rows[1], *r2 = memory.rows[2], *r3 = memory.rows[3];
    for (int32_t i = 0; i < new_width; ++i) {
      // 5 fractional bits in the rows times 13-bit weights give 18; adding 0x20000 rounds before
      // the shift, and the clamp trims cubic overshoot.
      const int32_t value = (r0[i] * w[0] + r1[i] * w[1] + r2[i] * w[2] + r3[i] * w[3] + 0x20000) >> 18;
      out[Size(j) * new_width + i] = uint8_t(std::clamp(value, 0, 255));
    }
  }
  HUnlock(map);
  return scaled;
}
