// The rulers' major and minor steps, snapping to their ticks, and their settings block.
#include <gtest/gtest.h>

#include <cstring>

#include "imagestore/image/ruler_settings.h"
#include "imagestore/rulers/rulers.h"
#include "shell/units.h"
#include "toolbox/memory.h"

// Each row gives a unit, a resolution and a zoom index, then the major step expected in units, its
// length in window pixels, and the subdivisions chosen for that length. In the points row, 36
// points at 40 pixels an inch are 36 × 40 / 72.27 ≈ 19.9 pixels, and the step is expected at 72
// points, ≈ 39.85 pixels. In the third row, one inch at 20 pixels is 20 pixels, and the step is
// expected at 2 inches, 40 pixels.
TEST(RulerSteps, MajorStepGrowsToTwentyFourWindowPixels) {
  struct row { int16_t unit; double resolution; int16_t zoom; double units, window_length; int16_t subdivisions; };
  for (const row& r : {
           row{unit_inches, 72, 0, 1, 72, 16},      // sixteenths: 72 / 16 = 4.5
           row{unit_inches, 72, -3, 4, 72.5, 16},   // one inch is (2 + 72) / 4 = 18.5 pixels
           row{unit_inches, 20, 0, 2, 40, 8},       // full size grows by 2
           row{unit_points, 40, 0, 72, 72 * 40 / 72.27, 12},  // 36 points are 19.9 pixels
           row{unit_centimetres, 72, 0, 2, 2 * 72 / 2.54, 10},
           row{unit_pixels, 72, 2, 50, 150, 15},  // zoom index 2 magnifies 3 times
       }) {
    ruler_major_step step;
    // The step is only read after ruler_major_step_of reports success, so a failing row stops here
    // instead of checking an unfilled step.
    ASSERT_TRUE(ruler_major_step_of(r.unit, r.resolution, r.zoom, &step)) << r.unit << " " << r.resolution;
    EXPECT_DOUBLE_EQ(step.units, r.units) << r.unit << " " << r.zoom;
    // Window lengths come from divisions such as 72 × 40 / 72.27, so they are compared within a
    // tolerance; the unit counts are compared exactly.
    EXPECT_NEAR(step.window_length, r.window_length, 1e-9) << r.unit << " " << r.zoom;
    // Subdivisions are derived from the computed window length, so an error in the step shows up
    // here as well.
    EXPECT_EQ(ruler_subdivisions(r.unit, step.window_length), r.subdivisions) << r.unit;
  }
}

TEST(RulerSteps, UnusableResolutionsAndUnitsDrawNoTicks) {
  ruler_major_step step;
  // Zero, negative and vanishingly small resolutions are all refused, so no tick spacing is
  // computed from them.
  EXPECT_FALSE(ruler_major_step_of(unit_inches, 0, 0, &step));
  EXPECT_FALSE(ruler_major_step_of(unit_inches, -5, -8, &step));
  EXPECT_FALSE(ruler_major_step_of(unit_inches, 1e-30, 0, &step));
  // A unit code outside the ones used above is refused too.
  EXPECT_FALSE(ruler_major_step_of(9, 72, 0, &step));
  // A centimetre ruler whose tenth is 2.5 window pixels has 5 subdivisions.
  EXPECT_EQ(ruler_subdivisions(unit_centimetres, 25), 5);
  // 30 window pixels make a tenth 3 pixels wide, so all ten subdivisions stay; at 25 pixels the
  // tenth shrinks to 2.5 and the count falls to 5.
  EXPECT_EQ(ruler_subdivisions(unit_centimetres, 30), 10);
}

TEST(RulerSteps, MinorStepIsTheFinestOfAtLeastThreeWindowPixels) {
  // An inch at 72 pixels split into sixteenths gives 4.5-pixel ticks at full size.
  EXPECT_DOUBLE_EQ(ruler_minor_step(0, 72, unit_inches), 4.5);
  EXPECT_DOUBLE_EQ(ruler_minor_step(-1, 72, unit_inches), 9);   // halved: 2.25 and 4.5 window pixels
  EXPECT_DOUBLE_EQ(ruler_minor_step(0, 20, unit_centimetres), 4);  // 2 is too fine
  EXPECT_DOUBLE_EQ(ruler_minor_step(0, 50, unit_pixels), 5);
}

