// Documents written as native files and read back; damaged files.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "fileformats/file_messages.h"
#include "fileformats/native_format.h"
#include "masks/frisket_block.h"
#include "masks/frisket_records.h"
#include "tests/fileformats/native_fixture.h"
#include "toolbox/resources/big_endian.h"

namespace {

// Writes the text as a length-prefixed string: byte 0 holds the character count and the characters
// follow it. allocate_note_text must run first, since the bytes go into the storage it sets up.
void set_note(cruiser* item, const char* text) {
  allocate_note_text(item);
  item->note_text[0] = uint8_t(std::strlen(text));
  std::memcpy(item->note_text + 1, text, std::strlen(text));
}

// Uses the same count-then-characters layout as set_note, but writes straight into the item's name
// with no allocation step.
void set_name(cruiser* item, const char* text) {
  item->name[0] = uint8_t(std::strlen(text));
  std::memcpy(item->name + 1, text, std::strlen(text));
}

// Reads the name back by taking name[0] as the length of the characters that follow it.
std::string name_of(const cruiser* item) { return std::string(reinterpret_cast<const char*>(item->name + 1), item->name[0]); }

// Walks the circular ring from the first child until it comes back to the holder's own node, so
// items come out in ring order. An empty ring gives an empty vector.
std::vector<cruiser*> children(cruiser* holder) {
  std::vector<cruiser*> items;
  for (ring_node* n = holder->children.next; n != &holder->children; n = n->next) items.push_back(cruiser_of(n));
  return items;
}

// A square frisket from (from, from) to (to, to), appended to the ring.
void add_square_frisket(ring_node* ring, int32_t from, int32_t to, uint16_t flags) {
  // last_point is the index of the last point, so 4 means five points; the fifth point repeats the
  // first corner to close the square.
  frisket_shape* f = new_frisket_shape();
  f->last_point = 4;
  f->points = NewHandle(5 * sizeof(frisket_point));
  // Fixed is 16.16, so a shift by 16 turns a whole pixel into its fixed value: 10 becomes
  // 0x000A0000.
  const Fixed a = from << 16, b = to << 16;
  const frisket_point corners[5] = {{a, a}, {b, a}, {b, b}, {a, b}, {a, a}};
  std::memcpy(*f->points, corners, sizeof corners);
  f->flags = flags;
  // Bounds come from the corners, so they can only be worked out after the points are copied in.
  frisket_shape_bounds(f);
  // Inserting after ring->prev puts the shape at the end of the ring, after any friskets already
  // there.
  ring_insert_after(ring->prev, &f->links);
}

// A block of one active square frisket with its corners at (10, 10) and (30, 30).
Handle square_frisket_block() {
  // The ring exists only here. Once it is packed into the block it is freed, and the caller owns
  // the returned Handle.
  ring_node ring;
  ring_init(&ring);
  add_square_frisket(&ring, 10, 30, frisket_active);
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
  document->ruler->origin[0] = 0x12345;
  document->ruler->origin[1] = -7;
  document->resolution = 150.0f;
  set_note(&document->header, "the whole picture");
  Handle block = square_frisket_block();
  // The document and the bottom floater are both unpacked from the same block; the block is
  // disposed only after both calls have read it.
  ASSERT_TRUE(unpack_frisket_ring(&document->frisket_ring, block, 1, nullptr));
  ASSERT_TRUE(make_tile_grid(&document->wet_grid, document, document->width, document->height, tiles_cleared));
  document->wet_on = 1;
  const uint32_t wet = 0x80112233;
  // Fills rows 20 to 39 with a single value, so the wet grid has content that the comparison after
  // reading can check.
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
  // 9000 / 1000 is 9, so the deepest floater is 7 rows by 9 columns, matching the 7 x 9 comparison
  // further down.
  image_record* deepest = make_floater({0, 0, 7, 9000 / 1000}, 5);
  add(&document->header, &bottom->header);
  add(&document->header, group);
  add(group, &inner->header);
  add(group, nested);
  add(nested, &deepest->header);
  // The current item is checked after reading: it must come back as the first child of the group.
  document->current_item = &inner->header;

  const image_name_info info = spec("layers.rif");
  ASSERT_TRUE(save_document_as_native(document, &info));
  image_record* read = read_back("layers.rif");
  ASSERT_NE(read, nullptr);
  // A clean round trip must raise no message at all.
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
  EXPECT_EQ(read->ruler->origin[0], 0x12345);
  EXPECT_EQ(read->ruler->origin[1], -7);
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
  // Saved as 9 but read as 10. The frisket spans 10..30 inside a floater 50 high and 100 wide, so
  // the room is 10 at the top and left, 20 at the bottom and 70 at the right. The smallest room,
  // 10, exceeds the feather of 3, so the read gives 10.
  EXPECT_EQ(read_bottom->maximum_feather, 10 << 16) << "the room between its friskets and its edges";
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
  // A freshly read document must not be marked as changed.
  EXPECT_EQ(read->changed, 0);
}

TEST_F(NativeRoundTrip, ADocumentWithoutLayersAndWithoutNoteWritesNoNoteChunk) {
  image_record* document = make_document(3, 1);
  const image_name_info info = spec("tiny.rif");
  ASSERT_TRUE(save_document_as_native(document, &info));
  const std::vector<uint8_t> bytes = file_bytes("tiny.rif");
  ASSERT_GE(bytes.size(), 64u);
  // The 32-bit word at offset 56 of a header gives the distance to the next header; 0 means no
  // layer item follows.
  EXPECT_EQ(read_be32(bytes.data() + 56), 0u);  // the chain ends after the document
  // The chunk list offset stored at 52 must be even.
  EXPECT_EQ(read_be32(bytes.data() + 52) % 2, 0u);
  // With no note set, the text NOTE must appear nowhere in the file.
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()).find("NOTE"), std::string::npos);
  image_record* read = read_back("tiny.rif");
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(pixels_of(&read->image_grid, 3, 1), pixels_of(&document->image_grid, 3, 1));
  EXPECT_TRUE(ring_is_empty(&read->header.children));
}

