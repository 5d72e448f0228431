/*
 * Checks shape items from creation to storage: rectangle and oval outlines, which template bits a
 * new shape keeps, stored preferences replacing the template, per-document names, deep copies,
 * nested point locks and the stored record. The fixture saves shape_template after install_shapes.
 * After each test it restores that template and resets layer_neighbours to an empty value, so a
 * test that rewrites the template leaves nothing for the next one. Fixed values come from px and
 * are compared exactly.
 */
#include "masks/shape_items.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "imagestore/layers/layer_items.h"
#include "masks/shape_install.h"
#include "tests/masks/frisket_fixtures.h"
#include "tests/masks/shape_fixtures.h"
#include "toolbox/memory.h"
#include "toolbox/resources.h"

namespace {

class ShapeItems : public ::testing::Test {
 protected:
  void SetUp() override {
    install_shapes();
    saved_template_ = shape_template;
  }
  void TearDown() override {
    shape_template = saved_template_;
    layer_neighbours = layer_item_neighbours{};
  }
  shape_item saved_template_{};
};

bool same(frisket_point p, Fixed x, Fixed y) { return p.x == x && p.y == y; }

TEST_F(ShapeItems, RectangleAndOvalOutlinesFollowTheirRect) {
  // Rect runs top, left, bottom, right, so x spans 20..60 and y 10..30; the corner table below is
  // in x, y order.
  const Rect r = {10, 20, 30, 60};
  shape_item* rect = create_shape_item(&r, shape_rectangle, 4, 0);
  ASSERT_NE(rect, nullptr);
  const shape_point* p = shape_points(rect);
  const Fixed corners[4][2] = {{px(20), px(10)}, {px(20), px(30)}, {px(60), px(30)}, {px(60), px(10)}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(p[i].flags, 0x110000u);
    // Sides are straight: each leaving control sits on its own corner and each arriving control on
    // the next corner, the fourth wrapping back to the first.
    EXPECT_TRUE(same(p[i].anchor, corners[i][0], corners[i][1])) << i;
    EXPECT_TRUE(same(p[i].leaving, corners[i][0], corners[i][1])) << i;
    EXPECT_TRUE(same(p[i].arriving, corners[(i + 1) % 4][0], corners[(i + 1) % 4][1])) << i;
  }
  // The array holds count + 1 points; index 4 is a byte-for-byte copy of point 0 that closes the
  // outline.
  EXPECT_EQ(std::memcmp(&p[4], &p[0], sizeof(shape_point)), 0);

  shape_item* oval = create_shape_item(&r, shape_oval, 4, 0);
  const shape_point* o = shape_points(oval);
  const Fixed cx = px(40), cy = px(20);
  // The two weights sum to 65536, so mix is a fixed-point weighted average: mix(px(40), px(60))
  // gives 3344680, just over px(51).
  const auto mix = [](Fixed a, Fixed b) { return Fixed((int64_t(29374) * a + int64_t(36162) * b) >> 16); };
  EXPECT_EQ(o[0].flags, 0x10000u);
  EXPECT_TRUE(same(o[0].anchor, cx, px(30)));
  EXPECT_TRUE(same(o[0].leaving, mix(cx, px(60)), px(30)));
  EXPECT_TRUE(same(o[0].arriving, px(60), mix(cy, px(30))));
  EXPECT_TRUE(same(o[1].anchor, px(60), cy));
  EXPECT_TRUE(same(o[2].anchor, cx, px(10)));
  EXPECT_TRUE(same(o[3].anchor, px(20), cy));
  EXPECT_TRUE(same(o[3].arriving, mix(cx, px(20)), px(30)));
  EXPECT_EQ(std::memcmp(&o[4], &o[0], sizeof(shape_point)), 0);
  free_shape(rect);
  free_shape(oval);
}

// New shapes keep the template's fill, stroke and even-odd bits, never its composite methods,
// and carry its paint.
TEST_F(ShapeItems, NewShapesTakeOnlyTheTemplatesPaintBits) {
  // The values at bits 20 and 26 and item_hidden must all be dropped from the new shape.
  shape_template.header.flags = shape_filled | shape_stroked | shape_even_odd | (5u << 20) | (7u << 26) | item_hidden;
  shape_template.fill_colour = 0x123456;
  shape_item* s = create_shape_item(nullptr, shape_path, 0, 0);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->header.flags, shape_filled | shape_stroked | shape_even_odd);
  EXPECT_EQ(s->fill_colour, 0x123456u);
  EXPECT_EQ(s->stroke_style, 0x11);
  EXPECT_EQ(s->stroke_width, px(3));
  EXPECT_EQ(s->miter_limit, px(7));
  EXPECT_EQ(s->header_byte, 1);
  EXPECT_EQ(s->header.depth, 1);
  free_shape(s);
}

