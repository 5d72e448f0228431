// Runs of an image read as repeated over the plane by its wrap setting, against the pixel each
// repetition puts at every point; and the paper colour outside an unwrapped image.
#include <vector>

#include "scene3d/painting/wrapped_image_rows.h"
#include "tests/imagestore/layers_fixture.h"

namespace {

constexpr int16_t width = 7, height = 5, shift = 3;

int32_t floor_div(int32_t a, int32_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
int32_t wrap(int32_t a, int32_t b) { return ((a % b) + b) % b; }

class WrappedRowsTest : public LayersTest {
 protected:
  std::vector<uint32_t> run(int16_t row, int16_t column, int16_t count) {
    std::vector<uint32_t> out(size_t(count), 0xDEADBEEF);
    read_wrapped_image_row(document_, row, column, count, out.data());
    return out;
  }
  // The pixel that the wrap kind shows at (x, y) of the plane.
  uint32_t shown(int16_t kind, int32_t x, int32_t y) {
    if (kind == 2) return pixel(document_, int16_t(wrap(x - shift * floor_div(y, height), width)), int16_t(wrap(y, height)));
    if (kind == 3) return pixel(document_, int16_t(wrap(x, width)), int16_t(wrap(y - shift * floor_div(x, width), height)));
    return pixel(document_, int16_t(wrap(x, width)), int16_t(wrap(y, height)));
  }
};

TEST_F(WrappedRowsTest, WithoutWrapOutsideTheImageIsPaper) {
  ASSERT_NE(make_document(height, width), nullptr);
  document_->paper_colour = 0xFF123456;
  std::vector<uint32_t> row = run(2, -3, 10);
  for (int i = 0; i < 10; ++i)
    EXPECT_EQ(row[size_t(i)], i < 3 ? 0xFF123456u : pixel(document_, int16_t(i - 3), 2)) << i;
  row = run(1, 4, 6);  // past the right edge
  for (int i = 0; i < 6; ++i) EXPECT_EQ(row[size_t(i)], i < 3 ? pixel(document_, int16_t(4 + i), 1) : 0xFF123456u) << i;
  EXPECT_EQ(run(-1, 0, 4), std::vector<uint32_t>(4, 0xFF123456u));
  EXPECT_EQ(run(0, 7, 4), std::vector<uint32_t>(4, 0xFF123456u));
}

TEST_F(WrappedRowsTest, EachWrapKindRepeatsTheImageAcrossTheRun) {
  ASSERT_NE(make_document(height, width), nullptr);
  document_->wrap_on = 1;
  document_->wrap_offset = shift;
  struct span {
    int16_t row, column, count;
  };
  const span spans[] = {{0, 0, 3 * width}, {2, 5, 4}, {-1, 0, 9}, {12, -9, 30}, {-7, 3, 2 * width + 1}};
  for (int16_t kind : {1, 2, 3}) {
    document_->wrap_kind = kind;
    for (const span& s : spans) {
      const std::vector<uint32_t> got = run(s.row, s.column, s.count);
      for (int i = 0; i < s.count; ++i)
        ASSERT_EQ(got[size_t(i)], shown(kind, s.column + i, s.row))
            << "kind " << kind << " row " << s.row << " column " << s.column << " at " << i;
    }
  }
  document_->wrap_kind = 9;  // no such kind: nothing is read
  EXPECT_EQ(run(0, 0, 3), std::vector<uint32_t>(3, 0xDEADBEEF));
}

}  // namespace
