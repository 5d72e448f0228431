// Typed library files and the walk over a folder tree for files of given types.
#include "shell/library_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "shell/progress.h"
#include "toolbox/files/names.h"

namespace {
// Paper and brush are the types scanned for, so a file of any other type must be skipped.
constexpr OSType paper_type = four_cc("PAPR");
constexpr OSType brush_type = four_cc("BRSH");
constexpr OSType creator = four_cc("TRNW");

// The names the scan callback reports, in call order; the callback is static and cannot reach the
// fixture, so this is global and SetUp clears it.
std::vector<std::string> found;

class LibraryFiles : public ::testing::Test {
 protected:
  // Makes a fresh temporary folder, starts the file manager on it, reads the default volume and
  // directory, and opens the folder "library" below it as the tests' root.
  void SetUp() override {
    char pattern[] = "/tmp/tarnwick-scan-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = std::filesystem::weakly_canonical(pattern).string();
    std::filesystem::create_directories(dir_ + "/home");
    init_file_manager(dir_ + "/home", dir_);
    WDPBRec pb = {};
    ASSERT_EQ(PBHGetVol(&pb, false), noErr);
    volume_ = pb.ioWDVRefNum;
    folder_ = pb.ioWDDirID;
    root_ = subfolder("library", folder_, &root_id_);
    found.clear();
    // Cleared so no progress state carries over from an earlier test.
    progress = {};
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // A working-directory reference of the sub-folder of the parent, made on disk.
  short subfolder(const std::string& name, long parent, long* id = nullptr) {
    // A parent equal to the default directory maps to the temporary folder and any other parent to
    // "library", so only one level below "library" can be made.
    std::filesystem::create_directories(dir_ + (parent == folder_ ? "/" : "/library/") + name);
    Str255 pname;
    files::to_pascal(name, pname);
    CInfoPBRec info = {};
    info.dirInfo.ioNamePtr = pname;
    info.dirInfo.ioVRefNum = volume_;
    info.dirInfo.ioDrDirID = parent;
    // The folder is looked up by name in its parent to get its directory ID, and a working
    // directory is opened on that ID; its reference stands in for a volume when files are created
    // inside it.
    EXPECT_EQ(PBGetCatInfo(&info, false), noErr);
    WDPBRec wd = {};
    wd.ioVRefNum = volume_;
    wd.ioWDDirID = info.dirInfo.ioDrDirID;
    EXPECT_EQ(PBOpenWD(&wd, false), noErr);
    if (id) *id = info.dirInfo.ioDrDirID;
    return wd.ioVRefNum;
  }

  static void create(const std::string& name, short volume, OSType type) {
    Str255 pname;
    files::to_pascal(name, pname);
    create_typed_file(pname, volume, type, creator);
  }

  // Records each reported name and checks that the value given to scan_folder reaches every call
  // unchanged.
  static void record(ConstStr255Param name, short, CInfoPBRec*, intptr_t reference) {
    found.push_back(files::from_pascal(name));
    EXPECT_EQ(reference, 77);
  }

  std::string dir_;
  short volume_ = 0;
  long folder_ = 0;
  short root_ = 0;  // the folder "library", where the tests' files are
  long root_id_ = 0;
};

TEST_F(LibraryFiles, ATypedFileIsAnEmptyResourceFileWithItsTypeAndCreator) {
  create("Papers", root_, paper_type);
  Str255 name;
  files::to_pascal("Papers", name);
  HParamBlockRec info = {};
  info.fileParam.ioNamePtr = name;
  info.fileParam.ioVRefNum = root_;
  ASSERT_EQ(PBHGetFInfo(&info, false), noErr);
  EXPECT_EQ(info.fileParam.ioFlFndrInfo.fdType, paper_type);
  EXPECT_EQ(info.fileParam.ioFlFndrInfo.fdCreator, creator);
  // A size above zero shows that a resource map was written, not only an empty file.
  EXPECT_GT(std::filesystem::file_size(dir_ + "/library/Papers"), 0u);
}

TEST_F(LibraryFiles, TheWalkReportsAFoldersFilesBeforeThoseOfItsSubfolders) {
  short inner = subfolder("a folder", root_id_);
  create("deep paper", inner, paper_type);
  create("top paper", root_, paper_type);
  create("top brush", root_, brush_type);
  create("other", root_, four_cc("TEXT"));
  const OSType types[] = {paper_type, brush_type};
  scan_folder(volume_, root_id_, 2, types, record, 77);
  // The TEXT file is left out, the root's files come in name order, and the sub-folder's file
  // comes after them.
  EXPECT_EQ(found, (std::vector<std::string>{"top brush", "top paper", "deep paper"}));
}

TEST_F(LibraryFiles, AtMost199SubfoldersOfAFolderAreVisited) {
  for (int i = 0; i < 250; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "set %03d", i);
    create("paper", subfolder(name, root_id_), paper_type);
  }
  scan_folder(volume_, root_id_, 1, &paper_type, record, 77);
  // Each of the 250 sub-folders holds one paper, so 199 names show the cap on sub-folders visited
  // per folder.
  EXPECT_EQ(found.size(), 199u);
}
}  // namespace