TEST_F(ShapeItems, StoredDefaultsReplaceTheTemplatesSettings) {
  uint8_t d[56] = {};
  // Most significant byte first: be32(40, 0x20000) puts 0, 2, 0, 0 at bytes 40 to 43.
  const auto be32 = [&](int at, uint32_t v) {
    for (int i = 0; i < 4; ++i) d[at + i] = uint8_t(v >> (24 - 8 * i));
  };
  be32(16, shape_stroked);
  be32(20, 0xAA0000);
  be32(24, 0x00BB00);
  be32(28, 0xFFFF8000);
  be32(32, 0x00004000);
  be32(36, 0x50000);
  be32(40, 0x20000);
  d[45] = 9;
  d[47] = 2;  // cap
  d[49] = 1;  // join
  take_shape_preferences(d);
  EXPECT_EQ(shape_template.header.flags, uint32_t(shape_stroked));
  EXPECT_EQ(shape_template.fill_colour, 0xAA0000u);
  EXPECT_EQ(shape_template.stroke_colour, 0x00BB00u);
  EXPECT_EQ(shape_template.fill_opacity, 0x8000);
  EXPECT_EQ(shape_template.stroke_opacity, 0x4000);
  EXPECT_EQ(shape_template.miter_limit, px(5));
  EXPECT_EQ(shape_template.stroke_width, px(2));
  EXPECT_EQ(shape_template.style_word, 9);
  // Join goes in the high nibble and cap in the low one: 1 << 4 | 2 is 0x12.
  EXPECT_EQ(shape_template.stroke_style, 0x12);
}

TEST_F(ShapeItems, NamesCountPerDocumentAcrossTypes) {
  const short resources = open_resource_file_at(std::string(TARNWICK_BINARY_DIR) + "/TARNWICK.RSR", fsRdPerm);
  ASSERT_NE(resources, -1);
  image_record document{};
  // The counter belongs to the document and is shared by all types: from 6, the next three shapes
  // are numbered 7, 8 and 9.
  document.shape_counter = 6;
  current_document = &document;
  const auto name_of = [](shape_item* s) {
    // Byte 0 holds the name's length and the characters follow; the shape is freed once its name
    // is copied.
    std::string name(reinterpret_cast<const char*>(s->header.name + 1), s->header.name[0]);
    free_shape(s);
    return name;
  };
  const Rect r = {0, 0, 4, 4};
  EXPECT_EQ(name_of(create_shape_item(&r, shape_rectangle, 4, 0)), "Rectangle 7");
  EXPECT_EQ(name_of(create_shape_item(&r, shape_oval, 4, 0)), "Oval 8");
  EXPECT_EQ(name_of(create_shape_item(nullptr, 105, 0, 0)), "Shape 9");
  current_document = nullptr;
  CloseResFile(resources);
}

// A copy owns its note, points and sub-shapes: freeing the source leaves it whole.
TEST_F(ShapeItems, CopiesAreDeep) {
  shape_item* s = made_shape(shape_rectangle, {0, 0, 10, 10}, shape_filled);
  add_sub_shape(s, made_shape(shape_oval, {2, 2, 8, 8}, 0));
  allocate_note_text(&s->header);
  std::memcpy(s->header.note_text, "\x04note", 5);
  shape_item* copy = dup_shape_item(s);
  ASSERT_NE(copy, nullptr);
  dispose_cruiser(&s->header);
  EXPECT_EQ(std::memcmp(copy->header.note_text, "\x04note", 5), 0);
  // Rectangle point 2 is its bottom-right corner, x 10; the oval sub-shape's point 0 is the middle
  // of its bottom side, y 8.
  EXPECT_EQ(shape_points(copy)[2].anchor.x, px(10));
  ASSERT_EQ(ring_count(&copy->sub_shapes), 1);
  EXPECT_EQ(shape_points(shape_of_node(copy->sub_shapes.next))[0].anchor.y, px(8));
  dispose_cruiser(&copy->header);
}

TEST_F(ShapeItems, AnInnerLockLeavesTheOuterOnesMark) {
  shape_item* s = made_shape(shape_rectangle, {0, 0, 1, 1}, 0);
  // Only the lock that sets shape_points_in_use returns true, so each caller passes its own result
  // to unlock_shape_points and only the outer unlock clears the mark.
  const bool outer = lock_shape_points(s);
  const bool inner = lock_shape_points(s);
  EXPECT_TRUE(outer);
  EXPECT_FALSE(inner);
  unlock_shape_points(s, inner);
  EXPECT_TRUE(s->header.flags & shape_points_in_use);
  unlock_shape_points(s, outer);
  EXPECT_FALSE(s->header.flags & shape_points_in_use);
  free_shape(s);
}

TEST_F(ShapeItems, StoredRecordsRoundTripAndOtherLengthsAreRefused) {
  shape_item* s = made_shape(shape_oval, {1, 2, 3, 4}, shape_filled | shape_even_odd);
  s->fill_colour = 0x010203;
  uint8_t record[shape_record_bytes];
  write_shape_item(record, s);
  shape_item* read = new_shape_item();
  int16_t length = 0;
  // Preset to 9 to show that the read writes the sub-shape count.
  uint32_t subs = 9;
  ASSERT_TRUE(read_shape_item(read, record, &length, &subs));
  EXPECT_EQ(length, 108);
  EXPECT_EQ(subs, 0u);
  EXPECT_EQ(read->fill_colour, 0x010203u);
  EXPECT_EQ(read->shape_type, shape_oval);
  // Byte 1 is the low byte of the stored length, so the record now claims 110 bytes instead of
  // 108.
  record[1] = 110;
  read->fill_colour = 7;
  // A refused record still reports its claimed length, leaves the target shape untouched, and
  // accepts a null sub-shape count.
  EXPECT_FALSE(read_shape_item(read, record, &length, nullptr));
  EXPECT_EQ(length, 110);
  EXPECT_EQ(read->fill_colour, 7u);
  free_shape(read);
  free_shape(s);
}

}  // namespace
