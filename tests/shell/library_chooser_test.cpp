// Choosing a library file in the library open dialog, or making a new one through its New
// button and the save dialog.
#include <fstream>

#include "shell/library_files.h"
#include "tests/toolbox/dialogs_fixture.h"
#include "toolbox/files/names.h"

namespace {
constexpr OSType chooser_brush_type = four_cc("QJBR");
constexpr OSType chooser_paper_type = four_cc("QJPA");
constexpr OSType chooser_creator = four_cc("QJVO");

class LibraryChooser : public PortingTemplatesTest {
 protected:
  void SetUp() override {
    PortingTemplatesTest::SetUp();
    // The program's templates too, still below the test's own file.
    CloseResFile(ref_);
    program_ = open_resource_file_at(TARNWICK_BINARY_DIR "/TARNWICK.RSR", fsRdPerm);
    ref_ = open_resource_file_at(folder_ + "/dialogs.rsrc", fsRdWrPerm);
    ASSERT_GT(program_, 0);
    libraries_ = folder_ + "/libraries";
    std::filesystem::create_directories(libraries_);
    for (const char* name : {"Chalk.brs", "Rough.pap", "notes.txt"}) std::ofstream(libraries_ + "/" + name) << "x";
    static const FileTypeRow types[] = {{chooser_brush_type, "brs", 0}, {chooser_paper_type, "pap", 0}};
    register_file_types(types, 2);
    init_file_manager("", libraries_);
    LMSetSFSaveDisk(0);
    // Both file dialogs are centred alike: their local (0, 0) on the screen.
    const Rect desk = (**GetGrayRgn()).rgnBBox;
    corner_ = {int16_t(GetMBarHeight() + std::max(0, (desk.bottom - GetMBarHeight() - 250) / 3)),
               int16_t(desk.left + (desk.right - desk.left - 372) / 2)};
  }
  void TearDown() override {
    CloseResFile(program_);
    PortingTemplatesTest::TearDown();
  }
  void click_at(int16_t v, int16_t h, int times = 1) const {
    for (int i = 0; i < times; ++i) click(Point{int16_t(corner_.v + v), int16_t(corner_.h + h)});
  }
  void click_new() const { click_at(110, 320); }
  std::vector<std::string> files_on_disk() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(libraries_))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  std::string libraries_;
  short program_ = 0;
  Point corner_ = {0, 0};
  Str255 name_ = {0};
  short volume_ = 0;
};

const unsigned char prompt[] = "\x0F" "Open a library:";

TEST_F(LibraryChooser, ChoosesAFileOfTheGivenTypes) {
  click_at(63, 60, 2);  // the first row: Chalk.brs (Rough.pap is the second, notes.txt not listed)
  ASSERT_TRUE(choose_library_file(prompt, name_, &volume_, chooser_brush_type, chooser_paper_type, chooser_creator));
  EXPECT_EQ(files::from_pascal(name_), "Chalk.brs");
  EXPECT_NE(volume_, 0);
  key(27, 0x35);  // Escape: Cancel
  EXPECT_FALSE(choose_library_file(prompt, name_, &volume_, chooser_brush_type, 0, chooser_creator));
}

TEST_F(LibraryChooser, NewThenCancelledMakesNothing) {
  click_new();
  type("Oils");
  click_at(190, 320);  // the save dialog's Cancel
  EXPECT_FALSE(choose_library_file(prompt, name_, &volume_, chooser_brush_type, chooser_paper_type, chooser_creator));
  EXPECT_EQ(files_on_disk(), (std::vector<std::string>{"Chalk.brs", "Rough.pap", "notes.txt"}));
}

TEST_F(LibraryChooser, NewCreatesAnEmptyLibraryOfTheFirstTypeAndTheCreator) {
  click_new();
  type("Oils");
  key('\r', 36);
  ASSERT_TRUE(choose_library_file(prompt, name_, &volume_, chooser_brush_type, chooser_paper_type, chooser_creator));
  EXPECT_EQ(files::from_pascal(name_), "Oils");
  FInfo info = {};
  ASSERT_EQ(GetFInfo(name_, volume_, &info), noErr);
  EXPECT_EQ(info.fdType, chooser_brush_type);
  EXPECT_EQ(info.fdCreator, chooser_creator);
  const short library = HOpenResFile(volume_, 0, name_, fsRdPerm);
  EXPECT_GT(library, 0);  // an empty resource file, ready for the library's records
  CloseResFile(library);
}
}  // namespace
