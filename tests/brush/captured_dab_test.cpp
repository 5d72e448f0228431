// The captured dab: darkness of the captured pixels, bilinear sampling with clamped edges,
// the "PPIC" round trip through a brush library, and a capture that runs out of memory.
#include "brush/captured_dab.h"

#include <cstring>
#include <string>

#include "brush_test_support.h"
#include "imagestore/image/image_record.h"
#include "imagestore/pixels/pixel_rows.h"
#include "tests/toolbox/resources_fixture.h"
#include "toolbox/resources.h"

namespace {

class CapturedDabTest : public BrushTest {
 protected:
  void SetUp() override {
    BrushTest::SetUp();
    image = new_image(8, 8, nullptr);
    ASSERT_NE(image, nullptr);
  }
  void TearDown() override {
    free_captured_dab();
    dispose_image_record(image);
    BrushTest::TearDown();
  }
  // The captured dab made of these bytes.
  static void use_bytes(int16_t width, int16_t height, std::initializer_list<uint8_t> bytes) {
    free_captured_dab();
    Handle h = NewHandle(Size(bytes.size()));
    std::copy(bytes.begin(), bytes.end(), reinterpret_cast<uint8_t*>(*h));
    captured_dab = {h, width, height};
  }
  image_record* image = nullptr;
};

TEST_F(CapturedDabTest, CaptureTakesTheDarknessAndSwitchesThePenToTheCapturedKind) {
  const uint32_t row[3] = {0xFFFFFF, 0x000000, 0xFF0000};
  write_pixel_row(&image->image_grid, 2, 1, 3, row);
  current_pen.dab_flags = dab_point_pattern | dab_image_hose;
  ASSERT_TRUE(capture_dab_rect(&image->image_grid, Rect{2, 1, 3, 4}));
  ASSERT_NE(captured_dab.coverage, nullptr);
  EXPECT_EQ(captured_dab.width, 3);
  EXPECT_EQ(captured_dab.height, 1);
  const auto* c = reinterpret_cast<const uint8_t*>(*captured_dab.coverage);
  EXPECT_EQ(c[0], 0);    // white
  EXPECT_EQ(c[1], 255);  // black
  EXPECT_EQ(c[2], 170);  // pure red: 255 - 85
  EXPECT_EQ(current_pen.dab_flags, dab_captured | dab_image_hose);
}

TEST_F(CapturedDabTest, OutOfMemoryKeepsTheOldCapturedDabAndThePen) {
  use_bytes(1, 1, {77});
  Handle old = captured_dab.coverage;
  current_pen.dab_flags = dab_one_pixel;
  const Size budget_now = heap_budget();
  heap_budget_set(heap_bytes_in_use() + 16);
  purge_tiles(tile_pool_buffers * tile_buffer_bytes);
  EXPECT_FALSE(capture_dab_rect(&image->image_grid, Rect{0, 0, 8, 8}));
  heap_budget_set(budget_now);
  EXPECT_EQ(captured_dab.coverage, old);
  EXPECT_EQ(captured_dab.width, 1);
  EXPECT_EQ(current_pen.dab_flags, dab_one_pixel);
}

TEST_F(CapturedDabTest, TheCommandCapturesOnlyAMarqueeThatDoesNotFloat) {
  struct command_case {
    uint8_t selected, floating;
    bool captures;
  } cases[] = {{0, 0, false}, {1, 1, false}, {1, 0, true}};
  current_document = image;
  for (const command_case& c : cases) {
    free_captured_dab();
    image->header.selected = c.selected;
    image->floating_flags[1] = c.floating;
    image->header.bounds = {1, 2, 4, 7};
    capture_dab();
    EXPECT_EQ(captured_dab.coverage != nullptr, c.captures) << int(c.selected) << int(c.floating);
  }
  EXPECT_EQ(captured_dab.width, 5);
  EXPECT_EQ(captured_dab.height, 3);
  current_document = nullptr;
}

TEST_F(CapturedDabTest, SamplingIsBilinearWithEdgesRepeated) {
  use_bytes(2, 2, {0, 200, 100, 255});
  struct sample_case {
    double x, y;
    int value;
  } cases[] = {
      {0.5, 0.5, 0},      // a pixel centre gives that pixel
      {1.5, 0.5, 200},    {0.5, 1.5, 100}, {1.5, 1.5, 255},
      {1.0, 0.5, 100},    // half way along the top row
      {-3.0, -3.0, 0},    // beyond the edges: the edge pixels
      {9.0, 0.5, 200},    {9.0, 9.0, 255},
  };
  // The clamp stops just short of the last row and column, so samples there fall a step or two
  // below the pixel.
  for (const auto& c : cases)
    EXPECT_NEAR(sample_captured_dab(Fixed(c.x * 65536), Fixed(c.y * 65536)), c.value, 2) << c.x << "," << c.y;
  // One pixel wide: the missing neighbour column is the pixel itself.
  use_bytes(1, 2, {40, 80});
  EXPECT_EQ(sample_captured_dab(5 << 16, 0x8000), 40);
  EXPECT_NEAR(sample_captured_dab(0, 0x18000), 80, 1);
}

class CapturedDabResourceTest : public ResourceFolder {
 protected:
  void TearDown() override {
    free_captured_dab();
    ResourceFolder::TearDown();
  }
};

TEST_F(CapturedDabResourceTest, PPICRoundTripsThroughTheBrushLibrary) {
  Handle h = NewHandle(6);
  const uint8_t bytes[6] = {0, 1, 2, 128, 254, 255};
  std::memcpy(*h, bytes, 6);
  captured_dab = {h, 3, 2};
  Handle resource = make_captured_dab_resource();
  ASSERT_NE(resource, nullptr);
  const std::string data(*resource, size_t(GetHandleSize(resource)));
  DisposeHandle(resource);
  ASSERT_EQ(data.size(), 26u);
  EXPECT_EQ(data.substr(0, 4), std::string("\0\2\0\3", 4));  // height, width, big-endian
  EXPECT_EQ(data.substr(4, 16), std::string(16, '\0'));
  free_captured_dab();

  make_file("library", {{captured_dab_type, 1001, "", 0, data},
                        {captured_dab_type, 1002, "", 0, data.substr(0, 24)}});
  short library = open("library");
  ASSERT_GT(library, 0);
  load_captured_dab(library, 1001);
  ASSERT_NE(captured_dab.coverage, nullptr);
  EXPECT_EQ(captured_dab.width, 3);
  EXPECT_EQ(captured_dab.height, 2);
  EXPECT_EQ(std::memcmp(*captured_dab.coverage, bytes, 6), 0);
  free_captured_dab();

  // A missing or truncated resource leaves no captured dab.
  for (short id : {1002, 1003}) {
    load_captured_dab(library, id);
    EXPECT_EQ(captured_dab.coverage, nullptr) << id;
  }
}

}  // namespace
