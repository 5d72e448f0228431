// A person's session with 3D models, driven through menus, palettes, keys and the mouse on a
// 1024 x 768 screen: a new sphere gets a texture on each map channel, a pencil variant paints
// across the texture's seam, the lighting page saves a lighting set that is loaded back after a
// light was added, the 3D view panel changes the material, the point information tells what a
// pixel shows, the model is rendered into an image and its textures are saved and read back.
// A model file opens through File > Open.
#include <string>
#include <vector>

#include "tests/e2e/art_materials_fixture.h"
#include "tests/e2e/bmp_files.h"
#include "tests/e2e/sphere_scripts.h"
#include "tests/e2e/model_files.h"

namespace {

using namespace e2e;

class ModelSession : public ProgramFolderTest {
 protected:
  std::string shot(const std::string& name) const { return "shot " + path(name + ".ppm") + "\n"; }
  screen_shot read(const std::string& name) const { return read_shot(path(name + ".ppm"), 1024, 768); }
};

// The Controls palette dragged up by its title bar, so that its tall pages (lighting, 3D view)
// fit on the screen once the palettes are arranged; it then lies below the model window.
const std::string controls_palette_raised = "drag palette:5 60 -6 360 -306 steps 10\nidle\n";

// Model > Channel Options > the channel's item (1 colour to 5 glow): its dialog, titled by the
// channel, takes the choice at the radio button's height; OK, then OK in the placement dialog.
std::string channel_texture(int channel, const std::string& title, int choice_y, const std::string& file = "") {
  std::string script = "menu 93 " + std::to_string(channel) + "\nidle\nclick \"" + title + "\" 32 " +
                       std::to_string(choice_y) + "\nidle\nkey return\nidle\n";
  if (!file.empty()) script += "type \"" + file + "\"\nkey return\nidle\n";
  return script + "key return\nidle\n";
}
constexpr int copy_choice = 71, image_file_choice = 93, pattern_choice = 137, paper_choice = 159;

// The brush palette: Pencils from the drawer's front row, then Soft Pencil, the second item of
// the variant pop-up under the drawer.
const std::string soft_pencil = "click palette:2 64 50\nidle\n"
                                "down palette:2 100 91\nmove palette:2 100 100\nmove palette:2 100 107\n"
                                "up palette:2 100 107\nidle\n";
constexpr screen_rect variant_popup = {828, 142, 1010, 160};

// The raised Controls palette's pages on the screen: the lighting page's sphere and the 3D view
// panel's channel list and buttons.
constexpr screen_rect controls_page = {300, 396, 524, 700};
// The model file's window opens at the top left, its 200 x 160 view over the texture's window.
constexpr screen_rect cube_view = {20, 42, 220, 200};

// Whether a column of a 300 x 300 texture that save-pixels wrote holds paint.
bool painted_column(const std::string& ppm, int x) {
  const size_t header = ppm.find("255\n") + 4;
  for (int y = 0; y < 300; ++y)
    if (ppm.compare(header + size_t(y * 300 + x) * 3, 3, "\xff\xff\xff") != 0) return true;
  return false;
}

// How many bytes of the rectangle differ between two shots.
size_t differing_bytes(const screen_shot& a, const screen_shot& b, const screen_rect& r) {
  const std::string one = area(a, r), other = area(b, r);
  size_t count = 0;
  for (size_t i = 0; i < one.size() && i < other.size(); ++i) count += one[i] != other[i];
  return count;
}

// The mean of the rectangle's bytes: how light it is.
double lightness(const screen_shot& shot, const screen_rect& r) {
  const std::string bytes = area(shot, r);
  double sum = 0;
  for (char c : bytes) sum += uint8_t(c);
  return bytes.empty() ? 0 : sum / double(bytes.size());
}

// The session in two runs: the sphere is made, textured on every channel, painted, lit, turned to
// the 3D view panel, asked about a pixel, rendered and its textures saved; after a restart a
// model file whose colour channel names the saved texture opens through File > Open with it.
TEST_F(ModelSession, ASphereIsTexturedPaintedLitRenderedAndItsTextureOpensWithAModelFile) {
  write_wood_bmp(home_ / "wood.bmp");
  const std::string textures = channel_texture(2, "Bump Map", paper_choice) +
                               channel_texture(3, "Highlight Map", pattern_choice) +
                               channel_texture(4, "Reflection Map", image_file_choice, path("wood.bmp")) +
                               "expect-window \"Reflection:wood.bmp @ 100%\"\n";
  // Model > Map Channel > Colour makes the colour texture the one the brush paints through.
  const std::string paint = "menu \"Model\" \"Map Channel\" \"Colour\"\nidle\n" + soft_pencil + crimson_from_the_ring +
                            shot("variant") + stroke_across_sphere(186) +
                            "save-pixels \"Colour:Untitled-2 @ 100%\" " + path("painted_texture.ppm") + "\n";
  // The light tool's page: Save... keeps the lights as "Warm"; a click on the page's sphere off
  // the marker adds a light; Sets... loads "Warm", the first row of its list, again.
  const std::string lighting = "key i\nidle\n" + shot("painting") +
                               "click palette:5 189 72\nidle\ntype \"Warm\"\nkey return\nidle\n" + shot("lit") +
                               "click palette:5 20 110\nidle\n" + shot("added") +
                               "click palette:5 139 72\nidle\nclick 400 320\nidle\nkey return\nidle\n" + shot("loaded");
  // The object tool's page: the colour row chosen, the diffuse slider's thumb dragged down.
  const std::string view_panel = "key o\nidle\n" + shot("panel") + "click palette:5 60 32\nidle\n" + shot("row") +
                                 "drag palette:5 124 136 80 136 steps 6\nidle\n" + shot("diffuse");
  const std::string point_info = "click \"Untitled-1\" cmd+shift 100 100\nidle\n" + shot("info") + "key return\nidle\n" +
                                 shot("info_closed");
  const std::string glow_and_render = channel_texture(5, "Glow Map", copy_choice) + shot("glow") +
                                      "menu \"File\" \"Render Model to Image...\"\nidle\ntype \"300\"\nkey tab\n"
                                      "type \"240\"\nkey return\nwait 3000\nsave-pixels front " + path("rendered.ppm") + "\n";
  // Choosing a map channel makes its texture the current document, which Save As writes.
  const std::string save_textures = "menu \"Model\" \"Map Channel\" \"Bump\"\nidle\n"
                                    "save-pixels " + path("bump_texture.ppm") + "\nmenu \"File\" \"Save As...\"\nidle\n"
                                    "type \"" + path("bump.rif") + "\"\nkey return\nidle\n"
                                    "menu \"Model\" \"Map Channel\" \"Colour\"\nidle\nmenu \"File\" \"Save As...\"\nidle\n"
                                    "type \"" + path("colour.rif") + "\"\nkey return\nidle\n";
  // Quitting closes the two saved textures with the model (alert 600 each, OK), then asks for
  // the pattern's texture, the reflection's, the glow's copy and the rendered image (Don't Save).
  std::string quit = "quit\nidle\nkey return\nidle\nkey return\nidle\n";
  for (int dont_save = 0; dont_save < 4; ++dont_save) quit += "click 384 436\nidle\n";
  ASSERT_EQ(run(arranged_palettes + controls_palette_raised + new_sphere_with_texture() + shot("blank") + textures +
                    shot("textured") + paint + lighting + view_panel + point_info + glow_and_render + save_textures + quit,
                "--screen 1024x768"),
            0)
      << errors();
  const screen_shot blank = read("blank"), textured = read("textured"), variant = read("variant"), painting = read("painting"),
                    lit = read("lit"), added = read("added"), loaded = read("loaded"), panel = read("panel"), row = read("row"),
                    diffuse = read("diffuse"), info = read("info"), info_closed = read("info_closed"), glow = read("glow");
  ASSERT_FALSE(blank.pixels.empty());
  EXPECT_NE(area(blank, model_view), area(textured, model_view)) << "the bump and highlight textures do not show";
  EXPECT_NE(area(textured, variant_popup), area(variant, variant_popup)) << "the pop-up does not name Soft Pencil";

  // The crimson stroke crosses the seam: paint in the texture's first and last columns.
  const std::string painted = read_file(home_ / "painted_texture.ppm");
  ASSERT_EQ(painted.compare(0, 11, "P6\n300 300\n"), 0);
  EXPECT_TRUE(painted_column(painted, 0) && painted_column(painted, 299)) << "the stroke does not cross the seam";
  size_t crimson = 0;
  for (size_t at = painted.find("255\n") + 4; at + 2 < painted.size(); at += 3)
    crimson += uint8_t(painted[at]) > 150 && uint8_t(painted[at + 1]) < 90;
  EXPECT_GT(crimson, 100u) << "the stroke is not crimson";
  EXPECT_NE(area(variant, model_view), area(painting, model_view)) << "the model view does not show the stroke";

  // A light added changes the view; the loaded set gives back the saved lights' view (within
  // the rounding of the stored directions).
  EXPECT_GT(differing_bytes(lit, added, model_view), 1000u) << "the added light does not show";
  EXPECT_LT(differing_bytes(lit, loaded, model_view), 200u) << "the loaded set is not the saved one";
  EXPECT_NE(area(added, controls_page), area(loaded, controls_page)) << "the added light's marker stayed";

  // The 3D view panel: the chosen row lights up, the lower diffuse darkens the sphere.
  EXPECT_NE(area(panel, controls_page), area(row, controls_page)) << "the colour row was not chosen";
  EXPECT_LT(lightness(diffuse, model_view), lightness(row, model_view) / 2) << "the diffuse slider did not darken the sphere";

  // The point information comes up over the screen and goes with Return, leaving the view.
  EXPECT_NE(area(diffuse, point_info_box), area(info, point_info_box)) << "no point information";
  EXPECT_EQ(area(diffuse, point_info_box), area(info_closed, point_info_box));
  EXPECT_GT(lightness(glow, model_view), lightness(diffuse, model_view) * 4) << "the glow texture does not light the sphere";

  // The render: 300 x 240, the glowing white sphere with the stroke across it.
  const std::string rendered = read_file(home_ / "rendered.ppm");
  ASSERT_EQ(rendered.compare(0, 11, "P6\n300 240\n"), 0);
  EXPECT_NE(rendered.find("\xff\xff\xff"), std::string::npos);
  EXPECT_GT(saved_pixel(home_ / "rendered.ppm", 150, 120).red, 200) << "no sphere in the middle of the render";

  // The preferences keep the lighting set; the saved textures read back as they were, the colour
  // one with a model file that names it, opened through File > Open.
  EXPECT_NE(read_file(home_ / preferences_name).find("Warm"), std::string::npos);
  write_textured_cube(home_ / "cube.vdu", "colour.rif");
  ASSERT_EQ(run("menu \"File\" \"Open...\"\nidle\nkey return\nidle\ntype \"" + path("cube.vdu") + "\"\nkey return\nidle\n"
                "expect-window \"cube.vdu\"\nexpect-window \"Colour:colour.rif @ 100%\"\n"
                "save-pixels \"Colour:colour.rif @ 100%\" " + path("reopened_colour.ppm") + "\n" + shot("cube") +
                "menu \"File\" \"Open...\"\nidle\nclick \"Open\" 40 71\nkey return\nidle\ntype \"" + path("bump.rif") +
                "\"\nkey return\nidle\nsave-pixels front " + path("reopened_bump.ppm") +
                    "\nquit\nidle\nkey return\nidle\nkey return\nidle\n",
                "--screen 1024x768"),
            0)
      << errors();
  EXPECT_EQ(read_file(home_ / "reopened_colour.ppm"), painted);
  // The cube stands in its view over the model's blue background.
  const screen_shot cube = read("cube");
  ASSERT_FALSE(cube.pixels.empty());
  int background = 0, textured_cube = 0;
  for (int y = cube_view.top; y < cube_view.bottom; ++y)
    for (int x = cube_view.left; x < cube_view.right; ++x) {
      const bool blue = cube.row(y, x, x + 1) == "\x33\x66\x99";
      background += blue, textured_cube += !blue;
    }
  EXPECT_GT(background, 20000);
  EXPECT_GT(textured_cube, 1000);
  EXPECT_EQ(read_file(home_ / "reopened_bump.ppm"), read_file(home_ / "bump_texture.ppm"));
}

}  // namespace
