// The paper generator: map sizes, ranks, repeatability and the fallback when memory is short.
#include <set>
#include <vector>

#include "materials/paper.h"
#include "materials/paper_generator.h"
#include "tests/imagestore/tiles_fixture.h"

namespace {

constexpr float pi = 3.14159265f;

struct generated {
  int16_t width = 0, height = 0;
  std::vector<uint8_t> grain;
};

generated read_generated(Handle paper) {
  generated g;
  paper_layout layout;
  EXPECT_TRUE(read_paper_layout(reinterpret_cast<const uint8_t*>(*paper), GetHandleSize(paper), false, &layout));
  g.width = layout.width;
  g.height = layout.height;
  const uint8_t* bytes = grain_paper_bytes(paper);
  g.grain.assign(bytes, bytes + Size(layout.width) * layout.height);
  DisposeHandle(paper);
  return g;
}

generated generate(float spacing, float angle, int16_t surface) {
  Handle paper = render_generated_paper(spacing, angle, surface);
  if (paper == nullptr) return {};
  return read_generated(paper);
}

class PaperGeneratorTest : public TileStoreTest {};

TEST_F(PaperGeneratorTest, TheMapSideFollowsTheLattice) {
  const struct {
    float spacing, angle;
    int16_t side;
  } cases[] = {{5, 0, 5}, {10, pi / 4, 14}, {1, 0, 1}, {6, 0.5f, 34}, {10, 3 * pi / 4, 14}};
  for (const auto& c : cases) {
    for (int16_t surface = 1; surface <= surface_count; ++surface) {
      const generated g = generate(c.spacing, c.angle, surface);
      EXPECT_EQ(g.width, c.side) << c.spacing << " " << c.angle << " surface " << surface;
      EXPECT_EQ(g.height, c.side);
    }
  }
  EXPECT_TRUE(messages.empty());
}

TEST_F(PaperGeneratorTest, EveryPixelOfACellHasItsOwnGrey) {
  // Spacing 5 at angle 0: one cell of 25 pixels, greys (i + 1) x 256 / 26 for ranks 0..24.
  const generated g = generate(5, 0, 6);
  ASSERT_EQ(g.grain.size(), 25u);
  const std::set<uint8_t> greys(g.grain.begin(), g.grain.end());
  EXPECT_EQ(greys.size(), 25u);
  EXPECT_EQ(*greys.begin(), 256 / 26);
  EXPECT_EQ(*greys.rbegin(), 25 * 256 / 26);
  EXPECT_EQ(generate(1, 0, 1).grain, std::vector<uint8_t>{128});
}

TEST_F(PaperGeneratorTest, TheRampOrdersTheCellAlongItsDiagonal) {
  // Surface 8 is x + y: at angle 0 the grey rises to the right and downward.
  const generated g = generate(5, 0, 8);
  ASSERT_EQ(g.width, 5);
  for (int r = 0; r < 5; ++r)
    for (int k = 0; k + 1 < 5; ++k) {
      EXPECT_LT(g.grain[size_t(r * 5 + k)], g.grain[size_t(r * 5 + k + 1)]) << r << "," << k;
      EXPECT_LT(g.grain[size_t(k * 5 + r)], g.grain[size_t((k + 1) * 5 + r)]) << k << "," << r;
    }
}

TEST_F(PaperGeneratorTest, TheSameParametersMakeTheSamePaper) {
  for (int16_t surface : {1, 2, 3, 7}) {
    const generated a = generate(10, 0.3f, surface), b = generate(10, 0.3f, surface);
    EXPECT_EQ(a.width, b.width);
    EXPECT_EQ(a.grain, b.grain) << "surface " << surface;
  }
}

TEST_F(PaperGeneratorTest, ShortMemoryLowersTheAngleToACheaperLattice) {
  // Spacing 40 at 0.3 radians needs a 794 x 794 map (over 3 MB, more than the tile store can
  // give back); at angle 0 a 40 x 40 one.
  heap_budget_set(heap_bytes_in_use() + 400'000);
  const generated g = generate(40, 0.3f, 1);
  EXPECT_EQ(g.width, 40);
  EXPECT_EQ(paper_generator.angle, 0.0f);
  EXPECT_TRUE(messages.empty());
  // Spacing 40 at pi / 4 falls to 0; with no room even for that, none and message 11.
  purge_tiles(Size(1) << 40);
  heap_budget_set(heap_bytes_in_use() + 1000);
  EXPECT_EQ(render_generated_paper(40, pi / 4, 1), nullptr);
  EXPECT_EQ(messages, std::vector<int16_t>{11});
  EXPECT_EQ(paper_generator.angle, 0.0f);
}

}  // namespace
