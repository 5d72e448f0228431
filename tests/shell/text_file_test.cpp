#include "shell/text_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "toolbox/memory.h"

namespace {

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
    set_text_file_tile_store(nullptr, nullptr);
  }
};

TEST_F(TextFile, LineEndingsOfEveryKind) {
  using lines = std::vector<std::string>;
  EXPECT_EQ(lines_of("one\r\ntwo\r\nthree"), (lines{"one", "two", "three"}));
  EXPECT_EQ(lines_of("a\n\n\nb\r\rc\n"), (lines{"a", "b", "c"}));
  EXPECT_EQ(lines_of("\nfirst"), (lines{"", "first"}));
  EXPECT_EQ(lines_of(""), lines{});

  std::string long_line(300, 'L');
  auto got = lines_of(long_line + "\nnext");
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0], std::string(255, 'L'));
  EXPECT_EQ(got[1], "next");
}

TEST_F(TextFile, RewindAndFree) {
  lines_of("x\ny");
  char line[256];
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
  EXPECT_EQ(reserve_text_buffer(100'000), text_no_memory);
  EXPECT_EQ(asked, 0);

  releasable = 100'000 + 64'000;
  EXPECT_EQ(reserve_text_buffer(100'000), text_loaded);
  EXPECT_EQ(asked, 228'000);
  free_text_file();

  set_text_file_tile_store(nullptr, nullptr);  // no tile store: nothing to count on
  EXPECT_EQ(reserve_text_buffer(100'000), text_no_memory);
  EXPECT_EQ(reserve_text_buffer(-1), text_no_memory);
  heap_budget_set(saved);
}

}  // namespace
