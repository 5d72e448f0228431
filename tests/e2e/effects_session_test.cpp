// A person's effects session on a 1024 x 768 screen: a colour picture dropped on the program,
// then one effect of each family through its menu item and dialog (tone, colour, an area filter,
// a formula, relief lit through the environment map, warp, displace, flip, offset and Image
// Size), Fade, and Undo after each, which brings back the picture exactly.
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/e2e/pnm_image.h"

namespace {

using namespace e2e;

class EffectsSession : public ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    ASSERT_EQ(std::system(("convert -size 240x180 -seed 3 plasma:fractal -depth 8 -type TrueColor BMP3:'" +
                           path("photo.bmp") + "'")
                              .c_str()),
              0);
  }
  // The palettes set out along the right, the picture dropped, its pixels saved as original.ppm.
  std::string open_photo() const {
    return "menu \"Window\" \"Arrange Palettes\"\nidle\ndrop \"" + path("photo.bmp") +
           "\"\nidle\nexpect-window \"photo.bmp @ 100%\"\nsave-pixels " + path("original.ppm") + "\n";
  }
  std::string save(const char* name) const { return "save-pixels " + path(name) + "\n"; }
  std::string shot(const char* name) const { return "shot " + path(name) + "\n"; }
  pnm_image picture(const char* name) const { return read_pnm(home_ / name); }
  // Each of the pictures saved after an Undo is the original, pixel for pixel.
  void expect_undone(const std::vector<const char*>& names) const {
    const pnm_image original = picture("original.ppm");
    ASSERT_FALSE(original.empty());
    for (const char* name : names) EXPECT_EQ(largest_difference(picture(name), original), 0) << name;
  }
  static inline const std::string quit_unsaved = "quit\nidle\nclick 384 436\nidle\n";
};

// The correlation of two series.
double effects_session_correlation(const std::vector<double>& a, const std::vector<double>& b) {
  double mean_a = 0, mean_b = 0;
  for (size_t i = 0; i < a.size(); ++i) mean_a += a[i] / double(a.size()), mean_b += b[i] / double(b.size());
  double ab = 0, aa = 0, bb = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    ab += (a[i] - mean_a) * (b[i] - mean_b);
    aa += (a[i] - mean_a) * (a[i] - mean_a);
    bb += (b[i] - mean_b) * (b[i] - mean_b);
  }
  return ab / std::sqrt(aa * bb);
}

int effects_session_sum(const pnm_image& p, int x, int y) { return p.at(x, y, 0) + p.at(x, y, 1) + p.at(x, y, 2); }

