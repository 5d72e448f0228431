// Hand-made native files: other pixel kinds and trees, and damaged files of every sort.
#include <gtest/gtest.h>

#include "fileformats/file_messages.h"
#include "fileformats/native_format.h"
#include "tests/fileformats/native_fixture.h"
#include "toolbox/resources/big_endian.h"

namespace {

// A header in file order.
std::vector<uint8_t> header_bytes(const native_header& h) {
  std::vector<uint8_t> bytes(native_header_bytes);
  encode_native_header(h, bytes.data());
  return bytes;
}

native_header plain_header(int16_t height, int16_t width, uint16_t kind, uint16_t levels) {
  native_header h{};
  h.height = height;
  h.width = width;
  h.flags = native_plain_rows | native_no_level_table;
  h.pixel_kind = kind;
  h.levels = levels;
  h.channel_offsets[0] = native_header_bytes;
  return h;
}

void append(std::vector<uint8_t>& to, const std::vector<uint8_t>& bytes) { to.insert(to.end(), bytes.begin(), bytes.end()); }

class NativeDamage : public NativeFileTest {
 protected:
  // A saved document of two floaters in a group; its bytes.
  std::vector<uint8_t> saved_layers() {
    image_record* document = make_document(40, 30);
    cruiser* group = new_group_cruiser();
    add(&document->header, group);
    add(group, &make_floater({0, 0, 10, 10}, 1)->header);
    add(group, &make_floater({5, 5, 25, 25}, 2)->header);
    const image_name_info info = spec("good.rif");
    EXPECT_TRUE(save_document_as_native(document, &info));
    return file_bytes("good.rif");
  }
  image_record* read_bytes(const std::vector<uint8_t>& bytes) {
    put_file("damaged.rif", bytes);
    messages.clear();
    return read_back("damaged.rif");
  }
};

TEST_F(NativeDamage, GreyImagesWithFewLevelsReadAsInkRescaled) {
  std::vector<uint8_t> file = header_bytes(plain_header(1, 3, native_grey, 16));
  append(file, {15, 0, 5});
  image_record* read = read_bytes(file);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(pixels_of(&read->image_grid, 1, 3), (std::vector<uint32_t>{0xFF000000, 0xFFFFFFFF, 0xFFAAAAAA}));
}

TEST_F(NativeDamage, AHeaderMayCarryItsOwnTree) {
  // Grey, one row of 3 ink bytes coded with a tree of three leaves.
  native_header h = plain_header(1, 3, native_grey, 256);
  h.flags = native_no_level_table;
  h.node_count = 5;
  h.channel_offsets[0] = native_header_bytes + 20;
  std::vector<uint8_t> file = header_bytes(h);
  for (uint16_t word : {4, 8, 0xFFFF, 0, 12, 16, 0xFFFF, 1, 0xFFFF, 2}) append_be16(file, word);
  // first byte 0, then residuals 1 (10) and 2 (11) summed across the row: 0, 1, 3 ink.
  append(file, {0, 0, 0, 6, 0b1011'0000, 0});
  image_record* read = read_bytes(file);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(pixels_of(&read->image_grid, 1, 3), (std::vector<uint32_t>{0xFFFFFFFF, 0xFFFEFEFE, 0xFFFCFCFC}));
}

TEST_F(NativeDamage, HeadersThatCannotBeReadGiveTheMessageAndNoDocument) {
  struct bad_header {
    const char* what;
    void (*spoil)(native_header&);
    int16_t message;
  } cases[] = {
      {"levels beyond 256", [](native_header& h) { h.levels = 300; }, message_damaged_rows},
      {"one level", [](native_header& h) { h.levels = 1; }, message_damaged_rows},
      {"negative width", [](native_header& h) { h.width = -4; }, message_damaged_rows},
      {"tree of 512 nodes", [](native_header& h) { h.flags = native_no_level_table; h.node_count = 512; }, message_damaged_rows},
      {"pixel kind 2", [](native_header& h) { h.pixel_kind = 2; }, message_unknown_pixel_kind},
      {"rows beyond the file", [](native_header& h) { h.channel_offsets[0] = 0x7FFFFFF0; }, message_damaged_rows},
      {"sized without rows", [](native_header& h) { h.flags |= native_no_rows; }, message_damaged_rows},
  };
  for (const auto& c : cases) {
    native_header h = plain_header(2, 2, native_rgb_mask, 256);
    c.spoil(h);
    std::vector<uint8_t> file = header_bytes(h);
    file.resize(file.size() + 16, 0x33);
    EXPECT_EQ(read_bytes(file), nullptr) << c.what;
    EXPECT_EQ(messages, std::vector<int16_t>{c.message}) << c.what;
  }
}

TEST_F(NativeDamage, RecordsLongerThanARowAllowsAreRefused) {
  native_header h = plain_header(1, 2, native_rgb_mask, 256);
  h.flags = native_no_level_table;
  std::vector<uint8_t> file = header_bytes(h);
  append(file, {1, 0, 0, 14, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10});  // longest for 8 bytes is 12
  EXPECT_EQ(read_bytes(file), nullptr);
  EXPECT_EQ(messages, std::vector<int16_t>{message_damaged_rows});
}

// Cut anywhere, a written file gives a message and either no document or the document with
// the layers before the cut; never a crash or a read past the data.
TEST_F(NativeDamage, TruncatedFilesNeverCrash) {
  const std::vector<uint8_t> good = saved_layers();
  for (size_t cut = 0; cut < good.size(); cut += 7) {
    image_record* read = read_bytes(std::vector<uint8_t>(good.begin(), good.begin() + long(cut)));
    if (read == nullptr) {
      EXPECT_FALSE(messages.empty()) << "cut at " << cut;
    }
  }
}

TEST_F(NativeDamage, AHeaderChainThatLeadsBackwardsStops) {
  std::vector<uint8_t> file = saved_layers();
  // The group's header (the second) leads back to the document's.
  const uint32_t second = read_be32(file.data() + 56);
  store_be32(file.data() + second + 56, 0xFFFFFFFFu - second + 1);
  image_record* read = read_bytes(file);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(messages, std::vector<int16_t>{message_no_memory});  // no header can be read there
  EXPECT_EQ(ring_count(&read->header.children), 1);  // the group, emptied of what followed
}

// A chunk list that runs past the file or does not add up gives the message; what could be
// read stays: the chunks before the damage and every layer item.
TEST_F(NativeDamage, DamagedChunkListsGiveTheMessageAndKeepTheRest) {
  std::vector<uint8_t> file = saved_layers();
  const uint32_t list = read_be32(file.data() + 52);
  store_be32(file.data() + list, 0x7FFFFFFF);  // the first entry claims more than the file
  image_record* read = read_bytes(file);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(messages, std::vector<int16_t>{message_damaged_rows});
  EXPECT_EQ(read->paper_colour, 0u);
  ASSERT_EQ(ring_count(&read->header.children), 1);
  EXPECT_EQ(ring_count(&cruiser_of(read->header.children.next)->children), 2);
}

// A file cut inside the last item's chunk list: the message, and every item is kept.
TEST_F(NativeDamage, AFileCutInTheLastItemsChunksGivesTheMessageAndKeepsTheItems) {
  std::vector<uint8_t> file = saved_layers();
  uint32_t at = read_be32(file.data() + 56);  // the group
  at += read_be32(file.data() + at + 56);      // its first floater
  at += read_be32(file.data() + at + 56);      // the second, the last header
  const uint32_t list = at + read_be32(file.data() + at + 52);
  file.resize(list + 20);
  image_record* read = read_bytes(file);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(messages, std::vector<int16_t>{message_damaged_rows});
  // The group and both floaters (the last one's depth was in the chunks that were cut).
  EXPECT_EQ(ring_count(&read->header.children) + ring_count(&cruiser_of(read->header.children.next)->children), 3);
}

// An image item with a pixel kind whose rows are not four channels, one far larger than the file
// could hold rows for, or one placed where the view cannot reach: the message, at once, and the
// items before it stay.
TEST_F(NativeDamage, LayerItemsThatCannotBeReadGiveTheMessageAndKeepTheItemsBefore) {
  struct bad_item {
    const char* what;
    void (*spoil)(native_header&);
  } cases[] = {
      {"pixel kind 1", [](native_header& h) { h.pixel_kind = 1; }},
      {"pixel kind 4", [](native_header& h) { h.pixel_kind = 4; }},
      {"20000 x 20000 with no rows", [](native_header& h) { h.height = h.width = 20000; }},
      {"placed at -32768", [](native_header& h) { h.top = 32000; h.left = -32768; }},
      {"reaching past 32767", [](native_header& h) { h.top = 32760; }},
  };
  const std::vector<uint8_t> good = saved_layers();
  uint32_t at = read_be32(good.data() + 56);
  at += read_be32(good.data() + at + 56);
  at += read_be32(good.data() + at + 56);  // the second floater
  for (const auto& c : cases) {
    std::vector<uint8_t> file = good;
    native_header h;
    decode_native_header(file.data() + at, &h);
    c.spoil(h);
    encode_native_header(h, file.data() + at);
    image_record* read = read_bytes(file);
    ASSERT_NE(read, nullptr) << c.what;
    EXPECT_EQ(messages, std::vector<int16_t>{message_damaged_rows}) << c.what;
    EXPECT_EQ(ring_count(&cruiser_of(read->header.children.next)->children), 1) << c.what;
  }
}

// A document far larger than the file could hold rows for is refused before memory is made.
TEST_F(NativeDamage, ADocumentLargerThanItsRowsIsRefusedAtOnce) {
  native_header h = plain_header(20000, 20000, native_rgb_mask, 256);
  h.flags = native_no_level_table;
  std::vector<uint8_t> file = header_bytes(h);
  append(file, {0, 0, 0, 6, 0, 0});
  EXPECT_EQ(read_bytes(file), nullptr);
  EXPECT_EQ(messages, std::vector<int16_t>{message_damaged_rows});
}

// A reference floater's count word in the file is never taken as the record's reference count
// (the read floater is disposed once and for all); its source, the next header, is not kept.
TEST_F(NativeDamage, TheFileNeverSetsAReferenceCount) {
  std::vector<uint8_t> file = saved_layers();
  uint32_t at = read_be32(file.data() + 56);  // the group
  at += read_be32(file.data() + at + 56);      // its first floater
  const uint32_t list = at + read_be32(file.data() + at + 52);
  const std::string text(file.begin(), file.end());
  const size_t ipar = text.find("IPAR", list);
  ASSERT_NE(ipar, std::string::npos);
  const size_t data = ipar - 4 + read_be16(file.data() + ipar - 4 + 10);
  file[data + 10] = 1;  // a reference floater
  store_be16(file.data() + data + 18, 5);
  image_record* read = read_bytes(file);
  ASSERT_NE(read, nullptr);
  cruiser* group = cruiser_of(read->header.children.next);
  EXPECT_EQ(ring_count(&group->children), 1);
  EXPECT_EQ(image_of(cruiser_of(group->children.next))->reference_count, 0);
}

// The headers of saved_layers' file: the document, the group, the first and the second floater.
std::vector<uint32_t> header_offsets(const std::vector<uint8_t>& file) {
  std::vector<uint32_t> offsets{0};
  while (uint32_t next = read_be32(file.data() + offsets.back() + 56)) offsets.push_back(offsets.back() + next);
  return offsets;
}

// A floater whose rows cannot be read is already in its group: it stays, with the rows before
// the damage, and nothing after it is read.
TEST_F(NativeDamage, AFloaterWithDamagedRowsStaysInItsGroup) {
  std::vector<uint8_t> file = saved_layers();
  const uint32_t second = header_offsets(file).at(3);
  native_header h;
  decode_native_header(file.data() + second, &h);
  store_be16(file.data() + second + h.channel_offsets[0] + 2, 0x7FFF);  // its first row's length
  image_record* read = read_bytes(file);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(messages, std::vector<int16_t>{message_damaged_rows});
  cruiser* group = cruiser_of(read->header.children.next);
  ASSERT_EQ(ring_count(&group->children), 2);
  EXPECT_EQ(cruiser_of(group->children.prev)->bounds, (Rect{5, 5, 25, 25}));
}

// A layer header that cannot be read gives the memory message; the items before it are kept.
TEST_F(NativeDamage, AnUnreadableLayerHeaderKeepsTheItemsBeforeIt) {
  const struct {
    const char* what;
    void (*spoil)(std::vector<uint8_t>& file, uint32_t second);
  } cases[] = {
      {"levels beyond 256", [](std::vector<uint8_t>& file, uint32_t second) { store_be16(file.data() + second + 12, 300); }},
      {"beyond the file", [](std::vector<uint8_t>& file, uint32_t second) { file.resize(second + 20); }},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> file = saved_layers();
    c.spoil(file, header_offsets(file).at(3));
    image_record* read = read_bytes(file);
    ASSERT_NE(read, nullptr) << c.what;
    EXPECT_EQ(messages, std::vector<int16_t>{message_no_memory}) << c.what;
    cruiser* group = cruiser_of(read->header.children.next);
    EXPECT_EQ(ring_count(&group->children), 1) << c.what;
  }
}

}  // namespace
