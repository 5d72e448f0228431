// Rendering a model into an image: the model where it stands and the background around it, the
// same picture whatever the bands, the scene as it was afterwards, Command-period in mid-render,
// and the oversampled blocks.
#include "scene3d/render/render_into_image.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "imagestore/image/image_record.h"
#include "imagestore/pixels/pixel_rows.h"
#include "scene3d/primitives/primitive_models.h"
#include "scene3d/render/render_hooks.h"
#include "scene3d/render/shading_tables.h"
#include "shell/progress.h"
#include "tests/scene3d/primitives_fixture.h"
#include "tests/scene3d/tile_pool_scope.h"
#include "toolbox/events/events.h"
#include "toolbox/host/headless.h"

namespace {

constexpr uint32_t mask_of(uint32_t pixel) { return pixel >> 24; }

// A sphere of diameter 5 in a view of view_side x view_side pixels, rendered by the renderer.
class RenderIntoImage : public PrimitivesTest {
 protected:
  void SetUp() override {
    PrimitivesTest::SetUp();
    install_renderer();
    ASSERT_TRUE(new_sphere_model(5 << 16, 100, 100, 1));
    current_scene()->background_color = 0x203040;
  }
  void TearDown() override {
    for (image_record* image : images_) dispose_image_record(image);
    free_shading_tables();
    render_hooks = {};
    PrimitivesTest::TearDown();
  }
  image_record* make_image(int16_t width, int16_t height) {
    images_.push_back(new_image(height, width, nullptr));
    return images_.back();
  }
  static std::vector<uint32_t> pixels_of(image_record* image) {
    std::vector<uint32_t> pixels(size_t(image->width) * image->height);
    for (int16_t y = 0; y < image->height; ++y)
      read_pixel_row(&image->image_grid, y, 0, image->width, pixels.data() + size_t(y) * image->width);
    return pixels;
  }

