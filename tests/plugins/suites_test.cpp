// The suites served to modules: lookup by exact name below a version bound, tables made once,
// and the Block and User suites' functions.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "imagestore/tiles/tile_pool.h"
#include "imagestore/tiles/tile_store.h"
#include "plugins/suites/block_suite.h"
#include "plugins/suites/file_format_suite.h"
#include "plugins/suites/small_suites.h"
#include "plugins/suites/suite_lookup.h"
#include "plugins/suites/user_suite.h"
#include "shell/progress.h"
#include "toolbox/files.h"
#include "toolbox/memory.h"

namespace {

// Serves the suites once before the first test and puts back the heap budget after each, so a test
// that lowers it leaves nothing behind.
class Suites : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    serve_small_suites();
    serve_block_suite();
    serve_file_format_suite();
    serve_user_suite();
  }
  void TearDown() override { heap_budget_set(saved_budget_); }
  // Read when the fixture is built, before the test body runs, so TearDown restores whatever
  // budget the test set.
  Size saved_budget_ = heap_budget();
};

// Reads a length-prefixed string: the first byte is the count and the characters follow it.
std::string suite_text(const uint8_t* pstring) { return std::string(reinterpret_cast<const char*>(pstring + 1), pstring[0]); }

TEST_F(Suites, SuitesAreServedByExactNameBelowTheirVersionBound) {
  struct lookup {
    const char* name;
    int32_t version;
    bool served;
  };
  // A suite is served at its bound and below only, and names must match exactly, so lower case or
  // a trailing space is refused, as is a suite never served.
  const lookup lookups[] = {
      {"AI Block Suite", 2, true},          {"AI Block Suite", 3, false},       {"ai block suite", 2, false},
      {"AI File Format Suite", 4, true},    {"AI File Format Suite", 5, false}, {"AI User Suite", 2, true},
      {"AI User Suite", 3, false},          {"AI Plugin Suite", 2, true},       {"AI Mac Plugin Suite", 0, true},
      {"AI Mac File Format Suite", 2, true}, {"AI Block Suite ", 1, false},      {"AI Filter Suite", 1, false},
  };
  for (const lookup& l : lookups) {
    SCOPED_TRACE(std::string(l.name) + " " + std::to_string(l.version));
    // Preset non-null so a refused lookup is seen to write nullptr, not leave the pointer alone.
    const void* table = reinterpret_cast<const void*>(1);
    EXPECT_EQ(acquire_suite(l.name, l.version, &table), l.served ? AI_NO_ERROR : AI_NO_SUITE);
    EXPECT_EQ(table != nullptr, l.served);
  }
  const void* first = nullptr;
  const void* second = nullptr;
  acquire_suite("AI Block Suite", 1, &first);
  acquire_suite("AI Block Suite", 2, &second);
  EXPECT_EQ(first, second) << "one table, made once";
  EXPECT_EQ(release_suite("AI Block Suite", 2), AI_NO_ERROR);
  const auto* plugin_suite = static_cast<const ai_reserved_slot*>(find_suite("AI Plugin Suite", 1));
  EXPECT_EQ(plugin_suite[11](), AI_NO_ERROR);
}

