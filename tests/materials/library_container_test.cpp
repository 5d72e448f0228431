/*
 * Tests the block-based library container file. A new file is one 57,856-byte block holding the
 * header and one FREE record. Records go first-fit into FREE records, or into runs of blocks
 * appended to the file, and freed records and blocks are reused. Tile blocks hold pixels
 * big-endian. Each test makes its libraries through the LibraryFolder fixture and reads the raw
 * file bytes back to check the layout. Damaged or looping files must end in message 19 and a
 * failure, never a hang.
 */
#include "materials/libraries/library_container.h"

#include "tests/materials/library_fixture.h"

namespace {

// One block less the 164-byte header: 57,856 − 164.
constexpr uint32_t new_free_size = container_block_bytes - container_header_bytes;  // 57,692

using ContainerTest = LibraryFolder;

// The header holds the head of the FREE record list as a block and an offset.
record_position free_head(const library_container* lib) {
  return {lib->header.free_record_block, lib->header.free_record_offset};
}

uint32_t record_size_at(library_container* lib, record_position at) {
  record_header header{};
  EXPECT_TRUE(read_record_header(lib, at, &header));
  return header.size;
}

// Leaves block 0's FREE record with exactly `remaining` bytes by storing one record behind it.
void leave_free_record(library_container* lib, uint32_t remaining) {
  // The filler record takes its 16-byte header plus this body from the end of the FREE record at
  // offset 164, so exactly `remaining` bytes stay free.
  const std::vector<uint8_t> filler(new_free_size - remaining - record_header_bytes);
  ASSERT_FALSE(is_no_record(add_attr_record(lib, filler.data(), uint32_t(filler.size()), four_cc("DATA"))));
  ASSERT_EQ(record_size_at(lib, free_head(lib)), remaining);
}

TEST_F(ContainerTest, NewFileIsOneBlockWithOneFreeRecord) {
  ASSERT_NE(make_library("Lib.POR"), nullptr);
  const std::vector<uint8_t> bytes = bytes_of("Lib.POR");
  ASSERT_EQ(bytes.size(), container_block_bytes);
  // Big-endian header words. Offset 0 is the kind, 12 the record chain head (none yet), 16 and 20
  // the FREE record's block and offset (0 and 164), 24 the FREE record count and 32 the block
  // count.
  const uint32_t expected[9] = {portfolio_kind, no_block, 0, no_block, 0, 164, 1, 0, 1};
  for (size_t i = 0; i < 9; ++i) EXPECT_EQ(be32(bytes, 4 * i), expected[i]) << "header field " << i;
  // The FREE record at 164 begins with its size and type; the words at 180 and 184 link to the
  // next FREE record, here none.
  EXPECT_EQ(be32(bytes, 164), new_free_size);
  EXPECT_EQ(be32(bytes, 168), free_record_type);
  EXPECT_EQ(be32(bytes, 180), no_block);
  EXPECT_EQ(be32(bytes, 184), 0u);
}

// Where a body of n bytes goes, by the size of the FREE record in front of it.
TEST_F(ContainerTest, FirstFitTakesExactSplitsLargerAndPassesOverNearFits) {
  constexpr uint32_t n = 1'000;
  struct fit_case {
    uint32_t free_size;  // 0: the new file's own
    bool appends;
    bool takes_whole;
  };
  // Each record needs n + 16 bytes. A FREE record of exactly n + 16 is taken whole. One of n + 17
  // to n + 40 would leave 24 bytes or fewer, so it is passed over and a block is appended. n + 41
  // leaves 25 and is split. Case 0 splits the new file's 57,692 bytes.
  const fit_case cases[] = {
      {0, false, false},       {n + 16, false, true},  {n + 17, true, false},
      {n + 40, true, false},   {n + 41, false, false},
  };
  int file = 0;
  for (const fit_case& c : cases) {
    SCOPED_TRACE(c.free_size);
    library_container* lib = make_library("Fit" + std::to_string(file++));
    ASSERT_NE(lib, nullptr);
    if (c.free_size != 0) leave_free_record(lib, c.free_size);
    const uint32_t free_before = record_size_at(lib, free_head(lib));
    const uint32_t frees_before = lib->header.free_record_count;
    const std::vector<uint8_t> body(n, 7);
    const record_position at = add_attr_record(lib, body.data(), n, four_cc("DATA"));
    ASSERT_FALSE(is_no_record(at));
    EXPECT_EQ(record_size_at(lib, at), n + 16);
    if (c.appends) {
      EXPECT_EQ(at.block, 1u);
      EXPECT_EQ(lib->header.block_count, 2u);
      EXPECT_EQ(record_size_at(lib, {0, 164}), c.free_size) << "the near fit stays free";
    } else if (c.takes_whole) {
      EXPECT_EQ(at.block, 0u);
      EXPECT_EQ(at.offset, 164u);
      EXPECT_EQ(lib->header.free_record_count, frees_before - 1);
    } else {
      EXPECT_EQ(at.block, 0u);
      // A split takes the record from the end of the FREE record, which keeps its offset and
      // shrinks.
      EXPECT_EQ(at.offset, 164 + free_before - (n + 16));
      EXPECT_EQ(record_size_at(lib, {0, 164}), free_before - (n + 16));
      EXPECT_EQ(lib->header.block_count, 1u);
    }
    std::vector<uint8_t> back(n);
    ASSERT_TRUE(read_record_body(lib, at, four_cc("DATA"), back.data(), n));
    EXPECT_EQ(back, body);
  }
}

// A body too large for every FREE record appends the least run whose FREE record splits; a body
// of k x 57,856 - 64 bytes takes one more block, so that one retry suffices.
TEST_F(ContainerTest, AppendedRunsFitTheBodyAtTheFirstRetry) {
  const struct {
    uint32_t n;
    uint32_t blocks;
  } cases[] = {{57'700, 1}, {57'791, 1}, {57'792, 2}, {2 * 57'856 - 64, 3}};
  int file = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.n);
    library_container* lib = make_library("Run" + std::to_string(file++));
    ASSERT_NE(lib, nullptr);
    std::vector<uint8_t> body = floater_body("Big");
    body.resize(c.n);
    const record_position at = add_attr_record(lib, body.data(), c.n, floater_record_type);
    ASSERT_FALSE(is_no_record(at));
    EXPECT_EQ(lib->header.block_count, 1 + c.blocks);
    // The appended run becomes the first record in the chain.
    EXPECT_EQ(lib->header.record_chain_head, 1u);
    EXPECT_EQ(bytes_of("Run" + std::to_string(file - 1)).size(), (1 + c.blocks) * container_block_bytes);
    // The walk reaches it, even where it begins past the run's first block.
    EXPECT_EQ(find_floater_position(lib, pascal("Big").data()).offset, at.offset);
  }
  // No case may report a message.
  EXPECT_TRUE(messages.empty());
}

