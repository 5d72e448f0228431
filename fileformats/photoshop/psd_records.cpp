// Photoshop records in machine order, blend keys and PackBits rows.
#include "fileformats/photoshop/psd_records.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// Turns big-endian Photoshop records into machine-order structs, maps path points to 16.16 frisket
// pixels and blend keys to composite methods, and decodes PackBits rows. Each swap reads fixed
// byte offsets with psd_u16/psd_u32; the header skips bytes 6 to 11 between version and channels.
void swap_psd_header(const uint8_t bytes[psd_header_bytes], psd_header* header) {
  header->signature = psd_u32(bytes);
  header->version = psd_u16(bytes + 4);
  header->channels = psd_u16(bytes + 12);
  header->height = psd_u32(bytes + 14);
  header->width = psd_u32(bytes + 18);
  header->depth = psd_u16(bytes + 22);
  header->mode = psd_u16(bytes + 24);
}

void swap_resolution_info(const uint8_t bytes[psd_resolution_bytes], psd_resolution_info* info) {
  info->horizontal = Fixed(psd_u32(bytes));
  info->horizontal_unit = int16_t(psd_u16(bytes + 4));
  info->width_unit = int16_t(psd_u16(bytes + 6));
  info->vertical = Fixed(psd_u32(bytes + 8));
  info->vertical_unit = int16_t(psd_u16(bytes + 12));
  info->height_unit = int16_t(psd_u16(bytes + 14));
}

void swap_path_point(const uint8_t bytes[8], psd_path_point* point) {
  point->vertical = int32_t(psd_u32(bytes));
  point->horizontal = int32_t(psd_u32(bytes + 4));
}

void swap_path_record(const uint8_t bytes[psd_path_record_bytes], psd_path_record* record) {
  record->selector = psd_u16(bytes);
  record->knot_count = psd_u16(bytes + 2);
  // Points begin at offset 2, the same bytes knot_count is read from: a length record uses
  // knot_count, a knot record the three 8-byte points.
  for (int32_t i = 0; i < 3; ++i) swap_path_point(bytes + 2 + 8 * i, &record->points[i]);
}

frisket_point path_point_to_cpt(const psd_path_point& point, int32_t height, int32_t width) {
  constexpr double fraction = 1.0 / 16'777'216.0;
  // A point far off the image is held within 16,383 pixels of its corner, so that the
  // differences of two points stay within 16.16 pixels for the frisket geometry.
  constexpr double farthest = 16'383.0 * 65'536.0;
  // Rounds to the nearest 1/65,536 pixel, then clamps; for example, 10.5 pixels gives 688,128.5,
  // which truncates to 688,128, exactly 10.5 in 16.16.
  auto pixels = [&](double value) { return Fixed(std::clamp(std::trunc(value * 65'536.0 + 0.5), -farthest, farthest)); };
  // The 8.24 fraction scales by the image side: a horizontal of 0x00800000 is 0.5, so a width of
  // 200 gives 100 pixels.
  return {pixels(point.horizontal * fraction * width), pixels(point.vertical * fraction * height)};
}

int16_t composite_method_of_blend_key(OSType key) {
  struct blend_key {
    OSType key;
    int16_t method;
  };
  static constexpr blend_key keys[] = {
      {four_cc("norm"), 8},  {four_cc("diss"), 9},  {four_cc("mul "), 11}, {four_cc("scrn"), 12},
      {four_cc("over"), 13}, {four_cc("sLit"), 14}, {four_cc("hLit"), 15}, {four_cc("dark"), 17},
      {four_cc("lite"), 18}, {four_cc("diff"), 19}, {four_cc("hue "), 21}, {four_cc("sat "), 22},
      {four_cc("colr"), 23}, {four_cc("lum "), 24},
  };
  // A linear search; a key not in the table falls through to 0.
  for (const blend_key& k : keys)
    if (k.key == key) return k.method;
  return 0;
}

uint32_t sum_row_counts(const uint8_t* counts, int32_t count) {
  uint32_t sum = 0;
  // Each count is two big-endian bytes, added in 32 bits.
  for (int32_t i = 0; i < count; ++i) sum += psd_u16(counts + 2 * i);
  return sum;
}

bool unpack_psd_row(const uint8_t* coded, int32_t size, uint8_t* row, int32_t length) {
  int32_t in = 0, out = 0;
  while (out < length) {
    if (in >= size) return false;
    // A head of 0 to 127 copies head+1 literal bytes, and -1 to -127 repeats the next byte 1-head
    // times (-3 gives 4 copies). -128 is passed over.
    const int8_t head = int8_t(coded[in++]);
    if (head >= 0) {
      const int32_t count = head + 1;
      // Stops with false instead of reading past the coded bytes or writing past the row.
      if (in + count > size || out + count > length) return false;
      std::memcpy(row + out, coded + in, size_t(count));
      in += count;
      out += count;
    } else if (head != -128) {
      const int32_t count = 1 - head;
      if (in >= size || out + count > length) return false;
      std::memset(row + out, coded[in++], size_t(count));
      out += count;
    }
  }
  // Coded bytes left after the row is full are ignored.
  return true;
}