TEST_F(NativeRoundTrip, RowsTooLongForRecordsAreStoredPlainly) {
  // The budget allows 8,000,000 bytes beyond what is already in use while the 9000-pixel-wide
  // document is made, saved and read.
  start_pool(200);
  heap_budget_set(heap_bytes_in_use() + 8'000'000);
  image_record* document = make_document(2, 9000);
  const image_name_info info = spec("wide.rif");
  ASSERT_TRUE(save_document_as_native(document, &info));
  const std::vector<uint8_t> bytes = file_bytes("wide.rif");
  // A 9000-pixel row is too long to store as records, so the flags word at byte 8 of the header
  // must carry native_plain_rows.
  EXPECT_TRUE(read_be16(bytes.data() + 8) & native_plain_rows);
  image_record* read = read_back("wide.rif");
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(pixels_of(&read->image_grid, 2, 9000), pixels_of(&document->image_grid, 2, 9000));
}

// The file's offsets of the layer items' headers, in file order.
std::vector<uint32_t> item_headers(const std::vector<uint8_t>& file) {
  std::vector<uint32_t> offsets;
  // Each header's word at 56 is relative to that header. For example, if the document's word is N,
  // the first item sits at N, and the next item at N plus the word found at N + 56. The document
  // itself, at offset 0, is not listed.
  for (uint32_t at = 0, next = read_be32(file.data() + 56); next != 0; next = read_be32(file.data() + at + 56)) {
    at += next;
    offsets.push_back(at);
  }
  return offsets;
}

// Renames the first chunk of that type in the item's chunk list, so that the reader misses it.
void hide_chunk(std::vector<uint8_t>& file, uint32_t header, const char* type) {
  const std::string text(file.begin(), file.end());
  // The search starts at the item's chunk list (header plus the relative offset at 52). Changing
  // the first letter to X leaves the chunk's size intact but makes its type unknown.
  const size_t at = text.find(type, header + read_be32(file.data() + header + 52));
  ASSERT_NE(at, std::string::npos);
  file[at] = 'X';
}