TEST_F(ContainerTest, FreedRecordsAndBlocksAreReused) {
  library_container* lib = make_library("Reuse");
  ASSERT_NE(lib, nullptr);
  const std::vector<uint8_t> body = floater_body("One");
  const record_position first = add_attr_record(lib, body.data(), uint32_t(body.size()), floater_record_type);
  ASSERT_TRUE(free_record(lib, first));
  // The freed record goes to the head of the FREE list beside the new file's remainder, making
  // two.
  EXPECT_EQ(free_head(lib).offset, first.offset);
  EXPECT_EQ(lib->header.free_record_count, 2u);
  const record_position again = add_attr_record(lib, body.data(), uint32_t(body.size()), floater_record_type);
  // The same body fits the freed record exactly, so first fit takes it back.
  EXPECT_EQ(again.offset, first.offset);

  ASSERT_TRUE(reserve_free_blocks(lib, 3));
  EXPECT_EQ(lib->header.block_count, 4u);
  // Reserving grows the file to four blocks, and the next block allocated is 3.
  EXPECT_EQ(lib->header.free_block_head, 3u);
  EXPECT_EQ(alloc_blocks(lib, 1), 3u);
  EXPECT_EQ(alloc_blocks(lib, 2), 4u) << "two blocks always extend the file";
  ASSERT_TRUE(free_block(lib, 3));
  EXPECT_EQ(alloc_blocks(lib, 1), 3u);
  std::vector<uint32_t> pixels(tile_block_bytes / 4);
  // Varied values, so the on-disk byte order shows in the check below.
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint32_t(i * 2654435761u);
  ASSERT_TRUE(write_tile_block(lib, 3, pixels.data()));
  std::vector<uint32_t> back(pixels.size());
  ASSERT_TRUE(read_tile_block(lib, 3, back.data()));
  EXPECT_EQ(back, pixels);
  const std::vector<uint8_t> bytes = bytes_of("Reuse");
  // Byte 4 of block 3 is the second pixel, read back as a big-endian word.
  EXPECT_EQ(be32(bytes, 3 * container_block_bytes + 4), pixels[1]) << "pixels are big-endian on disk";
}

TEST_F(ContainerTest, NameSearchesSeeTopLevelItemsOnly) {
  library_container* lib = make_library("Names");
  ASSERT_NE(lib, nullptr);
  // The member, made with 0 as the second argument, carries the same name but is written first.
  // The search still returns the later top-level item.
  const auto member = floater_body("Leaf", 0);
  const auto item = floater_body("Leaf");
  add_attr_record(lib, member.data(), uint32_t(member.size()), floater_record_type);
  const record_position top = add_attr_record(lib, item.data(), uint32_t(item.size()), floater_record_type);
  EXPECT_EQ(find_floater_position(lib, pascal("Leaf").data()).offset, top.offset);
  EXPECT_TRUE(is_no_record(find_floater_position(lib, pascal("Twig").data())));
  // This stored item yields no thumbnail, and asking gives no message.
  EXPECT_EQ(read_floater_thumbnail(lib, pascal("Leaf").data()), nullptr);
  EXPECT_TRUE(messages.empty());
}

