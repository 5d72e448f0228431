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

// The palettes' places at a first start, as the preferences file keeps them at quit: the
// built-in cascade from (100, 100), each palette 18 pixels lower and 6 further left than the one
// before (in the order 1, 2, 3, 4, 7, 5, 6). The tools hidden and shown
// again come back in front, and the brushes dragged near their top right corner snap beside
// them; the next start keeps those places.
TEST_F(StartupQuit, AFirstStartCascadesThePalettesAndTheNextKeepsWhereTheyWereLeft) {
  auto word = [](const stored_resource& r, size_t at) { return int16_t(r.bytes[at] << 8 | r.bytes[at + 1]); };
  auto place_of = [&](const stored_resource& layout, int16_t palette) {
    for (size_t at = 34; at + 106 <= layout.bytes.size(); at += 106)
      if (word(layout, at) == palette && word(layout, at + 2) == 0)
        return std::pair<int16_t, int16_t>{word(layout, at + 14), word(layout, at + 16)};
    return std::pair<int16_t, int16_t>{-1, -1};
  };
  ASSERT_EQ(read("PLOC", 1026).size, -1);
  ASSERT_EQ(run("quit\n", "--screen 1024x768"), 0) << errors();
  const stored_resource first = read("PLOC", 1026);
  ASSERT_GT(first.size, 34);
  EXPECT_EQ(first.name, "Palette Default Locations");
  const std::pair<int16_t, int16_t> built_in[] = {{100, 100}, {118, 94}, {136, 88}, {154, 82},
                                                  {172, 76},  {190, 70}, {208, 64}};
  const std::pair<int16_t, int16_t> absent = {-1, -1};
  const int16_t order[] = {1, 2, 3, 4, 7, 5, 6};
  // Palettes 4, 6 and 7 are there once their pages are; each keeps its place in the cascade.
  for (size_t k = 0; k < 7; ++k) {
    const std::pair<int16_t, int16_t> place = place_of(first, order[k]);
    const bool always_there = order[k] == 1 || order[k] == 2 || order[k] == 3 || order[k] == 5;
    if (always_there || place != absent) {
      EXPECT_EQ(place, built_in[k]) << "palette " << order[k];
    }
  }
  // The brushes' title bar dragged 80 right and 5 up: their top left comes within reach of the
  // tools' top right.
  const std::string tools_and_brushes = "menu \"Window\" \"Tools\"\nidle\nmenu \"Window\" \"Tools\"\nidle\n"
                                        "drag 200 109 280 104 steps 8\nidle\nquit\n";
  ASSERT_EQ(run(tools_and_brushes, "--screen 1024x768"), 0) << errors();
  const stored_resource moved = read("PLOC", 1026);
  EXPECT_EQ(place_of(moved, 1), built_in[0]);
  // Level with the tools, beside their frame (the tools are 64 wide, their frame's right edge 4).
  EXPECT_EQ(place_of(moved, 2), (std::pair<int16_t, int16_t>{100, 100 + 64 + 4}));
  ASSERT_EQ(run("quit\n", "--screen 1024x768"), 0) << errors();
  EXPECT_EQ(read("PLOC", 1026).bytes, moved.bytes);
}

}  // namespace
