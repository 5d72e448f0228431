// The coverage of each pixel of a dab: the distance table that turns a point into a normalised
// radius, the six profile kinds, the soft edge with its darker rim, the hard disc, the captured
// dab standing in for a profile, the one-pixel dab, and the unpacked coverage grid.
//
// Coverage is 0..255, 255 fully covered. Points are Fixed, in units of the dab's radius.
#pragma once

#include <cstdint>

#include "brush/brush_settings.h"
#include "toolbox/types.h"

// Profile kinds: 1-4 read curves, 5 is the soft edge, 6 the hard disc.
enum : int16_t {
  profile_squared = 1,  // (1 - r)^2
  profile_smooth = 2,   // 1 - 3r^2 + 2r^3
  profile_linear = 3,   // 1 - r
  profile_dome = 4,     // 1 - r^2
  profile_soft_edge = 5,
  profile_hard = 6,
};

// One block kept for the whole run: the 129 x 129 distance table (entry (j, i) is the length of
// (i, j) x 128, so 16384 is one radius) and the curves of kinds 1-4, 4097 entries each.
constexpr int distance_table_side = 129;
constexpr int profile_curve_length = 4097;
constexpr Size profile_tables_size =
    distance_table_side * distance_table_side * 2 + 4 * profile_curve_length;
extern Handle profile_tables;
// Makes and fills the block when there is none; it stays none when memory runs out.
void build_profile_tables();
const uint16_t* distance_table();
const uint8_t* profile_curve(int16_t kind);

// The normalised radius of (x, y) in 1/16384 of the radius; 16384 on or beyond the edge.
int16_t dab_radius_at(Fixed x, Fixed y);

// The soft edge at x pixels inside the dab's edge for a dab of k pixels: a rising rim (its low
// bit clear) over the first 1.3 pixels, full strength, a fall to a quarter, then the interior
// level soft_edge_interior (its low bit set).
constexpr int soft_edge_table_size = 512;  // sixteenths of a pixel
constexpr uint8_t soft_edge_interior = 65;
using soft_edge_table = uint8_t[soft_edge_table_size];
uint8_t soft_edge_value(double x, double k);
void fill_soft_edge_table(soft_edge_table table, Fixed k);

// Fills rows x columns coverage bytes (row_bytes apart) for a dab of that size and angle whose
// centre lies at (centre_x, centre_y) in grid pixels, through the pen's squeeze, its
// inverse_transform and its kind. False when the profile tables cannot be had or the pen's
// profile is not one of the six kinds.
bool fill_dab_coverage(uint8_t* grid, int rows, int columns, int row_bytes, Fixed size, Fixed angle,
                       Fixed centre_x, Fixed centre_y, const pen_record& pen,
                       const uint8_t* soft_edges);

// The one-pixel dab: a 46-byte dab_record of one full pixel, for every size and phase.
constexpr Size pixel_dab_size = 46;
Handle make_pixel_dab(Fixed size, Fixed angle, Fixed x_offset, Fixed y_offset, const pen_record& pen);

// The unpacked coverage of a dab centred in a grid of min(2 floor(size) + 4, maximum) rows and
// columns, with no sub-pixel phase; the offsets are -(columns / 2) and -(rows / 2). A pointer
// block of rows x columns bytes, or none.
Ptr dab_coverage_grid(Fixed size, Fixed angle, const pen_record& pen, const uint8_t* soft_edges,
                      int16_t* columns, int16_t* rows, int16_t* column_offset, int16_t* row_offset,
                      int16_t maximum_rows, int16_t maximum_columns);

// The side of a dab's mask, 2 floor(size) + 4; 0 for a size no mask can hold (negative, or a
// row too long for a run's 16-bit size).
int dab_mask_side(Fixed size);
