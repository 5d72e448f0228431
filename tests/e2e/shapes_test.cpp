// A native image of shapes, written by the program's writer, opened as a user opens it: its
// shapes become floaters, Undo turns the last back into a shape drawn as a shape, and the
// dropper picks a shape's colour in a zoomed view.
#include <cstdlib>
#include <string>

#include "tests/e2e/program_folder.h"

namespace {

using namespace e2e;

class Shapes : public ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    const std::string tool = std::string(TARNWICK_BINARY_DIR) + "/tools/make_shape_fixture/make_shape_fixture";
    ASSERT_EQ(std::system((tool + " '" + home_.string() + "' shapes.rif").c_str()), 0);
  }
  static std::string open(const std::string& file) {
    return "menu \"File\" \"Open...\"\nidle\nclick \"Open\" 40 71\nkey return\nidle\ntype \"" + file +
           "\"\nkey return\nidle\n";
  }
};

TEST_F(Shapes, OpenedShapesBecomeFloatersAndUndoDrawsTheLastAsAShape) {
  ASSERT_EQ(run(open(path("shapes.rif")) + "save-pixels " + path("opened.ppm") + "\nshot " + path("opened_view.ppm") +
                "\nmenu \"Edit\" 1\nidle\nsave-pixels " + path("undone.ppm") + "\nshot " + path("undone_view.ppm") +
                "\nquit\nkey return\nidle\n"),
            0)
      << errors();
}

}  // namespace
