// make_default_libraries FOLDER: makes the default portfolio, pattern and nozzle libraries in the
// program's folder, under the names that TARNWICK.RSR (in the same folder) gives them: patterns
// from the paper generator's grain in two colours, image hoses of drawn items, and a portfolio
// holding a floater with a frisket and a group.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "floaters/floater_fields.h"
#include "floaters/floater_records.h"
#include "imagestore/image/image_neighbours.h"
#include "imagestore/layers/layer_items.h"
#include "imagestore/pixels/pixel_rows.h"
#include "imagestore/tiles/tile_store.h"
#include "masks/frisket_records.h"
#include "materials/libraries/item_libraries.h"
#include "materials/libraries/library_items.h"
#include "materials/paper.h"
#include "materials/paper_generator.h"
#include "shell/pstrings.h"
#include "toolbox/files.h"
#include "toolbox/memory.h"
#include "toolbox/resources.h"

namespace {

constexpr short program_folder_volume = -2;
// The portfolio's name is item 27 of string list 3; the pattern and nozzle libraries use their own
// item constants from the same list.
constexpr short default_names_list = 3, portfolio_item = 27;

bool fail(const char* what) {
  std::fprintf(stderr, "make_default_libraries: %s\n", what);
  return false;
}

std::vector<unsigned char> pascal(const std::string& text) {
  // A length byte followed by the characters, with no terminator.
  std::vector<unsigned char> p(1, uint8_t(text.size()));
  p.insert(p.end(), text.begin(), text.end());
  return p;
}

// A packed pixel; mask byte 0 covers, 255 leaves what lies below.
constexpr uint32_t rgb(int r, int g, int b, int mask = 0) {
  // The mask goes in the top byte, then red, green and blue.
  return uint32_t(mask) << 24 | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
}

uint32_t mix(uint32_t dark, uint32_t light, int grain) {
  uint32_t out = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const int a = int(dark >> shift & 255), b = int(light >> shift & 255);
    // Each channel moves linearly from dark (grain 0) to light (grain 255). With channels 120 and
    // 236 and grain 128, the result is 120 + 116 * 128 / 255 = 178. The mask byte stays 0, so the
    // pixel covers.
    out |= uint32_t(a + (b - a) * grain / 255) << shift;
  }
  return out;
}

// A floater filled by a function of (x, y).
template <typename Paint>
image_record* painted_floater(int16_t height, int16_t width, Paint paint) {
  // Returns nullptr when the record cannot be made. Otherwise each row is painted and then
  // written, and the floater is given full opacity.
  image_record* floater = new_floater_record(height, width);
  if (floater == nullptr) return nullptr;
  std::vector<uint32_t> row(static_cast<size_t>(width));
  for (int16_t y = 0; y < height; ++y) {
    for (int16_t x = 0; x < width; ++x) row[size_t(x)] = paint(x, y);
    write_pixel_row(&floater->image_grid, y, 0, width, row.data());
  }
  floater->opacity = 65'535;
  return floater;
}

library_container* new_library(short item, OSType kind) {
  Str255 name;
  GetIndString(name, default_names_list, item);
  // nullptr when the name is empty or the file cannot be created; otherwise whatever lib_open
  // returns.
  if (name[0] == 0 || !create_library_file(name, program_folder_volume, kind)) return nullptr;
  return lib_open(name, program_folder_volume);
}

bool store(library_container* lib, cruiser* item, const char* name, const nozzle_grid* grid = nullptr) {
  // The item is released whether or not the write worked, so the caller must not use it
  // afterwards.
  const bool stored = !is_no_record(write_library_floater(lib, item, pascal(name).data(), true, 0, 0, grid));
  release_image_record(item);
  return stored;
}

// --- Patterns: a generated grain repeated to about 120 pixels, in two colours.
struct default_pattern {
  const char* name;
  int16_t surface;
  float spacing, angle;
  uint32_t dark, light;
  int16_t wrap_kind;
};
constexpr default_pattern default_patterns[] = {
    {"Woven Linen", 3, 8.0f, 0.0f, rgb(120, 98, 70), rgb(236, 226, 204), 1},
    {"Brick Wall", 4, 12.0f, 0.785398163f, rgb(128, 44, 30), rgb(214, 140, 104), 2},
    {"Ripple Tiles", 7, 10.0f, 0.3f, rgb(24, 70, 120), rgb(170, 214, 236), 3},
};

