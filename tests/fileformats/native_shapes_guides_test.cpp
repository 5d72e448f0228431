// Shape layers and guides kept by the native file: written, read back equal, and refused
// cleanly when damaged or when the shape records are not installed.
#include <gtest/gtest.h>

#include <cstring>

#include "fileformats/file_messages.h"
#include "imagestore/image/guide_nodes.h"
#include "masks/shape_items.h"
#include "tests/fileformats/native_fixture.h"
#include "tests/fileformats/shape_records_switch.h"
#include "toolbox/resources/big_endian.h"

namespace {

// Allocates a zeroed guide and inserts it after the ring's prev, which puts it at the tail, so
// guides keep the order they were added in; ring 0 takes the vertical guides and ring 1 the
// horizontal ones.
guide_node* add_guide(image_record* document, int ring, Fixed position, uint32_t colour, uint8_t locked) {
  auto* guide = reinterpret_cast<guide_node*>(NewPtrClear(sizeof(guide_node)));
  guide->position = position;
  guide->colour = colour;
  guide->locked = locked;
  ring_insert_after(document->guides->rings[ring].prev, &guide->links);
  return guide;
}

// Plain copy of a guide's stored values; the defaulted == lets whole vectors of them be compared
// with EXPECT_EQ.
struct guide_values {
  Fixed position;
  uint32_t colour;
  uint8_t locked;
  bool operator==(const guide_values&) const = default;
};

// Walks the ring from head->next back to the head and treats each ring node's address as the
// address of its guide_node.
std::vector<guide_values> guides_of(const image_record* document, int ring) {
  std::vector<guide_values> all;
  const ring_node* head = &document->guides->rings[ring];
  for (const ring_node* n = head->next; n != head; n = n->next) {
    const auto* g = reinterpret_cast<const guide_node*>(n);
    all.push_back({g->position, g->colour, g->locked});
  }
  return all;
}

// A shape with points whose every word differs, a note, and a sub-shape of its own.
shape_item* make_shape(uint16_t points, int32_t seed) {
  shape_item* shape = new_shape_item();
  shape->header.kind = cruiser_shape;
  shape->header.depth = 1;
  shape->header.selected = 1;
  shape->header.bounds = {int16_t(10 + seed), 20, 30, int16_t(60 + seed)};
  shape->header.flags = 0x2 | 0x4 | (7u << 20);  // filled, stroked, a composite method
  shape->header.name[0] = 4;
  std::memcpy(shape->header.name + 1, "Oval", 4);
  shape->header_byte = 1;
  shape->shape_type = 102;
  shape->stroke_style = 0x21;
  shape->second_style = 9;
  shape->fill_colour = 0x123456;
  shape->stroke_colour = 0xABCDEF;
  shape->stroke_width = 3 << 16;
  shape->miter_limit = 7 << 16;
  shape->style_word = 1;
  shape->point_count = points;
  shape->fixed_bounds[0] = 20 << 16;
  shape->fixed_bounds[3] = -(30 << 16);
  shape->fill_opacity = 65535;
  shape->stroke_opacity = 1234;
  // Room for points + 1 shape_point entries, one more than point_count.
  shape->points = NewHandle(Size(points + 1) * Size(sizeof(shape_point)));
  auto* words = reinterpret_cast<uint32_t*>(*shape->points);
  // Writes ten 32-bit words per entry, each distinct and offset by the seed; with seed 9, word 1
  // is 0x01010101 + 9 = 0x0101010A, so shapes with different seeds never match by accident.
  for (size_t i = 0; i < (points + 1u) * 10u; ++i) words[i] = uint32_t(i * 0x01010101u + uint32_t(seed));
  return shape;
}

// Compares the stored fields one by one (depth is not among them); the name is compared over its
// length byte plus that many characters, and the points by handle size first and then by bytes.
void expect_same_shape(const shape_item* read, const shape_item* made) {
  EXPECT_EQ(read->header.kind, cruiser_shape);
  EXPECT_EQ(read->header.selected, made->header.selected);
  EXPECT_EQ(read->header.bounds, made->header.bounds);
  EXPECT_EQ(read->header.flags, made->header.flags);
  EXPECT_EQ(0, std::memcmp(read->header.name, made->header.name, made->header.name[0] + 1u));
  EXPECT_EQ(read->header_byte, made->header_byte);
  EXPECT_EQ(read->shape_type, made->shape_type);
  EXPECT_EQ(read->stroke_style, made->stroke_style);
  EXPECT_EQ(read->second_style, made->second_style);
  EXPECT_EQ(read->fill_colour, made->fill_colour);
  EXPECT_EQ(read->stroke_colour, made->stroke_colour);
  EXPECT_EQ(read->stroke_width, made->stroke_width);
  EXPECT_EQ(read->miter_limit, made->miter_limit);
  EXPECT_EQ(read->style_word, made->style_word);
  EXPECT_EQ(read->point_count, made->point_count);
  EXPECT_EQ(0, std::memcmp(read->fixed_bounds, made->fixed_bounds, sizeof made->fixed_bounds));
  EXPECT_EQ(read->fill_opacity, made->fill_opacity);
  EXPECT_EQ(read->stroke_opacity, made->stroke_opacity);
  ASSERT_NE(read->points, nullptr);
  ASSERT_EQ(GetHandleSize(read->points), GetHandleSize(made->points));
  EXPECT_EQ(0, std::memcmp(*read->points, *made->points, size_t(GetHandleSize(made->points))));
}

// Shape records are switched on after the base SetUp and off only after the base TearDown, so the
// documents holding shapes are still disposed while the records are installed.
class NativeShapesAndGuides : public NativeFileTest {
 protected:
  void SetUp() override {
    NativeFileTest::SetUp();
    install_shape_records_for_test(true);
  }
  void TearDown() override {
    NativeFileTest::TearDown();
    install_shape_records_for_test(false);
  }

