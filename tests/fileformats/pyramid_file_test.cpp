// Pyramid files written by the program's writer and read back: the blocks of each level, the
// levels read on demand, reading at a resolution, the reduction of odd sizes, damaged headers,
// reference floaters over a file's levels, and the resolution dialog run with typed keys.
#include <cstring>

#include "floaters/floater_records.h"
#include "floaters/pyramid/pyramid_level_dialog.h"
#include "floaters/pyramid/pyramid_record.h"
#include "floaters/reference/reference_render.h"
#include "floaters/reference/reference_transform.h"
#include "shell/fixed_math.h"
#include "tests/fileformats/native_fixture.h"
#include "toolbox/host/headless.h"
#include "toolbox/menus.h"
#include "toolbox/quickdraw.h"
#include "toolbox/screen.h"
#include "toolbox/windows.h"

namespace {

// The one message each unreadable pyramid file gives, including a missing one.
constexpr int16_t message_pyramid_unreadable = 347;
constexpr uint32_t pyramid_white = 0xFFFF'FFFFu, pyramid_black = 0xFF00'0000u;

class PyramidFileTest : public NativeFileTest {
 protected:
  // An image named after its file, at 300 pixels per inch, filled with the fixture's pattern.
  image_record* make_named_image(const std::string& name, int16_t height, int16_t width) {
    const image_name_info info = spec(name);
    image_record* image = keep(new_image(height, width, &info));
    fill(image, 3);
    image->resolution = 300.0f;
    // 300 per inch with unit 1 is also what a file with zero resolution and unit reads back as.
    image->resolution_unit = 1;
    return image;
  }

  // Columns two pixels wide, white then black, opaque.
  static void fill_stripes(image_record* image) {
    std::vector<uint32_t> row(size_t(image->width));
    // x % 4 < 2 makes columns 0 and 1 white and 2 and 3 black, repeating.
    for (int16_t x = 0; x < image->width; ++x) row[size_t(x)] = x % 4 < 2 ? pyramid_white : pyramid_black;
    for (int16_t y = 0; y < image->height; ++y) write_pixel_row(&image->image_grid, y, 0, image->width, row.data());
  }

  pyramid_record* open_file(const std::string& name) {
    const image_name_info info = spec(name);
    // Opening reads the header only; levels are read later, on demand.
    return open_pyramid_record(&info);
  }

  // Big-endian readers and writers for header fields at byte offsets.
  static uint32_t be32_at(const std::vector<uint8_t>& bytes, size_t at) {
    return uint32_t(bytes[at]) << 24 | uint32_t(bytes[at + 1]) << 16 | uint32_t(bytes[at + 2]) << 8 | bytes[at + 3];
  }
  static int16_t be16_at(const std::vector<uint8_t>& bytes, size_t at) {
    return int16_t(uint16_t(bytes[at]) << 8 | bytes[at + 1]);
  }
  static void put_be16(std::vector<uint8_t>& bytes, size_t at, int16_t value) {
    bytes[at] = uint8_t(uint16_t(value) >> 8);
    bytes[at + 1] = uint8_t(value);
  }
  static void put_be32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + size_t(i)] = uint8_t(value >> (24 - 8 * i));
  }
};

