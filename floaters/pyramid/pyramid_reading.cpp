// Reading a document from a pyramid at a chosen resolution, blended between two levels.
#include <cmath>
#include <vector>

#include "floaters/floater_neighbours.h"
#include "floaters/pyramid/pyramid_record.h"
#include "imagestore/pixels/pixel_rows.h"
#include "imagestore/sampling/bilinear.h"
#include "toolbox/memory.h"

namespace {

constexpr int16_t message_reading = 466;
constexpr Fixed half = 0x8000;
// The same 32,767 the dialog uses as pyramid_largest_read_side.
constexpr double largest_side = 32'767.0;

// The ratio of the file's resolution to the requested one (both pixels per inch).
double resolution_ratio(const pyramid_record* pyramid, double pixels_per_inch) {
  // Example: a 300 ppi file read at 150 ppi gives 2.0, so each read pixel spans two level-0
  // pixels.
  return (pyramid->header.pyramid_resolution / 65536.0) / pixels_per_inch;
}

// The 16.16 size factor that turns level-0 sides into the read document's.
int64_t size_factor(double ratio) { return int64_t(65536.0 / ratio + 0.5); }

// A rounded 16.16 product. A side of 1000 with factor 32768 (0.5) gives (32,768,000 + 32,768) >>
// 16 = 500.
int32_t read_side(int16_t level_zero_side, int64_t factor) { return int32_t((level_zero_side * factor + 32768) >> 16); }

// Channels of 8 bits and 4 below (0..4080) rounded back to bytes: 4080 gives 255 again.
uint32_t pack_channels(const uint32_t c[4]) {
  // Adds half of 16 before shifting by 4, rounding to nearest: 4080 + 8 = 4088, and >> 4 gives
  // 255.
  const auto byte = [](uint32_t v) { return (v + 8) >> 4; };
  return byte(c[3]) << 24 | byte(c[0]) << 16 | byte(c[1]) << 8 | byte(c[2]);
}

}  // namespace

uint32_t sample_pyramid(pyramid_record* pyramid, Fixed x, Fixed y, Fixed level) {
  // l is the whole level and t the 16.16 fraction toward l + 1. Example: 0x14000 (1.25) gives l 1
  // and t 0x4000.
  int32_t l = level >> 16;
  Fixed t = level - Fixed(uint32_t(l) << 16);
  // At or past the last level there is nothing coarser to blend with, so the last level is used
  // alone. Below 0, level 0 is used.
  if (l >= pyramid->level_count - 1) {
    l = pyramid->level_count - 1;
    t = 0;
  }
  if (l < 0) {
    l = 0;
    t = 0;
  }
  image_record* fine = pyramid_level_record(pyramid, int16_t(l));
  if (fine == nullptr) return 0;
  // Level-0 coordinates halve per level, and half a pixel is added before sampling.
  const Fixed xl = x >> l, yl = y >> l;
  if (t == 0) return sample_bilinear_argb(fine, xl + half, yl + half);
  image_record* coarse = pyramid_level_record(pyramid, int16_t(l + 1));
  if (coarse == nullptr) return 0;
  uint16_t a[4], b[4];
  sample_bilinear_argb16(fine, xl + half, yl + half, a);
  // The coarser level is half as large again, so its coordinates are halved once more.
  sample_bilinear_argb16(coarse, (xl >> 1) + half, (yl >> 1) + half, b);
  uint32_t blended[4];
  // a + (b - a) x t, rounded. The difference is signed, so darker coarse values blend downward.
  // With t 0x4000, the result lies a quarter of the way from a to b.
  for (int i = 0; i < 4; ++i) blended[i] = uint32_t(a[i] + ((int64_t(b[i] - a[i]) * t + 32768) >> 16));
  return pack_channels(blended);
}

void pyramid_read_size(const pyramid_record* pyramid, double pixels_per_inch, double* height, double* width) {
  const int64_t factor = size_factor(resolution_ratio(pyramid, pixels_per_inch));
  *height = read_side(pyramid->header.levels[0].height, factor);
  *width = read_side(pyramid->header.levels[0].width, factor);
}

image_record* read_pyramid_image(pyramid_record* pyramid, Fixed resolution, int16_t unit, Fixed level_offset) {
  // A zero file resolution would divide by zero in resolution_ratio.
  if (pyramid == nullptr || resolution <= 0 || pyramid->header.pyramid_resolution == 0) return nullptr;
  const double ratio = resolution_ratio(pyramid, resolution / 65536.0);
  const int64_t factor = size_factor(ratio);
  // The 16.16 distance in level-0 pixels between neighbouring read pixels, the inverse of factor.
  const int64_t step = int64_t(ratio * 65536.0 + 0.5);
  // log2 of the ratio plus the offset. Reading at half the file's resolution gives ratio 2 and
  // level 65536 (1.0); with offset -32768 that becomes 0.5.
  const int64_t level = level_offset + int64_t(std::log(ratio) / std::log(2.0) * 65536.0 + 0.5);
  const int32_t height = read_side(pyramid->header.levels[0].height, factor);
  const int32_t width = read_side(pyramid->header.levels[0].width, factor);
  if (height < 1 || width < 1 || height > largest_side || width > largest_side || step > INT32_MAX ||
      level < INT32_MIN || level > INT32_MAX)
    return nullptr;
  auto* row = reinterpret_cast<uint32_t*>(NewPtr(Size(width) * 4));
  if (row == nullptr) return nullptr;
  image_record* document = new_image(int16_t(height), int16_t(width), &pyramid->file_spec);
  if (document == nullptr) {
    DisposePtr(reinterpret_cast<Ptr>(row));
    return nullptr;
  }
  document->resolution = float(resolution / 65536.0);
  document->resolution_unit = unit;
  begin_progress_now(message_reading);
  for (int32_t i = 0; i < height; ++i) {
    // Kept in 64 bits. Points beyond INT32_MAX read as 0 rather than wrapping in the Fixed cast.
    const int64_t y = i * step;
    for (int32_t j = 0; j < width; ++j)
      row[j] = y > INT32_MAX || j * step > INT32_MAX ? 0 : sample_pyramid(pyramid, Fixed(j * step), Fixed(y), Fixed(level));
    write_pixel_row(&document->image_grid, int16_t(i), 0, int16_t(width), row);
    update_progress_now(Fixed((int64_t(i + 1) << 16) / height));
  }
  end_progress_now();
  DisposePtr(reinterpret_cast<Ptr>(row));
  return document;
}
