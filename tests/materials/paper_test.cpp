// The paper resources, the grain buffer and its readers, and loading a paper.
#include <cstring>

#include "tests/materials/paper_fixture.h"

namespace {

TEST(PaperResource, GrainPaperByteSwapRoundTrips) {
  // A width of 300 puts 1 in the high byte (300 >> 8), so the swap has to move both bytes.
  const std::string stored = stored_grain_paper(300, 2, counting_grain(300, 2));
  std::string data = stored;
  // Swaps the header in place into the program's byte order. The grain bytes after offset 22 are
  // not touched.
  flip_grain_paper(long(data.size()), data.data());
  paper_layout layout;
  ASSERT_TRUE(read_paper_layout(reinterpret_cast<const uint8_t*>(data.data()), Size(data.size()), false, &layout));
  EXPECT_EQ(layout.width, 300);
  EXPECT_EQ(layout.height, 2);
  EXPECT_EQ(layout.data_offset, 22u);
  uint16_t form;
  Fixed resolution;
  // After the swap, form and resolution read as native values: 2, and the Fixed value 72.0.
  std::memcpy(&form, data.data(), 2);
  std::memcpy(&resolution, data.data() + 10, 4);
  EXPECT_EQ(form, 2);
  EXPECT_EQ(resolution, 72 << 16);
  EXPECT_EQ(data.substr(22), stored.substr(22)) << "the grain bytes are left alone";
  // A second swap gives back the stored bytes exactly.
  flip_grain_paper(long(data.size()), data.data());
  EXPECT_EQ(data, stored);

  // A 21-byte block, shorter than the 22-byte header, is left as it was.
  std::string short_block = stored.substr(0, 21);
  flip_grain_paper(long(short_block.size()), short_block.data());
  EXPECT_EQ(short_block, stored.substr(0, 21));
}

TEST(PaperResource, ANewPaperIsStoredWithTheHeaderOfTheFormat) {
  Handle paper = new_grain_paper(3, 2);
  ASSERT_NE(paper, nullptr);
  std::memset(grain_paper_bytes(paper), 7, 6);
  std::string bytes(*paper, size_t(GetHandleSize(paper)));
  // Swapping a new paper yields the stored form with form 2, resolution 72 and offset 22.
  flip_grain_paper(long(bytes.size()), bytes.data());
  EXPECT_EQ(bytes, stored_grain_paper(3, 2, std::vector<uint8_t>(6, 7)));
  DisposeHandle(paper);
}

TEST(PaperResource, FlatPixelsAverageTheirFirstThreeBytes) {
  const struct {
    uint8_t pixel[4];
    uint8_t grain;
  } cases[] = {{{0, 0, 0, 255}, 0}, {{255, 255, 255, 0}, 255}, {{1, 0, 0, 0}, 0}, {{1, 1, 0, 0}, 1},
               {{10, 20, 31, 99}, 20}, {{0, 0, 2, 0}, 1}};
  for (const auto& c : cases) EXPECT_EQ(flat_pixel_grain(c.pixel), c.grain) << int(c.pixel[0]);
}

TEST(PaperResource, LayoutsThatDoNotFitTheirBlockAreRefused) {
  std::string grain = stored_grain_paper(4, 4, counting_grain(4, 4));
  flip_grain_paper(long(grain.size()), grain.data());
  const auto* bytes = reinterpret_cast<const uint8_t*>(grain.data());
  paper_layout layout;
  // A block exactly 22 + 16 bytes long fits a 4 x 4 paper. One byte fewer, or less than the
  // header, is refused.
  EXPECT_TRUE(read_paper_layout(bytes, Size(grain.size()), false, &layout));
  EXPECT_FALSE(read_paper_layout(bytes, Size(grain.size()) - 1, false, &layout));
  EXPECT_FALSE(read_paper_layout(bytes, 21, false, &layout));
  const std::string flat = stored_flat_paper(2, 2, std::vector<uint8_t>(16, 0));
  // A 2 x 2 flat paper needs 22 + 2 × 2 × 4 bytes; four bytes fewer is refused.
  EXPECT_TRUE(read_paper_layout(reinterpret_cast<const uint8_t*>(flat.data()), Size(flat.size()), true, &layout));
  EXPECT_FALSE(read_paper_layout(reinterpret_cast<const uint8_t*>(flat.data()), Size(flat.size()) - 4, true, &layout));
}

TEST(GrainBuffer, StrideIsAtLeast300AndWidthPlus120) {
  // The stride is the larger of 300 and width + 120: 180 + 120 = 300, 181 gives 301, and 1000
  // gives 1120.
  EXPECT_EQ(grain_stride(1), 300);
  EXPECT_EQ(grain_stride(100), 300);
  EXPECT_EQ(grain_stride(180), 300);
  EXPECT_EQ(grain_stride(181), 301);
  EXPECT_EQ(grain_stride(1000), 1120);
}

class LoadPaperTest : public PaperFolder {};

TEST_F(LoadPaperTest, EachBufferRowRepeatsItsPaperRowToTheStride) {
  open_library("papers", {{qjpg, 128, "wide", 0, stored_grain_paper(100, 50, counting_grain(100, 50))}});
  ASSERT_TRUE(load_paper(name("wide").data()));
  EXPECT_EQ(current_paper.width, 100);
  EXPECT_EQ(current_paper.height, 50);
  ASSERT_EQ(current_paper.stride, 300);
  const auto* rows = reinterpret_cast<const uint8_t*>(*current_paper.grain);
  for (int r : {0, 49})
    for (int k = 0; k < 300; ++k) ASSERT_EQ(rows[r * 300 + k], uint8_t(r * 100 + k % 100)) << r << "," << k;
}

TEST_F(LoadPaperTest, GrainRowsWrapOnTheSameRow) {
  open_library("papers", {{qjpg, 128, "small", 0, stored_grain_paper(4, 3, counting_grain(4, 3, 10))}});
  ASSERT_TRUE(load_paper(name("small").data()));
  // (-1, -1) is the last row's last column; the run wraps to column 0 of that row.
  EXPECT_EQ(grain_row(-1, -1, 3), (std::vector<uint8_t>{21, 18, 19}));
  // Row 4 wraps to row 1 and the run starts at column 2: 16, 17, then columns 0 to 3 again.
  EXPECT_EQ(grain_row(4, 2, 10), (std::vector<uint8_t>{16, 17, 14, 15, 16, 17, 14, 15, 16, 17}));
  uint8_t untouched = 99;
  // A count of zero writes nothing.
  paper_grain_row(0, 0, 0, &untouched);
  EXPECT_EQ(untouched, 99);
  uint32_t pixels[2];
  // Each 32-bit pixel repeats its grain byte four times: row 0, column 3 is 13, then the run wraps
  // to column 0, which is 10.
  paper_grain_row32(0, 3, 2, pixels);
  EXPECT_EQ(pixels[0], 13u * 0x01010101u);
  EXPECT_EQ(pixels[1], 10u * 0x01010101u);
}

TEST_F(LoadPaperTest, InvertingSwapsTheEndsOfTheGrainAndTwiceRestoresIt) {
  open_library("papers", {{qjpg, 128, "span", 0, stored_grain_paper(3, 1, {40, 120, 200})}});
  ASSERT_TRUE(load_paper(name("span").data()));
  toggle_paper_inversion();
  EXPECT_EQ(current_paper.inverted, 1);
  // With these greys, each value becomes 240 − value, 240 being 40 + 200, so the ends trade
  // places.
  EXPECT_EQ(grain_row(0, 0, 4), (std::vector<uint8_t>{200, 120, 40, 200}));
  const auto* rows = reinterpret_cast<const uint8_t*>(*current_paper.grain);
  // Column 299 is 299 % 3 = 2, whose grey was 200 before the inversion.
  EXPECT_EQ(rows[299], 40) << "the whole stride is inverted";
  toggle_paper_inversion();
  EXPECT_EQ(grain_row(0, 0, 3), (std::vector<uint8_t>{40, 120, 200}));
  // A paper loaded while the inversion is on comes inverted.
  current_paper.inverted = 1;
  ASSERT_TRUE(load_paper(name("span").data()));
  // The inversion is applied as the paper loads.
  EXPECT_EQ(grain_row(0, 0, 3), (std::vector<uint8_t>{200, 120, 40}));
}

TEST_F(LoadPaperTest, AFlatLibraryReadsPapersAsStoredThroughTheThreeByteAverage) {
  open_library("flat papers", {{qjfp, 128, "flat", 0, stored_flat_paper(2, 1, {3, 3, 4, 255, 200, 100, 0, 7})}});
  EXPECT_EQ(current_paper.flat, 1);
  current_paper.scale = 0x20000;  // flat papers are never scaled
  ASSERT_TRUE(load_paper(name("flat").data()));
  EXPECT_EQ(current_paper.width, 2);
  // Pixel (3, 3, 4) averages to 3 and pixel (200, 100, 0) to 100; the run then wraps back to 3.
  EXPECT_EQ(grain_row(0, 0, 3), (std::vector<uint8_t>{3, 100, 3}));
}

TEST_F(LoadPaperTest, ABadPaperLeavesTheGrainAsItWasWithItsMessage) {
  std::string damaged = stored_grain_paper(10, 10, counting_grain(10, 10));
  // Cut to 50 bytes, far short of the 22 + 100 that a 10 x 10 paper needs.
  damaged.resize(50);
  open_library("papers", {{qjpg, 128, "good", 0, stored_grain_paper(2, 1, {5, 6})},
                          {qjpg, 129, "empty", 0, stored_grain_paper(0, 4, {})},
                          {qjpg, 130, "damaged", 0, damaged}});
  ASSERT_TRUE(load_paper(name("good").data()));
  const struct {
    const char* paper;
    int16_t message;
  } cases[] = {{"missing", 15}, {"empty", 91}, {"damaged", 15}};
  for (const auto& c : cases) {
    messages.clear();
    EXPECT_FALSE(load_paper(name(c.paper).data())) << c.paper;
    EXPECT_EQ(messages, std::vector<int16_t>{c.message}) << c.paper;
    // The good paper's grain 5, 6 stays, wrapping to 5.
    EXPECT_EQ(grain_row(0, 0, 3), (std::vector<uint8_t>{5, 6, 5})) << c.paper;
  }
}

TEST_F(LoadPaperTest, NoRoomForTheNewBufferKeepsTheOldPaper) {
  open_library("papers", {{qjpg, 128, "small", 0, stored_grain_paper(2, 1, {5, 6})},
                          {qjpg, 129, "tall", 0, stored_grain_paper(2, 3000, counting_grain(2, 3000))}});
  ASSERT_TRUE(load_paper(name("small").data()));
  // Room for the tall paper's data, not for its 900,000-byte buffer.
  heap_budget_set(heap_bytes_in_use() + 300'000);
  EXPECT_FALSE(load_paper(name("tall").data()));
  EXPECT_EQ(messages, std::vector<int16_t>{11});
  EXPECT_EQ(current_paper.width, 2);
  EXPECT_EQ(current_paper.height, 1);
  // Row 7 wraps to the one row, column 1: 6, 5, 6, the old grain.
  EXPECT_EQ(grain_row(7, 1, 3), (std::vector<uint8_t>{6, 5, 6}));
}

TEST(GrainRows, WithoutAPaperTheGrainIsFlat) {
  // No fixture loads a paper here, so the grain handle is null and every byte reads 128.
  ASSERT_EQ(current_paper.grain, nullptr);
  uint8_t row[4] = {};
  paper_grain_row(3, 3, 4, row);
  for (uint8_t b : row) EXPECT_EQ(b, 128);
}

}  // namespace
