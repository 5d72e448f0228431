// Menu enabling by the state: no document, a document with and without a selection, a floating
// selection, a texture of a model, the channels of the selected object, items without commands
// and the freeze.
#include "scene3d/render/render_hooks.h"
#include "shell/menus/effect_repeat.h"
#include "tests/shell/menus/menus_fixture.h"

namespace {

class AdjustMenus : public MenusTest {
 protected:
  static inline selection_state selection = {};
  void SetUp() override {
    MenusTest::SetUp();
    selection = {};
    menu_neighbours.selection_state_of = [](image_record*) { return selection; };
    menu_neighbours.selection_summary = [](image_record*, int16_t* groups, int16_t* floaters) {
      *groups = 0;
      *floaters = 1;
    };
  }
};

TEST_F(AdjustMenus, FrozenMenusStayAsTheyAre) {
  EnableItem(GetMenuHandle(effects_menu), 0);
  DisableItem(GetMenuHandle(canvas_menu), 8);
  menus_frozen = 1;
  adjust_menus();
  EXPECT_TRUE(menu_enabled(effects_menu));
  EXPECT_FALSE(item_enabled(canvas_menu, 8));
  menus_frozen = 0;
  adjust_menus();
  EXPECT_FALSE(menu_enabled(effects_menu));
  EXPECT_TRUE(item_enabled(canvas_menu, 8));
}

TEST_F(AdjustMenus, WithoutADocument) {
  static bool snap = true;
  menu_neighbours.grid_snap = [] { return snap; };
  adjust_menus();
  EXPECT_FALSE(menu_enabled(effects_menu));
  for (int16_t item : {5, 6, 8, 10, 11, 12, 14, 15}) EXPECT_FALSE(item_enabled(edit_menu, item)) << item;
  EXPECT_FALSE(item_enabled(paste_menu, 1));
  EXPECT_FALSE(item_enabled(edit_menu, edit_paste));  // the clipboard is empty
  // The grid submenu stays reachable and shows the snap switch.
  EXPECT_TRUE(item_enabled(canvas_menu, 8));
  EXPECT_TRUE(item_checked(grid_menu, 2));
  EXPECT_EQ(item_text(grid_menu, 1), "Show Grid");
  // The preferences stay reachable, and the commands that exist stay enabled.
  EXPECT_TRUE(item_enabled(edit_menu, 17));
  EXPECT_TRUE(item_enabled(window_menu, 1));
}

TEST_F(AdjustMenus, PasteIsLeftAsTheClipboardSetsIt) {
  menu_neighbours.clipboard_contents = [] { return int16_t(clipboard_image); };
  EnableItem(GetMenuHandle(edit_menu), edit_paste);
  adjust_menus();
  EXPECT_TRUE(item_enabled(edit_menu, edit_paste));
}

TEST_F(AdjustMenus, ItemsWithoutACommandAreDimmedWhereTheStateWouldEnableThem) {
  open_document("Field");
  adjust_menus();
  EXPECT_TRUE(menu_enabled(effects_menu));
  // Select All and Clear are enabled by the state but have no command yet; Image Size has one.
  EXPECT_FALSE(item_enabled(edit_menu, edit_select_all));
  EXPECT_FALSE(item_enabled(edit_menu, edit_clear));
  EXPECT_TRUE(item_enabled(canvas_menu, 1));
  // Submenus stay reachable.
  EXPECT_TRUE(item_enabled(canvas_menu, 8));
  EXPECT_TRUE(item_enabled(effects_menu, 5));
  // The repeat items follow their effects: Surface Texture has a command; an item without one
  // leaves its repeat item dimmed.
  EXPECT_TRUE(item_enabled(effects_menu, repeat_last_item));
  const effect_choice saved_previous = previous_effect;
  previous_effect = {file_menu, file_print_setup_item};
  adjust_menus();
  EXPECT_FALSE(item_enabled(effects_menu, repeat_previous_item));
  previous_effect = saved_previous;
  // Print Setup has none; Exit is Quit's.
  EXPECT_FALSE(item_enabled(file_menu, file_print_setup_item));
  EXPECT_EQ(item_enabled(file_menu, file_exit_item), item_enabled(file_menu, file_quit_item));
}

// Dimmed while there was no document, Save and Save As come back with one.
TEST_F(AdjustMenus, SaveComesBackWithADocument) {
  adjust_menus();
  EXPECT_FALSE(item_enabled(file_menu, file_save_item));
  open_document("Field");
  adjust_menus();
  for (int16_t item : {file_close_item, file_save_item, file_save_as_item}) EXPECT_TRUE(item_enabled(file_menu, item)) << item;
}

TEST_F(AdjustMenus, SelectAndFloatTextsFollowTheSelection) {
  open_document("Field");
  struct row {
    selection_state selection;
    const char* edit_11;
    const char* edit_12;
  };
  const row rows[] = {
      {{false, false, false}, "Select Friskets", "Float Selection"},
      {{true, true, false}, "Deselect", "Float Selection"},
      {{true, true, true}, "Deselect", "Drop Selection"},
  };
  for (const row& r : rows) {
    selection = r.selection;
    adjust_menus();
    EXPECT_EQ(item_text(edit_menu, edit_deselect), r.edit_11);
    EXPECT_EQ(item_text(edit_menu, edit_float), r.edit_12);
  }
}

TEST_F(AdjustMenus, TheTextureFlagIsCheckedForAModelsTextureWithItsWindowActive) {
  image_record* doc = open_document("Skin");
  scene_record* scene = open_model("Head");
  scene->texture_slots[3].image = doc;
  scene->texture_slots[3].wireframe_shown = 1;

  SelectWindow(static_cast<WindowPtr>(doc->window));
  adjust_menus();
  EXPECT_TRUE(item_checked(canvas_menu, 9));

  SelectWindow(reinterpret_cast<WindowPtr>(scene->window));
  adjust_menus();
  EXPECT_FALSE(item_checked(canvas_menu, 9));
  EXPECT_FALSE(item_enabled(canvas_menu, 9));
}

TEST_F(AdjustMenus, TheChannelsOfTheSelectedObject) {
  adjust_menus();
  EXPECT_FALSE(menu_enabled(model_menu));

  image_record* doc = open_document("Bark", false);
  scene_record* scene = open_model("Tree");
  object_record& object = scene->objects[1];
  object.channel_slot[0] = 0;
  object.channel_uv_set[0] = 0;
  scene->texture_slots[0].image = doc;
  object.channel_slot[1] = 1;  // a slot without an image
  current_map_channel = 0;
  adjust_menus();
  EXPECT_TRUE(menu_enabled(model_menu));
  EXPECT_FALSE(item_enabled(model_menu, 2));
  EXPECT_TRUE(item_checked(map_channel_menu, 1));
  EXPECT_TRUE(item_checked(uv_sets_menu, 1));
  EXPECT_FALSE(item_checked(map_channel_menu, 2));
  EXPECT_FALSE(item_checked(uv_sets_menu, 2));

  current_map_channel = 1;
  adjust_menus();
  EXPECT_FALSE(item_checked(map_channel_menu, 1));
  EXPECT_TRUE(item_checked(map_channel_menu, 2));
}

TEST_F(AdjustMenus, LightingNeedsAModel) {
  adjust_menus();
  EXPECT_FALSE(item_enabled(lighting_menu_id, 1));
  EXPECT_FALSE(item_enabled(lighting_menu_id, 4));
  EXPECT_FALSE(item_enabled(lighting_menu_id, 2));
  // With a model: Delete Light needs a second light and Light Colour a light, both once the
  // shading is built; the lighting-set items follow their dialogs.
  scene_record* scene = open_model("Lamp");
  adjust_menus();
  EXPECT_EQ(item_enabled(lighting_menu_id, 1), !still_default(render_hooks, &render_hooks_table::run_lighting_set_dialog));
  EXPECT_EQ(item_enabled(lighting_menu_id, 2), !still_default(render_hooks, &render_hooks_table::ask_lighting_set_name));
  EXPECT_FALSE(item_enabled(lighting_menu_id, 4));
  char shading = 0;
  scene->shading_table = &shading;
  scene->light_count = 2;
  adjust_menus();
  EXPECT_TRUE(item_enabled(lighting_menu_id, 4));
  EXPECT_EQ(item_enabled(lighting_menu_id, 5), !still_default(render_hooks, &render_hooks_table::pick_color));
  scene->shading_table = nullptr;
}

}  // namespace