bool make_patterns() {
  library_container* lib = new_library(default_pattern_library_item, pattern_kind);
  if (lib == nullptr) return fail("cannot make the pattern library");
  bool made = true;
  for (const default_pattern& p : default_patterns) {
    Handle grain = render_generated_paper(p.spacing, p.angle, p.surface);
    if (grain == nullptr) return fail("the generator ran out of memory");
    paper_layout layout{};
    read_paper_layout(reinterpret_cast<const uint8_t*>(*grain), GetHandleSize(grain), false, &layout);
    // side is the largest multiple of the grain width that fits in 120, but at least one width: a
    // width of 50 gives 100, and 150 gives 150. The same side is used for the height.
    const int16_t side = int16_t(layout.width * std::max(1, 120 / layout.width));
    const uint8_t* bytes = grain_paper_bytes(grain);
    image_record* pattern = painted_floater(side, side, [&](int16_t x, int16_t y) {
      // The grain repeats in both directions through the modulo; each grain byte picks the point
      // between the two colours.
      return mix(p.dark, p.light, bytes[(y % layout.height) * layout.width + x % layout.width]);
    });
    // The grain is freed only after painting, since the lambda reads it.
    DisposeHandle(grain);
    if (pattern == nullptr) return fail("no memory for a pattern");
    pattern->wrap_on = 1;
    pattern->wrap_kind = p.wrap_kind;
    // Kind 1 gets no offset; the other kinds shift by half the side.
    pattern->wrap_offset = int16_t(p.wrap_kind == 1 ? 0 : side / 2);
    // A failed store is remembered but does not stop the other patterns.
    made &= store(lib, &pattern->header, p.name);
  }
  lib_close(lib);
  return made;
}

// --- Image hoses: twelve drawn items of 40 x 40, four across and three down.
constexpr int16_t hose_item_side = 40, hose_across = 4, hose_down = 3;

// A round pebble or a pointed leaf in item i, coloured along the set; outside it, transparent.
uint32_t hose_pixel(int16_t x, int16_t y, bool leaves) {
  // Items are numbered row by row: x 85 and y 50 give item 1 * 4 + 2 = 6.
  const int item = (y / hose_item_side) * hose_across + x / hose_item_side;
  // u and v run from about -1 to 1 across the item, centred at 19.5.
  const double u = (x % hose_item_side - 19.5) / 20.0, v = (y % hose_item_side - 19.5) / 20.0;
  // Items grow with their number, from 0.55 for item 0 to 0.935 for item 11.
  const double size = 0.55 + 0.035 * item;
  bool inside;
  if (leaves) {
    // Each leaf is turned 0.52 radians more than the one before. It is lens-shaped: its half-width
    // 0.45 * size * (1 - (a / size) squared) narrows to points at |a| = size.
    const double turn = item * 0.52, a = u * std::cos(turn) + v * std::sin(turn), b = -u * std::sin(turn) + v * std::cos(turn);
    inside = std::abs(b) < size * 0.45 * (1 - (a / size) * (a / size)) && std::abs(a) < size;
  } else {
    // The pebble is an ellipse squashed vertically by the 1.3 factor.
    inside = u * u + v * v * 1.3 < size * size;
  }
  // Mask 255 leaves what lies below, so everything outside the shape is transparent.
  if (!inside) return rgb(255, 255, 255, 255);
  const int shade = int(40 * (u - v));
  return leaves ? rgb(std::clamp(60 + item * 8 + shade, 0, 255), std::clamp(150 + shade, 0, 255), 40)
                : rgb(std::clamp(150 + item * 6 + shade, 0, 255), std::clamp(130 + item * 4 + shade, 0, 255),
                      std::clamp(110 + shade, 0, 255));
}

bool make_nozzles() {
  library_container* lib = new_library(default_nozzle_library_item, nozzle_kind);
  if (lib == nullptr) return fail("cannot make the nozzle library");
  // Both grids give the 40-pixel item side twice. The pebbles use twelve and the leaves use
  // by_rows.
  const nozzle_grid twelve = {{12, 1, 1}, 1, hose_item_side, hose_item_side, false, true};
  const nozzle_grid by_rows = {{4, 3, 1}, 2, hose_item_side, hose_item_side, false, true};
  bool made = true;
  for (bool leaves : {false, true}) {
    // The hose is 120 pixels tall and 160 wide: three rows and four columns of 40-pixel items.
    image_record* hose = painted_floater(hose_item_side * hose_down, hose_item_side * hose_across,
                                         [&](int16_t x, int16_t y) { return hose_pixel(x, y, leaves); });
    if (hose == nullptr) return fail("no memory for an image hose");
    made &= store(lib, &hose->header, leaves ? "Scattered Leaves" : "River Pebbles", leaves ? &by_rows : &twelve);
  }
  lib_close(lib);
  return made;
}

