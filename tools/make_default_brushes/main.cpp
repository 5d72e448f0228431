// make_default_brushes FOLDER: makes the default brush library in the program's folder, under the
// name that TARNWICK.RSR (in the same folder) gives it. Every variant is built and packed by the
// brush engine itself; each brush's picture is a stroke laid down with its first variant's dabs.
// The first brush, which the program starts with, is a round pen of radius 3 that covers.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <span>
#include <string>

#include "brush/brush_methods.h"
#include "brush/brush_settings.h"
#include "brush/captured_dab.h"
#include "brush/dab_profiles.h"
#include "brush/dab_records.h"
#include "brush/dab_tables.h"
#include "brush/loaded_brush_records.h"
#include "brush/packed_brushes.h"
#include "brush/point_pattern.h"
#include "brush/variant_records.h"
#include "fileformats/resource_byte_order.h"
#include "imagestore/tiles/tile_store.h"
#include "shell/messages.h"
#include "shell/pixel_maps.h"
#include "shell/pstrings.h"
#include "toolbox/files.h"
#include "toolbox/memory.h"
#include "toolbox/resources.h"

namespace {

// Fixed is 16.16 fixed point, so one is 1.0.
constexpr Fixed one = 0x10000;
constexpr double radians_per_degree = 3.14159265358979 / 180.0;

// Rounds to the nearest step: fixed(1.1) is lround(72089.6), so 72090.
Fixed fixed(double v) { return Fixed(std::lround(v * one)); }

// One variant: its method, dab and stroke.
struct default_variant {
  const char* name;
  int16_t method;
  int16_t profile;
  uint16_t dab_kind;  // 0: a dab computed from its profile
  double min_size, max_size;
  // The tables below fill these members by position, so their order is the order of the table
  // columns. "Soft Pencil" sets squeeze 1.0, angle 0, range 0, one bristle, no flags, not
  // deferred, size from pressure, spacing 0.2 and opacity 0.6, and keeps grain 1.0 and a 15-degree
  // step.
  double squeeze = 1.0;
  double angle_degrees = 0;
  double angle_range_degrees = 0;  // with angle_step_degrees, the table's angles
  int16_t bristles = 1;
  uint16_t stroke_flags = 0;
  int16_t deferred = 0;
  int16_t size_source = source_none;
  double spacing = 0.25;
  double opacity = 1.0;
  double grain = 1.0;
  // As the last member, this is set only by a row that lists every column, as "Turning Pen" does
  // with 30.
  double angle_step_degrees = 15;
};

struct default_brush {
  const char* name;
  std::span<const default_variant> variants;
};

// In each table, the first variant is marked current and its dabs draw the brush's picture.
constexpr default_variant pencils[] = {
    {"Sharp Pencil", 7, profile_hard, 0, 1.2, 1.2},
    {"Soft Pencil", 6, profile_dome, 0, 1.5, 2.5, 1.0, 0, 0, 1, 0, 0, source_pressure, 0.2, 0.6},
    {"Single Pixel", 1, profile_hard, dab_one_pixel, 1.0, 1.0},
};
constexpr default_variant pens[] = {
    {"Round Pen", 2, profile_smooth, 0, 3.0, 3.0},
    {"Fine Felt Pen", 3, profile_smooth, 0, 2.0, 2.0, 1.0, 0, 0, 1, 0, 0, source_none, 0.25, 0.3},
    {"Broad Felt Pen", 10, profile_linear, 0, 5.0, 5.0, 1.0, 0, 0, 1, 0, 0, source_none, 0.25, 0.4},
    {"Chisel Marker", 21, profile_hard, 0, 4.0, 6.0, 0.35, 45, 0, 1, 0, 0, source_pressure, 0.2, 0.5},
};
constexpr default_variant chalk[] = {
    {"Soft Chalk", 5, profile_soft_edge, 0, 4.0, 8.0, 1.0, 0, 0, 1, 0, 0, source_pressure, 0.25, 0.8, 0.6},
    {"Square Chalk", 8, profile_hard, 0, 5.0, 5.0, 0.6, 30, 0, 1, 0, 0, source_none, 0.25, 1.0, 0.5},
    {"Chalk Dust", 9, profile_squared, 0, 3.0, 6.0, 1.0, 0, 0, 1, 0, 0, source_random, 0.3, 0.5, 0.5},
    {"Soft Charcoal", 4, profile_dome, 0, 5.0, 9.0, 1.0, 0, 0, 1, 0, 0, source_pressure, 0.25, 0.9, 0.7},
};
constexpr default_variant oils[] = {
    {"Bristle Oil", 2, profile_smooth, 0, 1.5, 1.5, 1.0, 0, 0, 8, stroke_multi_point, 0, source_none, 0.3},
    {"Flat Oil", 1, profile_hard, 0, 6.0, 6.0, 0.3, 90, 0, 1, 0, 0, source_none, 0.15},
    {"Thick Oil", 2, profile_dome, 0, 6.0, 10.0, 1.0, 0, 0, 1, 0, 1, source_pressure, 0.2},
};
constexpr default_variant airbrushes[] = {
    {"Soft Spray", 2, profile_soft_edge, 0, 8.0, 14.0, 1.0, 0, 0, 1, 0, 0, source_pressure, 0.15, 0.15},
    {"Speckle Spray", 3, profile_hard, dab_point_pattern, 6.0, 10.0, 1.0, 0, 0, 1, 0, 0, source_none, 0.5, 0.5},
};
constexpr default_variant watercolour[] = {
    {"Wash", 22, profile_smooth, 0, 8.0, 12.0, 1.0, 0, 0, 1, 0, 0, source_pressure, 0.25, 0.5},
    {"Layered Wash", 24, profile_dome, 0, 6.0, 9.0, 1.0, 0, 0, 1, 0, 0, source_none, 0.25, 0.4},
    {"Wet Eraser", 23, profile_smooth, 0, 6.0, 6.0},
};
constexpr default_variant blenders[] = {
    {"Smudge", 17, profile_smooth, 0, 6.0, 6.0, 1.0, 0, 0, 1, 0, 0, source_none, 0.2, 0.6},
    {"Grainy Smudge", 25, profile_dome, 0, 6.0, 6.0, 1.0, 0, 0, 1, 0, 0, source_none, 0.2, 0.6, 0.6},
    {"Sharp Smear", 26, profile_hard, 0, 5.0, 5.0},
    {"Grainy Sharp Smear", 27, profile_hard, 0, 5.0, 5.0, 1.0, 0, 0, 1, 0, 0, source_none, 0.25, 1.0, 0.6},
};
constexpr default_variant cloners[] = {
    {"Straight Cloner", 13, profile_hard, 0, 5.0, 5.0},
    {"Soft Cloner", 11, profile_soft_edge, 0, 8.0, 8.0},
    {"Grainy Cloner", 14, profile_linear, 0, 5.0, 5.0, 1.0, 0, 0, 1, 0, 0, source_none, 0.25, 1.0, 0.5},
    {"Chalk Cloner", 12, profile_dome, 0, 5.0, 7.0, 1.0, 0, 0, 1, 0, 0, source_pressure, 0.25, 1.0, 0.6},
    {"Scattered Cloner", 18, profile_smooth, 0, 4.0, 4.0},
};
constexpr default_variant erasers[] = {
    {"Eraser", 15, profile_smooth, 0, 6.0, 6.0},
    {"Fine Eraser", 15, profile_hard, 0, 2.0, 2.0},
    {"Bleach", 19, profile_soft_edge, 0, 8.0, 8.0, 1.0, 0, 0, 1, 0, 0, source_none, 0.25, 0.2},
    {"Darkener", 20, profile_soft_edge, 0, 8.0, 8.0, 1.0, 0, 0, 1, 0, 0, source_none, 0.25, 0.2},
};
constexpr default_variant friskets[] = {
    {"Flat Frisket", 29, profile_hard, 0, 5.0, 5.0},
    {"Soft Frisket", 28, profile_soft_edge, 0, 8.0, 8.0},
    {"Grainy Frisket", 30, profile_linear, 0, 6.0, 6.0, 1.0, 0, 0, 1, 0, 0, source_none, 0.25, 1.0, 0.5},
    {"Hard Grain Frisket", 31, profile_hard, 0, 6.0, 6.0, 1.0, 0, 0, 1, 0, 0, source_none, 0.25, 1.0, 0.5},
    {"Soft Grain Frisket", 32, profile_dome, 0, 6.0, 6.0, 1.0, 0, 0, 1, 0, 0, source_none, 0.25, 1.0, 0.5},
    {"Building Frisket", 33, profile_smooth, 0, 5.0, 5.0, 1.0, 0, 0, 1, 0, 0, source_none, 0.25, 0.3},
};
constexpr default_variant ramps[] = {
    {"Mask Ramp", 16, profile_smooth, 0, 8.0, 8.0},
    {"Grain Ramp", 34, profile_dome, 0, 8.0, 8.0, 1.0, 0, 0, 1, 0, 0, source_none, 0.25, 1.0, 0.6},
};
constexpr default_variant calligraphy[] = {
    {"Turning Pen", 1, profile_hard, 0, 2.0, 6.0, 0.25, 0, 90, 1, 0, 0, source_direction, 0.2, 1.0, 1.0, 30},
    {"Sponge", 4, profile_hard, dab_captured, 6.0, 10.0, 1.0, 0, 0, 1, 0, 0, source_pressure, 0.4, 0.8, 0.7},
};
constexpr default_variant hoses[] = {
    {"Leaf Hose", 1, profile_hard, dab_image_hose, 20.0, 20.0, 1.0, 0, 0, 1, 0, 0, source_none, 1.5},
};

// The order here sets the ids. Pictures are numbered 1 to 13 in this order, and variant ids run on
// across brushes: "Round Pen" gets 1 and "Sharp Pencil" gets 5.
constexpr default_brush default_brushes[] = {
    {"Pens", pens},             {"Pencils", pencils},     {"Chalk and Charcoal", chalk},
    {"Oils", oils},             {"Airbrushes", airbrushes}, {"Watercolour", watercolour},
    {"Blenders", blenders},     {"Cloners", cloners},     {"Erasers", erasers},
    {"Friskets", friskets},     {"Ramps", ramps},         {"Pens and Sponges", calligraphy},
    {"Image Hose", hoses},
};

// The library's file name is item 2 of string list 3. Brush pictures are 64 rows by 65 columns.
constexpr short file_names_list = 3, default_brush_library_item = 2;
constexpr int16_t picture_rows = 64, picture_columns = 65;

bool fail(const char* what) {
  std::fprintf(stderr, "make_default_brushes: %s\n", what);
  return false;
}

void pascal_name(const char* text, Str255 name) {
  // Names are cut to at most 63 characters.
  name[0] = uint8_t(std::min<size_t>(std::strlen(text), 63));
  std::memcpy(name + 1, text, name[0]);
}

// A rough round sponge: coverage that falls off from the middle, broken by holes.
void make_sponge_dab() {
  constexpr int16_t side = 24;
  Handle coverage = NewHandle(side * side);
  auto* c = reinterpret_cast<uint8_t*>(*coverage);
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      // The 0.5 offset measures from pixel centres, so the dab is symmetric; r reaches 1 at the
      // rim. For x = 0, dx is -11.5.
      const double dx = x - side / 2.0 + 0.5, dy = y - side / 2.0 + 0.5, r = std::sqrt(dx * dx + dy * dy) / (side / 2.0);
      // About three residues in eleven become holes; (0, 0) gives 0, so it is a hole.
      const bool hole = ((x * 7 + y * 13) % 11) < 3;
      // Coverage falls as 1 - r squared. The centre pixel (12, 12) has r of about 0.059 and is not
      // a hole (240 % 11 is 9), so it gets about 254.
      c[y * side + x] = r >= 1.0 || hole ? 0 : uint8_t(255 * (1.0 - r * r));
    }
  // Whatever captured dab was loaded before is freed before this one is installed.
  free_captured_dab();
  captured_dab = {coverage, side, side};
}

