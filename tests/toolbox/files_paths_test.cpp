/*
 * Checks resolve_file_path, which turns a volume reference, a directory id and a Mac name into a
 * host path. It runs against a temporary tree where work is the default directory and home is the
 * program's folder. Cases cover partial and full Mac names, drive-letter host paths, the error
 * code for each kind of failure, and how directory ids and working directories stand for folders.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "toolbox/files.h"
#include "toolbox/files/directories.h"
#include "toolbox/files/names.h"

namespace {

// Turns slashes into backslashes so the default directory can be written as a Windows-style path
// after a drive letter.
std::string windows_form(std::string path) {
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return path;
}

// Holds a Str255 built from the text and converts to a read-only pointer into its own bytes.
struct PascalPath {
  explicit PascalPath(const std::string& text) { files::to_pascal(text, bytes); }
  operator ConstStr255Param() const { return bytes; }
  Str255 bytes;
};

// A temporary tree: <tmp>/work (the default directory) with work/sub, and <tmp>/home
// standing for the program's folder.
class FilePathsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/tarnwick-paths-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    tmp_ = std::filesystem::weakly_canonical(pattern).string();
    work_ = tmp_ + "/work";
    home_ = tmp_ + "/home";
    std::filesystem::create_directories(work_ + "/sub");
    std::filesystem::create_directories(home_);
    init_file_manager(home_, work_);
  }
  void TearDown() override { std::filesystem::remove_all(tmp_); }

  OSErr resolve(short vref, long dir, const std::string& name, std::string* out) {
    // The temporary PascalPath lives until resolve_file_path returns.
    return resolve_file_path(vref, dir, PascalPath(name), out);
  }

  std::string tmp_, work_, home_;
};

TEST_F(FilePathsTest, NamesResolveFromTheDefaultDirectory) {
  // Each extra ':' climbs one folder, so ":sub::file" is back in work and ":sub:::" reaches tmp.
  // Volume names match in either case, Root is the host root, and a drive letter with either slash
  // maps to the host path with ".." folded away.
  struct Case {
    std::string name;
    std::string expected;
  } cases[] = {
      {"", work_},
      {"file", work_ + "/file"},
      {"a/b", work_ + "/a:b"},  // a Mac name's '/' is ':' on disk
      {":sub:file", work_ + "/sub/file"},
      {":sub:", work_ + "/sub"},
      {":sub::file", work_ + "/file"},
      {"::", tmp_},
      {":sub:::", tmp_},
      {"Tarnwick:prefs", home_ + "/prefs"},
      {"tarnwick:", home_},
      {"Root:", "/"},
      {"Root:tmp", "/tmp"},
      {"C:" + windows_form(work_) + "\\sub\\f", work_ + "/sub/f"},
      {"C:\\tmp\\file.txt", "/tmp/file.txt"},
      {"c:/tmp/../x", "/x"},
  };
  for (const Case& c : cases) {
    std::string path;
    EXPECT_EQ(resolve(0, 0, c.name, &path), noErr) << c.name;
    EXPECT_EQ(path, c.expected) << c.name;
  }
}

TEST_F(FilePathsTest, FailuresHaveTheToolboxCodes) {
  // An unknown volume name or number, an unknown directory id, a missing folder, climbing above a
  // volume's root, and "." or ".." used as names each fail with their own code.
  struct Case {
    short vref;
    long dir;
    const char* name;
    OSErr expected;
  } cases[] = {
      {0, 0, "Nowhere:file", nsvErr},
      {7, 0, "file", nsvErr},
      {-3, 0, "file", nsvErr},
      {0, 99999, "file", dirNFErr},
      {0, 0, ":missing:file", dirNFErr},
      {-1, 0, "::", dirNFErr},  // nothing above a volume's root
      {0, 0, "..", bdNamErr},
      {0, 0, ":sub:.:x", bdNamErr},
  };
  for (const Case& c : cases) {
    std::string path;
    EXPECT_EQ(resolve(c.vref, c.dir, c.name, &path), c.expected) << c.name;
  }
  std::string path;
  // The explicit length keeps the NUL inside the name, and the name is rejected with bdNamErr.
  EXPECT_EQ(resolve_file_path(0, 0, PascalPath(std::string("a\0b", 3)), &path), bdNamErr);
}

TEST_F(FilePathsTest, DirectoryIdsNameTheirFoldersForTheRun) {
  const files::Volume* root = files::volume_by_ref(-1);
  ASSERT_NE(root, nullptr);
  // directory_id gives a folder the same id each time it is asked, different folders get different
  // ids, and the host root gets fsRtDirID.
  long sub = files::directory_id(*root, work_ + "/sub");
  EXPECT_EQ(files::directory_id(*root, work_ + "/sub"), sub);
  EXPECT_NE(files::directory_id(*root, work_), sub);
  EXPECT_EQ(files::directory_id(*root, "/"), fsRtDirID);

  std::string path;
  ASSERT_EQ(resolve(-1, sub, "", &path), noErr);
  EXPECT_EQ(path, work_ + "/sub");
  ASSERT_EQ(resolve(-1, sub, "f", &path), noErr);
  EXPECT_EQ(path, work_ + "/sub/f");
  // On volume -2 the root id means the program's folder.
  ASSERT_EQ(resolve(-2, fsRtDirID, "f", &path), noErr);
  EXPECT_EQ(path, home_ + "/f");
  EXPECT_EQ(resolve(-2, sub, "f", &path), dirNFErr);  // the folder is not on that volume

  // Once sub is removed, its id no longer resolves and gives dirNFErr.
  std::filesystem::remove(work_ + "/sub");
  EXPECT_EQ(resolve(-1, sub, "f", &path), dirNFErr);
}

TEST_F(FilePathsTest, WorkingDirectoriesAndTheDefaultStandForTheirFolders) {
  const files::Volume* root = files::volume_by_ref(-1);
  long sub = files::directory_id(*root, work_ + "/sub");
  short wd = 0;
  ASSERT_EQ(files::open_working_directory(-1, sub, four_cc("QJVO"), &wd), noErr);
  short again = 0;
  // Opening a working directory again for the same folder and tag returns the same number.
  ASSERT_EQ(files::open_working_directory(-1, sub, four_cc("QJVO"), &again), noErr);
  EXPECT_EQ(again, wd);

  std::string path;
  ASSERT_EQ(resolve(wd, 0, "f", &path), noErr);
  EXPECT_EQ(path, work_ + "/sub/f");
  ASSERT_EQ(files::set_default_directory(wd, 0), noErr);
  ASSERT_EQ(resolve(0, 0, "f", &path), noErr);
  EXPECT_EQ(path, work_ + "/sub/f");
  EXPECT_EQ(files::default_directory().ref, wd);

  ASSERT_EQ(files::close_working_directory(wd), noErr);
  // A closed working directory's number is no longer a volume reference, hence nsvErr.
  EXPECT_EQ(resolve(wd, 0, "f", &path), nsvErr);
}

}  // namespace
