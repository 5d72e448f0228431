// The paper drawer filled from a library of 20 papers without icons: the icons are made, the
// first eight papers take the eight front places in the file's order and the first is current
// at scale 1.0; a paper found outside the front row takes the place of the least recently used
// unpinned one and becomes current; a name the drawer lacks shows message 299.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "materials/paper.h"
#include "materials/paper_library.h"
#include "palettes/paper_drawer.h"
#include "shell/messages.h"
#include "tests/materials/paper_fixture.h"
#include "tests/palettes/drawer_fixture.h"
#include "toolbox/files.h"

namespace {

// Every message number the presenter is asked to show, cleared in SetUp so that each test sees
// only the messages it caused.
std::vector<int16_t> paper_drawer_messages;
// Presenter installed for these tests: its first function records the number instead of showing
// anything and returns 1, and its second ignores the text it is given.
const message_presenter paper_drawer_presenter = {
    [](int16_t n) -> int16_t {
      paper_drawer_messages.push_back(n);
      return 1;
    },
    [](const char*) {}};

// Names carry two digits, so 7 gives "Paper 07" and 15 gives "Paper 15", matching the names the
// tests look up.
std::string paper_drawer_name(int n) { return std::string("Paper ") + (n < 10 ? "0" : "") + std::to_string(n); }

// Reads a Pascal string whose first byte is its length, so the bytes {3, 'a', 'b', 'c'} give
// "abc".
std::string text_of(const unsigned char* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }

class PaperDrawer : public DrawerPalette {
 protected:
  void SetUp() override {
    DrawerPalette::SetUp();
    // Saved because opening the library below replaces the global current paper, which TearDown
    // puts back.
    saved_paper_ = current_paper;
    paper_drawer_messages.clear();
    set_message_presenter(&paper_drawer_presenter);
    // mkdtemp rewrites the six X's in place and creates the folder, so the pattern must be a
    // writable array.
    char pattern[] = "/tmp/tarnwick-paper-drawer-XXXXXX";
    papers_folder_ = mkdtemp(pattern);
    init_file_manager(papers_folder_, papers_folder_);
    const std::string path = papers_folder_ + "/Test Papers.PAP";
    ASSERT_EQ(create_resource_file_at(path), noErr);
    const short file = open_resource_file_at(path, fsRdWrPerm);
    ASSERT_GT(file, 0);
    // Paper n gets resource id 127 + n, so ids 128 to 147, and an 8 by 8 grain built with n as
    // counting_grain's last argument, so each paper's data differs.
    for (int n = 1; n <= 20; ++n) {
      const std::string data = stored_grain_paper(8, 8, counting_grain(8, 8, uint8_t(n)));
      Handle h = NewHandle(Size(data.size()));
      std::memcpy(*h, data.data(), data.size());
      const std::vector<unsigned char> name = pascal(paper_drawer_name(n));
      AddResource(h, grain_paper_type, int16_t(127 + n), name.data());
      ASSERT_EQ(ResError(), noErr);
    }
    // The resources are written when the file closes, before the library is opened again by its
    // name.
    CloseResFile(file);
    use_paper_byte_order();
    const std::vector<unsigned char> library = pascal("Test Papers.PAP");
    ASSERT_TRUE(open_paper_library(library.data(), -2));
  }
  void TearDown() override {
    // A library_ref of -1 means no library file is open, so there is nothing to close.
    if (current_paper.library_ref != -1) CloseResFile(current_paper.library_ref);
    // Only a grain allocated after SetUp is disposed; the saved grain belongs to the state
    // restored on the next line.
    if (current_paper.grain != nullptr && current_paper.grain != saved_paper_.grain) DisposeHandle(current_paper.grain);
    current_paper = saved_paper_;
    set_resource_flip(nullptr, nullptr);
    set_message_presenter(nullptr);
    std::filesystem::remove_all(papers_folder_);
    DrawerPalette::TearDown();
  }
  // Count1Resources looks only at the current resource file, so the library is made current for
  // the count and the previous file is restored.
  static int16_t icon_count() {
    const short saved = CurResFile();
    UseResFile(current_paper.library_ref);
    const int16_t n = Count1Resources(paper_icon_type);
    UseResFile(saved);
    return n;
  }
  current_paper_record saved_paper_{};
  std::string papers_folder_;
};

TEST_F(PaperDrawer, TwentyPapersFillEightFrontPlacesInTheFilesOrder) {
  build_media({.things = 4, .front_slots = 8, .max_rows = 2});
  paper_library_command();
  // One icon for each of the 20 papers, made by the command because the library held none.
  EXPECT_EQ(icon_count(), 20);
  drawer_record* drawer = papers_drawer();
  ASSERT_NE(drawer, nullptr);
  ASSERT_EQ(drawer->things.count, 20);
  for (int16_t n = 1; n <= 20; ++n) {
    const thing_record* t = thing(n);
    ASSERT_NE(t, nullptr) << n;
    EXPECT_EQ(text_of(t->name), paper_drawer_name(n));
    EXPECT_EQ(bool(t->front), n <= 8) << n;
    // Front slots count from 0, so paper 8 sits in slot 7.
    if (n <= 8) EXPECT_EQ(t->front_slot, n - 1) << n;
  }
  EXPECT_EQ(text_of(current_paper.paper_name), "Paper 01");
  // 0x10000 is 1.0 in 16.16 fixed point.
  EXPECT_EQ(current_paper.scale, 0x10000);
  EXPECT_EQ(current_paper.inverted, 0);
  EXPECT_TRUE(paper_drawer_messages.empty());
}

TEST_F(PaperDrawer, AFoundPaperReplacesTheLeastRecentlyUsedFrontThing) {
  build_media({.things = 4, .front_slots = 8, .max_rows = 2});
  paper_library_command();
  // Taken before the selection, because the paper brought forward takes this thing's slot.
  const thing_record* oldest = least_recent_front_thing(papers_drawer());
  ASSERT_NE(oldest, nullptr);
  const int16_t freed_slot = oldest->front_slot;
  const std::vector<unsigned char> wanted = pascal("Paper 15");
  select_paper_in_drawer(wanted.data());
  EXPECT_TRUE(thing(15)->front);
  EXPECT_EQ(thing(15)->front_slot, freed_slot);
  EXPECT_EQ(text_of(current_paper.paper_name), "Paper 15");
  EXPECT_TRUE(paper_drawer_messages.empty());

  const std::vector<unsigned char> missing = pascal("Vellum");
  select_paper_in_drawer(missing.data());
  EXPECT_EQ(paper_drawer_messages, std::vector<int16_t>{299});
  EXPECT_EQ(text_of(current_paper.paper_name), "Paper 15");
}

TEST_F(PaperDrawer, OrphanAndMisnamedIconsAreMadeAgain) {
  const short saved = CurResFile();
  UseResFile(current_paper.library_ref);
  const std::vector<unsigned char> wrong = pascal("Old name"), orphan = pascal("Gone");
  // Blank data sized like a 30 by 30 pic, 8 bytes plus 4 per pixel; id 128 belongs to paper 01 but
  // carries another name.
  AddResource(NewHandleClear(8 + 30 * 30 * 4), paper_icon_type, 128, wrong.data());
  // Id 400 matches none of the twenty papers, so the test expects it to be gone afterwards.
  AddResource(NewHandleClear(8 + 30 * 30 * 4), paper_icon_type, 400, orphan.data());
  UseResFile(saved);
  make_paper_icons();
  EXPECT_EQ(icon_count(), 20);
  UseResFile(current_paper.library_ref);
  // With loading off, Get1Resource returns handles without reading their data, which is enough for
  // GetResInfo and for checking that a resource exists.
  SetResLoad(false);
  Handle first = Get1Resource(paper_icon_type, 128);
  Handle gone = Get1Resource(paper_icon_type, 400);
  SetResLoad(true);
  short id = 0;
  ResType type = 0;
  Str255 name;
  ASSERT_NE(first, nullptr);
  GetResInfo(first, &id, &type, name);
  EXPECT_EQ(text_of(name), "Paper 01");
  EXPECT_EQ(gone, nullptr);
  UseResFile(saved);
}

}  // namespace