  // A document with a floater, a shape with a note and a sub-shape, and a group holding a
  // second shape; saved as name.
  image_record* save_with_shapes(const std::string& name) {
    // Top-level order is floater, shape, group; the damaged-record test depends on the shape being
    // the second item.
    image_record* document = make_document(40, 80);
    image_record* floater = make_floater({2, 3, 12, 23}, 4);
    add(&document->header, &floater->header);
    shape_item* shape = make_shape(4, 0);
    allocate_note_text(&shape->header);
    shape->header.note_text[0] = 3;
    std::memcpy(shape->header.note_text + 1, "arc", 3);
    shape_item* hole = make_shape(2, 9);
    // Inserted right after the sub_shapes head, which makes it the ring's only sub-shape.
    ring_insert_after(&shape->sub_shapes, &hole->header.links);
    add(&document->header, &shape->header);
    cruiser* group = new_group_cruiser();
    add(&document->header, group);
    shape_item* inner = make_shape(1, 5);
    inner->header.depth = 2;
    add(group, &inner->header);
    // Set so the read test can check that the current item is mapped to the reread inner shape.
    document->current_item = &inner->header;
    // The order is shape, hole, inner; the read test uses these indexes to match each read shape
    // with the one it was made from.
    made_ = {shape, hole, inner};
    const image_name_info info = spec(name);
    // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(save_document_as_native(document, &info));
    return document;
  }
  std::vector<shape_item*> made_;
};

TEST_F(NativeShapesAndGuides, ShapeLayersReadBackEqualWithTheirNotesSubShapesAndNesting) {
  save_with_shapes("shapes.rif");
  image_record* read = read_back("shapes.rif");
  ASSERT_NE(read, nullptr);
  EXPECT_TRUE(messages.empty());
  std::vector<cruiser*> top;
  for (ring_node* n = read->header.children.next; n != &read->header.children; n = n->next) top.push_back(cruiser_of(n));
  ASSERT_EQ(top.size(), 3u);
  EXPECT_EQ(top[0]->kind, cruiser_image);
  ASSERT_EQ(top[1]->kind, cruiser_shape);
  const shape_item* shape = shape_of(top[1]);
  expect_same_shape(shape, made_[0]);
  ASSERT_NE(shape->header.note_text, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(shape->header.note_text + 1), 3), "arc");
  ASSERT_EQ(ring_count(&shape->sub_shapes), 1);
  expect_same_shape(shape_of_node(shape->sub_shapes.next), made_[1]);
  ASSERT_TRUE(is_group(top[2]));
  ASSERT_EQ(ring_count(&top[2]->children), 1);
  cruiser* inner = cruiser_of(top[2]->children.next);
  expect_same_shape(shape_of(inner), made_[2]);
  // The current item has to point at the new inner shape inside the read group, not at anything
  // from the saved document.
  EXPECT_EQ(read->current_item, inner);
}

