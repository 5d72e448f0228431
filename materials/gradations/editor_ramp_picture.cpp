/*
 * Paints the gradient editor's preview into a pixel buffer of width x height. The whole buffer is
 * filled with the backdrop first. The editor band is then painted column by column with the stops'
 * colour at that position. Each stop then gets a five-pixel tick above the band and a pointer
 * stamped over the band's lower edge. A box above the band is drawn for each midpoint between
 * neighbouring stops. Markers are 7x7 character masks decoded by stamp, and put drops every pixel
 * outside the buffer, so markers near the edges are clipped rather than written out of range.
 */
#include "materials/gradations/editor_ramp_picture.h"

#include <algorithm>

#include "materials/gradations/grad_stops.h"
#include "materials/gradations/stop_editing.h"
#include "toolbox/fixmath.h"

namespace {

constexpr uint32_t backdrop = 0xB0B0B0, selected_fill = 0x606060, white = 0xFFFFFF, black = 0, light = 0xD2D2D2,
                   shade = 0x434343;
// One character a pixel of a marker, centred on its x: 'w' white, 'l' light, 'f' fill, 's' shade,
// 'k' black, ' ' left as it is.
constexpr const char* stop_pointer[] = {
    "   w   ", "  wlk  ", " wlfsk ", "wlfffsk", "wfffffk", "wfffffk", "kkkkkkk",
};
constexpr const char* midpoint_box[] = {
    "wwwwwww", "wfffffk", "wfffffk", "wfffffk", "wfffffk", "wfffffk", "wkkkkkk",
};

struct canvas {
  uint32_t* pixels;
  int16_t width, height;
  void put(int32_t x, int32_t y, uint32_t color) const {
    // Points outside the buffer are dropped silently.
    if (x >= 0 && x < width && y >= 0 && y < height) pixels[y * width + x] = color;
  }
};

// The mask's columns cover x - 3 to x + 3, so the marker is centred on x. Its rows run down from
// top. A space skips the put, so whatever lies below shows through.
void stamp(const canvas& c, const char* const (&shape)[7], int32_t x, int32_t top, uint32_t fill) {
  for (int32_t row = 0; row < 7; ++row)
    for (int32_t col = 0; col < 7; ++col) {
      uint32_t color;
      switch (shape[row][col]) {
        case 'w': color = white; break;
        case 'l': color = light; break;
        case 'f': color = fill; break;
        case 's': color = shade; break;
        case 'k': color = black; break;
        default: continue;
      }
      c.put(x - 3 + col, top + row, color);
    }
}

}  // namespace

void render_editor_ramp(uint32_t* pixels, int16_t width, int16_t height) {
  const canvas c{pixels, width, height};
  std::fill(pixels, pixels + width * height, backdrop);
  for (int32_t x = editor_band.left; x < editor_band.right; ++x) {
    // Each column's fraction along the band comes from FixRatio. If editor_band_steps were 200,
    // column left + 50 would give 0x4000, a quarter of the way.
    const uint32_t color = stops_color_at_plain(FixRatio(int16_t(x - editor_band.left), editor_band_steps));
    for (int32_t y = editor_band.top; y < editor_band.bottom; ++y) c.put(x, y, color);
  }
  for (int16_t k = 0; k < grad_stop_list.count; ++k) {
    const int16_t x = stop_x(k);
    // From top - 10 to top - 6 inclusive: a tick five pixels long, standing clear above the band.
    for (int32_t y = editor_band.top - 10; y <= editor_band.top - 6; ++y) c.put(x, y, black);
    const bool selected = grad_stop_list.stops[k].flags & stop_selected;
    // The pointer's top row is at bottom - 4, so its upper four rows overlap the band's lowest
    // rows.
    stamp(c, stop_pointer, x, editor_band.bottom - 4, selected ? selected_fill : backdrop);
  }
  // There is one midpoint between each neighbouring pair of stops, so a list of zero or one stops
  // draws no box.
  for (int16_t k = 0; k + 1 < grad_stop_list.count; ++k) {
    const bool selected = grad_stop_list.midpoints[k].flags & stop_selected;
    stamp(c, midpoint_box, midpoint_x(k), editor_band.top - 14, selected ? selected_fill : backdrop);
  }
}
