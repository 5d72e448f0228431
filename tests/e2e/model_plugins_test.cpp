// 3D models through a file-format plug-in, as a user meets them: File > Import > the model
// reader, pick a .obj file, and the model opens in its window with its two textures (one the
// module named by path, one it handed over as pixels) before the background it named; File >
// Export reads the model back through the writer; closing the model's window tells the reader,
// with the values it kept.
#include <cstdlib>
#include <optional>
#include <string>

#include "tests/e2e/bmp_files.h"
#include "tests/e2e/test_module_log.h"

namespace {

using namespace e2e;

std::string cube_obj(const std::string& texture, const std::string& background, const std::string& reflection) {
  std::string text = "# form append\n# texture " + texture + "\n# pixel-map-texture\n# background " + background +
                     "\n# reflection " + reflection + "\n";
  const char* body =
      "v -1 -1 -1\nv 1 -1 -1\nv 1 1 -1\nv -1 1 -1\nv -1 -1 1\nv 1 -1 1\nv 1 1 1\nv -1 1 1\n"
      "v -2.5 -1.5 -2.5\nv 2.5 -1.5 -2.5\nv 2.5 -1.5 2.5\nv -2.5 -1.5 2.5\n"
      "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
      "vn 0 0 -1\nvn 0 0 1\nvn -1 0 0\nvn 1 0 0\nvn 0 -1 0\nvn 0 1 0\n"
      "f 1/1/1 3/3/1 2/2/1\nf 1/1/1 4/4/1 3/3/1\nf 5/1/2 6/2/2 7/3/2\nf 5/1/2 7/3/2 8/4/2\n"
      "f 1/1/3 5/2/3 8/3/3\nf 1/1/3 8/3/3 4/4/3\nf 2/1/4 3/4/4 7/3/4\nf 2/1/4 7/3/4 6/2/4\n"
      "f 1/1/5 2/2/5 6/3/5\nf 1/1/5 6/3/5 5/4/5\nf 4/1/6 8/4/6 7/3/6\nf 4/1/6 7/3/6 3/2/6\n"
      "# object 2\nf 9/1/6 12/4/6 11/3/6\nf 9/1/6 11/3/6 10/2/6\n";
  return text + body;
}

class ModelPlugins : public ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    fs::copy_file(fs::path(TARNWICK_BINARY_DIR) / "tests/plugins/modules/obj_module.so", home_ / "Test Models.ARP");
    write_wood_bmp(home_ / "wood.bmp");
    fs::create_directory(home_ / "scenery");
    write_wood_bmp(home_ / "scenery" / "meadow.bmp", "\x10\xc0\x10");
    write_wood_bmp(home_ / "scenery" / "sky.bmp", "\xf0\xa0\x60");
    std::ofstream(home_ / "cube.obj") << cube_obj(path("wood.bmp"), path("scenery/meadow.bmp"), path("scenery/sky.bmp"));
    log_.emplace(home_);
  }
  void TearDown() override {
    log_.reset();
  }
  std::optional<test_module_log> log_;
};

TEST_F(ModelPlugins, TheModelOpensWithItsTexturesIsReadBackAndItsCloseIsTold) {
  // The module places the model window at (80, 360) of the frame, 240 pixels square; its close
  // box is at (369, 70) on the screen. Closing it closes its texture documents: the one read
  // from wood.bmp says so, and the one made from pixels asks to be saved (Don't Save).
  const std::string script =
      "menu \"File\" \"Import\" \"Test OBJ Model\"\nidle\n"
      "type \"" + path("cube.obj") + "\"\nkey return\nidle\n"
      "shot " + path("import.ppm") + "\n"
      "menu \"File\" \"Export\" \"Test Model Writer\"\nidle\n"
      "type \"" + path("cube-out.obj") + "\"\nkey return\nidle\n"
      "click 369 70\nidle\nkey return\nidle\nclick 271 352\nidle\n"
      "shot " + path("closed.ppm") + "\nquit\nidle\n";
  ASSERT_EQ(run(script, "--screen 800x600"), 0) << errors();

  const std::string log = log_->text();
  EXPECT_NE(log.find("Camera result=0\nTexture result=0\nBackground result=0\nReflection result=0\n"
                     "Pixel map result=0\nGeometry form=0 result=0 faces=14\nFinish result=0\n"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("Background file=meadow.bmp result=0\nReflection file=sky.bmp result=0\n"), std::string::npos)
      << log;
  EXPECT_NE(log.find("Describe object=1 triangles=12 positions=8 normals=6\n"
                     "Describe object=2 triangles=2 positions=4 normals=1\n"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("Close hook first=17 second=42\n"), std::string::npos) << log;

  // The view: the cube shows the brown of wood.bmp, the floor the blue of the module's pixels.
  const screen_shot shot = read_shot(home_ / "import.ppm", 800, 600);
  ASSERT_FALSE(shot.pixels.empty());
  int wood = 0, cool = 0, meadow = 0;
  for (int y = 82; y < 320; ++y)
    for (int x = 362; x < 598; ++x) {
      const auto* p = reinterpret_cast<const uint8_t*>(shot.pixels.data()) + size_t(y * 800 + x) * 3;
      wood += p[0] > p[2] + 60 && p[1] > p[2];
      cool += p[2] > p[0] + 60;
      meadow += p[1] > 0xA0 && p[0] < 0x40 && p[2] < 0x40;
    }
  EXPECT_GT(wood, 500);
  EXPECT_GT(cool, 50);
  EXPECT_GT(meadow, 10000) << "the meadow behind the model";
  const screen_shot closed = read_shot(home_ / "closed.ppm", 800, 600);
  ASSERT_FALSE(closed.pixels.empty());
  int dark = 0;
  for (int x = 362; x < 598; ++x) dark += closed.row(100, x, x + 1) == std::string(3, '\0');
  EXPECT_LT(dark, 200) << "the model window's black view is gone";
}

}  // namespace
