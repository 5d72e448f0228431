// Starts and quits the built program in a program folder of its own and looks at the
// preferences file it leaves.
#include <cstring>
#include <string>
#include <vector>

#include "tests/e2e/program_folder.h"
#include "toolbox/memory.h"
#include "toolbox/resources.h"

namespace {

using namespace e2e;

struct stored_resource {
  long size = -1;  // -1: missing
  std::string name;
  std::vector<uint8_t> bytes;
};

class StartupQuit : public ProgramFolderTest {
 protected:
  std::string preferences() const { return (home_ / preferences_name).string(); }

  stored_resource read(const char (&type)[5], short id) const {
    stored_resource found;
    const short file = open_resource_file_at(preferences(), fsRdPerm);
    if (file == -1) return found;
    Handle h = Get1Resource(four_cc(type), id);
    if (h != nullptr) {
      found.size = GetHandleSize(h);
      found.bytes.assign(reinterpret_cast<uint8_t*>(*h), reinterpret_cast<uint8_t*>(*h) + found.size);
      short got_id;
      ResType got_type;
      Str255 name;
      GetResInfo(h, &got_id, &got_type, name);
      found.name.assign(reinterpret_cast<char*>(name + 1), name[0]);
    }
    CloseResFile(file);
    return found;
  }

  // Replaces the resource by the bytes; none removes it.
  void replace(const char (&type)[5], short id, const std::vector<uint8_t>* bytes) const {
    const short file = open_resource_file_at(preferences(), fsRdWrPerm);
    ASSERT_NE(file, -1);
    Handle old = Get1Resource(four_cc(type), id);
    if (old) {
      RemoveResource(old);
      DisposeHandle(old);
    }
    if (bytes == nullptr) {
      CloseResFile(file);
      return;
    }
    Handle h = NewHandle(Size(bytes->size()));
    std::memcpy(*h, bytes->data(), bytes->size());
    const unsigned char no_name[1] = {0};
    AddResource(h, four_cc(type), id, no_name);
    CloseResFile(file);
    ASSERT_EQ(ResError(), noErr);
  }

};

TEST_F(StartupQuit, QuitLeavesTheFourSettingsWithTheirSizes) {
  replace("SVSF", 0, nullptr);
  replace("UNPR", 0, nullptr);
  ASSERT_EQ(run("click 10 5\nwait 10\nquit\n"), 0);
  EXPECT_EQ(read("PTRP", 2).size, 428);
  EXPECT_EQ(read("SHPF", 1).size, 56);
  const stored_resource folders = read("SVSF", 0);
  ASSERT_EQ(folders.size, 1796);
  EXPECT_EQ(folders.name, "Saved SF State");
  // Folder 4 is the program's folder, ending in the separator.
  const std::string folder4(reinterpret_cast<const char*>(folders.bytes.data() + 389), folders.bytes[388]);
  EXPECT_EQ(fs::path(folder4), fs::canonical(home_).string() + "/");
  const stored_resource depth = read("UNPR", 0);
  ASSERT_EQ(depth.size, 1);
  EXPECT_EQ(depth.name, "Undo Max Level");
}

TEST_F(StartupQuit, UnusableRecordsAreRemadeAtStart) {
  struct { const char* what; size_t size; uint8_t version; } cases[] = {{"430 bytes", 430, 4}, {"version 3", 428, 3}};
  for (const auto& c : cases) {
    std::vector<uint8_t> record(c.size, 0);
    record[0] = c.version;
    const std::vector<uint8_t> short_shapes(50, 0);
    replace("PTRP", 2, &record);
    replace("SHPF", 1, &short_shapes);
    ASSERT_EQ(run("quit\n"), 0) << c.what;
    const stored_resource remade = read("PTRP", 2);
    ASSERT_EQ(remade.size, 428) << c.what;
    EXPECT_EQ(remade.bytes[0], 4) << c.what;
    EXPECT_EQ(read("SHPF", 1).size, 56) << c.what;
  }
}

TEST_F(StartupQuit, MissingPreferencesFileEndsStartUpWithItsMessage) {
  fs::remove(preferences());
  ASSERT_EQ(run("shot " + (home_ / "screen.ppm").string() + "\nkey return\n"), 0);
  EXPECT_FALSE(fs::exists(preferences())) << "nothing is made in its place";
  EXPECT_TRUE(fs::exists(home_ / "screen.ppm")) << "the message was up before the program ended";
}
}  // namespace