TEST_F(Suites, BlocksKeepTheirSizeAndGrowInPlaceOfThemselves) {
  const auto* blocks = static_cast<const ai_block_suite*>(find_suite("AI Block Suite", 2));
  void* block = nullptr;
  // A block keeps the size it was made with. Reallocating to that size returns the same pointer,
  // and growing to 5000 keeps the old bytes, checked at byte 99 of the 100 filled with 7.
  ASSERT_EQ(blocks->allocate(100, &block), AI_NO_ERROR);
  int32_t size = 0;
  EXPECT_EQ(blocks->size_of(block, &size), AI_NO_ERROR);
  EXPECT_EQ(size, 100);
  std::memset(block, 7, 100);
  void* same = nullptr;
  EXPECT_EQ(blocks->reallocate(block, 100, &same), AI_NO_ERROR);
  EXPECT_EQ(same, block);
  void* grown = nullptr;
  ASSERT_EQ(blocks->reallocate(block, 5000, &grown), AI_NO_ERROR);
  EXPECT_EQ(static_cast<uint8_t*>(grown)[99], 7);
  blocks->size_of(grown, &size);
  EXPECT_EQ(size, 5000);
  EXPECT_EQ(blocks->size_of(nullptr, &size), AI_BAD_PARAMETER);
  EXPECT_EQ(blocks->size_of(grown, nullptr), AI_BAD_PARAMETER);
  void* refused = grown;
  // A negative size is answered as out of memory. Disposing null succeeds, and reallocating null
  // makes a fresh block.
  EXPECT_EQ(blocks->reallocate(grown, -1, &refused), AI_NO_MEMORY);
  EXPECT_EQ(refused, grown) << "a refused resize leaves the block as it was";
  EXPECT_EQ(blocks->dispose(grown), AI_NO_ERROR);
  EXPECT_EQ(blocks->dispose(nullptr), AI_NO_ERROR);
  void* fresh = nullptr;
  EXPECT_EQ(blocks->reallocate(nullptr, 16, &fresh), AI_NO_ERROR);
  EXPECT_NE(fresh, nullptr);
  blocks->dispose(fresh);
  uint32_t first = 5, second = 6;
  EXPECT_EQ(blocks->clear_pair(&first, &second), AI_NO_ERROR);
  EXPECT_EQ(first + second, 0u);
  EXPECT_EQ(blocks->nothing(), AI_NO_ERROR);
}