// ruler_memory is global, so it is saved in kept and restored at the end for the tests that
// follow. While it is all zero, no ruler has been drawn and the point keeps its fractional x.
TEST(RulerSnap, TicksSnapOnlyAfterARulerWasDrawn) {
  image_record image = {};
  ruler_record ruler = {1, unit_inches, {0, 0}, 1};
  image.ruler = &ruler;
  const ruler_drawing_state kept = ruler_memory;
  ruler_memory = {0, 0, 0};
  // Coordinates are 16.16 fixed point: x is 10 plus 5/65536 and y is 7.
  Fixed point[2] = {(10 << 16) + 5, 7 << 16};
  snap_to_ruler_ticks(&image, point);
  EXPECT_EQ(point[0], (10 << 16) + 5);

  // With the drawn state set and the x origin moved to 1.0, ticks lie at 1 + n × 4.5 across and n
  // × 4.5 down.
  ruler_memory = {72, 4.5, 16};
  ruler.origin[0] = 1 << 16;
  snap_to_ruler_ticks(&image, point);
  EXPECT_EQ(point[0], Fixed(10 * 65536));           // 1 + 2 x 4.5
  // 7 is 2.5 from the tick at 4.5 but only 2 from the tick at 9, so it moves to 9.
  EXPECT_EQ(point[1], Fixed(9 << 16));  // 7 lies nearest to 2 x 4.5
  // With the ruler's snap switch off, the point is left alone even though a ruler was drawn.
  ruler.snap_to_ticks = 0;
  Fixed other[2] = {3 << 16, 3 << 16};
  snap_to_ruler_ticks(&image, other);
  EXPECT_EQ(other[0], 3 << 16);
  ruler_memory = kept;
}

// Member pointers choose the one switch that is set in each row; a null pointer leaves that record
// untouched. The saved block must put each switch in its own byte, 0, 1, 12 or 13.
TEST(RulerSettings, EachSwitchTravelsInItsOwnByte) {
  struct row { int byte; uint8_t ruler_record::*ruler_flag; uint8_t guide_record::*guide_flag; };
  for (const row& r : {row{0, &ruler_record::shown, nullptr}, row{1, &ruler_record::snap_to_ticks, nullptr},
                       row{12, nullptr, &guide_record::shown}, row{13, nullptr, &guide_record::snap}}) {
    // The x origin 10.5 in 16.16 form has a fractional part, so the round trip has to keep all of
    // its bits.
    ruler_record ruler = {0, unit_centimetres, {Fixed(10.5 * 65536), 0}, 0};
    guide_record guides = {};
    image_record image = {};
    image.ruler = &ruler;
    image.guides = &guides;
    if (r.ruler_flag) ruler.*r.ruler_flag = 1;
    if (r.guide_flag) guides.*r.guide_flag = 1;
    Handle saved = save_ruler_settings(&image);
    ASSERT_NE(saved, nullptr);
    ASSERT_EQ(GetHandleSize(saved), ruler_settings_bytes);
    const auto* bytes = reinterpret_cast<const uint8_t*>(*saved);
    // Only the byte of the switch that was set may be 1; the other three checked bytes must stay
    // 0.
    for (int i : {0, 1, 12, 13}) EXPECT_EQ(bytes[i], i == r.byte ? 1 : 0) << r.byte << " " << i;

    // Loading into zeroed records shows that the switches, the unit and the origin all come from
    // the block and not from the old records.
    ruler_record read_ruler = {};
    guide_record read_guides = {};
    image.ruler = &read_ruler;
    image.guides = &read_guides;
    ASSERT_TRUE(load_ruler_settings(&image, saved));
    EXPECT_EQ(read_ruler.shown, ruler.shown);
    EXPECT_EQ(read_ruler.snap_to_ticks, ruler.snap_to_ticks);
    EXPECT_EQ(read_guides.shown, guides.shown);
    EXPECT_EQ(read_guides.snap, guides.snap);
    EXPECT_EQ(read_ruler.unit, unit_centimetres);
    EXPECT_EQ(read_ruler.origin[0], Fixed(10.5 * 65536));
    DisposeHandle(saved);
  }
}

// A block that is too short must be refused without touching the records, and a block of full
// length must load even when its unit is unknown.
TEST(RulerSettings, ShortBlocksAndUnknownUnitsChangeNothing) {
  ruler_record ruler = {0, unit_inches, {0, 0}, 0};
  image_record image = {};
  image.ruler = &ruler;
  Handle settings = NewHandleClear(ruler_settings_bytes);
  auto* bytes = reinterpret_cast<uint8_t*>(*settings);
  bytes[0] = 1;
  const int16_t unknown = 40;
  // The unknown unit code 40 is copied in native byte order into bytes 2 and 3.
  std::memcpy(bytes + 2, &unknown, 2);
  // At 13 bytes, byte 13, where the guides' snap switch goes, lies outside the block.
  SetHandleSize(settings, 13);
  EXPECT_FALSE(load_ruler_settings(&image, settings));
  EXPECT_EQ(ruler.shown, 0);
  SetHandleSize(settings, ruler_settings_bytes);
  EXPECT_TRUE(load_ruler_settings(&image, settings));
  EXPECT_EQ(ruler.shown, 1);
  // The shown switch is taken from the block, but the unknown unit leaves the ruler's inches in
  // place.
  EXPECT_EQ(ruler.unit, unit_inches);
  DisposeHandle(settings);
}
