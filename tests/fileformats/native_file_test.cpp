// Documents written as native files and read back; damaged files.
#include <gtest/gtest.h>

#include <cstring>

#include "fileformats/file_messages.h"
#include "fileformats/native_format.h"
#include "masks/frisket_block.h"
#include "masks/frisket_records.h"
#include "tests/fileformats/native_fixture.h"
#include "toolbox/resources/big_endian.h"

namespace {

void set_note(cruiser* item, const char* text) {
  allocate_note_text(item);
  item->note_text[0] = uint8_t(std::strlen(text));
  std::memcpy(item->note_text + 1, text, std::strlen(text));
}

void set_name(cruiser* item, const char* text) {
  item->name[0] = uint8_t(std::strlen(text));
  std::memcpy(item->name + 1, text, std::strlen(text));
}

std::string name_of(const cruiser* item) { return std::string(reinterpret_cast<const char*>(item->name + 1), item->name[0]); }

std::vector<cruiser*> children(cruiser* holder) {
  std::vector<cruiser*> items;
  for (ring_node* n = holder->children.next; n != &holder->children; n = n->next) items.push_back(cruiser_of(n));
  return items;
}

// A square frisket with its corners at (10, 10) and (30, 30).
Handle square_frisket_block() {
  ring_node ring;
  ring_init(&ring);
  auto* f = reinterpret_cast<frisket_shape*>(NewPtrClear(sizeof(frisket_shape)));
  ring_init(&f->children);
  ring_init(&f->crossings);
  f->last_point = 4;
  f->points = NewHandle(5 * sizeof(frisket_point));
  const frisket_point corners[5] = {{10 << 16, 10 << 16}, {30 << 16, 10 << 16}, {30 << 16, 30 << 16}, {10 << 16, 30 << 16}, {10 << 16, 10 << 16}};
  std::memcpy(*f->points, corners, sizeof corners);
  f->flags = frisket_active;
  f->name[0] = 0;
  ring_insert_after(&ring, &f->links);
  Handle block = pack_frisket_ring(&ring, 0, 0);
  free_frisket_ring(&ring);
  return block;
}

class NativeRoundTrip : public NativeFileTest {};

TEST_F(NativeRoundTrip, DocumentWithLayersFriskets_NotesAndSettingsReadsBackEqual) {
  image_record* document = make_document(150, 260);
  document->paper_colour = 0xFFF0E0D0;
  document->wrap_on = 1;
  document->wrap_kind = 3;
  document->wrap_offset = 17;
  document->wrap_extra[0] = -4;
  document->ruler->shown = 1;
  document->ruler->unit = 4;
  document->ruler->values[0] = 0x12345;
  document->ruler->values[1] = -7;
  document->resolution = 150.0f;
  set_note(&document->header, "the whole picture");
  Handle block = square_frisket_block();
  ASSERT_TRUE(unpack_frisket_ring(&document->frisket_ring, block, 1, nullptr));
  ASSERT_TRUE(make_tile_grid(&document->wet_grid, document, document->width, document->height, tiles_cleared));
  document->wet_on = 1;
  const uint32_t wet = 0x80112233;
  for (int16_t y = 20; y < 40; ++y) write_pixel_row(&document->wet_grid, y, 5, 50, std::vector<uint32_t>(50, wet).data());

  image_record* bottom = make_floater({10, 20, 60, 120}, 3);
  bottom->composite_method = 7;
  bottom->feather = 3 << 16;
  bottom->maximum_feather = 9 << 16;
  set_name(&bottom->header, "bottom");
  set_note(&bottom->header, "floater note");
  ASSERT_TRUE(unpack_frisket_ring(&bottom->frisket_ring, block, 1, nullptr));
  DisposeHandle(block);
  cruiser* group = new_group_cruiser();
  set_name(group, "trees");
  image_record* inner = make_floater({100, 200, 140, 250}, 11);
  inner->header.flags = 64;
  cruiser* nested = new_group_cruiser();
  image_record* deepest = make_floater({0, 0, 7, 9000 / 1000}, 5);
  add(&document->header, &bottom->header);
  add(&document->header, group);
  add(group, &inner->header);
  add(group, nested);
  add(nested, &deepest->header);
  document->current_item = &inner->header;

  const image_name_info info = spec("layers.rif");
  ASSERT_TRUE(save_document_as_native(document, &info));
  image_record* read = read_back("layers.rif");
  ASSERT_NE(read, nullptr);
  EXPECT_TRUE(messages.empty());

  EXPECT_EQ(pixels_of(&read->image_grid, 150, 260), pixels_of(&document->image_grid, 150, 260));
  ASSERT_TRUE(read->wet_on);
  EXPECT_EQ(pixels_of(&read->wet_grid, 150, 260), pixels_of(&document->wet_grid, 150, 260));
  EXPECT_EQ(read->paper_colour, 0xFFF0E0D0u);
  EXPECT_EQ(read->wrap_on, 1);
  EXPECT_EQ(read->wrap_kind, 3);
  EXPECT_EQ(read->wrap_offset, 17);
  EXPECT_EQ(read->wrap_extra[0], -4);
  EXPECT_EQ(read->ruler->unit, 4);
  EXPECT_EQ(read->ruler->values[0], 0x12345);
  EXPECT_EQ(read->ruler->values[1], -7);
  EXPECT_FLOAT_EQ(read->resolution, 150.0f);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(read->header.note_text + 1), read->header.note_text[0]), "the whole picture");
  EXPECT_FALSE(ring_is_empty(&read->frisket_ring));

  const std::vector<cruiser*> top = children(&read->header);
  ASSERT_EQ(top.size(), 2u);
  image_record* read_bottom = image_of(top[0]);
  EXPECT_EQ(name_of(top[0]), "bottom");
  EXPECT_EQ(top[0]->bounds, bottom->header.bounds);
  EXPECT_EQ(read_bottom->composite_method, 7);
  EXPECT_EQ(read_bottom->opacity, 40000);
  EXPECT_EQ(read_bottom->feather, 3 << 16);
  EXPECT_EQ(read_bottom->maximum_feather, 9 << 16);
  EXPECT_EQ(read_bottom->zoom_index, floater_zoom_mark);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(top[0]->note_text + 1), top[0]->note_text[0]), "floater note");
  EXPECT_FALSE(ring_is_empty(&read_bottom->frisket_ring));
  EXPECT_EQ(pixels_of(&read_bottom->image_grid, 50, 100), pixels_of(&bottom->image_grid, 50, 100));

  ASSERT_TRUE(is_group(top[1]));
  EXPECT_EQ(name_of(top[1]), "trees");
  const std::vector<cruiser*> in_group = children(top[1]);
  ASSERT_EQ(in_group.size(), 2u);
  EXPECT_EQ(read->current_item, in_group[0]);
  EXPECT_EQ(in_group[0]->flags, 64u);
  EXPECT_EQ(pixels_of(&image_of(in_group[0])->image_grid, 40, 50), pixels_of(&inner->image_grid, 40, 50));
  ASSERT_TRUE(is_group(in_group[1]));
  const std::vector<cruiser*> in_nested = children(in_group[1]);
  ASSERT_EQ(in_nested.size(), 1u);
  EXPECT_EQ(pixels_of(&image_of(in_nested[0])->image_grid, 7, 9), pixels_of(&deepest->image_grid, 7, 9));
  EXPECT_EQ(read->changed, 0);
}