// Above 8,192 bytes a block first makes room in memory, giving back tile buffers, and is
// refused when the room cannot be had; one of 8,192 bytes is taken from the heap at once.
TEST_F(Suites, LargeBlocksMakeRoomFirst) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("tarnwick-blocks-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  init_file_manager(folder.string(), folder.string());
  discard_tile_pool();
  // The budget leaves room for 16 tile buffers and more while the pool is built. It then drops, so
  // any further room must come from giving those buffers back.
  heap_budget_set(heap_bytes_in_use() + 16 * tile_buffer_bytes + 204'096);
  init_tile_pool();
  heap_budget_set(heap_bytes_in_use() + 1000);  // nothing free beyond the pool's buffers
  const int32_t buffers = tile_pool_count();

  void* small = nullptr;
  // Exactly small_block_bytes counts as small and leaves the pool's count alone; one byte more is
  // large and lowers it.
  EXPECT_EQ(block_allocate(small_block_bytes, &small), AI_NO_ERROR);
  EXPECT_EQ(tile_pool_count(), buffers) << "no room made for a small block";
  void* large = nullptr;
  EXPECT_EQ(block_allocate(small_block_bytes + 1, &large), AI_NO_ERROR);
  EXPECT_LT(tile_pool_count(), buffers) << "tile buffers given back for a large block";
  // Preset non-null so the refusal is seen to clear the out pointer; no room can be made for 1 <<
  // 30 bytes.
  void* huge = reinterpret_cast<void*>(1);
  EXPECT_EQ(block_allocate(1 << 30, &huge), AI_NO_MEMORY);
  EXPECT_EQ(huge, nullptr);
  EXPECT_EQ(block_allocate(-1, &huge), AI_NO_MEMORY);
  EXPECT_EQ(block_allocate(8, nullptr), AI_BAD_PARAMETER);
  block_dispose(small);
  block_dispose(large);
  discard_tile_pool();
  std::filesystem::remove_all(folder);
}

// The first update of a call begins the report without moving it; later ones move it to the
// fraction. A maximum of 0 or below moves nothing.
TEST_F(Suites, ProgressMovesFromTheSecondUpdateOfACall) {
  // Both the shared progress record and the per-call state are reset, so the next update is the
  // first of a call.
  progress = {};
  reset_user_progress();
  user_set_progress_text("Reading the scan");
  user_update_progress(1, 4);
  EXPECT_EQ(progress.phase, progress_phase::deferred);
  user_update_progress(2, 4);
  user_close_progress();
  EXPECT_EQ(progress.phase, progress_phase::none);
  struct fraction_case {
    int32_t current, maximum;
    bool moves;
    uint16_t fraction;
  };
  // Current over maximum is scaled to 0..65535 and clamped: 2 of 4 gives 2 * 65535 / 4 = 32767
  // truncated, 9 of 4 stays at 65535 and -1 of 4 at 0. A maximum of 0 or below returns false with
  // the fraction still 0.
  for (const fraction_case& c : {fraction_case{2, 4, true, 32767}, {4, 4, true, 65535}, {9, 4, true, 65535},
                                 {-1, 4, true, 0}, {3, 0, false, 0}, {3, -4, false, 0}}) {
    uint16_t fraction = 0;
    EXPECT_EQ(user_progress_fraction(c.current, c.maximum, &fraction), c.moves) << c.current << "/" << c.maximum;
    EXPECT_EQ(fraction, c.fraction) << c.current << "/" << c.maximum;
  }
  EXPECT_EQ(user_cancel_check(), 0);
}

TEST_F(Suites, NumbersBecomeTextAndTextNumbers) {
  struct to_text {
    int32_t value;
    const char* text;
  };
  // Values are 16.16 fixed point rounded half upward: 0x28000 is 2.5 and gives 3, -2.5 gives -2,
  // 1.5 gives 2, and 0x7FFF, just under one half, gives 0.
  for (const to_text& c : {to_text{0x28000, "3"}, {-0x28000, "-2"}, {0x18000, "2"}, {0x7FFF, "0"}, {0x10000, "1"}}) {
    Str255 out;
    user_fixed_to_string(c.value, 0, out);
    EXPECT_EQ(suite_text(out), c.text) << c.value;
    user_fixed_to_text(c.value, 2, out);
    EXPECT_EQ(suite_text(out), c.text) << c.value;
  }
  Str255 points;
  user_fixed_to_points(0x28000, points);
  EXPECT_EQ(suite_text(points), "3 pt");

  struct to_number {
    const char* text;
    int32_t value;
  };
  // Parsing takes a sign and the leading digits, so "12abc" gives 12 and "+3 pt" gives 3, in
  // 16.16. Text without digits, or empty text, gives 0, and all three parsers agree.
  for (const to_number& c : {to_number{"12abc", 12 << 16}, {"-7", -7 << 16}, {"abc", 0}, {"+3 pt", 3 << 16}, {"", 0}}) {
    SCOPED_TRACE(c.text);
    Str255 text = {uint8_t(std::strlen(c.text))};
    std::memcpy(text + 1, c.text, text[0]);
    int32_t value = 99;
    user_parse_fixed(text, &value);
    EXPECT_EQ(value, c.value);
    user_string_to_fixed(text, &value);
    EXPECT_EQ(value, c.value);
    user_copy_parse_fixed(text, &value);
    EXPECT_EQ(value, c.value);
  }
  int32_t value = 5;
  user_parse_fixed(nullptr, &value);
  EXPECT_EQ(value, 0);
  value = 5;
  user_copy_parse_fixed(nullptr, &value);
  EXPECT_EQ(value, 0);

  // Starts as other text so the overwrite shows. Unit 1 gives the singular, unit 2 the plural, and
  // the unknown unit 5 keeps what was there.
  Str255 unit = {3, 'o', 'l', 'd'};
  EXPECT_EQ(user_unit_name(1, unit), AI_NO_ERROR);
  EXPECT_EQ(suite_text(unit), " point");
  user_unit_name(5, unit);
  EXPECT_EQ(suite_text(unit), " point") << "an unknown unit leaves the text";
  user_unit_name(2, unit);
  EXPECT_EQ(suite_text(unit), " points");
}

}  // namespace