// --- The portfolio: a sun with a round frisket, and a group of two stones.
frisket_shape* oval_frisket(double cx, double cy, double rx, double ry) {
  constexpr int corners = 24;
  frisket_shape* f = new_frisket_shape();
  if (f == nullptr) return nullptr;
  // Twenty-five points are stored. The i % corners wrap makes the last point repeat the first,
  // which closes the outline.
  f->last_point = corners;
  f->points = NewHandle(Size(sizeof(frisket_point)) * (corners + 1));
  frisket_point* p = frisket_points(f);
  for (int i = 0; i <= corners; ++i) {
    const double t = 2 * 3.141592653589793 * (i % corners) / corners;
    p[i] = {Fixed((cx + rx * std::cos(t)) * 65536), Fixed((cy + ry * std::sin(t)) * 65536)};
  }
  // The shape's bounds are computed only after all its points are set.
  frisket_shape_bounds(f);
  return f;
}

bool make_portfolio() {
  Str255 name;
  GetIndString(name, default_names_list, portfolio_item);
  if (name[0] == 0 || !create_library_file(name, program_folder_volume, portfolio_kind))
    return fail("cannot make the portfolio");
  library_container* lib = lib_open(name, program_folder_volume);
  if (lib == nullptr) return fail("cannot open the portfolio");
  image_record* sun = painted_floater(80, 80, [](int16_t x, int16_t y) {
    // d is 0 at the centre and 1 at radius 40. Colour runs from (255, 230, 60) at the centre
    // towards (255, 110, 10) at the rim; outside, the sun is transparent.
    const double d = std::hypot(x - 39.5, y - 39.5) / 40;
    return d < 1 ? rgb(255, int(230 - 120 * d), int(60 - 50 * d)) : rgb(255, 255, 255, 255);
  });
  if (sun == nullptr) return fail("no memory for the sun");
  // The 80 x 80 bounds match the floater's size.
  sun->header.bounds = {20, 20, 100, 100};
  // The frisket, of radius 36 inside the 40-pixel disc, is added only if it could be made; the
  // mask is switched on either way.
  if (frisket_shape* f = oval_frisket(39.5, 39.5, 36, 36)) ring_insert_after(sun->frisket_ring.prev, &f->links);
  mask_on_of(sun) = 1;
  bool made = store(lib, &sun->header, "Evening Sun");
  cruiser* stones = new_group_cruiser();
  if (stones == nullptr) return fail("no memory for the group");
  for (int i = 0; i < 2; ++i) {
    // Stone 1 is 40 tall by 60 wide, and stone 2 is 50 by 50. The bounds below match these sizes.
    image_record* stone = painted_floater(int16_t(40 + 10 * i), int16_t(60 - 10 * i), [i](int16_t x, int16_t y) {
      // (x + y) % 7 * 4 gives diagonal bands with shades from 0 to 24.
      const int shade = (x + y) % 7 * 4;
      return i ? rgb(96 + shade, 100 + shade, 108 + shade) : rgb(150 + shade, 140 + shade, 120 + shade);
    });
    if (stone == nullptr) return fail("no memory for a stone");
    stone->header.bounds = {int16_t(30 + 25 * i), int16_t(10 + 45 * i), int16_t(70 + 35 * i), int16_t(70 + 35 * i)};
    // The printed length, 7 for "Stone 1", becomes the Pascal length byte.
    stone->header.name[0] = uint8_t(std::snprintf(reinterpret_cast<char*>(stone->header.name + 1), 31, "Stone %d", i + 1));
    // Inserting after prev adds each stone at the end of the group's child ring.
    ring_insert_after(stones->children.prev, &stone->header.links);
  }
  // The group's bounds are computed from its children before it is stored.
  group_bounds(stones);
  copy_pstring32(stones->name, pascal("Stepping Stones").data());
  made &= store(lib, stones, "Stepping Stones");
  lib_close(lib);
  return made;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_default_libraries FOLDER\n");
    return 2;
  }
  init_file_manager(argv[1], argv[1]);
  if (open_resource_file_at(std::string(argv[1]) + "/TARNWICK.RSR", fsRdPerm) == -1) {
    fail("cannot open TARNWICK.RSR");
    return 1;
  }
  // This hook is set before any record is made or freed.
  image_neighbours.free_frisket_ring = free_frisket_ring;
  init_tile_pool();
  // The && chain stops at the first failure, so later libraries are not made.
  const bool made = make_patterns() && make_nozzles() && make_portfolio();
  return made ? 0 : 1;
}