// The variant's records as the engine loads them, and its table built.
bool build_variant(const default_variant& v) {
  // Fields not set below keep whatever current_pen holds when this is called.
  pen_record pen = current_pen;
  pen.dab_flags = v.dab_kind;
  pen.min_size = fixed(v.min_size);
  pen.max_size = fixed(v.max_size);
  pen.size_step = fixed(1.1);
  pen.squeeze = fixed(v.squeeze);
  // Degrees become radians before Fixed: 45 degrees gives 0.785398, so 51472.
  pen.angle = fixed(v.angle_degrees * radians_per_degree);
  pen.angle_range = fixed(v.angle_range_degrees * radians_per_degree);
  pen.angle_step = fixed(v.angle_step_degrees * radians_per_degree);
  pen.profile = v.profile;
  pen_method_record method{};
  method.version = 3;
  method.method = v.method;
  method.stroke_flags = v.stroke_flags;
  method.grain = fixed(v.grain);
  method.opacity = fixed(v.opacity);
  method.spacing = fixed(v.spacing);
  method.min_spacing = one / 2;
  method.bristle_count = v.bristles;
  method.bristle_spread = fixed(4.0);
  method.bristle_width = one;
  method.deferred_stroke = v.deferred;
  method.size_source = v.size_source;
  method.jitter_source = method.grain_source = method.opacity_source = source_none;
  // Only a variant with an angle range turns with the stroke direction; "Turning Pen" has 90
  // degrees.
  method.angle_source = v.angle_range_degrees > 0 ? source_direction : source_none;
  method.wet_exponent = one;
  method.wet_passes = 1;
  method.fade_distance = fixed(200);
  // The records are loaded first. The sponge dab is installed after loading and before the table
  // is built, so the table is made from it.
  load_variant_records(pen, method, {0, 0, 0});
  if (v.dab_kind & dab_captured) make_sponge_dab();
  refresh_brush_globals();
  build_dab_table(current_pen);
  // Success is judged only by whether a dab table now exists.
  return current_pen.dab_table != nullptr;
}

