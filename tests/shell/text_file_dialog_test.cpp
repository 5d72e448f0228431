// Loading a text file that the user chooses in the open dialog.
#include <fstream>

#include "shell/text_file.h"
#include "tests/toolbox/dialogs_fixture.h"
#include "toolbox/standard_file.h"

namespace {
// Sets up a texts folder with a colour set file and a picture, and registers the pcs and tif
// extensions. The open dialog then lists only the file of the type that is asked for.
class TextFileDialog : public PortingTemplatesTest {
 protected:
  void SetUp() override {
    PortingTemplatesTest::SetUp();
    texts_ = folder_ + "/texts";
    std::filesystem::create_directories(texts_);
    // The lines end with CR LF, as the file reader has to handle.
    std::ofstream(texts_ + "/Autumn.pcs") << "Rust 183 65 14\r\nOchre 204 119 34\r\n";
    std::ofstream(texts_ + "/Picture.tif") << "x";
    static const FileTypeRow types[] = {{four_cc("PCST"), "pcs", 0}, {four_cc("TIFF"), "tif", 0}};
    register_file_types(types, 2);
    init_file_manager("", texts_);
    LMSetSFSaveDisk(0);
    const Rect desk = (**GetGrayRgn()).rgnBBox;
    // Centres a 372 by 250 dialog across the desk, a third of the way down the space under the
    // menu bar, then moves 63 down and 60 across to the first list row. On a desk running from 0
    // to 1024, the left offset is 326 + 60 = 386.
    first_row_ = {int16_t(GetMBarHeight() + std::max(0, (desk.bottom - GetMBarHeight() - 250) / 3) + 63),
                  int16_t(desk.left + (desk.right - desk.left - 372) / 2 + 60)};
  }
  void TearDown() override {
    free_text_file();
    PortingTemplatesTest::TearDown();
  }
  std::string texts_;
  Point first_row_ = {0, 0};
};

const unsigned char colour_set_prompt[] = "\x11" "Open a colour set";

TEST_F(TextFileDialog, TheChosenFileIsLoadedAndNamed) {
  click(first_row_);  // Autumn.pcs; the picture is not listed
  // Both clicks are queued before read_text_file runs the dialog.
  click(first_row_);
  char name[64] = "stale";
  int16_t volume = 0;
  ASSERT_EQ(read_text_file(name, &volume, colour_set_prompt), text_loaded);
  EXPECT_STREQ(name, "Autumn.pcs");
  EXPECT_NE(volume, 0);
  char line[256];
  // A return of false means a line was read.
  ASSERT_FALSE(next_text_line(line));
  EXPECT_STREQ(line, "Rust 183 65 14");
  // The name and volume read the same file again without asking.
  free_text_file();
  EXPECT_EQ(read_text_file(name, &volume, nullptr), text_loaded);
}

TEST_F(TextFileDialog, CancellingLoadsNothing) {
  // Queues the Escape character, so the dialog is cancelled as soon as it opens.
  key(27, 0x35);
  char name[64] = "Autumn.pcs";
  int16_t volume = 0;
  EXPECT_EQ(read_text_file(name, &volume, colour_set_prompt), text_cancelled);
  EXPECT_EQ(text_buffer(), nullptr);
  // Cancelling leaves the name as the caller gave it.
  EXPECT_STREQ(name, "Autumn.pcs");
}
}  // namespace