TEST_F(PyramidFileTest, ATallImageWritesEachLevelInItsBlocksAndReadsBackEqual) {
  image_record* image = make_named_image("tree.PYR", 200, 300);
  ASSERT_EQ(write_pyramid_file(image), 0);
  EXPECT_TRUE(messages.empty());
  const std::vector<uint8_t> bytes = file_bytes("tree.PYR");
  // Ten blocks: block 0 for the header, six tiles for level 0 (3 x 2), two for level 1 (2 x 1) and
  // one for level 2.
  ASSERT_EQ(bytes.size(), 10u * pyramid_block_bytes);
  EXPECT_EQ(be32_at(bytes, 0), pyramid_magic);
  // Field offsets used here: magic at 0, level count at 8, the level table from 16 at 12 bytes per
  // level, the 16.16 resolution at 392 and its unit at 396.
  EXPECT_EQ(be16_at(bytes, 8), 3);
  EXPECT_EQ(be32_at(bytes, 392), 300u << 16);
  struct level_blocks {
    int16_t height, width, columns, rows;
    uint32_t first;
  };
  // Each level halves the one before (300, 150, 75), and the first blocks follow on: 1, then 1 + 6
  // = 7, then 7 + 2 = 9.
  const level_blocks expected[] = {{200, 300, 3, 2, 1}, {100, 150, 2, 1, 7}, {50, 75, 1, 1, 9}};
  for (size_t i = 0; i < 3; ++i) {
    const size_t at = 16 + 12 * i;
    EXPECT_EQ(be16_at(bytes, at), expected[i].height) << i;
    EXPECT_EQ(be16_at(bytes, at + 2), expected[i].width) << i;
    EXPECT_EQ(be16_at(bytes, at + 4), expected[i].columns) << i;
    EXPECT_EQ(be16_at(bytes, at + 6), expected[i].rows) << i;
    EXPECT_EQ(be32_at(bytes, at + 8), expected[i].first) << i;
  }
  // The first tile's first pixel, big-endian, in block 1; the old file's type is a pyramid's.
  uint32_t first = 0;
  read_pixel_row(&image->image_grid, 0, 0, 1, &first);
  EXPECT_EQ(be32_at(bytes, pyramid_block_bytes), first);
  EXPECT_EQ(probed_size(four_cc("PYRA"), "tree.PYR"), (std::vector<int32_t>{200, 300}));
  // Writing leaves only the pyramid file in the folder.
  EXPECT_EQ(folder_files(), std::vector<std::string>{"tree.PYR"});

  pyramid_record* pyramid = open_file("tree.PYR");
  ASSERT_NE(pyramid, nullptr);
  // An opened pyramid starts with no references and no levels in memory.
  EXPECT_EQ(pyramid->pyramid_refs, 0);
  EXPECT_EQ(pyramid->level_count, 3);
  for (image_record* level : pyramid->levels) EXPECT_EQ(level, nullptr);  // nothing read yet
  image_record* level0 = pyramid_level_record(pyramid, 0);
  ASSERT_NE(level0, nullptr);
  EXPECT_EQ(document_pixels(level0), document_pixels(image));
  // The stored levels are the reduction that a pyramid built in memory makes.
  pyramid_record* built = build_pyramid_levels(image);
  ASSERT_NE(built, nullptr);
  // A pyramid built in memory starts with one reference and holds the image as its level 0.
  EXPECT_EQ(built->pyramid_refs, 1);
  for (int16_t level = 1; level < 3; ++level) {
    image_record* read = pyramid_level_record(pyramid, level);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(document_pixels(read), document_pixels(built->levels[level])) << level;
  }
  ++image->reference_count;  // the built pyramid's hold on its level 0
  release_pyramid_record(built);
  EXPECT_EQ(image->reference_count, 0);
  release_pyramid_record(pyramid);
}