// Stored records whose point count or sub-shape count leads past the file, or whose length is
// wrong, end the layers there with message 549; what came before is kept.
TEST_F(NativeShapesAndGuides, DamagedShapeRecordsKeepTheLayersBeforeThem) {
  save_with_shapes("good.rif");
  const std::vector<uint8_t> good = file_bytes("good.rif");
  // The first shape's header: the second item of the chain.
  const uint32_t floater_at = read_be32(good.data() + 56);
  const uint32_t shape_at = floater_at + read_be32(good.data() + floater_at + 56);
  const uint32_t record = shape_at + 64;
  // The shape record starts 64 bytes into its item, and its first big-endian word holds the record
  // length, 108.
  ASSERT_EQ(read_be16(good.data() + record), 108);
  struct damage {
    const char* what;
    uint32_t offset;
    std::vector<uint8_t> bytes;
  };
  // Each case writes bad bytes: length 110 in place of 108, kind 3, point count 0xFFFF, sub-shape
  // count 0x7FFFFFFF, and length 0x0202, which is 514.
  const damage cases[] = {
      {"length", record, {0, 110}},
      {"kind", record + 2, {0, 3}},
      {"point count", record + 86, {0xFF, 0xFF}},
      {"sub-shapes", record + 4, {0x7F, 0xFF, 0xFF, 0xFF}},
      {"record past 512", record, {0x02, 0x02}},
  };
  for (const damage& d : cases) {
    SCOPED_TRACE(d.what);
    std::vector<uint8_t> bytes = good;
    std::copy(d.bytes.begin(), d.bytes.end(), bytes.begin() + d.offset);
    put_file("damaged.rif", bytes);
    // Cleared for each case, so exactly one message must come from each damaged read.
    messages.clear();
    image_record* read = read_back("damaged.rif");
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(messages, std::vector<int16_t>{message_shape_unreadable});
    // Only the floater survives: the damaged shape and the group after it are both dropped.
    ASSERT_EQ(ring_count(&read->header.children), 1);
    EXPECT_EQ(cruiser_of(read->header.children.next)->kind, cruiser_image);
  }
}

// Switching the records off after saving makes the reader meet shape layers it cannot decode.
TEST_F(NativeShapesAndGuides, WithoutTheShapeRecordsShapeLayersAreRefusedWithTheMessage) {
  save_with_shapes("shapes.rif");
  install_shape_records_for_test(false);
  image_record* read = read_back("shapes.rif");
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(messages, std::vector<int16_t>{message_shape_unreadable});
  EXPECT_EQ(ring_count(&read->header.children), 1);
  install_shape_records_for_test(true);  // the saved document holds shapes
}

