/*
 * Tests how the pen method's span, row and store procedures are chosen. Method codes from
 * version-0 records are remapped once and the version raised to 1. Each code from 1 to
 * brush_method_count fills the slots its table entry names. The document's frisket bytes and
 * mask-editing flags, or a current floater's flag, change the span and store that are picked. It
 * also checks that groups 1 to 7 list every method once, and that the dither noise table stays in
 * range and cycles back to its first entry.
 */
#include "brush/brush_methods.h"

#include <set>

#include "imagestore/dither_noise.h"
#include "pen_test_support.h"

namespace {

using BrushMethodsTest = PenTest;

TEST_F(BrushMethodsTest, OldMethodCodesAreRemappedOnce) {
  // Each case is a version-0 code, its stroke flags and the code expected after remapping. With
  // the second-group flag, 3 becomes 9 and 10 becomes 14. Without it, 3 becomes 1, 1 becomes 2,
  // and 8 stays 8.
  const struct {
    int16_t method;
    uint16_t flags;
    int16_t expected;
  } cases[] = {{3, stroke_old_second_group, 9}, {3, 0, 1}, {10, stroke_old_second_group, 14}, {1, 0, 2}, {8, 0, 8}};
  for (const auto& c : cases) {
    // Version 0 is what triggers the remap, and the first selection sets the version to 1. That is
    // why the second call must leave the already remapped code alone instead of remapping it
    // again.
    current_pen_method.version = 0;
    current_pen_method.method = c.method;
    current_pen_method.stroke_flags = c.flags;
    select_span_procs();
    EXPECT_EQ(current_pen_method.method, c.expected) << c.method;
    EXPECT_EQ(current_pen_method.version, 1);
    select_span_procs();
    EXPECT_EQ(current_pen_method.method, c.expected) << "a second selection changes nothing";
  }
}

TEST_F(BrushMethodsTest, SelectionFillsTheSlotsOfTheMethod) {
  current_pen_method.version = 1;
  for (int16_t method = 1; method <= brush_method_count; ++method) {
    current_pen_method.method = method;
    select_span_procs();
    // Only codes 22 to 24 are expected to set wet_method; every other code clears it.
    EXPECT_EQ(current_pen_method.wet_method, method >= 22 && method <= 24 ? 1 : 0) << method;
    const brush_method_info& entry = brush_method_entry(method);
    if (entry.store == store_kind::plain) {
      EXPECT_EQ(store_proc, pen_store_plain) << method;
    }
    if (entry.store == store_kind::wet) {
      EXPECT_EQ(store_proc, pen_store_wet) << method;
    }
    if (entry.walker == walker_kind::grain) {
      EXPECT_EQ(row_proc, walk_dab_rows_grain) << method;
    }
    // Only methods with a span procedure at mode 0 are compared. The smear, code 17, is checked
    // below to leave the previous span in place.
    if (span_procedure_for(method, 0)) {
      EXPECT_EQ(span_proc, span_procedure_for(method, 0)) << method;
    }
  }
  // The smear sets only its store; the walker and span of the method before stay.
  current_pen_method.method = 2;
  select_span_procs();
  current_pen_method.method = 17;
  select_span_procs();
  EXPECT_EQ(row_proc, walk_dab_rows);
  EXPECT_EQ(span_proc, span_procedure_for(2, 0));
  // A code outside 1..34 changes no slot.
  current_pen_method.method = 35;
  select_span_procs();
  EXPECT_EQ(span_proc, span_procedure_for(2, 0));
}

TEST_F(BrushMethodsTest, GroupsListEveryMethodOnce) {
  std::set<int16_t> seen;
  // The walk of each group stops at the first position whose method is 0.
  for (int8_t group = 1; group <= 7; ++group)
    for (int8_t position = 1; brush_method_at(group, position) != 0; ++position)
      seen.insert(brush_method_at(group, position));
  // The set drops repeats, so a method listed twice or left out makes its size fall short of the
  // method count.
  EXPECT_EQ(seen.size(), size_t(brush_method_count));
  EXPECT_EQ(brush_method_at(3, 4), 16);
  EXPECT_EQ(brush_method_at(6, 5), 18);
}

TEST_F(BrushMethodsTest, DocumentStateChoosesModeAndMaskFold) {
  image_record document{};
  image_record floater{};
  floater.header.kind = cruiser_image;
  current_document = &document;
  current_pen_method.version = 1;
  current_pen_method.method = 1;
  // With both frisket bytes set, method 1 takes its mode 2 span; clearing the second byte drops it
  // to mode 1.
  document.frisket_bytes[0] = 1;
  document.frisket_bytes[1] = 1;
  select_span_procs();
  EXPECT_EQ(span_proc, span_procedure_for(1, 2));
  document.frisket_bytes[1] = 0;
  select_span_procs();
  EXPECT_EQ(span_proc, span_procedure_for(1, 1));

  // Mask editing: wet paint paints the mask with the soft grain mask, through the plain store.
  document.mask_editing = 1;
  current_pen_method.method = 22;
  select_span_procs();
  EXPECT_EQ(store_proc, pen_store_plain);
  EXPECT_EQ(row_proc, walk_dab_rows_grain);
  // In mask editing the span comes from code 32, whatever the wet method's own span is.
  EXPECT_EQ(span_proc, span_procedure_for(32, 0));
  // With a current floater, only the floater's flag counts.
  document.current_item = &floater.header;
  select_span_procs();
  EXPECT_EQ(store_proc, pen_store_wet);
  floater.mask_editing = 1;
  document.mask_editing = 0;
  current_pen_method.method = 8;
  select_span_procs();
  // The floater's mask-editing flag alone turns method 8 to the span of code 30.
  EXPECT_EQ(span_proc, span_procedure_for(30, 0));
}

TEST_F(BrushMethodsTest, DitherNoiseLiesInRangeAndCycles) {
  // The table is saved before init and restored after the new buffer is freed, so other tests keep
  // their noise state.
  const dither_noise_table saved = dither_noise;
  ASSERT_TRUE(init_dither_noise());
  for (int32_t* entry = dither_noise.first; entry != dither_noise.end; ++entry) {
    EXPECT_GE(*entry, 5461);
    EXPECT_LE(*entry, 27306);
  }
  // The buffer holds exactly dither_noise_count entries, so that many calls of next_dither_noise
  // bring current back to first.
  EXPECT_EQ(dither_noise.end - dither_noise.first, dither_noise_count);
  for (int k = 0; k < dither_noise_count; ++k) next_dither_noise();
  EXPECT_EQ(dither_noise.current, dither_noise.first);
  DisposePtr(reinterpret_cast<Ptr>(dither_noise.first));
  dither_noise = saved;
}

}  // namespace