// Lays one dab's coverage into the pixels: paint of that grey darkens the paper under it.
void lay_dab(const dab_record* dab, int cx, int cy, uint32_t* pixels) {
  // A dab is stored as rows of runs. Each row gives its run count and its first run's offset, and
  // runs vary in size, so each next run is found by adding run->size.
  const dab_row_entry* rows = dab_rows(dab);
  for (int k = 0; k < dab->height; ++k) {
    // The dab's origin row and column land on (cx, cy).
    const int y = cy - dab->origin_row + k;
    uint32_t offset = rows[k].run_offset;
    for (int j = 0; j < rows[k].run_count; ++j) {
      const dab_run* run = dab_run_at(dab, offset);
      offset += uint32_t(run->size);
      const uint8_t* coverage = dab_run_coverage(run);
      for (int i = 0; i < run->length; ++i) {
        const int x = cx - dab->origin_column + run->start_column + i;
        // Parts of the dab outside the picture are skipped.
        if (x < 0 || y < 0 || x >= picture_columns || y >= picture_rows) continue;
        uint32_t& p = pixels[y * picture_columns + x];
        // Full coverage halves the grey: keep is 255 - 127 = 128, so white 255 becomes 255 * 128 /
        // 255 = 128. Only the low byte is read, and the result is copied into all three channels.
        const uint32_t keep = 255 - coverage[i] / 2;
        const uint32_t grey = ((p & 0xFF) * keep) / 255;
        p = grey | grey << 8 | grey << 16;
      }
    }
  }
}

