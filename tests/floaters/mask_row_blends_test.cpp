/*
 * Checks the row blends that mix a source row into a destination row by a mask byte, where 0 means
 * inside (the source shows) and 255 means outside (the destination stays), and the blend of a
 * plug-in's result over a document rectangle, which draws on the saved undo copy.
 */
#include "floaters/mask_row_blends.h"

#include "imagestore/undo/undo_store.h"
#include "tests/floaters/floaters_fixture.h"

namespace {

using MaskRowBlendsTest = FloatersTest;

TEST_F(MaskRowBlendsTest, AlphaBlendShowsTheSourceOnlyInsideTheMask) {
  constant_noise();
  struct row {
    uint32_t dst, src;
    bool use_dst_alpha;
    uint32_t expected;
  };
  // In each row the result's top byte is the byte that did the weighing. That is the source's byte
  // unless use_dst_alpha is set; then it is the destination's 0x80, which mixes 0xFE with 0x00
  // about halfway, giving 0x7E.
  for (const row& r : {row{0x00102030, 0xFF405060, false, 0xFF102030},   // outside: destination stays
                       row{0x00102030, 0x00405060, false, 0x00405060},   // inside: source shows
                       row{0x80000000, 0x00FEFEFE, true, 0x807E7E7E},    // halfway by the destination's mask
                       row{0x80000000, 0x00FEFEFE, false, 0x00FEFEFE}}) {
    uint32_t dst = r.dst;
    blend_row_by_alpha(&dst, &r.src, 1, r.use_dst_alpha);
    EXPECT_EQ(dst, r.expected) << std::hex << r.dst << " " << r.src;
  }
}

TEST_F(MaskRowBlendsTest, LowByteBlendWeighsByBlueAndKeepsTheWeighingByte) {
  constant_noise();
  uint32_t dst = 0x10203040;
  const uint32_t src = 0x90A0B0FF;  // blue 255: fully outside, the destination stays
  blend_row_by_low_byte(&dst, &src, 1, false);
  EXPECT_EQ(dst, 0x102030FFu);
  dst = 0x10203000;
  const uint32_t inside = 0x90A0B000;
  // With use_dst_alpha the destination's low byte, 0x00, does the weighing, so the source shows
  // whole.
  blend_row_by_low_byte(&dst, &inside, 1, true);
  EXPECT_EQ(dst, 0x90A0B000u);
}

TEST_F(MaskRowBlendsTest, APluginResultStandsOnlyInsideItsMask) {
  image_record* document = make_flat_document(10, 10);
  const uint32_t before = pixel(document, 1, 1);
  save_rect_for_undo(document, {0, 0, 10, 10}, 1);
  const uint32_t outside = 0xFF000000, inside = 0x00ABCDEF;
  write_pixel_row(&document->image_grid, 1, 1, 1, &outside);
  write_pixel_row(&document->image_grid, 1, 2, 1, &inside);
  // The blend takes what lies outside the mask from the saved copy: the pixel marked 0xFF gets its
  // earlier colour back and keeps 0xFF in its top byte.
  blend_plugin_result_rect(document, {0, 0, 10, 10});
  EXPECT_EQ(pixel(document, 1, 1), (before & 0xFFFFFF) | 0xFF000000);
  EXPECT_EQ(pixel(document, 2, 1), 0x00ABCDEFu);
}

}  // namespace