TEST_F(NativeRoundTrip, DocumentFrisketsReopenAsTheyWereSaved) {
  image_record* document = make_document(40, 40);
  // One flags value per square, in ring order: active, none, pending. All three squares share the
  // same corners.
  const uint16_t kept[] = {frisket_active, 0, frisket_pending};
  for (uint16_t flags : kept) add_square_frisket(&document->frisket_ring, 5, 20, flags);
  const image_name_info info = spec("friskets.rif");
  ASSERT_TRUE(save_document_as_native(document, &info));
  image_record* read = read_back("friskets.rif");
  ASSERT_NE(read, nullptr);
  ASSERT_EQ(ring_count(&read->frisket_ring), 3);
  size_t k = 0;
  for_each_frisket(&read->frisket_ring, [&](frisket_shape* f) {
    // Only the active, pending and selected bits are compared, so other flag bits set while
    // reading do not matter.
    EXPECT_EQ(f->flags & (frisket_active | frisket_pending | frisket_selected), kept[k]) << k;
    ++k;
  });
}

// Items whose parameters are missing keep the place where they were appended, and a group
// without them holds nothing: the items after it stay at its level.
TEST_F(NativeRoundTrip, ItemsWithoutParametersStayWhereTheyWereAppended) {
  struct item {
    char letter;
    Rect bounds;
  };
  // Each floater has different bounds, so the tree lambda can tell them apart by bounds alone.
  const item items[] = {{'A', {0, 0, 4, 4}}, {'B', {1, 1, 5, 5}}, {'C', {2, 2, 6, 6}}, {'D', {3, 3, 7, 7}}};
  image_record* document = make_document(20, 20);
  add(&document->header, &make_floater(items[0].bounds, 1)->header);
  cruiser* group = new_group_cruiser();
  add(&document->header, group);
  add(group, &make_floater(items[1].bounds, 2)->header);
  add(group, &make_floater(items[2].bounds, 3)->header);
  add(&document->header, &make_floater(items[3].bounds, 4)->header);
  const image_name_info info = spec("nesting.rif");
  ASSERT_TRUE(save_document_as_native(document, &info));
  const std::vector<uint8_t> saved = file_bytes("nesting.rif");

  // Renders nesting as text: groups become parentheses around their contents and floaters become
  // their letter, so A(BC)D is the saved shape.
  const std::function<std::string(cruiser*)> tree = [&](cruiser* holder) {
    std::string text;
    for (cruiser* c : children(holder)) {
      if (is_group(c)) {
        text += "(" + tree(c) + ")";
        continue;
      }
      for (const item& i : items)
        if (c->bounds == i.bounds) text += i.letter;
    }
    return text;
  };
  const struct {
    size_t header;  // 0 A, 1 the group, 2 B, 3 C, 4 D
    const char* tree;
  } cases[] = {{2, "A(BC)D"}, {1, "A()BCD"}, {4, "A(BCD)"}};
  for (const auto& c : cases) {
    std::vector<uint8_t> file = saved;
    hide_chunk(file, item_headers(file).at(c.header), "IPAR");
    put_file("nesting.rif", file);
    image_record* read = read_back("nesting.rif");
    ASSERT_NE(read, nullptr) << c.header;
    // Missing parameters are not treated as damage, so no message is expected.
    EXPECT_TRUE(messages.empty()) << c.header;
    EXPECT_EQ(tree(&read->header), c.tree) << "without the parameters of item " << c.header;
  }
}

TEST_F(NativeRoundTrip, AFloatersMaximumFeatherIsTheRoomBetweenItsFrisketsAndItsEdges) {
  const struct {
    Fixed feather;
    bool friskets;
    Fixed maximum;
  } cases[] = {{3 << 16, true, 6 << 16}, {8 << 16, true, 8 << 16}, {3 << 16, false, 50 << 16}};
  for (const auto& c : cases) {
    image_record* document = make_document(60, 60);
    image_record* floater = make_floater({0, 0, 30, 40}, 1);  // friskets 10..24: room 10, 10, 16, 6
    floater->feather = c.feather;
    floater->maximum_feather = 50 << 16;
    if (c.friskets) add_square_frisket(&floater->frisket_ring, 10, 24, frisket_active);
    add(&document->header, &floater->header);
    const image_name_info info = spec("feather.rif");
    ASSERT_TRUE(save_document_as_native(document, &info));
    image_record* read = read_back("feather.rif");
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(image_of(cruiser_of(read->header.children.next))->maximum_feather, c.maximum) << c.feather;
  }
}