// Three vertical and two horizontal guides: a 50-byte chunk, vertical entries first; read back
// into the same rings in the same order. A document without guides gets an empty chunk.
TEST_F(NativeShapesAndGuides, GuidesReadBackInTheirRingsAndOrder) {
  image_record* document = make_document(20, 30);
  add_guide(document, 0, 25 << 16, 0xFF0000, 0);
  // 12 << 16 | 0x8000 is 12.5 in 16.16, which checks that fractional positions survive.
  add_guide(document, 0, 12 << 16 | 0x8000, 0x00FF00, 1);
  add_guide(document, 0, 3 << 16, 0, 0);
  add_guide(document, 1, 18 << 16, 0x0000FF, 1);
  add_guide(document, 1, 1 << 16, 0x123456, 0);
  document->guides->shown = 1;
  document->guides->snap = 1;
  const image_name_info info = spec("guides.rif");
  ASSERT_TRUE(save_document_as_native(document, &info));
  const std::vector<uint8_t> bytes = file_bytes("guides.rif");
  const std::string text(bytes.begin(), bytes.end());
  // The chunk entry starts four bytes before its type; 4 is taken off before the npos check, so
  // the assert compares against npos - 4.
  const size_t entry = text.find("GUID") - 4;
  ASSERT_NE(entry, std::string::npos - 4);
  // 50 bytes is ten per guide for five guides.
  EXPECT_EQ(read_be32(bytes.data() + entry + 12), 50u);
  // The big-endian word at offset 10 of the entry is where the data begins, counted from the start
  // of the entry.
  const uint8_t* data = bytes.data() + entry + read_be16(bytes.data() + entry + 10);
  // The first entry begins with 1 and its position follows at byte 1; data[30] starts the fourth
  // entry, the first horizontal guide, which begins with 0.
  EXPECT_EQ(data[0], 1);
  EXPECT_EQ(read_be32(data + 1), uint32_t(25 << 16));
  EXPECT_EQ(data[30], 0);

  image_record* read = read_back("guides.rif");
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(guides_of(read, 0), guides_of(document, 0));
  EXPECT_EQ(guides_of(read, 1), guides_of(document, 1));
  EXPECT_EQ(read->guides->shown, 1);
  EXPECT_EQ(read->guides->snap, 1);

  image_record* plain = make_document(2, 2);
  const image_name_info plain_info = spec("plain.rif");
  ASSERT_TRUE(save_document_as_native(plain, &plain_info));
  const std::vector<uint8_t> plain_bytes = file_bytes("plain.rif");
  const std::string plain_text(plain_bytes.begin(), plain_bytes.end());
  ASSERT_NE(plain_text.find("GUID"), std::string::npos);
  // A document without guides still writes a GUID chunk, with length 0.
  EXPECT_EQ(read_be32(plain_bytes.data() + plain_text.find("GUID") - 4 + 12), 0u);
}


// The RULR chunk: each of the four switches set alone lands in its own byte of the file and
// comes back alone; the unit and origin are big-endian.
TEST_F(NativeShapesAndGuides, EachRulerAndGuideSwitchTravelsAlone) {
  // Each row holds the data byte it expects to be set, plus a member pointer into either the ruler
  // record or the guide record, never both.
  struct row { int byte; uint8_t ruler_record::*ruler_flag; uint8_t guide_record::*guide_flag; };
  for (const row& r : {row{0, &ruler_record::shown, nullptr}, row{1, &ruler_record::snap_to_ticks, nullptr},
                       row{12, nullptr, &guide_record::shown}, row{13, nullptr, &guide_record::snap}}) {
    image_record* document = make_document(4, 4);
    document->ruler->unit = 3;
    // 10.5 in 16.16.
    document->ruler->origin[0] = 10 << 16 | 0x8000;
    if (r.ruler_flag) document->ruler->*r.ruler_flag = 1;
    if (r.guide_flag) document->guides->*r.guide_flag = 1;
    const image_name_info info = spec("switches.rif");
    ASSERT_TRUE(save_document_as_native(document, &info));
    const std::vector<uint8_t> bytes = file_bytes("switches.rif");
    const std::string text(bytes.begin(), bytes.end());
    const size_t entry = text.find("RULR") - 4;
    ASSERT_NE(entry, std::string::npos - 4);
    // The RULR chunk is always 14 bytes long.
    EXPECT_EQ(read_be32(bytes.data() + entry + 12), 14u);
    const uint8_t* data = bytes.data() + entry + read_be16(bytes.data() + entry + 10);
    // Only the switch for this row may be 1; the other three switch bytes must stay 0.
    for (int i : {0, 1, 12, 13}) EXPECT_EQ(data[i], i == r.byte ? 1 : 0) << r.byte << " at " << i;
    // The unit is a big-endian word at byte 2, and origin[0] a big-endian long at byte 4.
    EXPECT_EQ(read_be16(data + 2), 3u);
    EXPECT_EQ(read_be32(data + 4), uint32_t(10 << 16 | 0x8000));

    image_record* read = read_back("switches.rif");
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->ruler->shown, document->ruler->shown) << r.byte;
    EXPECT_EQ(read->ruler->snap_to_ticks, document->ruler->snap_to_ticks) << r.byte;
    EXPECT_EQ(read->guides->shown, document->guides->shown) << r.byte;
    EXPECT_EQ(read->guides->snap, document->guides->snap) << r.byte;
    EXPECT_EQ(read->ruler->unit, 3);
    EXPECT_EQ(read->ruler->origin[0], 10 << 16 | 0x8000);
  }
}

}  // namespace