  tile_pool_scope tiles_;
  std::vector<image_record*> images_;
};

TEST_F(RenderIntoImage, TheModelStandsInTheMiddleOnTheBackground) {
  scene_record* scene = current_scene();
  const scene_record before = *scene;
  image_record* image = make_image(60, 40);
  ASSERT_TRUE(render_scene_into_image(image));
  const std::vector<uint32_t> pixels = pixels_of(image);
  const uint32_t centre = pixels[20 * 60 + 30], corner = pixels[0];
  EXPECT_EQ(mask_of(centre), 0u);
  EXPECT_NE(centre & 0xFFFFFF, 0x203040u);
  EXPECT_EQ(corner, 0xFF203040u);
  EXPECT_EQ(pixels.back(), 0xFF203040u);

  // The scene and its view are as they were.
  EXPECT_EQ(scene->pixel_width, before.pixel_width);
  EXPECT_EQ(scene->pixel_height, before.pixel_height);
  EXPECT_EQ(scene->view_pixels, before.view_pixels);
  EXPECT_EQ(scene->camera.pixel_origin.x, before.camera.pixel_origin.x);
  EXPECT_EQ(scene->scan_top, before.scan_top);
  EXPECT_EQ(scene->render_source_width, 0);
  EXPECT_EQ(scene->view_pixels[50 * 100 + 50].object, 1);
}

TEST_F(RenderIntoImage, BandsOfAnySizeMakeTheSamePicture) {
  image_record* whole = make_image(60, 40);
  ASSERT_TRUE(render_scene_into_image(whole));
  // A 10 x 10 view holds less than three rows of 62: a private buffer of 32 rows serves.
  ASSERT_TRUE(resize_scene_view(10, 10));
  image_record* banded = make_image(60, 40);
  ASSERT_TRUE(render_scene_into_image(banded));
  EXPECT_EQ(pixels_of(banded), pixels_of(whole));
  EXPECT_EQ(current_scene()->pixel_width, 10);
}

TEST_F(RenderIntoImage, CommandPeriodStopsTheRenderKeepingTheRowsWrittenAndTheView) {
  image_record* whole = make_image(200, 200);
  ASSERT_TRUE(render_scene_into_image(whole));
  const std::vector<uint32_t> rendered = pixels_of(whole);
  image_record* stopped = make_image(200, 200);
  const std::vector<uint32_t> blank = pixels_of(stopped);
  const auto before = std::make_unique<scene_record>(*current_scene());

  host_set(headless_host());
  headless_push_key('.', 47, cmdKey);
  EXPECT_FALSE(render_scene_into_image(stopped));
  host_set(nullptr);
  events_reset();

  // A 100 x 100 view holds bands of 47 rows of a 202-pixel render row: the first band stays.
  const std::vector<uint32_t> after = pixels_of(stopped);
  const size_t kept = 47 * 200;
  EXPECT_TRUE(std::equal(after.begin(), after.begin() + kept, rendered.begin()));
  EXPECT_TRUE(std::equal(after.begin() + kept, after.end(), blank.begin() + kept));
  const scene_record* scene = current_scene();
  EXPECT_EQ(scene->pixel_width, before->pixel_width);
  EXPECT_EQ(scene->pixel_height, before->pixel_height);
  EXPECT_EQ(scene->view_pixels, before->view_pixels);
  EXPECT_EQ(std::memcmp(&scene->camera, &before->camera, sizeof(camera_record)), 0);
  EXPECT_EQ(progress.cancelled, 0);
}

TEST_F(RenderIntoImage, ABackgroundImageThatCannotBeReadGivesTheBackgroundColour) {
  // The window-sized background buffer does not serve a render larger than the view.
  scene_record* scene = current_scene();
  std::vector<uint32_t> window_background(100 * 100, 0x00FF00);
  scene->background_buffer = window_background.data();
  scene->background_shown = 1;
  image_record* image = make_image(150, 120);
  const bool rendered = render_scene_into_image(image);
  scene->background_buffer = nullptr;
  ASSERT_TRUE(rendered);
  EXPECT_EQ(pixels_of(image).back(), 0xFF203040u);
}

TEST_F(RenderIntoImage, OversampledSilhouettesAreSoftWithTheMaskOptionAndHardWithout) {
  for (const uint8_t mask_option : {0, 1}) {
    image_record* image = make_image(30, 20);
    ASSERT_TRUE(render_scene_oversampled(image, 4, 0, mask_option));
    int soft = 0, model = 0;
    for (uint32_t pixel : pixels_of(image)) {
      soft += mask_of(pixel) != 0 && mask_of(pixel) != 255;
      model += mask_of(pixel) == 0;
    }
    EXPECT_GT(model, 20) << int(mask_option);
    if (mask_option)
      EXPECT_GT(soft, 0);
    else
      EXPECT_EQ(soft, 0);
  }
}

TEST(AverageOversampleBlock, CoveredSamplesAndTheTwoOptions) {
  // Factor 2: a block of four samples; red 200 on the model (mask 0), blue 100 background (255).
  const uint32_t model = 0x00C80000, background = 0xFF000064;
  const struct {
    uint32_t colours[2][2];
    uint8_t covered[2][2];
    bool colour_option, mask_option;
    uint32_t expected;
  } cases[] = {
      {{{model, model}, {model, model}}, {{1, 1}, {1, 1}}, false, false, 0x00C80000},
      // Half covered: the model's colour alone, or blended with the colour option.
      {{{model, background}, {model, background}}, {{1, 0}, {1, 0}}, false, true, 0x7FC80000},
      {{{model, background}, {model, background}}, {{1, 0}, {1, 0}}, true, true, 0x7F640032},
      // Without the mask option an average of 127 becomes 0 and 191 becomes 255.
      {{{model, background}, {model, background}}, {{1, 0}, {1, 0}}, false, false, 0x00C80000},
      {{{model, background}, {background, background}}, {{1, 0}, {0, 0}}, false, false, 0xFFC80000},
      {{{background, background}, {background, background}}, {{0, 0}, {0, 0}}, false, false, 0xFF000064},
  };
  for (const auto& c : cases) {
    const uint32_t* colours[] = {c.colours[0], c.colours[1]};
    const uint8_t* covered[] = {c.covered[0], c.covered[1]};
    EXPECT_EQ(average_oversample_block(colours, covered, 0, 2, c.colour_option, c.mask_option), c.expected)
        << std::hex << c.expected;
  }
}

}  // namespace
