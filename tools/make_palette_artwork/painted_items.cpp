#include "tools/make_palette_artwork/painted_items.h"

#include <algorithm>
#include <cmath>

#include "imagestore/colour_forms.h"
#include "materials/colour_palette_math.h"

namespace {

constexpr uint32_t outside = 0xFF000000, black = 0x00000000, white = 0x00FFFFFF;

uint32_t pure_hue(uint8_t hue) { return hls_to_rgb(uint32_t(hue) << 24 | 255u << 16 | 128u << 8) & 0x00FFFFFF; }

// A pixel of a shape whose edge crosses it: the mask byte grows as the pixel's coverage falls.
uint32_t covered(uint32_t colour, uint32_t fill, double coverage) {
  if (coverage <= 0.0) return (fill & 0x00FFFFFF) | outside;
  const uint32_t mask = uint32_t(std::lround((1.0 - std::min(coverage, 1.0)) * 255.0));
  return (colour & 0x00FFFFFF) | mask << 24;
}

// How much of a pixel lies within the band between two radii, from its centre's distance.
double band_coverage(double distance, double inner, double outer) {
  return std::clamp(std::min(distance - inner, outer - distance) + 0.5, 0.0, 1.0);
}

// The ring: the band around the circle the ring's marker travels on, each pixel the pure hue
// that a click there picks.
void hue_ring(int16_t w, int16_t h, uint32_t fill, std::vector<uint32_t>* out) {
  const Rect ring = {0, 0, h, w};
  const double ch = w / 2 - 1, cv = h / 2 - 1;
  const double outer = w / 2.0 - 2.0, inner = outer - w / 8.0 - 1.0;
  for (int16_t y = 0; y < h; ++y)
    for (int16_t x = 0; x < w; ++x) {
      const double d = std::hypot(x - ch, y - cv);
      (*out)[size_t(y) * w + x] = covered(pure_hue(hue_ring_hue(ring, {y, x})), fill, band_coverage(d, inner, outer));
    }
}

void hue_bar(int16_t w, int16_t h, uint32_t, std::vector<uint32_t>* out) {
  const Rect bar = {0, 0, h, w};
  for (int16_t y = 0; y < h; ++y)
    for (int16_t x = 0; x < w; ++x) (*out)[size_t(y) * w + x] = pure_hue(hue_bar_hue(bar, {y, x}));
}

// The triangle's spans painted for hue 0; the program paints them again for the chosen hue.
void triangle(int16_t w, int16_t h, uint32_t fill, std::vector<uint32_t>* out) {
  std::fill(out->begin(), out->end(), (fill & 0x00FFFFFF) | outside);
  paint_colour_triangle(out->data(), w, {h, w}, 0);
}

// A ring, black outside and white inside, that shows through the colour in its middle.
void marker(int16_t w, int16_t h, uint32_t fill, std::vector<uint32_t>* out) {
  const double c = (w - 1) / 2.0, outer = w / 2.0, inner = outer - 3.0;
  for (int16_t y = 0; y < h; ++y)
    for (int16_t x = 0; x < w; ++x) {
      const double d = std::hypot(x - c, y - (h - 1) / 2.0);
      const uint32_t colour = d < inner + 1.5 ? white : black;
      (*out)[size_t(y) * w + x] = covered(colour, fill, band_coverage(d, inner, outer));
    }
}

// A wedge pointing up, black with a white edge.
void pointer(int16_t w, int16_t h, uint32_t fill, std::vector<uint32_t>* out) {
  const double c = (w - 1) / 2.0;
  for (int16_t y = 0; y < h; ++y)
    for (int16_t x = 0; x < w; ++x) {
      const double half = c * (y + 0.5) / h, off = std::abs(x - c);
      const double coverage = std::clamp(half - off + 0.5, 0.0, 1.0);
      const uint32_t colour = half - off < 1.0 || y == h - 1 ? white : black;
      (*out)[size_t(y) * w + x] = covered(colour, fill, coverage);
    }
}

// The angle dial: a light face inside a dark rim, with a notch at each quarter turn.
void dial(int16_t w, int16_t h, uint32_t fill, std::vector<uint32_t>* out) {
  const double cx = (w - 1) / 2.0, cy = (h - 1) / 2.0, outer = std::min(w, h) / 2.0 - 0.5;
  constexpr uint32_t face = 0x00F4F4EE, rim = 0x00505048;
  for (int16_t y = 0; y < h; ++y)
    for (int16_t x = 0; x < w; ++x) {
      const double d = std::hypot(x - cx, y - cy);
      const bool notch = (std::abs(x - cx) < 1.0 || std::abs(y - cy) < 1.0) && d > outer - 6.0;
      const uint32_t colour = d > outer - 2.0 || notch ? rim : face;
      (*out)[size_t(y) * w + x] = covered(colour, fill, std::clamp(outer - d + 0.5, 0.0, 1.0));
    }
}

}  // namespace

bool paint_item(const std::string& kind, int16_t width, int16_t height, uint32_t fill, std::vector<uint32_t>* pixels) {
  static const struct {
    const char* name;
    void (*draw)(int16_t, int16_t, uint32_t, std::vector<uint32_t>*);
  } drawings[] = {{"hue ring", hue_ring}, {"hue bar", hue_bar}, {"triangle", triangle},
                  {"marker", marker},     {"pointer", pointer}, {"dial", dial}};
  for (const auto& drawing : drawings) {
    if (kind != drawing.name) continue;
    pixels->assign(size_t(width) * height, 0);
    drawing.draw(width, height, fill, pixels);
    return true;
  }
  return false;
}
