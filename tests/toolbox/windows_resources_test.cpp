/*
 * Checks that GetNewCWindow and GetNewWindow build windows from WIND resources, each test adding
 * them to a resource file of its own, and make no window when the resource is missing or shorter
 * than its fields need.
 */
#include <unistd.h>

#include <filesystem>

#include "tests/toolbox/windows_test_support.h"
#include "toolbox/memory.h"
#include "toolbox/resources.h"

namespace {
// A resource file in a fresh folder, current while the test runs.
class WindResources : public WindowsTest {
 protected:
  void SetUp() override {
    WindowsTest::SetUp();
    char pattern[] = "/tmp/tarnwick-wind-XXXXXX";
    // mkdtemp replaces the Xs to make a fresh folder, so runs never share the file.
    folder_ = mkdtemp(pattern);
    std::string file = folder_ + "/windows.rsrc";
    ASSERT_EQ(create_resource_file_at(file), noErr);
    ref_ = open_resource_file_at(file, fsRdWrPerm);
    ASSERT_GT(ref_, 0);
  }
  void TearDown() override {
    WindowsTest::TearDown();
    // The base TearDown disposes the windows first; then the file is closed and its folder
    // removed.
    CloseResFile(ref_);
    std::filesystem::remove_all(folder_);
  }
  static void add(short id, const std::string& data) {
    // The resource's bytes are copied into a new handle of exactly their length.
    Handle h = NewHandle(Size(data.size()));
    std::copy(data.begin(), data.end(), *h);
    AddResource(h, four_cc("WIND"), id, reinterpret_cast<const unsigned char*>(""));
    ASSERT_EQ(ResError(), noErr);
  }
  std::string folder_;
  short ref_ = 0;
};

// top 40, left 30, bottom 140, right 230; procID 8; visible; close box; refCon 0x01020304; "Doc".
const std::string wind_data("\0\x28\0\x1e\0\x8c\0\xe6\0\x08\x01\0\x01\0\x01\x02\x03\x04\x03" "Doc", 22);

TEST_F(WindResources, GetNewCWindowMakesTheWindowTheResourceDescribes) {
  add(128, wind_data);
  WindowPtr w = GetNewCWindow(128, nullptr, in_front_of_all);
  ASSERT_NE(w, nullptr);
  WindowPeek peeked = peek(w);
  EXPECT_EQ(box(peeked->contRgn), (Rect{40, 30, 140, 230}));
  EXPECT_EQ(peeked->procID, zoomDocProc);
  EXPECT_TRUE(peeked->visible);
  EXPECT_TRUE(peeked->goAwayFlag);
  EXPECT_TRUE(peeked->spareFlag);
  EXPECT_EQ(GetWRefCon(w), 0x01020304);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(peeked->title + 1), peeked->title[0]), "Doc");
  EXPECT_EQ(FrontWindow(), w);
}

TEST_F(WindResources, AMissingOrShortResourceMakesNoWindow) {
  add(129, wind_data.substr(0, 17));
  add(130, wind_data.substr(0, 20));  // the title is cut
  // 127 was never added, while 129 and 130 hold only the first 17 and 20 of the 22 bytes; each
  // call must return nullptr.
  for (short id : {127, 129, 130}) EXPECT_EQ(GetNewWindow(id, nullptr, in_front_of_all), nullptr) << id;
  EXPECT_EQ(wm().list, nullptr);
}
}  // namespace
