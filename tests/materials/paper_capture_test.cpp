// Capturing a paper from a rectangle of a document.
#include <vector>

#include "imagestore/image/image_record.h"
#include "imagestore/pixels/pixel_rows.h"
#include "materials/paper.h"
#include "materials/paper_capture.h"
#include "tests/imagestore/tiles_fixture.h"

namespace {

class PaperCaptureTest : public TileStoreTest {
 protected:
  // A 120 x 100 (rows x columns) document whose pixel (x, y) is the grey x + y with red, green
  // and blue equal and a mask byte that the capture must ignore.
  void SetUp() override {
    TileStoreTest::SetUp();
    document_ = new_image(120, 100, nullptr);
    ASSERT_NE(document_, nullptr);
    std::vector<uint32_t> row(100);
    for (int16_t y = 0; y < 120; ++y) {
      for (int x = 0; x < 100; ++x) row[size_t(x)] = 0x7F000000u | uint32_t(x + y) * 0x010101u;
      write_pixel_row(&document_->image_grid, y, 0, 100, row.data());
    }
  }
  void TearDown() override {
    dispose_image_record(document_);
    TileStoreTest::TearDown();
  }

  struct captured {
    int16_t width = 0, height = 0;
    std::vector<uint8_t> grain;
    uint8_t at(int r, int k) const { return grain[size_t(r * width + k)]; }
  };
  captured capture(const Rect& rect, int16_t fade) {
    Handle paper = capture_paper(document_, rect, fade);
    if (paper == nullptr) return {};
    paper_layout layout;
    EXPECT_TRUE(read_paper_layout(reinterpret_cast<const uint8_t*>(*paper), GetHandleSize(paper), false, &layout));
    captured c{layout.width, layout.height, {}};
    c.grain.assign(grain_paper_bytes(paper), grain_paper_bytes(paper) + Size(c.width) * c.height);
    DisposeHandle(paper);
    return c;
  }

  image_record* document_ = nullptr;
};

TEST_F(PaperCaptureTest, AFadeOfZeroKeepsTheGreyOfTheWholeRectangle) {
  const captured c = capture(Rect{10, 20, 30, 50}, 0);
  ASSERT_EQ(c.width, 30);
  ASSERT_EQ(c.height, 20);
  for (int r = 0; r < 20; ++r)
    for (int k = 0; k < 30; ++k) ASSERT_EQ(c.at(r, k), 20 + k + 10 + r) << r << "," << k;
}

TEST_F(PaperCaptureTest, TheFadeIsLoweredToHalfTheNarrowerSide) {
  const captured c = capture(Rect{0, 0, 100, 20}, 16);
  EXPECT_EQ(c.width, 10);
  EXPECT_EQ(c.height, 90);
}

TEST_F(PaperCaptureTest, TheFadedEdgesContinueWhereTheOppositeEdgesEnd) {
  // A 40 x 40 rectangle with a fade of 8 makes a 32 x 32 paper: its column 0 is the source's
  // column 32, its row 0 the source's row 32, so that the paper tiles without a seam.
  const Rect rect{0, 0, 40, 40};
  const captured c = capture(rect, 8);
  ASSERT_EQ(c.width, 32);
  ASSERT_EQ(c.height, 32);
  EXPECT_EQ(c.at(0, 0), 32 + 32);
  EXPECT_EQ(c.at(20, 0), 20 + 32);
  EXPECT_EQ(c.at(0, 20), 32 + 20);
  // Inside the fade the grey moves from the far edge's back toward the rectangle's own.
  for (int k = 1; k < 8; ++k) {
    EXPECT_LT(c.at(20, k), 20 + 32 + k) << k;
    EXPECT_GT(c.at(20, k), 20 + k) << k;
  }
  EXPECT_EQ(c.at(20, 8), 20 + 8) << "beyond the fade the grey is the source's";
}

TEST_F(PaperCaptureTest, ShortMemoryGivesNone) {
  purge_tiles(Size(1) << 40);
  heap_budget_set(heap_bytes_in_use() + 1000);
  EXPECT_EQ(capture_paper(document_, Rect{0, 0, 100, 100}, 16), nullptr);
  EXPECT_EQ(capture_paper(document_, Rect{5, 5, 5, 50}, 16), nullptr) << "an empty rectangle";
}

}  // namespace
