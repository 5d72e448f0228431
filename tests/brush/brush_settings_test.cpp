/*
 * Tests the current brush's settings, starting from the start values. It covers which pen fields
 * brush_changed compares against saved_pen and when a dab table can be built without the build
 * button. It checks how brush_settings_changed either builds at once or enables that button, and
 * which display values refresh_brush_globals derives. It also covers how the variant and packed
 * loaders normalise stored records. Brush services are stubbed with lambdas that write to static
 * locals the tests read back. The fixture resets the pen and clears the services before each test.
 */
#include "brush/brush_settings.h"

#include <gtest/gtest.h>

#include <functional>

#include "brush/loaded_brush_records.h"
#include "brush_test_support.h"
#include "shell/fixed_math.h"

namespace {

using BrushSettings = BrushTest;

// These are the values init_brush_settings leaves from the fixture's SetUp. With no dab table
// built yet, brush_changed reports a change.
TEST_F(BrushSettings, StartValues) {
  EXPECT_EQ(current_pen.size_step, 66191);
  EXPECT_EQ(current_pen.squeeze, 655);
  EXPECT_EQ(current_pen.min_size, one);
  EXPECT_EQ(current_pen.max_size, 4 * one);
  EXPECT_EQ(current_pen.profile, 0);
  EXPECT_EQ(current_pen.dab_table, nullptr);
  EXPECT_EQ(current_pen_method.method, 0);
  EXPECT_TRUE(brush_changed()) << "no table has been built yet";
}

// One pen field to alter, and whether brush_changed must notice the change.
struct pen_change {
  const char* what;
  std::function<void(pen_record&)> change;
  bool counts;
};

TEST_F(BrushSettings, BrushChangedComparesOnlyTheDabShape) {
  // The fields marked true shape the dab. The packed bit, both transforms, the table bookkeeping
  // counts and the spare words are left out of the comparison.
  const pen_change changes[] = {
      {"min_size", [](pen_record& p) { p.min_size += 1; }, true},
      {"max_size", [](pen_record& p) { p.max_size += 1; }, true},
      {"size_step", [](pen_record& p) { p.size_step += 1; }, true},
      {"angle", [](pen_record& p) { p.angle += 1; }, true},
      {"angle_range", [](pen_record& p) { p.angle_range += 1; }, true},
      {"angle_step", [](pen_record& p) { p.angle_step += 1; }, true},
      {"squeeze", [](pen_record& p) { p.squeeze += 1; }, true},
      {"profile", [](pen_record& p) { p.profile += 1; }, true},
      {"one pixel", [](pen_record& p) { p.dab_flags |= dab_one_pixel; }, true},
      {"point pattern", [](pen_record& p) { p.dab_flags |= dab_point_pattern; }, true},
      {"captured", [](pen_record& p) { p.dab_flags |= dab_captured; }, true},
      {"image hose", [](pen_record& p) { p.dab_flags |= dab_image_hose; }, true},
      {"pattern_params[3]", [](pen_record& p) { p.pattern_params[3] += 1; }, true},
      {"packed bit", [](pen_record& p) { p.dab_flags |= dab_packed_brush; }, false},
      {"transforms", [](pen_record& p) { p.inverse_transform[2] += 1, p.forward_transform[1] += 1; }, false},
      {"table fields", [](pen_record& p) { p.dab_set_count += 1, p.size_steps += 1, p.angle_steps += 1; }, false},
      {"spares", [](pen_record& p) { p.spare_words[0] += 1, p.spare_fixed[3] += 1; }, false},
  };
  // Each change starts from saved_pen equal to current_pen, so the only difference is the field
  // just altered. Restoring the pen afterwards keeps the next case independent.
  for (const pen_change& c : changes) {
    saved_pen = current_pen;
    ASSERT_FALSE(brush_changed());
    c.change(current_pen);
    EXPECT_EQ(brush_changed(), c.counts) << c.what;
    current_pen = saved_pen;
  }
  // The method record lies outside the comparison, so opacity and the method code may change
  // without the brush counting as changed.
  saved_pen = current_pen;
  current_pen_method.opacity = one;
  current_pen_method.method = 7;
  EXPECT_FALSE(brush_changed()) << "the method record is not compared";
}

TEST_F(BrushSettings, CanBuildAutomatically) {
  struct row {
    const char* what;
    uint16_t flags;
    Fixed min, max, angle_range;
    bool captured_exists;
    bool expected;
  };
  // A single size and a single angle build automatically. A one-pixel dab does so whatever its
  // ranges. A captured dab needs the captured_dab_exists service to report one.
  const row rows[] = {
      {"single size and angle", 0, 3 * one, 3 * one, 0, false, true},
      {"size range", 0, one, 4 * one, 0, false, false},
      {"angle range", 0, 3 * one, 3 * one, 5000, false, false},
      {"one pixel with ranges", dab_one_pixel, one, 4 * one, 5000, false, true},
      {"captured without a captured dab", dab_captured, 3 * one, 3 * one, 0, false, false},
      {"captured with a captured dab", dab_captured, 3 * one, 3 * one, 0, true, true},
  };
  for (const row& r : rows) {
    // The stub is a lambda with no captures, so each row's value reaches it through this static.
    static bool exists;
    exists = r.captured_exists;
    brush_services.captured_dab_exists = [] { return exists; };
    current_pen.dab_flags = r.flags;
    current_pen.min_size = r.min;
    current_pen.max_size = r.max;
    current_pen.angle_range = r.angle_range;
    EXPECT_EQ(can_build_automatically(), r.expected) << r.what;
  }
}

TEST_F(BrushSettings, SettingsChangedBuildsAtOnceOrEnablesTheButton) {
  static int button;  // -1 untouched, 0 disabled, 1 enabled
  brush_services.set_build_button_enabled = [](bool enabled) { button = enabled; };
  current_pen.profile = 3;

  // A single size can build automatically: the table is built at once, brush_changed turns false
  // and the button is disabled.
  button = -1;
  current_pen.min_size = current_pen.max_size = 3 * one;
  brush_settings_changed();
  EXPECT_EQ(button, 0);
  ASSERT_NE(current_pen.dab_table, nullptr);
  EXPECT_FALSE(brush_changed());

  button = -1;
  brush_settings_changed();
  EXPECT_EQ(button, 0) << "unchanged: the button is disabled";

  // A size range cannot build automatically, so the old table pointer stays, brush_changed stays
  // true and the button is enabled for a manual build.
  button = -1;
  dab_set_record** built = current_pen.dab_table;
  current_pen.max_size = 6 * one;
  brush_settings_changed();
  EXPECT_EQ(button, 1);
  EXPECT_EQ(current_pen.dab_table, built) << "a size range leaves the table stale";
  EXPECT_TRUE(brush_changed());
}

TEST_F(BrushSettings, RefreshBrushGlobals) {
  static Fixed exponent;
  static int selections;
  exponent = -1;
  selections = 0;
  brush_services.set_wet_curve_exponent = [](Fixed e) { exponent = e; };
  brush_services.select_span_procs = [] { ++selections; };

  // For sizes 1 to 4 the expected centre is half the log of the maximum. The expected half range
  // is what remains up to that log.
  current_pen.min_size = one;
  current_pen.max_size = 4 * one;
  current_pen.angle = 102944;  // a quarter turn
  pen_method_record& m = current_pen_method;
  // The display shows color_carry as 65535 minus the stored value, so 1000 here.
  m.color_carry = 65535 - 1000;
  m.bleed = 2000;
  m.fade_on = 1;
  // With fade on, the display takes the log of the fade distance. clone_scatter and bristle_count
  // are shown as Fixed, so 5 becomes 5 * one.
  m.fade_distance = 20 * one;
  m.clone_scatter = 5;
  m.bristle_count = 12;
  m.wet_exponent = 3 * one;
  refresh_brush_globals();
  EXPECT_EQ(brush_display.size_center, fixed_log(4 * one) / 2);
  EXPECT_EQ(brush_display.size_half_range, fixed_log(4 * one) - fixed_log(4 * one) / 2);
  EXPECT_NEAR(m.direction_cos, 0, 2);
  EXPECT_NEAR(m.direction_sin, one, 2);
  EXPECT_EQ(brush_display.color_carry, 1000);
  EXPECT_EQ(brush_display.bleed, 2000);
  EXPECT_EQ(brush_display.fade, fixed_log(20 * one));
  EXPECT_EQ(brush_display.clone_scatter, 5 * one);
  EXPECT_EQ(brush_display.bristle_count, 12 * one);
  // wet_method is 0 here, so set_wet_curve_exponent is not called and exponent keeps its -1
  // marker. select_span_procs runs once per refresh.
  EXPECT_EQ(exponent, -1) << "a brush without wet_method leaves the curve alone";
  EXPECT_EQ(selections, 1);

  // A fade_on of 2 is reset to 0 and the display gets no_fade_display. Setting wet_method to 1
  // makes the refresh pass wet_exponent to the curve service.
  m.fade_on = 2;
  m.wet_method = 1;
  refresh_brush_globals();
  EXPECT_EQ(m.fade_on, 0);
  EXPECT_EQ(brush_display.fade, no_fade_display);
  EXPECT_EQ(exponent, 3 * one);

  current_pen.min_size = 0;  // a damaged size saturates instead of overflowing
  refresh_brush_globals();
  // The expected value adds INT32_MIN to the log of the maximum in 64 bits before halving, so this
  // sum cannot wrap.
  EXPECT_EQ(brush_display.size_center, (int64_t(INT32_MIN) + fixed_log(4 * one)) / 2);
}

// Records as a loader hands them over: every selector set to the given value.
void stored_records(pen_record* pen, pen_method_record* method, int16_t version, int16_t selector) {
  *pen = {};
  // The table bookkeeping fields get values unlike the built pen's, so the tests can see whether a
  // loader keeps the table in memory or takes the stored counts.
  pen->min_size = 2 * one;
  pen->max_size = 5 * one;
  pen->size_step = 70000;
  pen->dab_set_count = 99;
  pen->size_steps = 33;
  pen->angle_steps = 3;
  *method = {};
  method->version = version;
  // Grain and opacity differ, in value and in source, so the old-version rule that copies the
  // grain into opacity is visible in the result.
  method->grain = 40000;
  method->grain_source = source_pressure;
  method->opacity = 50000;
  method->opacity_source = source_speed;
  for (int16_t* s : {&method->color_source, &method->angle_source, &method->bleed_source,
                     &method->color_carry_source, &method->hose_source_1, &method->hose_source_2,
                     &method->hose_source_3})
    *s = selector;
}

TEST_F(BrushSettings, VariantLoadNormalisation) {
  current_pen.min_size = current_pen.max_size = 3 * one;
  current_pen.profile = 3;
  build_dab_table(current_pen);
  pen_record kept = current_pen;
  // The current pen holds a built table. A variant load must keep that table and its counts while
  // taking the sizes from the stored record.
  const color_variations variations = {100, 200, 300};

  struct row {
    int16_t version;
    int16_t selector;
    Fixed opacity;
    int16_t opacity_source;
    int16_t selector_after;
  };
  // Versions 1 and 2 copy grain and grain_source into opacity; version 3 keeps its own. Version 1
  // turns selector 0 into 1, while version 3 keeps the out-of-range 10.
  const row rows[] = {
      {1, 0, 40000, source_pressure, 1},  // old versions take their opacity from the grain
      {2, 5, 40000, source_pressure, 5},
      {3, 10, 50000, source_speed, 10},  // a variant keeps an out-of-range selector
  };
  for (const row& r : rows) {
    pen_record pen;
    pen_method_record method;
    stored_records(&pen, &method, r.version, r.selector);
    load_variant_records(pen, method, variations);
    EXPECT_EQ(current_pen_method.opacity, r.opacity) << r.version;
    EXPECT_EQ(current_pen_method.opacity_source, r.opacity_source) << r.version;
    EXPECT_EQ(current_pen_method.color_source, r.selector_after) << r.version;
    EXPECT_EQ(current_pen_method.hose_source_3, r.selector_after) << r.version;
    EXPECT_EQ(current_pen.min_size, 2 * one);
    EXPECT_EQ(current_pen.dab_table, kept.dab_table) << "the table in memory stays";
    EXPECT_EQ(current_pen.dab_set_count, kept.dab_set_count);
    EXPECT_EQ(current_pen.size_steps, kept.size_steps);
    EXPECT_EQ(current_pen.angle_steps, kept.angle_steps);
    EXPECT_EQ(current_pen_method.hue_variation, 100);
    EXPECT_EQ(current_pen_method.lightness_variation, 200);
    EXPECT_EQ(current_pen_method.saturation_variation, 300);
    // The stored pattern_params are all zero, yet after a variant load they hold these values.
    EXPECT_EQ(current_pen.pattern_params[0], 16384);
    EXPECT_EQ(current_pen.pattern_params[1], 32768);
    EXPECT_EQ(current_pen.pattern_params[2], 327680);
    EXPECT_EQ(current_pen.pattern_params[3], 0);
  }
  current_pen.dab_table = kept.dab_table;
}

TEST_F(BrushSettings, PackedLoadNormalisation) {
  // Pairs of stored and expected colour selectors: 0, 9 and 10 become 1, while 8 is kept. The hose
  // selectors, checked below, accept 9.
  const int16_t selectors[][2] = {{0, 1}, {10, 1}, {8, 8}, {9, 1}};
  for (const auto& [stored, expected] : selectors) {
    pen_record pen;
    pen_method_record method;
    stored_records(&pen, &method, 1, stored);
    // Nonzero pattern_params show that a packed load keeps the stored values, unlike a variant
    // load.
    pen.pattern_params[0] = 5;
    pen.pattern_params[2] = 7;
    install_packed_records(pen, method, {});
    EXPECT_EQ(current_pen_method.color_source, expected) << stored;
    EXPECT_EQ(current_pen_method.opacity, 50000) << "no version rule for packed brushes";
    EXPECT_EQ(current_pen.dab_set_count, 99) << "a packed brush brings its table";
    EXPECT_EQ(current_pen.pattern_params[2], 7);
  }
  pen_record pen;
  pen_method_record method;
  stored_records(&pen, &method, 3, 9);
  install_packed_records(pen, method, {});
  EXPECT_EQ(current_pen_method.hose_source_1, 9) << "hose selectors run to 9";
  EXPECT_EQ(current_pen_method.color_source, 1);
  current_pen = {};
}

TEST_F(BrushSettings, LoadsKeepSizeStepAboveOne) {
  // A step of one or less is replaced by start_size_step in both loaders, and that includes zero
  // and negative steps.
  for (Fixed step : {one, one / 2, 0, -one}) {
    pen_record pen;
    pen_method_record method;
    stored_records(&pen, &method, 3, 1);
    pen.size_step = step;
    load_variant_records(pen, method, {});
    EXPECT_EQ(current_pen.size_step, start_size_step) << step;
    install_packed_records(pen, method, {});
    EXPECT_EQ(current_pen.size_step, start_size_step) << step;
    current_pen = {};
  }
}

TEST_F(BrushSettings, LoadsKeepTheBristleCountInTheTable) {
  // Both loaders clamp the bristle count to 1..30: 0 and -5 become 1, while 31 and 500 become 30.
  const std::pair<int16_t, int16_t> cases[] = {{0, 1}, {-5, 1}, {1, 1}, {30, 30}, {31, 30}, {500, 30}};
  for (auto [stored, kept] : cases) {
    pen_record pen;
    pen_method_record method;
    stored_records(&pen, &method, 3, 1);
    method.bristle_count = stored;
    load_variant_records(pen, method, {});
    EXPECT_EQ(current_pen_method.bristle_count, kept) << stored;
    install_packed_records(pen, method, {});
    EXPECT_EQ(current_pen_method.bristle_count, kept) << stored;
  }
}

}  // namespace
