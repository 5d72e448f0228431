/*
 * Reads the colour under a dab through one of two pixel readers and one of two channel domains.
 * Each public sampler picks a reader (the image's wrapped pixels or the composite of visible
 * layers) and a domain (plain bytes or densities) and hands both to sample. sample reads one or
 * five pixels, averages red, green and blue in the chosen domain and converts the means back to
 * bytes. The result is packed as 0x00RRGGBB, with the top byte always zero.
 */
#include "brush/colour_samplers.h"

#include "brush/stroke_state.h"
#include "imagestore/compositing/layer_compositing.h"
#include "imagestore/density_tables.h"
#include "imagestore/image/image_record.h"
#include "imagestore/view/view_services.h"

namespace {

using pixel_reader = uint32_t (*)(image_record* image, int16_t x, int16_t y);

// A channel value in the averaging domain and back: plain bytes, or densities.
struct channel_domain {
  int32_t (*in)(uint32_t byte);
  uint32_t (*out)(int32_t value);
};
constexpr channel_domain byte_domain = {[](uint32_t b) { return int32_t(b); },
                                        [](int32_t v) { return uint32_t(v); }};
constexpr channel_domain density_domain = {
    [](uint32_t b) { return int32_t(density_tables.density[b]); },
    [](int32_t v) {
      // The mean of several densities can lie outside the inverse table, so the index is clamped
      // to 0..inverse_count - 1 before the lookup.
      const int32_t last = density_tables.inverse_count - 1;
      return uint32_t(density_tables.inverse[v < 0 ? 0 : v > last ? last : v]);
    }};

bool inside_paint_area(const image_record* image, uint32_t pixel) {
  const uint32_t mask = pixel >> 24;
  // The pixel's top byte is the mask. frisket_bytes[1] chooses whether 255 or 0 marks a pixel as
  // outside the paint area.
  return image->frisket_bytes[1] ? mask != 255 : mask != 0;
}

uint32_t sample(image_record* image, int16_t h, int16_t v, Fixed size, pixel_reader read,
                const channel_domain& domain) {
  // Sizes below 1.5 pixels (0x18000 in 16.16) read the centre alone. Otherwise d is half the size,
  // rounded: size 5.0 gives (0x28000 + 0x8000) >> 16 = 3, and size 1.5 gives 1.
  if (size < 0x18000) return read(image, h, v);
  const int16_t d = int16_t((size / 2 + 0x8000) >> 16);
  // The four outer pixels first, the centre last.
  const uint32_t pixels[5] = {read(image, int16_t(h - d), v), read(image, int16_t(h + d), v),
                              read(image, h, int16_t(v - d)), read(image, h, int16_t(v + d)), read(image, h, v)};
  const bool masked = image == stroke_state.paint_image && image->frisket_bytes[0];
  int32_t sums[3] = {0, 0, 0};
  int32_t count = 0;
  for (int k = 0; k < 5; ++k) {
    // The centre is counted when no outer pixel was, so count is never zero at the division below.
    const bool counts = !masked || inside_paint_area(image, pixels[k]) || (k == 4 && count == 0);
    if (!counts) continue;
    // Channel c = 0, 1, 2 takes bits 16-23, 8-15 and 0-7 (red, green, blue); the mask byte is
    // never summed.
    for (int c = 0; c < 3; ++c) sums[c] += domain.in((pixels[k] >> (16 - 8 * c)) & 0xFF);
    ++count;
  }
  uint32_t result = 0;
  for (int c = 0; c < 3; ++c) {
    // Rounded to nearest: one pixel alone gives its own value (never 256 from 255).
    const int32_t mean = masked ? (sums[c] + count / 2) / count : (sums[c] + 3) / 5;
    result |= (domain.out(mean) & 0xFF) << (16 - 8 * c);
  }
  return result;
}

}  // namespace

uint32_t sample_image_color(image_record* image, int16_t h, int16_t v, Fixed size) {
  return sample(image, h, v, size, get_pixel_wrapped, byte_domain);
}

uint32_t sample_clone_colour(image_record* image, int16_t h, int16_t v, Fixed size) {
  return sample(image, h, v, size, composite_pixel_at, byte_domain);
}

uint32_t sample_bleed_color(image_record* image, int16_t h, int16_t v, Fixed size) {
  return sample(image, h, v, size, get_pixel_wrapped, density_domain);
}
