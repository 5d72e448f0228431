// The tablet's response tables: the pressure reported for each raw pressure, and for a pen that
// reports its tilt as x and y angles, the tilt and bearing of each (x, y) tilt pair.
#pragma once

#include <cstdint>

#include "toolbox/types.h"

struct pressure_tables_record {
  Fixed* pressure;        // levels + 1 entries, room for max(levels, 256) + 1
  int16_t levels;         // the level count the table was built for; 0 without a tablet
  int32_t capacity;       // entries the block has room for
  uint16_t tilt_grid[31 * 31];  // magnitude byte << 8 | direction byte; row y tilt, column x tilt
  uint16_t row_offset[201];     // by raw tilt + 100: grid row x 31
  uint16_t column[201];         // grid column
  Fixed fraction[201];          // within the 7-unit step
  bool tilt_built;
};
extern pressure_tables_record pressure_tables;

// Start-up, with a tablet: the pressure table's block (false when it cannot be had), the tables
// built. Nothing without a tablet.
bool init_pressure_tables();
// Rebuilds the pressure table when the tablet's level count changed or force is set, then the
// tilt tables for a pen that reports x and y tilt. Nothing without a tablet.
void build_pressure_tables(bool force);
// The tilt and bearing (16.16, before the caller's shift by 8) of an x and y tilt pair.
void tilt_from_xy(int8_t tx, int8_t ty, Fixed* tilt, Fixed* bearing);
// The tilt and bearing of a pen reporting altitude and azimuth in degrees.
void tilt_from_angles(int16_t altitude, int16_t azimuth, Fixed* tilt, Fixed* bearing);