TEST_F(EffectsSession, ToneColourAreaFilterFormulaAndLightingWithFadeAndUndo) {
  const std::string script =
      open_photo() + shot("before.ppm") +
      // Tone: Brightness and Contrast, its brightness slider dragged right, previewed on the view.
      "menu \"Effects\" \"Tone\" \"Brightness and Contrast...\"\nidle\ndrag 551 395 640 395 steps 10\nidle\n" +
      shot("brightness_dialog.ppm") + "key return\nidle\n" + save("brighter.ppm") +
      "menu \"Edit\" \"Undo Brightness and Contrast\"\nidle\n" + save("brighter_undone.ppm") +
      // Colour: Adjust Colours, the hue shifted by its slider; half of it faded back.
      "key cmd+shift+a\nidle\n" + shot("colours_dialog.ppm") + "drag 598 322 640 322 steps 8\nidle\n" +
      shot("colours_shifted.ppm") + "key return\nidle\n" + save("hue_shifted.ppm") +
      "menu \"Edit\" \"Fade...\"\nidle\n" + shot("fade_dialog.ppm") + "key return\nidle\n" + save("faded.ppm") +
      "key cmd+z\nidle\n" + save("hue_undone.ppm") +
      // An area filter: Directional Blur at its settings (across, a radius of 10).
      "menu \"Effects\" \"Blur and Sharpen\" \"Directional Blur...\"\nidle\n" + shot("blur_dialog.ppm") +
      "key return\nidle\n" + save("blurred.ppm") + "key cmd+z\nidle\n" + save("blur_undone.ppm") +
      // A formula: Red, = and Green dragged from the lists into the formula line, applied.
      "key k\nidle\ndrag 230 326 260 265 steps 8\ndrag 400 326 700 265 steps 8\ndrag 230 338 750 265 steps 8\nidle\n" +
      shot("formula_dialog.ppm") + "key return\nidle\n" + save("formula.ppm") + "key cmd+z\nidle\n" +
      save("formula_undone.ppm") +
      // Relief lit through the environment map: Surface Texture by the image's luminance, lit by
      // the preset from the right.
      "menu \"Effects\" \"Surface\" \"Surface Texture...\"\nidle\ndrag 565 231 565 265 steps 5\nidle\n"
      "click 465 534\nidle\n" +
      shot("surface_dialog.ppm") + "key return\nidle\n" + save("surface.ppm") +
      "menu \"Edit\" \"Undo Surface Texture\"\nidle\n" + save("surface_undone.ppm") + quit_unsaved;
  ASSERT_EQ(run(script, "--headless --screen 1024x768"), 0) << errors();
  const pnm_image original = picture("original.ppm");
  ASSERT_EQ(original.width, 240);
  expect_undone({"brighter_undone.ppm", "hue_undone.ppm", "blur_undone.ppm", "formula_undone.ppm", "surface_undone.ppm"});

  // Brightness: lighter throughout, and previewed on the document's view while the dialog was up.
  EXPECT_TRUE(lighter_throughout(picture("brighter.ppm"), original));
  const screen_shot before = read_shot(home_ / "before.ppm", 1024, 768);
  const screen_shot previewed = read_shot(home_ / "brightness_dialog.ppm", 1024, 768);
  ASSERT_FALSE(previewed.pixels.empty());
  int lighter_on_view = 0;
  const std::string was = before.area(10, 50, 240, 220), now = previewed.area(10, 50, 240, 220);
  for (size_t i = 0; i < was.size(); ++i) lighter_on_view += uint8_t(now[i]) > uint8_t(was[i]);
  EXPECT_GT(lighter_on_view, int(was.size()) / 2) << "the view did not preview the brighter picture";

  // A hue shift keeps each pixel's lightness and chroma (its largest sample plus and less its
  // smallest) and changes its colour; its preview box changed with the slider.
  const pnm_image shifted = picture("hue_shifted.ppm");
  ASSERT_EQ(shifted.width, 240);
  int kept_worst = 0, changed = 0;
  for (int y = 0; y < 180; ++y)
    for (int x = 0; x < 240; ++x) {
      const int a[3] = {original.at(x, y, 0), original.at(x, y, 1), original.at(x, y, 2)};
      const int b[3] = {shifted.at(x, y, 0), shifted.at(x, y, 1), shifted.at(x, y, 2)};
      const int a_max = std::max({a[0], a[1], a[2]}), a_min = std::min({a[0], a[1], a[2]});
      const int b_max = std::max({b[0], b[1], b[2]}), b_min = std::min({b[0], b[1], b[2]});
      kept_worst = std::max({kept_worst, std::abs(a_max + a_min - b_max - b_min), std::abs(a_max - a_min - b_max + b_min)});
      changed += a[0] != b[0] || a[1] != b[1] || a[2] != b[2];
    }
  EXPECT_LE(kept_worst, 1);
  EXPECT_GT(changed, 240 * 180 / 2);
  const screen_shot dialog = read_shot(home_ / "colours_dialog.ppm", 1024, 768);
  const screen_shot moved = read_shot(home_ / "colours_shifted.ppm", 1024, 768);
  ASSERT_FALSE(moved.pixels.empty());
  EXPECT_NE(dialog.area(300, 318, 414, 432), moved.area(300, 318, 414, 432)) << "the preview box did not follow the slider";

  // Fade at its 50%: each sample half way between the picture before and after the hue shift.
  const pnm_image faded = picture("faded.ppm");
  ASSERT_EQ(faded.pixels.size(), original.pixels.size());
  int fade_worst = 0;
  for (size_t i = 0; i < faded.pixels.size(); ++i)
    fade_worst = std::max(fade_worst, std::abs(2 * uint8_t(faded.pixels[i]) - uint8_t(original.pixels[i]) - uint8_t(shifted.pixels[i])));
  EXPECT_LE(fade_worst, 1);
  EXPECT_NE(largest_difference(faded, shifted), 0);

  // The blur across smooths the picture along its rows.
  const pnm_image blurred = picture("blurred.ppm");
  ASSERT_EQ(blurred.width, 240);
  auto across = [](const pnm_image& p) {
    long sum = 0;
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x + 1 < p.width; ++x)
        for (int c = 0; c < 3; ++c) sum += std::abs(p.at(x, y, c) - p.at(x + 1, y, c));
    return sum;
  };
  EXPECT_LT(across(blurred) * 3, across(original));

  // Red = Green: red takes green, green and blue stay.
  const pnm_image formula = picture("formula.ppm");
  ASSERT_EQ(formula.width, 240);
  int formula_wrong = 0;
  for (int y = 0; y < 180; ++y)
    for (int x = 0; x < 240; ++x)
      formula_wrong += formula.at(x, y, 0) != original.at(x, y, 1) || formula.at(x, y, 1) != original.at(x, y, 1) ||
                       formula.at(x, y, 2) != original.at(x, y, 2);
  EXPECT_EQ(formula_wrong, 0);

  // Lit from the right, the relief's shading follows the picture's slope across, not its slope
  // down.
  const pnm_image surface = picture("surface.ppm");
  ASSERT_EQ(surface.width, 240);
  std::vector<double> shading, slope_across, slope_down;
  for (int y = 1; y < 179; ++y)
    for (int x = 1; x < 239; ++x) {
      shading.push_back(effects_session_sum(surface, x, y) - effects_session_sum(original, x, y));
      slope_across.push_back(effects_session_sum(original, x + 1, y) - effects_session_sum(original, x - 1, y));
      slope_down.push_back(effects_session_sum(original, x, y + 1) - effects_session_sum(original, x, y - 1));
    }
  EXPECT_GT(std::abs(effects_session_correlation(shading, slope_across)), 0.3);
  EXPECT_LT(std::abs(effects_session_correlation(shading, slope_down)), 0.1);
}

