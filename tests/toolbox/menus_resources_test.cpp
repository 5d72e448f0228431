// Menus from 'MENU' resources and items named after resources: the font menu.
#include "tests/toolbox/menus_fixture.h"
#include "tests/toolbox/resources_fixture.h"

namespace {

constexpr ResType kMenu = four_cc("MENU");

// Key, mark and style are each a single byte in the stored layout.
struct item_spec {
  std::string text;
  uint8_t key, mark, style;
};

// A 'MENU' resource in the stored layout.
std::string menu_resource(int16_t id, uint32_t enable_flags, const std::string& title,
                          const std::vector<item_spec>& items) {
  // The header is the id as two big-endian bytes, then eight zero bytes, then the enable flags as
  // four big-endian bytes. The title follows as a length byte and its characters.
  std::string data = {char(id >> 8),
                      char(id),
                      0,
                      0,
                      0,
                      0,
                      0,
                      0,
                      0,
                      0,
                      char(enable_flags >> 24),
                      char(enable_flags >> 16),
                      char(enable_flags >> 8),
                      char(enable_flags)};
  data += char(title.size()) + title;
  for (const item_spec& item : items) {
    data += char(item.text.size()) + item.text;
    // Each item's text is followed by four bytes: a zero, then the key, mark and style.
    data += {0, char(item.key), char(item.mark), char(item.style)};
  }
  // The closing zero byte, read as an empty item text, ends the list. Resource 129 below is this
  // same data without it.
  return data + '\0';
}

// Menus are reset before the resource folder is torn down, because GetMenu hands out the resource
// handles themselves, as GetResInfo shows below.
class MenuResources : public ResourceFolder {
 protected:
  void TearDown() override {
    menus_reset();
    ResourceFolder::TearDown();
  }
};

// A menu of no items (a damaged resource file may hold one) is a menu with none.
TEST_F(MenuResources, AMenuOfNoItemsReadsAsAnEmptyMenu) {
  make_file("menus", {{kMenu, 130, "", 0, menu_resource(130, 0, "Empty", {})}});
  ASSERT_GT(open("menus"), 0);
  MenuHandle menu = GetMenu(130);
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(CountMenuItems(menu), 0);
  DisposeMenu(menu);
}

TEST_F(MenuResources, GetMenuReadsTheResourceOnceAndReleasesIt) {
  // 0xFFFFFFFB clears only bit 2, which disables item 2 (Cut). Paste takes hMenuCmd as its key and
  // 163 as its mark.
  std::string file =
      menu_resource(128, 0xFFFFFFFB, "Edit", {{"Undo", 'Z', 0, 0}, {"Cut", 'X', 0, 0}, {"Paste", hMenuCmd, 163, 1}});
  make_file("menus", {{kMenu, 128, "12", 0, file}, {kMenu, 129, "", 0, file.substr(0, file.size() - 1)}});
  ASSERT_GT(open("menus"), 0);

  MenuHandle menu = GetMenu(128);
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ((**menu).menuID, 128);
  EXPECT_EQ(CountMenuItems(menu), 3);
  EXPECT_EQ(item_text(menu, 3), "Paste");
  int16_t key, mark;
  GetItemCmd(menu, 1, &key);
  GetItemMark(menu, 3, &mark);
  EXPECT_EQ(key, 'Z');
  EXPECT_EQ(mark, 163);
  EXPECT_EQ(((**menu).enableFlags >> 2) & 1, 0);  // Cut is disabled
  EXPECT_GT((**menu).menuWidth, 0);
  // A second GetMenu returns the handle already loaded rather than building a new menu.
  EXPECT_EQ(GetMenu(128), menu);  // the same menu again

  // The menu is its resource: its name and id answer, and disposing releases it.
  short id;
  ResType type;
  Str255 name;
  // GetResInfo accepts the menu handle as a resource and returns its name as a length byte
  // followed by the characters.
  GetResInfo(reinterpret_cast<Handle>(menu), &id, &type, name);
  EXPECT_EQ(ResError(), noErr);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(name + 1), name[0]), "12");
  // Disposing releases the resource, so the next GetMenu reads it afresh with all three items.
  DisposeMenu(menu);
  MenuHandle again = GetMenu(128);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(CountMenuItems(again), 3);

  EXPECT_EQ(GetMenu(129), nullptr);  // ends before its closing 0 byte
  // The file holds no resource 130, so GetMenu returns nullptr and leaves resNotFound.
  EXPECT_EQ(GetMenu(130), nullptr);
  EXPECT_EQ(ResError(), resNotFound);
}

TEST_F(MenuResources, ResourceNamesAndFontFamiliesBecomeItems) {
  make_file("names", {{four_cc("snd "), 1, "Zap", 0, "x"},
                      {four_cc("snd "), 2, "Beep", 0, "x"},
                      {four_cc("snd "), 3, ".hidden", 0, "x"},
                      {four_cc("snd "), 4, "", 0, "x"}});
  ASSERT_GT(open("names"), 0);
  MenuHandle sounds = make_menu(1, "Sounds", "First");
  // Of the four 'snd ' names, '.hidden' and the empty one give no item. Beep and Zap follow First
  // in sorted order, three items in all.
  AddResMenu(sounds, four_cc("snd "));
  ASSERT_EQ(CountMenuItems(sounds), 3);
  EXPECT_EQ(item_text(sounds, 2), "Beep");
  EXPECT_EQ(item_text(sounds, 3), "Zap");
  // Inserting after item 0 puts the names ahead of First with Zap as item 1, so First moves to
  // item 3.
  InsertResMenu(sounds, four_cc("snd "), 0);
  EXPECT_EQ(item_text(sounds, 1), "Zap");
  EXPECT_EQ(item_text(sounds, 3), "First");
  DisposeMenu(sounds);

  // The families drawn from TrueType files answer 'sfnt', the others 'FONT': none answers both.
  const auto names_of = [](ResType type) {
    MenuHandle fonts = make_menu(2, "Font", "");
    AddResMenu(fonts, type);
    std::vector<std::string> names;
    for (int16_t i = 1; i <= CountMenuItems(fonts); ++i) names.push_back(item_text(fonts, i));
    DisposeMenu(fonts);
    return names;
  };
  // Each call of names_of builds, fills and disposes its own menu. The two lists are then checked
  // to be sorted and to hold each of the six named families on one side only.
  const std::vector<std::string> truetype = names_of(four_cc("sfnt")), others = names_of(four_cc("FONT"));
  EXPECT_TRUE(std::is_sorted(truetype.begin(), truetype.end()));
  EXPECT_TRUE(std::is_sorted(others.begin(), others.end()));
  for (const char* family : {"Chicago", "Geneva", "Monaco"}) {
    EXPECT_EQ(std::count(truetype.begin(), truetype.end(), family), 1) << family;
    EXPECT_EQ(std::count(others.begin(), others.end(), family), 0) << family;
  }
  for (const char* family : {"Times", "Helvetica", "Courier"}) {
    EXPECT_EQ(std::count(others.begin(), others.end(), family), 1) << family;
    EXPECT_EQ(std::count(truetype.begin(), truetype.end(), family), 0) << family;
  }
}

}  // namespace