// Damaged files: each gives message 19 and a failure, never a hang or a read outside the file.
TEST_F(ContainerTest, DamagedFilesAreRefused) {
  using patch = void (*)(std::vector<uint8_t>&);
  const struct {
    const char* what;
    patch damage;
    bool opens;
  } cases[] = {
      {"unknown kind", [](auto& b) { put_be32_at(b, 0, four_cc("JUNK")); }, false},
      {"more blocks than the file", [](auto& b) { put_be32_at(b, 32, 2); }, false},
      {"free list longer than the file", [](auto& b) { put_be32_at(b, 8, 5); }, false},
      {"chain head past the file", [](auto& b) { put_be32_at(b, 12, 9); }, false},
      {"free record past the file", [](auto& b) { put_be32_at(b, 20, 57'850); }, false},
      {"record size below 16", [](auto& b) { put_be32_at(b, 164, 8); }, true},
      {"record past its block", [](auto& b) { put_be32_at(b, 164, 60'000); }, true},
      {"FLOT array past its body",
       [](auto& b) {
         // The FLOT record sits at the end of block 0, cut from the FREE record as in first fit.
         // Bytes 8 and 11 of its body are patched so its tile array runs past the body.
         const size_t at = 57'856 - 264;
         b[at + 16 + 8] = 0x7F;  // tile rows
         b[at + 16 + 11] = 9;    // tile columns
       },
       true},
  };
  int file = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    messages.clear();
    const std::string name = "Bad" + std::to_string(file++);
    library_container* lib = make_library(name);
    ASSERT_NE(lib, nullptr);
    const auto body = floater_body("Item");
    // The record patches assume this exact offset.
    ASSERT_EQ(add_attr_record(lib, body.data(), uint32_t(body.size()), floater_record_type).offset, 57'856u - 264);
    close_library(lib);
    std::vector<uint8_t> bytes = bytes_of(name);
    c.damage(bytes);
    write_bytes(name, bytes);
    lib = open_library(name);
    // Header damage refuses the open; record damage opens, but the name search must fail.
    EXPECT_EQ(lib != nullptr, c.opens);
    if (lib != nullptr) {
      EXPECT_TRUE(is_no_record(find_floater_position(lib, pascal("Item").data())));
    }
    // Each case must report message 19 exactly once.
    EXPECT_EQ(messages, std::vector<int16_t>{19});
  }
}

TEST_F(ContainerTest, LoopingChainsEndWithMessage19) {
  library_container* lib = make_library("Loop");
  ASSERT_NE(lib, nullptr);
  // 60,000 bytes exceed a block, so the record goes into a run appended at block 1. The first word
  // of that block is then patched.
  const std::vector<uint8_t> big(60'000);
  add_attr_record(lib, big.data(), uint32_t(big.size()), four_cc("DATA"));
  close_library(lib);
  std::vector<uint8_t> bytes = bytes_of("Loop");
  put_be32_at(bytes, container_block_bytes, 1);  // the run links to itself
  write_bytes("Loop", bytes);
  lib = open_library("Loop");
  ASSERT_NE(lib, nullptr);
  EXPECT_TRUE(is_no_record(find_floater_position(lib, pascal("Any").data())));
  EXPECT_EQ(messages, std::vector<int16_t>{19});

  // A FREE record linking to itself.
  lib = make_library("FreeLoop");
  const std::vector<uint8_t> small(100);
  add_attr_record(lib, small.data(), 100, four_cc("DATA"));
  close_library(lib);
  bytes = bytes_of("FreeLoop");
  // The FREE record at block 0, offset 164 is made to link to itself.
  put_be32_at(bytes, 180, 0);
  put_be32_at(bytes, 184, 164);
  put_be32_at(bytes, 24, 3);  // the count agrees with the loop's length only at first
  write_bytes("FreeLoop", bytes);
  messages.clear();
  lib = open_library("FreeLoop");
  ASSERT_NE(lib, nullptr);
  // No FREE record fits 60,000 bytes, so the whole FREE list is walked. The self-link must be
  // caught and the add must fail with message 19.
  EXPECT_TRUE(is_no_record(add_attr_record(lib, big.data(), uint32_t(big.size()), four_cc("DATA"))));
  EXPECT_EQ(messages, std::vector<int16_t>{19});
}

}  // namespace