// Replacing a document gives it the file's wet layer, of the file's size, or none.
TEST_F(NativeRoundTrip, ReplacingTheDocumentTakesTheFilesWetLayerOrNone) {
  image_record* dry = make_document(30, 20);
  const image_name_info dry_file = spec("dry.rif");
  ASSERT_TRUE(save_document_as_native(dry, &dry_file));
  image_record* wet = make_document(50, 40);
  ASSERT_TRUE(make_tile_grid(&wet->wet_grid, wet, wet->width, wet->height, tiles_cleared));
  wet->wet_on = 1;
  for (int16_t y = 40; y < 50; ++y) write_pixel_row(&wet->wet_grid, y, 30, 10, std::vector<uint32_t>(10, 0x80445566).data());
  const image_name_info wet_file = spec("wet.rif");
  ASSERT_TRUE(save_document_as_native(wet, &wet_file));

  image_record* current = make_document(70, 90);
  ASSERT_TRUE(make_tile_grid(&current->wet_grid, current, current->width, current->height, tiles_cleared));
  current->wet_on = current->wet_shown = 1;
  current_document = current;
  image_record* read = nullptr;
  int16_t kind = 0;
  // With current_document set, the read replaces the current document in place and hands it back.
  // The dry file has no wet layer, so the existing wet grid and both wet switches are cleared.
  ASSERT_TRUE(read_image_by_type(&dry_file, true, true, &read, &kind));
  EXPECT_EQ(read, current);
  EXPECT_EQ(current->wet_on, 0);
  EXPECT_EQ(current->wet_shown, 0);
  EXPECT_EQ(current->wet_grid.slots, nullptr);

  // A fresh wet grid is made first, so the second read must replace a wet layer rather than just
  // add one. The file's 50 x 40 size then takes over.
  ASSERT_TRUE(make_tile_grid(&current->wet_grid, current, current->width, current->height, tiles_cleared));
  current->wet_on = 1;
  ASSERT_TRUE(read_image_by_type(&wet_file, true, true, &read, &kind));
  EXPECT_EQ(current->height, 50);
  ASSERT_EQ(current->wet_on, 1);
  EXPECT_EQ(pixels_of(&current->wet_grid, 50, 40), pixels_of(&wet->wet_grid, 50, 40));
}


// A floater's mask pair (switch, variant) reopens as saved, so a floated round selection stays
// round; a file whose byte carries no mark reads with the mask ignored, as before the byte was kept.
TEST_F(NativeRoundTrip, AFloatersMaskPairReopensAsSaved) {
  const struct {
    uint8_t on, inverted;
    bool marked;
    uint8_t read_on, read_inverted;
  } cases[] = {{0, 0, true, 0, 0}, {1, 1, true, 1, 1}, {1, 0, true, 1, 0}, {1, 0, false, 0, 0}};
  for (const auto& c : cases) {
    image_record* document = make_document(30, 30);
    image_record* floater = make_floater({2, 3, 12, 13}, 1);
    floater->floating_flags[2] = c.on;
    floater->floating_flags[0] = c.inverted;
    add(&document->header, &floater->header);
    const image_name_info info = spec("mask_pair.rif");
    ASSERT_TRUE(save_document_as_native(document, &info));
    if (!c.marked) {
      std::vector<uint8_t> file = file_bytes("mask_pair.rif");
      const uint32_t header = item_headers(file).at(0);
      const std::string text(file.begin(), file.end());
      const size_t ipar = text.find("IPAR", header + read_be32(file.data() + header + 52));
      ASSERT_NE(ipar, std::string::npos);
      // The chunk starts 4 bytes before its type, and its 16-bit word at 10 gives where its data
      // begins. Byte 9 of that data is the one carrying the mark, and it is zeroed here.
      file[ipar - 4 + read_be16(file.data() + ipar - 4 + 10) + 9] = 0;
      put_file("mask_pair.rif", file);
    }
    image_record* read = read_back("mask_pair.rif");
    ASSERT_NE(read, nullptr);
    const image_record* read_floater = image_of(cruiser_of(read->header.children.next));
    EXPECT_EQ(read_floater->floating_flags[2], c.read_on) << int(c.on) << int(c.inverted) << c.marked;
    EXPECT_EQ(read_floater->floating_flags[0], c.read_inverted) << int(c.on) << int(c.inverted) << c.marked;
  }
}

}  // namespace
