// File > Open as a user meets it: the question model or image, then the open dialog of that
// kind; an image that an open model holds is refused with a message.
#include <fstream>
#include <string>

#include "tests/e2e/program_folder.h"
#include "tests/scene3d/model_file_writer.h"

namespace {

using namespace e2e;

class OpenCommand : public ProgramFolderTest {
 protected:
  // File > Open with the answer (Return takes the offered choice, a model the first time) and
  // the file typed into the open dialog.
  static std::string open(const std::string& answer, const std::string& file) {
    return "menu \"File\" \"Open...\"\nidle\n" + answer + "key return\nidle\ntype \"" + file + "\"\nkey return\nidle\n";
  }
  static inline const std::string image_answer = "click \"Open\" 40 71\n";
};

// A model whose colour channel uses tex.rif opens as a model with its texture; opening tex.rif
// as an image then is refused with the message, and no second document is made.
TEST_F(OpenCommand, ModelsAndImagesOpenByTheAnswerAndAModelsTextureIsRefused) {
  ASSERT_EQ(run("menu \"File\" \"New Image...\"\nidle\ntype \"200\"\nkey tab\ntype \"150\"\nkey return\nidle\n"
                "menu \"File\" \"Save As...\"\nidle\ntype \"" + path("tex.rif") + "\"\nkey return\nidle\nquit\nkey return\n"),
            0)
      << errors();
  test_model model;
  model.texture0 = "tex.rif";
  model.channel0_slot = 0;
  model.channel0_uv_set = 0;
  const std::vector<uint8_t> bytes = model_file_bytes(model);
  std::ofstream(path("cube.vdu"), std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));

  ASSERT_EQ(run(open("", path("cube.vdu")) + "expect-window \"cube.vdu\"\nexpect-window \"Colour:tex.rif @ 100%\"\n" +
                open(image_answer, path("tex.rif")) + "shot " + path("refused.ppm") + "\nkey return\nidle\nquit\nidle\nkey return\nidle\nkey return\n"),
            0)
      << errors();
  // The stop alert's box, white between its three lines of text and its button, over the
  // patterned desktop.
  const screen_shot shot = read_shot(home_ / "refused.ppm", 640, 480);
  ASSERT_FALSE(shot.pixels.empty());
  bool box_white = true;
  for (int x = 150; x < 400; ++x) box_white = box_white && shot.white(x, 262);
  EXPECT_TRUE(box_white);
  EXPECT_FALSE(shot.white(4, 262) && shot.white(5, 262));
}

}  // namespace
