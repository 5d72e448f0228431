// The menus made from the resource file, the Window menu's list of documents and models, the
// bar disabled around a dialog, and the Show and Hide texts.
#include "tests/shell/menus/menus_fixture.h"

namespace {

using MenuBar = MenusTest;

// An item whose command key is hMenuCmd keeps its submenu's ID in its mark, so that ID must lead
// to an installed menu.
TEST_F(MenuBar, EverySubmenuItemLeadsToAnInstalledMenuAndFileKeepsItsNumbers) {
  for (int16_t i = 0; i < program_menu_count; ++i) {
    MenuHandle menu = GetMenuHandle(program_menu_ids[i]);
    ASSERT_NE(menu, nullptr) << program_menu_ids[i];
    for (int16_t item = 1; item <= CountMItems(menu); ++item) {
      int16_t key = 0, mark = 0;
      GetItemCmd(menu, item, &key);
      GetItemMark(menu, item, &mark);
      if (key == hMenuCmd) {
        EXPECT_NE(GetMenuHandle(mark), nullptr) << program_menu_ids[i] << "/" << item;
      }
    }
  }
  // The count is pinned so constants such as file_quit_item keep pointing at the texts checked
  // below.
  EXPECT_EQ(CountMItems(GetMenuHandle(file_menu)), 22);
  EXPECT_EQ(item_text(file_menu, file_quit_item), "Quit");
  EXPECT_EQ(item_text(file_menu, file_print_setup_item), "Print Setup...");
  EXPECT_EQ(item_text(file_menu, file_exit_item), "Exit");
  // The list starts two past the Window menu's own items: a divider, then the first name.
  EXPECT_EQ(first_window_document_item(), CountMItems(GetMenuHandle(window_menu)) + 2);
  // The repeat items name the effects they repeat.
  EXPECT_EQ(item_text(effects_menu, 1), item_text(surface_menu, 3));
  // The start values of the repeat items: Surface item 3 and Focus item 1.
  EXPECT_EQ(item_text(effects_menu, 2), item_text(focus_menu, 1));
}

TEST_F(MenuBar, WithNothingOpenTheWindowMenuKeepsItsOwnItems) {
  const int16_t own = CountMItems(GetMenuHandle(window_menu));
  // With no windows open, the rebuild adds no divider and no names.
  rebuild_window_menu();
  EXPECT_EQ(CountMItems(GetMenuHandle(window_menu)), own);
  EXPECT_EQ(listed_document_count(), 0);
  EXPECT_EQ(listed_model_count(), 0);
}

TEST_F(MenuBar, DocumentsInOpeningOrderThenADividerThenTheModels) {
  open_document("Sketch", false);
  // Semicolons and parentheses are special in menu item text, and the name must still come back
  // literally.
  image_record* second = open_document("Portrait; (draft)");
  open_model("Vase");
  // The second document is made current after the model was opened.
  SelectWindow(static_cast<WindowPtr>(second->window));
  rebuild_window_menu();

  const int16_t first = first_window_document_item();
  // Divider, two documents, a second divider, then the model.
  EXPECT_EQ(CountMItems(GetMenuHandle(window_menu)), first + 3);
  EXPECT_EQ(item_text(window_menu, first - 1), "-");
  EXPECT_EQ(item_text(window_menu, first), "Sketch");
  EXPECT_EQ(item_text(window_menu, first + 1), "Portrait; (draft)");
  EXPECT_EQ(item_text(window_menu, first + 2), "-");
  EXPECT_EQ(item_text(window_menu, first + 3), "Vase");
  // Only the current document whose window is active is checked.
  EXPECT_FALSE(item_checked(window_menu, first));
  EXPECT_TRUE(item_checked(window_menu, first + 1));
  EXPECT_FALSE(item_checked(window_menu, first + 3));
  // A listed window can be chosen: it becomes the current one.
  EXPECT_TRUE(item_enabled(window_menu, first));
  EXPECT_EQ(listed_document_count(), 2);
  EXPECT_EQ(listed_model_count(), 1);

  // Rebuilt from scratch: the old list goes first.
  rebuild_window_menu();
  // The second rebuild gives the same count, so the earlier entries were removed first.
  EXPECT_EQ(CountMItems(GetMenuHandle(window_menu)), first + 3);
}

TEST_F(MenuBar, OneModelAndNoDocument) {
  open_model("Teapot");
  rebuild_window_menu();
  const int16_t first = first_window_document_item();
  EXPECT_EQ(item_text(window_menu, first - 1), "-");
  EXPECT_EQ(item_text(window_menu, first), "Teapot");
  EXPECT_TRUE(item_checked(window_menu, first));
  // Without documents there is no second divider: the model follows the first divider and is the
  // last item.
  EXPECT_EQ(CountMItems(GetMenuHandle(window_menu)), first);
}

TEST_F(MenuBar, DisablingTheBarSparesTheFileMenuAndAdjustingEnablesItAgain) {
  // The File menu stays enabled; adjust_menus turns the others back on.
  disable_menu_bar();
  for (int16_t id : {application_menu, edit_menu, effects_menu, canvas_menu, window_menu, lighting_menu_id})
    EXPECT_FALSE(menu_enabled(id)) << id;
  EXPECT_TRUE(menu_enabled(file_menu));
  adjust_menus();
  for (int16_t id : {application_menu, edit_menu, canvas_menu, window_menu, lighting_menu_id})
    EXPECT_TRUE(menu_enabled(id)) << id;
  // Without a document the effects stay off.
  EXPECT_FALSE(menu_enabled(effects_menu));
}

TEST_F(MenuBar, ShowAndHideTextsFollowTheRulersGuidesAndGrid) {
  image_record* doc = open_document("Plan");
  ruler_record rulers = {};
  guide_record guides = {};
  doc->ruler = &rulers;
  doc->guides = &guides;
  // Static so the lambda can read it without a capture.
  static bool grid = false;
  menu_neighbours.grid_shown = [] { return grid; };

  grid = false;
  // Each sync call reads the current state and rewrites item 1's text to match.
  sync_rulers_menu_text();
  sync_guides_menu_text();
  sync_grid_menu_text();
  EXPECT_EQ(item_text(rulers_menu, 1), "Show Rulers");
  EXPECT_EQ(item_text(guides_menu, 1), "Show Guides");
  EXPECT_EQ(item_text(grid_menu, 1), "Show Grid");

  rulers.shown = 1;
  guides.shown = 1;
  grid = true;
  sync_rulers_menu_text();
  sync_guides_menu_text();
  sync_grid_menu_text();
  EXPECT_EQ(item_text(rulers_menu, 1), "Hide Rulers");
  EXPECT_EQ(item_text(guides_menu, 1), "Hide Guides");
  EXPECT_EQ(item_text(grid_menu, 1), "Hide Grid");

  // A document without rulers shows the Show text.
  doc->ruler = nullptr;
  // A document without rulers counts as rulers not shown.
  sync_rulers_menu_text();
  EXPECT_EQ(item_text(rulers_menu, 1), "Show Rulers");
}

TEST_F(MenuBar, WithoutTheResourceFileNoMenusAreMade) {
  menus_reset();
  CloseResFile(resources_);
  // Without the resource file no menus can be installed; the file is reopened afterwards so the
  // fixture's teardown finds it open.
  EXPECT_FALSE(install_program_menus());
  resources_ = open_resource_file_at(std::string(TARNWICK_BINARY_DIR) + "/TARNWICK.RSR", fsRdPerm);
}

}  // namespace