// The brush's picture: an S-shaped stroke of the built table's dabs on white, the size growing
// along the stroke through the table's sizes.
Handle stroke_picture() {
  uint32_t pixels[picture_rows * picture_columns];
  // White, with the top byte zero.
  std::fill(std::begin(pixels), std::end(pixels), 0x00FFFFFFu);
  const pen_record& pen = current_pen;
  constexpr int steps = 90;
  for (int t = 0; t < steps; ++t) {
    // u runs from 0 to 1 inclusive. x spans 8 to 57, and y makes one full sine period of amplitude
    // 16 around row 32, which draws the S.
    const double u = double(t) / (steps - 1);
    const int x = int(8 + u * (picture_columns - 16));
    const int y = int(picture_rows / 2 + 16 * std::sin(u * 2 * 3.14159265358979));
    // At u = 1 the index would equal size_steps, so it is clamped to the last. With five sizes, t
    // = 45 gives u of about 0.506 and index 2.
    const int size_index = std::min(int(u * pen.size_steps), pen.size_steps - 1);
    const int angle_index = std::min(int(u * pen.angle_steps), pen.angle_steps - 1);
    // The table is angle-major. Only the set's first mask is drawn.
    const dab_set_record* set = pen.dab_table[angle_index * pen.size_steps + size_index];
    lay_dab(reinterpret_cast<const dab_record*>(*set->masks[0]), x, y, pixels);
  }
  return reinterpret_cast<Handle>(picture_of_pixels(pixels, picture_rows, picture_columns));
}