TEST_F(PyramidFileTest, ReadingAQuarterOfTheResolutionBlendsLevelsOneAndTwo) {
  image_record* image = make_named_image("stripes.PYR", 200, 300);
  fill_stripes(image);
  ASSERT_EQ(write_pyramid_file(image), 0);
  pyramid_record* pyramid = open_file("stripes.PYR");
  ASSERT_NE(pyramid, nullptr);
  // Bias 100 gives an offset of -32,767: level 2.0 - 0.5 + 1/65536.
  const Fixed offset = pyramid_level_offset(100);
  EXPECT_EQ(offset, -32'767);
  // 75 per inch against the file's 300 is a quarter, giving 50 x 75.
  image_record* read = keep(read_pyramid_image(pyramid, 75 << 16, 1, offset));
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->height, 50);
  EXPECT_EQ(read->width, 75);
  EXPECT_FLOAT_EQ(read->resolution, 75.0f);
  EXPECT_EQ(pyramid->levels[0], nullptr);  // level 0 is never read
  EXPECT_NE(pyramid->levels[1], nullptr);
  EXPECT_NE(pyramid->levels[2], nullptr);
  // Every point falls on a white column of level 1 and on grey (128) in level 2; weighted
  // 32,769 / 65,536 toward level 2: 4080 + ((2048 - 4080) x 32769 + 32768) >> 16 = 3064.
  const std::vector<uint32_t> pixels = document_pixels(read);
  // 0xC0 is 192, which is 3064 / 16 = 191.5 rounded up.
  EXPECT_EQ(pixels.front(), 0xFFC0'C0C0u);
  EXPECT_EQ(std::count(pixels.begin(), pixels.end(), pixels.front()), std::ptrdiff_t(pixels.size()));
  release_pyramid_record(pyramid);
}

TEST_F(PyramidFileTest, ReadingAtTheFilesOwnResolutionWithBiasFiftyReadsOnlyLevelZero) {
  image_record* image = make_named_image("own.PYR", 200, 300);
  ASSERT_EQ(write_pyramid_file(image), 0);
  pyramid_record* pyramid = open_file("own.PYR");
  ASSERT_NE(pyramid, nullptr);
  // Unit 2 passes through to the read image.
  image_record* read = keep(read_pyramid_image(pyramid, 300 << 16, 2, pyramid_level_offset(50)));
  ASSERT_NE(read, nullptr);
  // Every pixel is level 0's own (the sampler holds its last column and row one step inside).
  EXPECT_EQ(pixels_of(&read->image_grid, 199, 299), pixels_of(&image->image_grid, 199, 299));
  EXPECT_EQ(read->resolution_unit, 2);
  EXPECT_EQ(pyramid->levels[1], nullptr);
  EXPECT_EQ(pyramid->levels[2], nullptr);
  release_pyramid_record(pyramid);
}

TEST_F(PyramidFileTest, OddSidesAreReducedByRepeatingTheLastColumnAndRow) {
  struct odd_case {
    int16_t height, width;
    std::vector<std::pair<int16_t, int16_t>> levels;  // height, width
  };
  // 121 x 241 halves, rounding up, to 61 x 121 and then 31 x 61; 120 x 120 keeps a single level; 1
  // x 121 keeps height 1.
  const odd_case cases[] = {
      {121, 241, {{121, 241}, {61, 121}, {31, 61}}},
      {120, 120, {{120, 120}}},
      {1, 121, {{1, 121}, {1, 61}}},
  };
  for (const odd_case& c : cases) {
    image_record* image = make_named_image("odd.PYR", c.height, c.width);
    pyramid_record* pyramid = build_pyramid_levels(image);
    ASSERT_NE(pyramid, nullptr);
    ASSERT_EQ(pyramid->level_count, int16_t(c.levels.size())) << c.width;
    for (int16_t i = 0; i < pyramid->level_count; ++i) {
      EXPECT_EQ(pyramid->levels[i]->height, c.levels[size_t(i)].first);
      EXPECT_EQ(pyramid->levels[i]->width, c.levels[size_t(i)].second);
      // Levels built in memory have no blocks in a file, so first_block is all ones.
      EXPECT_EQ(pyramid->header.levels[i].first_block, 0xFFFF'FFFFu);
    }
    for (int16_t i = 1; i < pyramid->level_count; ++i) {
      // The last pixel of an odd level is its own mean: the reduction repeats it.
      image_record* from = pyramid->levels[i - 1];
      image_record* to = pyramid->levels[i];
      uint32_t last = 0, reduced = 0;
      read_pixel_row(&from->image_grid, int16_t(from->height - 1), int16_t(from->width - 1), 1, &last);
      read_pixel_row(&to->image_grid, int16_t(to->height - 1), int16_t(to->width - 1), 1, &reduced);
      // Only a level odd in both sides ends in a corner pixel that stands alone; with one side
      // even, the corner averages two pixels.
      if ((from->height & 1) && (from->width & 1)) {
        EXPECT_EQ(reduced, last) << c.width << " level " << i;
      }
      // The first pixel: each byte the rounded mean of the 2 x 2 block's bytes.
      uint32_t block[2][2], first = 0;
      for (int16_t y = 0; y < 2; ++y)
        read_pixel_row(&from->image_grid, std::min<int16_t>(y, int16_t(from->height - 1)), 0, 2, block[y]);
      read_pixel_row(&to->image_grid, 0, 0, 1, &first);
      for (int shift = 0; shift < 32; shift += 8) {
        // Starting at 2 rounds the four-byte sum to nearest when it is shifted right by 2: 1 + 2 +
        // 2 + 2 gives (7 + 2) >> 2 = 2.
        uint32_t sum = 2;
        for (const auto& row : block)
          for (uint32_t p : row) sum += (p >> shift) & 0xFF;
        EXPECT_EQ((first >> shift) & 0xFF, sum >> 2) << c.width << " level " << i << " byte " << shift;
      }
    }
    // The extra reference stands for the built pyramid's hold on its level 0, as in the first
    // test, so the release leaves the image's count balanced.
    ++image->reference_count;
    release_pyramid_record(pyramid);
  }
}

TEST_F(PyramidFileTest, DamagedHeadersAreRefusedWithTheFilesName) {
  image_record* image = make_named_image("good.PYR", 200, 300);
  ASSERT_EQ(write_pyramid_file(image), 0);
  const std::vector<uint8_t> good = file_bytes("good.PYR");
  struct damage {
    const char* what;
    void (*apply)(std::vector<uint8_t>&);
  };
  // Offsets patched below: header size at 4, level count at 8, tile side at 10, block size at 12,
  // level 0's height and width at 16 and 18, level 1 from 28. Each case alone must make the file
  // unreadable.
  const damage cases[] = {
      {"magic", [](std::vector<uint8_t>& b) { b[0] = 'X'; }},
      {"header size", [](std::vector<uint8_t>& b) { put_be32(b, 4, 415); }},
      {"no levels", [](std::vector<uint8_t>& b) { put_be16(b, 8, 0); }},
      {"eleven levels", [](std::vector<uint8_t>& b) { put_be16(b, 8, 11); }},
      {"negative levels", [](std::vector<uint8_t>& b) { put_be16(b, 8, -3); }},
      {"four levels, the fourth zero", [](std::vector<uint8_t>& b) { put_be16(b, 8, 4); }},
      {"tile side", [](std::vector<uint8_t>& b) { put_be16(b, 10, 64); }},
      {"small blocks", [](std::vector<uint8_t>& b) { put_be32(b, 12, pyramid_tile_bytes - 1); }},
      {"huge blocks", [](std::vector<uint8_t>& b) { put_be32(b, 12, 0xFFFF'FFFFu); }},
      {"empty level 0", [](std::vector<uint8_t>& b) { put_be16(b, 16, 0); }},
      {"negative width", [](std::vector<uint8_t>& b) { put_be16(b, 18, -300); }},
      {"level 1 not half", [](std::vector<uint8_t>& b) { put_be16(b, 28 + 2, 149); }},
      {"tile columns", [](std::vector<uint8_t>& b) { put_be16(b, 16 + 4, 2); }},
      {"tile rows", [](std::vector<uint8_t>& b) { put_be16(b, 16 + 6, 40); }},
      {"block 0", [](std::vector<uint8_t>& b) { put_be32(b, 16 + 8, 0); }},
      {"blocks past the end", [](std::vector<uint8_t>& b) { put_be32(b, 28 + 8, 9); }},
      {"first block wraps", [](std::vector<uint8_t>& b) { put_be32(b, 28 + 8, 0xFFFF'FFFFu); }},
      {"file cut in the last block", [](std::vector<uint8_t>& b) { b.erase(b.end() - 100, b.end()); }},
      {"header cut short", [](std::vector<uint8_t>& b) { b.resize(300); }},
      {"empty file", [](std::vector<uint8_t>& b) { b.clear(); }},
  };
  for (const damage& c : cases) {
    std::vector<uint8_t> bytes = good;
    c.apply(bytes);
    put_file("bad.PYR", bytes);
    messages.clear();
    // Each damaged file is refused with the one message, and the size probe reads 0 x 0.
    EXPECT_EQ(open_file("bad.PYR"), nullptr) << c.what;
    EXPECT_EQ(messages, std::vector<int16_t>{message_pyramid_unreadable}) << c.what;
    EXPECT_EQ(probed_size(four_cc("PYRA"), "bad.PYR"), (std::vector<int32_t>{0, 0})) << c.what;
  }
  messages.clear();
  // A file that is not there gives the same message.
  EXPECT_EQ(open_file("missing.PYR"), nullptr);
  EXPECT_EQ(messages, std::vector<int16_t>{message_pyramid_unreadable});
}

TEST_F(PyramidFileTest, AZeroResolutionAndUnitReadAs300PerInch) {
  image_record* image = make_named_image("plain.PYR", 10, 10);
  ASSERT_EQ(write_pyramid_file(image), 0);
  std::vector<uint8_t> bytes = file_bytes("plain.PYR");
  // Zeroes the resolution at 392 and its unit at 396.
  put_be32(bytes, 392, 0);
  put_be16(bytes, 396, 0);
  put_file("plain.PYR", bytes);
  pyramid_record* pyramid = open_file("plain.PYR");
  ASSERT_NE(pyramid, nullptr);
  EXPECT_EQ(pyramid->header.pyramid_resolution, 300u << 16);
  EXPECT_EQ(pyramid->header.resolution_unit, 1);
  release_pyramid_record(pyramid);
}

TEST_F(PyramidFileTest, AFailedWriteLeavesNoFileBehindAndSaysSo) {
  image_record* image = make_named_image("x.PYR", 20, 20);
  // A length byte of 11, then a path into a folder the test never makes.
  const unsigned char in_no_folder[] = "\x0B:none:x.PYR";
  std::memcpy(image->file_name, in_no_folder, sizeof in_no_folder);
  // The write returns 1, reports 557 and leaves no partial file.
  EXPECT_EQ(write_pyramid_file(image), 1);
  EXPECT_EQ(messages, std::vector<int16_t>{557});
  EXPECT_TRUE(folder_files().empty());
  // A null image also returns 1.
  EXPECT_EQ(write_pyramid_file(nullptr), 1);
}

// A 500 x 500 file: levels of 500, 250, 125 and 63 pixels.
class PyramidReferenceTest : public PyramidFileTest {
 protected:
  void SetUp() override {
    PyramidFileTest::SetUp();
    image_record* image = make_named_image("big.PYR", 500, 500);
    ASSERT_EQ(write_pyramid_file(image), 0);
    pyramid = open_file("big.PYR");
    ASSERT_NE(pyramid, nullptr);
    // 500 halves to 250, 125 and 63, giving four levels.
    ASSERT_EQ(pyramid->level_count, 4);
  }

  // A reference floater over the pyramid at a scale; the levels read show the one it used.
  image_record* reference_at(Fixed scale) {
    reference_matrix t;
    identity_reference(t, 0, 0);
    // Only xx and yy carry the scale, and the inverse must be recomputed after changing them.
    t[xx] = t[yy] = scale;
    recompute_reference_inverse(t);
    // The floater is made from the pyramid and t alone.
    return make_reference_from(nullptr, pyramid, t, false, false);
  }

  std::vector<bool> levels_read() const {
    std::vector<bool> read;
    // A level counts as read once its record is in memory.
    for (int16_t i = 0; i < pyramid->level_count; ++i) read.push_back(pyramid->levels[i] != nullptr);
    return read;
  }

  pyramid_record* pyramid = nullptr;
};

TEST_F(PyramidReferenceTest, AQuarterSizeRendersFromLevelOneAndATinyOneFromTheLevelBeforeTheLast) {
  // 0x4000 is a quarter in 16.16, so 125 pixels wide, drawn from level 1 (250).
  image_record* quarter = reference_at(0x4000);
  ASSERT_NE(quarter, nullptr);
  EXPECT_EQ(pyramid->pyramid_refs, 1);
  EXPECT_EQ(quarter->width, 125);
  EXPECT_EQ(levels_read(), (std::vector<bool>{false, true, false, false}));
  image_record* tiny = reference_at(0x1000);  // a sixteenth, below the last level's size
  ASSERT_NE(tiny, nullptr);
  // A sixteenth, 31.25 pixels, reads level 2 (125) and leaves level 3 (63) unread.
  EXPECT_EQ(levels_read(), (std::vector<bool>{false, true, true, false}));
  // Each reference floater adds one to pyramid_refs, and each release takes one away.
  EXPECT_EQ(pyramid->pyramid_refs, 2);
  release_image_record(&tiny->header);
  EXPECT_EQ(pyramid->pyramid_refs, 1);
  release_image_record(&quarter->header);  // the last holder: the pyramid and its file go
}

// Dialog 91 over a 300 x 200 file at 30 pixels per inch, run with typed keys.
class PyramidDialogTest : public PyramidFileTest {
 protected:
  void SetUp() override {
    PyramidFileTest::SetUp();
    // The dialog needs a screen, the headless host for typed keys and the toolbox, started in this
    // order; TearDown undoes them in reverse.
    ASSERT_TRUE(screen_open(1024, 768));
    host_set(headless_host());
    events_reset();
    InitGraf();
    InitWindows();
    InitMenus();
    image_record* image = make_named_image("dialog.PYR", 200, 300);
    // At 30 per inch the 300-pixel width is ten inches, so a typed resolution r gives 10 x r
    // pixels.
    image->resolution = 30.0f;
    ASSERT_EQ(write_pyramid_file(image), 0);
    pyramid = open_file("dialog.PYR");
    ASSERT_NE(pyramid, nullptr);
  }
  void TearDown() override {
    release_pyramid_record(pyramid);
    events_reset();
    host_set(nullptr);
    screen_close();
    PyramidFileTest::TearDown();
  }

  static void type(const std::string& keys) {
    // Keys queue in the headless host and are read when the dialog runs.
    for (char c : keys) headless_push_key(uint8_t(c));
  }

  pyramid_record* pyramid = nullptr;
  // The values shown when the dialog opens; accepted values replace them and a cancel leaves them
  // as they are.
  Fixed resolution = 75 << 16, offset = -0x8000;
  int16_t unit = 1;
};

TEST_F(PyramidDialogTest, TheShownValuesComeBackAsPixelsPerInchWithTheBiasRounded) {
  type("\r");
  ASSERT_TRUE(choose_pyramid_level(pyramid, &resolution, &unit, &offset));
  EXPECT_EQ(resolution, 75 << 16);
  EXPECT_EQ(unit, 1);
  // -0x8000 comes back as -32,767, the offset pyramid_level_offset gives for a bias of 100.
  EXPECT_EQ(offset, -32'767);
  EXPECT_TRUE(messages.empty());
}

TEST_F(PyramidDialogTest, ASizeAbove32767PixelsDimsOkAndReturnDoesNotAccept) {
  type("4000\r");  // 300 x 4000 / 30 = 40,000 pixels wide
  // 27 (escape) closes the dialog without accepting.
  headless_push_key(27);
  EXPECT_FALSE(choose_pyramid_level(pyramid, &resolution, &unit, &offset));
  EXPECT_EQ(resolution, 75 << 16);
  type("3000\t0\r");  // 30,000 pixels: taken, with a bias of 0 (half a level coarser)
  ASSERT_TRUE(choose_pyramid_level(pyramid, &resolution, &unit, &offset));
  EXPECT_EQ(resolution, 3000 << 16);
  // A bias of 0 gives +0x8000, where 100 gave -32,767.
  EXPECT_EQ(offset, 0x8000);
}

TEST_F(PyramidDialogTest, NumbersOutOfRangeKeepTheDialogWithTheirMessage) {
  // A resolution of 0.1 and biases of 101 and -1 each give message 13; escape then closes the
  // dialog.
  for (const char* keys : {"0.1\r", "\t101\r", "\t-1\r"}) {
    messages.clear();
    type(keys);
    headless_push_key(27);
    EXPECT_FALSE(choose_pyramid_level(pyramid, &resolution, &unit, &offset)) << keys;
    EXPECT_EQ(messages, std::vector<int16_t>{13}) << keys;
  }
}

}  // namespace
