// The developer's palette rebuild in the program: Escape, then A, in a document window; the list
// of artwork documents chosen in the open dialog is compiled, the unbound controls are reported,
// the palettes go into the program's resource file and the program quits. A rebuild that fails
// leaves the resource file as it was. The build-time tool compiles the same list.
#include <algorithm>
#include <cstdlib>
#include <vector>
#include <string>

#include "tests/e2e/program_folder.h"
#include "toolbox/resources.h"

namespace {

using namespace e2e;

class PaletteRebuild : public ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    const std::string tool = std::string(TARNWICK_BINARY_DIR) + "/tools/make_palette_fixture/make_palette_fixture";
    ASSERT_EQ(std::system((tool + " '" + home_.string() + "'").c_str()), 0);
  }
  // A new image (its screen shot in before.ppm), the developer flag, the A, then the list typed
  // into the open dialog.
  std::string rebuild(const std::string& list) const {
    return "menu \"File\" \"New Image...\"\nidle\nkey return\nidle\nshot " + path("before.ppm") +
           "\nkey escape\ntype \"A\"\nidle\ntype \"" + list + "\"\nkey return\nidle\n";
  }
  // Whether the shot differs from the one before the rebuild over an area: an alert is up there.
  bool changed(const std::string& shot, int left, int top, int right, int bottom) const {
    const screen_shot before = read_shot(home_ / "before.ppm", 640, 480), after = read_shot(home_ / shot, 640, 480);
    return !before.pixels.empty() && !after.pixels.empty() &&
           before.area(left, top, right, bottom) != after.area(left, top, right, bottom);
  }
  // The ids of the resources of the type in the file.
  static std::vector<int16_t> ids(const std::string& file, ResType type) {
    std::vector<int16_t> found;
    const short saved = CurResFile();
    const short ref = open_resource_file_at(file, fsRdPerm);
    if (ref == -1) return found;
    SetResLoad(false);
    for (int16_t i = 1; i <= Count1Resources(type); ++i) {
      short id = 0;
      ResType t = 0;
      GetResInfo(Get1IndResource(type, i), &id, &t, nullptr);
      found.push_back(id);
    }
    SetResLoad(true);
    CloseResFile(ref);
    UseResFile(saved);
    std::sort(found.begin(), found.end());
    return found;
  }
};

TEST_F(PaletteRebuild, TheDeveloperRebuildWritesThePalettesAndQuits) {
  ASSERT_EQ(run(rebuild(path("palettes.txt")) + "shot " + path("unbound.ppm") + "\nkey return\nidle\n"), 0) << errors();
  EXPECT_TRUE(changed("unbound.ppm", 200, 200, 440, 280));  // alert 1003
  const std::string program = path("TARNWICK.RSR");
  EXPECT_EQ(ids(program, four_cc("R5PA")), std::vector<int16_t>{3});
  // The toggle's two pictures and the three icons; the shadow shape of page 1.
  EXPECT_EQ(ids(program, four_cc("R5PC")), (std::vector<int16_t>{300, 301, 302, 303, 304}));
  EXPECT_EQ(ids(program, four_cc("R5P8")), std::vector<int16_t>{1300});
  EXPECT_EQ(ids(program, four_cc("R5BB")).size(), 4u);
}

// A listed document that cannot be opened: the message names it, and the resource file keeps
// what it had.
TEST_F(PaletteRebuild, AFailedRebuildLeavesTheResourceFile) {
  std::ofstream(home_ / "broken.txt") << "Tools.Main:tools main.rif\nTools.Missing:missing.rif\n";
  const std::string before = read_file(home_ / "TARNWICK.RSR");
  ASSERT_EQ(run(rebuild(path("broken.txt")) + "shot " + path("failed.ppm") + "\nkey return\nidle\n"), 0) << errors();
  EXPECT_TRUE(changed("failed.ppm", 0, 20, 360, 120));  // the message
  EXPECT_EQ(read_file(home_ / "TARNWICK.RSR"), before);
}

TEST_F(PaletteRebuild, TheToolCompilesAListIntoAResourceFile) {
  const std::string tool = std::string(TARNWICK_BINARY_DIR) + "/tools/compile_palettes/compile_palettes";
  const std::string command = tool + " '" + home_.string() + "' '" + path("palettes.txt") + "' '" +
                              path("palettes.rsrc") + "' 2>'" + path("errors.txt") + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << errors();
  EXPECT_EQ(ids(path("palettes.rsrc"), four_cc("R5PA")), std::vector<int16_t>{3});
  EXPECT_EQ(ids(path("palettes.rsrc"), four_cc("R5PC")).size(), 5u);
  std::ofstream(home_ / "broken.txt") << "Tools.Missing:missing.rif\n";
  const std::string again = tool + " '" + home_.string() + "' '" + path("broken.txt") + "' '" +
                            path("palettes.rsrc") + "' 2>'" + path("errors.txt") + "'";
  const std::string before = read_file(home_ / "palettes.rsrc");
  EXPECT_NE(std::system(again.c_str()), 0);
  EXPECT_NE(errors().find("\"Tools.Missing\" did not compile"), std::string::npos) << errors();
  EXPECT_EQ(read_file(home_ / "palettes.rsrc"), before);
}

}  // namespace