TEST_F(EffectsSession, WarpDisplaceFlipOffsetAndImageSizeEachUndone) {
  // The Art Materials palette's Patterns menu: Use as Pattern wraps the picture round its edges.
  const std::string use_as_pattern = "down palette:3 116 10\nmove palette:3 116 30\nmove palette:3 116 40\nup palette:3 116 40\nidle\n";
  // The grabber (the space bar held) with Shift drags the wrapped picture by (30, 25), each step
  // given time to draw.
  const std::string offset_drag =
      "hold space\nhold shift\ndown front 20 30\nwait 5\nmove front 35 42\nwait 5\nmove front 50 55\nwait 5\n"
      "up front 50 55\nrelease shift\nrelease space\nwait 2000\nidle\n";
  const std::string script =
      open_photo() +
      // Warp: one drag near the top right of its preview, which shows the picture whole.
      "menu \"Effects\" \"Surface\" \"Warp...\"\nidle\ndrag 560 300 600 330 steps 8\nidle\n" + shot("warp_dialog.ppm") +
      "key return\nidle\n" + save("warped.ppm") + "key cmd+z\nidle\n" + save("warp_undone.ppm") +
      // Displace along the paper grain's slope, at its settings.
      "menu \"Effects\" \"Blur and Sharpen\" \"Displace...\"\nidle\n" + shot("displace_dialog.ppm") +
      "key return\nidle\n" + save("displaced.ppm") + "key cmd+z\nidle\n" + save("displace_undone.ppm") +
      "menu \"Effects\" \"Transform\" \"Flip Horizontal\"\nidle\n" + save("flipped.ppm") + "key cmd+z\nidle\n" +
      save("flip_undone.ppm") + use_as_pattern + offset_drag + save("offset.ppm") + shot("offset_view.ppm") +
      "menu \"Edit\" \"Undo Offset\"\nidle\n" + save("offset_undone.ppm") +
      // Image Size: the pixel dimensions freed, the width halved (the height follows).
      "menu \"Canvas\" \"Image Size...\"\nidle\nclick 328 492\ntype \"120\"\nkey tab\nidle\n" +
      shot("image_size_dialog.ppm") + "key return\nidle\n" + save("halved.ppm") + "key cmd+z\nidle\n" +
      save("size_undone.ppm") + quit_unsaved;
  ASSERT_EQ(run(script, "--headless --screen 1024x768"), 0) << errors();
  const pnm_image original = picture("original.ppm");
  ASSERT_EQ(original.width, 240);
  expect_undone({"warp_undone.ppm", "displace_undone.ppm", "flip_undone.ppm", "offset_undone.ppm", "size_undone.ppm"});

  // The warp moved the picture about the drag (from (168, 38) to (208, 68) in it) and left its
  // far side alone.
  const pnm_image warped = picture("warped.ppm");
  ASSERT_EQ(warped.width, 240);
  int warped_near = 0, warped_far = 0;
  for (int y = 0; y < 180; ++y)
    for (int x = 0; x < 240; ++x) {
      const bool moved = warped.at(x, y, 0) != original.at(x, y, 0) || warped.at(x, y, 1) != original.at(x, y, 1) ||
                         warped.at(x, y, 2) != original.at(x, y, 2);
      (x < 90 ? warped_far : warped_near) += moved;
    }
  EXPECT_GT(warped_near, 1000);
  EXPECT_EQ(warped_far, 0);

  // Displaced: the picture changed, and each pixel is one of the picture's from close by (within
  // 12 pixels, to a sample or so of the bilinear sampling's blend).
  const pnm_image displaced = picture("displaced.ppm");
  ASSERT_EQ(displaced.width, 240);
  EXPECT_NE(largest_difference(displaced, original), 0);
  int far_from_source = 0;
  for (int y = 0; y < 180; y += 2)
    for (int x = 0; x < 240; x += 2) {
      int best = 256;
      for (int v = std::max(0, y - 12); v <= std::min(179, y + 12) && best > 8; ++v)
        for (int u = std::max(0, x - 12); u <= std::min(239, x + 12) && best > 8; ++u)
          best = std::min(best, std::max({std::abs(displaced.at(x, y, 0) - original.at(u, v, 0)),
                                          std::abs(displaced.at(x, y, 1) - original.at(u, v, 1)),
                                          std::abs(displaced.at(x, y, 2) - original.at(u, v, 2))}));
      far_from_source += best > 8;
    }
  EXPECT_EQ(far_from_source, 0);

  // The flip mirrors each row; the offset moves the wrapped picture round its edges by (30, 25).
  const pnm_image flipped = picture("flipped.ppm"), offset = picture("offset.ppm");
  ASSERT_EQ(flipped.width, 240);
  ASSERT_EQ(offset.width, 240);
  int flip_wrong = 0, offset_wrong = 0;
  for (int y = 0; y < 180; ++y)
    for (int x = 0; x < 240; ++x)
      for (int c = 0; c < 3; ++c) {
        flip_wrong += flipped.at(239 - x, y, c) != original.at(x, y, c);
        offset_wrong += offset.at((x + 30) % 240, (y + 25) % 180, c) != original.at(x, y, c);
      }
  EXPECT_EQ(flip_wrong, 0);
  EXPECT_EQ(offset_wrong, 0);

  // Half the size: each pixel the mean of the four it stands for, to a unit.
  const pnm_image halved = picture("halved.ppm");
  ASSERT_EQ(halved.width, 120);
  ASSERT_EQ(halved.height, 90);
  double size_worst = 0;
  for (int y = 0; y < 90; ++y)
    for (int x = 0; x < 120; ++x)
      for (int c = 0; c < 3; ++c) {
        const double mean = (original.at(2 * x, 2 * y, c) + original.at(2 * x + 1, 2 * y, c) + original.at(2 * x, 2 * y + 1, c) +
                             original.at(2 * x + 1, 2 * y + 1, c)) / 4.0;
        size_worst = std::max(size_worst, std::abs(halved.at(x, y, c) - mean));
      }
  EXPECT_LE(size_worst, 1.0);
}

}  // namespace
