// A preferences file of its own in a fresh folder, beside the program's resources.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "toolbox/memory.h"
#include "toolbox/resources.h"

// Gives each test a resource file of its own in a new temporary folder, while SetUpTestSuite opens
// the system resource files once per suite. store and stored switch to the test file and back, so
// the file that was current at SetUp stays current for the code under test.
class PreferencesFile : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_EQ(open_system_resource_files(TARNWICK_BINARY_DIR), noErr); }

  void SetUp() override {
    app_file_ = CurResFile();
    // mkdtemp rewrites the X's in place, which is why the pattern is a writable local array rather
    // than a literal.
    char pattern[] = "/tmp/tarnwick-prefs-XXXXXX";
    folder_ = mkdtemp(pattern);
    path_ = folder_ + "/prefs";
    ASSERT_EQ(create_resource_file_at(path_), noErr);
    reopen();
  }
  void TearDown() override {
    CloseResFile(file_);
    UseResFile(app_file_);
    std::filesystem::remove_all(folder_);
  }

  // Closes the file (writing it) and opens what is on disk.
  void reopen() {
    // file_ starts at 0, so the first call, from SetUp, only opens the file.
    if (file_ > 0) CloseResFile(file_);
    file_ = open_resource_file_at(path_, fsRdWrPerm);
    ASSERT_GT(file_, 0);
    // Opening makes the test file current, so the program's file is made current again.
    UseResFile(app_file_);
  }

  void store(ResType type, short id, const std::vector<uint8_t>& bytes, const char* name = "") {
    const short saved = CurResFile();
    UseResFile(file_);
    Handle h = NewHandle(Size(bytes.size()));
    std::memcpy(*h, bytes.data(), bytes.size());
    unsigned char pname[256];
    // Builds the Pascal form AddResource takes: a length byte followed by the characters.
    pname[0] = uint8_t(std::strlen(name));
    std::memcpy(pname + 1, name, pname[0]);
    AddResource(h, type, id, pname);
    WriteResource(h);
    // Writes the file's resource map and data now, so a later reopen reads back what was added.
    UpdateResFile(file_);
    UseResFile(saved);
  }

  // The stored bytes, empty when the resource is missing.
  std::vector<uint8_t> stored(ResType type, short id, std::string* name = nullptr) {
    const short saved = CurResFile();
    UseResFile(file_);
    Handle h = Get1Resource(type, id);
    std::vector<uint8_t> bytes;
    if (h != nullptr) {
      bytes.assign(reinterpret_cast<uint8_t*>(*h), reinterpret_cast<uint8_t*>(*h) + GetHandleSize(h));
      if (name) {
        short got_id;
        ResType got_type;
        Str255 got_name;
        GetResInfo(h, &got_id, &got_type, got_name);
        name->assign(reinterpret_cast<char*>(got_name + 1), got_name[0]);
      }
      ReleaseResource(h);
    }
    UseResFile(saved);
    return bytes;
  }

  short app_file_ = 0;
  short file_ = 0;
  std::string folder_, path_;
};