// ResError is checked after the add and again after the write, so either failure returns false.
bool add(Handle data, ResType type, int16_t id, ConstStr255Param name) {
  AddResource(data, type, id, name);
  if (ResError() != noErr) return false;
  WriteResource(data);
  return ResError() == noErr;
}

bool write_brush(const default_brush& brush, int16_t picture_id, int16_t* next_variant_id) {
  Str255 brush_name;
  pascal_name(brush.name, brush_name);
  bool first = true;
  for (const default_variant& v : brush.variants) {
    if (!build_variant(v)) return fail("a variant's table could not be built");
    Str255 variant_name;
    pascal_name(v.name, variant_name);
    // The variant, its packed brush and any captured dab all share this id, and all carry the
    // brush's name.
    const int16_t id = (*next_variant_id)++;
    variant_record record = current_variant_record(variant_name);
    // Only the first variant of each brush is flagged current.
    record.flags = first ? variant_is_current : 0;
    Handle variant = NewHandle(variant_record_size);
    write_variant_record(record, reinterpret_cast<uint8_t*>(*variant));
    if (!add(variant, variant_type, id, brush_name)) return fail("cannot add a variant");
    bool reused = false;
    Handle packed = pack_pen(variant_name, &reused);
    if (packed == nullptr || !add(packed, packed_brush_type, id, brush_name)) return fail("cannot add a packed brush");
    if (v.dab_kind & dab_captured) {
      if (!add(make_captured_dab_resource(), captured_dab_type, id, brush_name)) return fail("cannot add a dab");
    }
    // At this point current_pen still holds the first variant's table, so the picture shows that
    // variant's dabs.
    if (first) {
      Handle picture = stroke_picture();
      if (picture == nullptr || !add(picture, four_cc("PICT"), picture_id, brush_name))
        return fail("cannot add a brush picture");
    }
    first = false;
  }
  return true;
}

bool make_library(const std::string& folder) {
  // The byte-order flip is set before any resource file is opened.
  set_resource_flip(resource_flip_callback, swap_type_table);
  const short program_resources = open_resource_file_at(folder + "/TARNWICK.RSR", fsRdPerm);
  if (program_resources == -1) return fail("cannot open TARNWICK.RSR");
  Str255 name;
  // An empty name means TARNWICK.RSR has no such item, so nothing is made.
  GetIndString(name, file_names_list, default_brush_library_item);
  if (name[0] == 0) return fail("TARNWICK.RSR names no default brush library");
  // These set-ups run once, before any variant is built.
  init_tile_pool();
  init_brush_settings();
  build_profile_tables();
  install_brush_methods();
  install_point_pattern();
  install_captured_dab();
  const std::string path = folder + "/" + std::string(reinterpret_cast<const char*>(name + 1), name[0]);
  // Any old library is removed, so the library is always made fresh; a missing file is not an
  // error.
  std::filesystem::remove(path);
  if (create_resource_file_at(path) != noErr) return fail("cannot create the library");
  const short library = open_resource_file_at(path, fsRdWrPerm);
  if (library == -1) return fail("cannot open the new library");
  int16_t picture_id = 1, variant_id = 1;
  for (const default_brush& brush : default_brushes)
    if (!write_brush(brush, picture_id++, &variant_id)) return false;
  CloseResFile(library);
  // ResError after CloseResFile tells whether the library was written out.
  if (ResError() != noErr) return fail("cannot write the library");
  CloseResFile(program_resources);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_default_brushes FOLDER\n");
    return 2;
  }
  // 0 when the library was made, 1 when it was not, 2 for a wrong command line.
  return make_library(argv[1]) ? 0 : 1;
}
