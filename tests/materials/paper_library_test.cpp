// Opening paper libraries, storing papers in them, and the default library of start-up.
#include <fstream>
#include <iterator>

#include "shell/pstrings.h"
#include "tests/materials/paper_fixture.h"
#include "toolbox/host/program_folder.h"

namespace {

class PaperLibraryTest : public PaperFolder {
 protected:
  // The file's raw bytes, used to show that a declined save leaves the file unchanged.
  std::string file_bytes(const std::string& file) {
    std::ifstream in(path(file), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // A new 2 x 1 paper of the given grain in the program's byte order.
  static Handle new_paper(uint8_t a, uint8_t b) {
    // A paper made by new_grain_paper is in the program's byte order.
    Handle paper = new_grain_paper(2, 1);
    grain_paper_bytes(paper)[0] = a;
    grain_paper_bytes(paper)[1] = b;
    return paper;
  }
  // The answer given to the replace alert: 1 replaces and 2 declines, as the tests below show.
  static inline int16_t replace_answer = 1;
  static inline int alerts = 0;
  // Installed in place of the replace alert. It counts how often it is asked and answers
  // replace_answer.
  static int16_t answer_replace(ConstStr255Param) {
    ++alerts;
    return replace_answer;
  }
  void SetUp() override {
    PaperFolder::SetUp();
    // alerts is static, so it is reset for each test.
    alerts = 0;
    set_paper_replace_alert(answer_replace);
  }
  void TearDown() override {
    set_paper_replace_alert(nullptr);
    PaperFolder::TearDown();
  }
};

TEST_F(PaperLibraryTest, ALibraryOfGrainPapersBecomesCurrentAndReplacesThePreviousOne) {
  open_library("first", {{qjpg, 128, "a", 0, stored_grain_paper(2, 1, {1, 2})}});
  const short first = current_paper.library_ref;
  EXPECT_EQ(current_paper.flat, 0);
  make_file("second", {{qjpg, 128, "b", 0, stored_grain_paper(2, 1, {3, 4})},
                       {qjfp, 128, "f", 0, stored_flat_paper(1, 1, {0, 0, 0, 0})}});
  ASSERT_TRUE(open_paper_library(name("second").data(), -2));
  // The program's resource file stays current after a library opens.
  EXPECT_EQ(CurResFile(), program_resources_);
  EXPECT_NE(current_paper.library_ref, first);
  EXPECT_EQ(current_paper.flat, 0) << "grain papers win over flat ones";
  // The length byte 6 is that of "second".
  EXPECT_EQ(current_paper.library_name[0], 6);
  UseResFile(first);
  // Using the closed reference sets an error.
  EXPECT_NE(ResError(), noErr) << "the first library was closed";
  UseResFile(program_resources_);
}

TEST_F(PaperLibraryTest, AFileThatCannotBeALibraryLeavesThePreviousOneWithItsMessage) {
  open_library("papers", {{qjpg, 128, "a", 0, stored_grain_paper(2, 1, {1, 2})}});
  const short library = current_paper.library_ref;
  make_file("not papers", {{four_cc("TEXT"), 128, "", 0, "words"}});
  const struct {
    const char* file;
    int16_t message;
  } cases[] = {{"missing", 14}, {"not papers", 143}};
  for (const auto& c : cases) {
    messages.clear();
    EXPECT_FALSE(open_paper_library(name(c.file).data(), -2)) << c.file;
    EXPECT_EQ(messages, std::vector<int16_t>{c.message}) << c.file;
    EXPECT_EQ(current_paper.library_ref, library);
  }
  // The first library stays open and usable after both failures.
  EXPECT_TRUE(load_paper(name("a").data()));
}

TEST_F(PaperLibraryTest, ASavedPaperIsStoredBigEndianUnderItsName) {
  open_library("papers", {{qjpg, 128, "a", 0, stored_grain_paper(2, 1, {1, 2})}});
  ASSERT_TRUE(save_paper_to_library(new_paper(9, 8), name("new").data()));
  // The name is new, so no alert is shown.
  EXPECT_EQ(alerts, 0);
  ASSERT_TRUE(load_paper(name("new").data()));
  EXPECT_EQ(grain_row(0, 0, 2), (std::vector<uint8_t>{9, 8}));
  // With the flip turned off, the stored bytes are read as they are, big-endian.
  set_resource_flip(nullptr, nullptr);
  UseResFile(current_paper.library_ref);
  Handle stored = Get1NamedResource(qjpg, name("new").data());
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(data_of(stored), stored_grain_paper(2, 1, {9, 8}));
}

TEST_F(PaperLibraryTest, AnsweringTwoToTheReplaceAlertLeavesTheFileUnchanged) {
  open_library("papers", {{qjpg, 128, "same", 0, stored_grain_paper(2, 1, {1, 2})}});
  const std::string before = file_bytes("papers");
  const Size in_use = heap_bytes_in_use();
  replace_answer = 2;
  EXPECT_FALSE(save_paper_to_library(new_paper(9, 8), name("same").data()));
  EXPECT_EQ(alerts, 1);
  // Even when the save is declined, the handle passed in is freed, so heap use returns to its
  // level.
  EXPECT_EQ(heap_bytes_in_use(), in_use) << "the new paper is consumed";
  EXPECT_EQ(file_bytes("papers"), before);
  ASSERT_TRUE(load_paper(name("same").data()));
  EXPECT_EQ(grain_row(0, 0, 2), (std::vector<uint8_t>{1, 2}));

  replace_answer = 1;
  EXPECT_TRUE(save_paper_to_library(new_paper(9, 8), name("same").data()));
  ASSERT_TRUE(load_paper(name("same").data()));
  EXPECT_EQ(grain_row(0, 0, 2), (std::vector<uint8_t>{9, 8}));
  UseResFile(current_paper.library_ref);
  // Replacing leaves one paper of that name, not two.
  EXPECT_EQ(Count1Resources(qjpg), 1);
}

TEST_F(PaperLibraryTest, StartUpFallsBackToTheDefaultLibrary) {
  program_folder_init("");
  const std::string folder = program_folder();
  const short program_resources = open_resource_file_at(folder + "/TARNWICK.RSR", fsRdPerm);
  ASSERT_GT(program_resources, 0);
  // Added to opened_ so that the fixture closes the file.
  opened_.push_back(program_resources);
  init_file_manager(folder, folder);
  Str255 default_name;
  // Item 4 of string list 3 holds the default library's name.
  GetIndString(default_name, 3, 4);
  ASSERT_GT(default_name[0], 0) << "string list 3 names the default paper library";
  use_paper_byte_order();
  // The stored name is missing, which gives message 14; start-up then opens the default library
  // and still succeeds.
  EXPECT_TRUE(open_paper_library_at_start(name("no such library").data()));
  EXPECT_EQ(messages, std::vector<int16_t>{14});
  EXPECT_TRUE(equal_pstring(current_paper.library_name, default_name));
  UseResFile(current_paper.library_ref);
  const short papers = Count1Resources(qjpg);
  EXPECT_GE(papers, 5);
  Str255 paper_name;
  GetResInfo(Get1IndResource(qjpg, 1), nullptr, nullptr, paper_name);
  EXPECT_TRUE(load_paper(paper_name));
  EXPECT_GT(current_paper.width, 0);
}

TEST_F(PaperLibraryTest, AStoredNameThatIsTheDefaultOneIsTriedOnce) {
  // String list 3 with four items, where item 4, the default name, is "missing".
  const std::string names = std::string("\0\4\0\0\0\7missing", 12);
  make_file("strings", {{four_cc("STR#"), 3, "", 0, names}});
  ASSERT_GT(open("strings"), 0);
  EXPECT_FALSE(open_paper_library_at_start(name("missing").data()));
  // A single message 14 shows the name was tried once, not once as the stored name and again as
  // the default.
  EXPECT_EQ(messages, std::vector<int16_t>{14});
  EXPECT_EQ(current_paper.library_ref, -1);
}

}  // namespace
