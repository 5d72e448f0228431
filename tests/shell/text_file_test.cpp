/*
 * Tests the text file reader, which keeps a single buffer shared by every call.
 * reserve_text_buffer or a file read fills the buffer. next_text_line then copies one line at a
 * time, returning false for each line and true at the end. rewind_text_file starts again from the
 * first line, and free_text_file drops the buffer. Reserving checks a free-memory rule that may
 * count on memory the tile store can give back, set through set_text_file_tile_store.
 */
#include "shell/text_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "toolbox/files.h"
#include "toolbox/memory.h"

namespace {

// Reserves exactly the text's length, copies the text in, and collects lines until next_text_line
// reports the end.
std::vector<std::string> lines_of(const std::string& text) {
  EXPECT_EQ(reserve_text_buffer(int32_t(text.size())), text_loaded);
  std::memcpy(text_buffer(), text.data(), text.size());
  std::vector<std::string> lines;
  char line[256];
  while (!next_text_line(line)) lines.push_back(line);
  return lines;
}

class TextFile : public ::testing::Test {
 protected:
  void TearDown() override {
    free_text_file();
    // The tile store hooks are shared by all tests, so each test clears them on the way out.
    set_text_file_tile_store(nullptr, nullptr);
  }
};

TEST_F(TextFile, LineEndingsOfEveryKind) {
  using lines = std::vector<std::string>;
  EXPECT_EQ(lines_of("one\r\ntwo\r\nthree"), (lines{"one", "two", "three"}));
  // Runs of line endings give no empty lines between the lines that have text.
  EXPECT_EQ(lines_of("a\n\n\nb\r\rc\n"), (lines{"a", "b", "c"}));
  // A line ending at the very start still gives one empty line.
  EXPECT_EQ(lines_of("\nfirst"), (lines{"", "first"}));
  EXPECT_EQ(lines_of(""), lines{});

  std::string long_line(300, 'L');
  auto got = lines_of(long_line + "\nnext");
  ASSERT_EQ(got.size(), 2u);
  // A line is cut at 255 characters, and the rest of it is skipped, not returned as a further
  // line.
  EXPECT_EQ(got[0], std::string(255, 'L'));
  EXPECT_EQ(got[1], "next");
}

TEST_F(TextFile, RewindAndFree) {
  lines_of("x\ny");
  char line[256];
  // lines_of has already read every line, so the first call reports the end.
  EXPECT_TRUE(next_text_line(line));
  rewind_text_file();
  EXPECT_FALSE(next_text_line(line));
  EXPECT_STREQ(line, "x");
  free_text_file();
  EXPECT_EQ(text_buffer(), nullptr);
  EXPECT_TRUE(next_text_line(line));
}

// The memory rule: a text that leaves less than 256,000 bytes free needs the tile store to be
// able to give length + 64,000 bytes, and then asks it for length + 128,000.
TEST_F(TextFile, MemoryRuleAsksTheTileStore) {
  const Size saved = heap_budget();
  // Leaves 300,000 bytes of budget above what is in use now, so the rule's 256,000-byte margin can
  // be tested.
  heap_budget_set(heap_bytes_in_use() + 300'000);

  static int32_t releasable = 0;
  static int32_t asked = 0;
  set_text_file_tile_store([] { return releasable; }, [](int32_t bytes) {
    asked = bytes;
    return 0;
  });

  EXPECT_EQ(reserve_text_buffer(10'000), text_loaded);  // 266,000 fits in 300,000
  EXPECT_EQ(asked, 0);
  free_text_file();

  releasable = 100'000 + 63'999;
  // 100,000 + 256,000 exceeds the 300,000 budget, and the tile store can give only 163,999, one
  // byte short of 164,000. The text is refused without asking the store.
  EXPECT_EQ(reserve_text_buffer(100'000), text_no_memory);
  EXPECT_EQ(asked, 0);

  releasable = 100'000 + 64'000;
  EXPECT_EQ(reserve_text_buffer(100'000), text_loaded);
  // The request is 100,000 + 128,000.
  EXPECT_EQ(asked, 228'000);
  free_text_file();

  set_text_file_tile_store(nullptr, nullptr);  // no tile store: nothing to count on
  // Without a tile store, the 356,000 bytes needed cannot be found.
  EXPECT_EQ(reserve_text_buffer(100'000), text_no_memory);
  EXPECT_EQ(reserve_text_buffer(-1), text_no_memory);
  heap_budget_set(saved);
}

// Files are read from a fresh temporary folder, the default directory.
class TextFileOnDisk : public TextFile {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/tarnwick-text-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    // The temporary folder is given as both arguments, so names with volume 0 resolve in it.
    init_file_manager(dir_, dir_);
  }
  void TearDown() override {
    TextFile::TearDown();
    std::filesystem::remove_all(dir_);
  }
  void write(const std::string& name, const std::string& bytes) {
    std::ofstream(dir_ + "/" + name, std::ios::binary) << bytes;
  }
  std::string dir_;
};

TEST_F(TextFileOnDisk, ReadsANamedFileWhole) {
  write("colours.pcs", "RED 255 0 0\r\nGREEN 0 255 0\r\n");
  // "RED 255 0 0" is 11 bytes and "GREEN 0 255 0" is 13, and with two CR LF pairs the file is 28
  // bytes.
  EXPECT_EQ(text_file_length("colours.pcs", 0), 28);
  ASSERT_EQ(read_named_text_file("colours.pcs", 0), text_loaded);
  char line[256];
  ASSERT_FALSE(next_text_line(line));
  EXPECT_STREQ(line, "RED 255 0 0");
  ASSERT_FALSE(next_text_line(line));
  EXPECT_STREQ(line, "GREEN 0 255 0");
  EXPECT_TRUE(next_text_line(line));

  write("empty.txt", "");
  EXPECT_EQ(read_named_text_file("empty.txt", 0), text_loaded);
  // An empty file still loads, but it yields no line.
  EXPECT_TRUE(next_text_line(line));
}

TEST_F(TextFileOnDisk, MissingFilesAndShortMemory) {
  EXPECT_EQ(text_file_length("missing.txt", 0), -1);
  EXPECT_EQ(read_named_text_file("missing.txt", 0), text_not_opened);
  // A failed open leaves no buffer behind.
  EXPECT_EQ(text_buffer(), nullptr);
  int16_t ref = 0;
  EXPECT_NE(open_text_file("missing.txt", 0, &ref), noErr);

  write("big.txt", std::string(200'000, 'b'));
  const Size saved = heap_budget();
  heap_budget_set(heap_bytes_in_use() + 300'000);
  // 200,000 + 256,000 bytes exceeds the 300,000-byte budget, and no tile store is set.
  EXPECT_EQ(read_named_text_file("big.txt", 0), text_no_memory);
  heap_budget_set(saved);
  EXPECT_EQ(read_named_text_file("big.txt", 0), text_loaded);
  char line[256];
  ASSERT_FALSE(next_text_line(line));
  // The file is one unbroken line, so only its first 255 characters come back.
  EXPECT_EQ(std::string(line), std::string(255, 'b'));
}

}  // namespace