TEST_F(NativeRoundTrip, ADocumentWithoutLayersAndWithoutNoteWritesNoNoteChunk) {
  image_record* document = make_document(3, 1);
  const image_name_info info = spec("tiny.rif");
  ASSERT_TRUE(save_document_as_native(document, &info));
  const std::vector<uint8_t> bytes = file_bytes("tiny.rif");
  ASSERT_GE(bytes.size(), 64u);
  EXPECT_EQ(read_be32(bytes.data() + 56), 0u);  // the chain ends after the document
  EXPECT_EQ(read_be32(bytes.data() + 52) % 2, 0u);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()).find("NOTE"), std::string::npos);
  image_record* read = read_back("tiny.rif");
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(pixels_of(&read->image_grid, 3, 1), pixels_of(&document->image_grid, 3, 1));
  EXPECT_TRUE(ring_is_empty(&read->header.children));
}

TEST_F(NativeRoundTrip, RowsTooLongForRecordsAreStoredPlainly) {
  start_pool(200);
  heap_budget_set(heap_bytes_in_use() + 8'000'000);
  image_record* document = make_document(2, 9000);
  const image_name_info info = spec("wide.rif");
  ASSERT_TRUE(save_document_as_native(document, &info));
  const std::vector<uint8_t> bytes = file_bytes("wide.rif");
  EXPECT_TRUE(read_be16(bytes.data() + 8) & native_plain_rows);
  image_record* read = read_back("wide.rif");
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(pixels_of(&read->image_grid, 2, 9000), pixels_of(&document->image_grid, 2, 9000));
}

}  // namespace
