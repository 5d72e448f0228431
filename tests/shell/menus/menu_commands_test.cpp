// The dispatcher: the repeat items and the effects they remember, the commands that are built,
// and the choices that do nothing.
#include "imagestore/windows/document_window_neighbours.h"
#include "scene3d/render/render_hooks.h"
#include "shell/menu_command_registry.h"
#include "shell/menus/menu_commands.h"
#include "shell/window_commands/window_commands.h"
#include "tests/shell/menus/menus_fixture.h"
#include "toolbox/menus/menu_list.h"

namespace {

// Does nothing, so a dispatched choice only updates what the dispatcher itself remembers.
void stand_in_command(int16_t, EventModifiers) {}

// Commands of both kinds beside the effects that the fixture installs, on items that have none.
constexpr menu_command_entry stand_in_commands[] = {
    {transform_menu, 6, 6, nullptr, stand_in_command, command_kind::effect},
    {effects_menu, effects_fill_item, effects_fill_item, nullptr, stand_in_command, command_kind::effect},
    {65, 2, 2, nullptr, stand_in_command, command_kind::effect},
    {gradations_menu, 2, 2, nullptr, stand_in_command, command_kind::effect},
    {canvas_menu, 1, 1, nullptr, stand_in_command},
};

class MenuCommands : public MenusTest {
 protected:
  void SetUp() override {
    MenusTest::SetUp();
    // Added on top of the commands the fixture installs.
    register_menu_commands(stand_in_commands);
  }
};

// menu_choice packs the menu and item into the one value do_menu_command takes.
void choose(int16_t menu, int16_t item, EventModifiers modifiers = 0) {
  do_menu_command(menu_choice(menu, item), modifiers);
}

// Lets the tests compare remembered effects with EXPECT_TRUE.
bool operator==(effect_choice a, effect_choice b) { return a.menu == b.menu && a.item == b.item; }

// A then B leaves B last and A previous; Repeat Previous runs A again, which swaps the two and
// renames both repeat items after their effects.
TEST_F(MenuCommands, RepeatingThePreviousEffectSwapsTheTwo) {
  choose(tone_menu, 5);   // A
  choose(focus_menu, 3);  // B
  EXPECT_TRUE((last_effect == effect_choice{focus_menu, 3}));
  EXPECT_TRUE((previous_effect == effect_choice{tone_menu, 5}));

  choose(effects_menu, repeat_previous_item);
  EXPECT_TRUE((last_effect == effect_choice{tone_menu, 5}));
  EXPECT_TRUE((previous_effect == effect_choice{focus_menu, 3}));
  EXPECT_EQ(item_text(effects_menu, repeat_last_item), item_text(tone_menu, 5));
  EXPECT_EQ(item_text(effects_menu, repeat_previous_item), item_text(focus_menu, 3));
}

TEST_F(MenuCommands, WhatIsRememberedAsAnEffect) {
  struct step {
    int16_t menu, item;
    effect_choice last, previous;
  };
  // From the start values (170, 3) and (171, 1).
  const step steps[] = {
      {effects_menu, repeat_last_item, {surface_menu, 3}, {focus_menu, 1}},  // the start value, unchanged
      {transform_menu, 7, {surface_menu, 3}, {focus_menu, 1}},              // an item without a command
      {transform_menu, 6, {transform_menu, 6}, {surface_menu, 3}},          // an effect
      {transform_menu, 6, {transform_menu, 6}, {surface_menu, 3}},          // the same twice
      {effects_menu, effects_fill_item, {effects_menu, 6}, {transform_menu, 6}},
      {effects_menu, repeat_last_item, {effects_menu, 6}, {transform_menu, 6}},
      {canvas_menu, 1, {effects_menu, 6}, {transform_menu, 6}},  // not an effect
      {65, 2, {65, 2}, {effects_menu, 6}},                       // a filter category
      {gradations_menu, 2, {gradations_menu, 2}, {65, 2}},
  };
  // From Surface 3 and Focus 1: Repeat Last and choices without a command shift nothing; a new
  // effect pushes the last one into previous; choosing the last effect again changes neither. Fill
  // is remembered as Effects item 6, and Canvas item 1, registered without the effect kind, is not
  // remembered.
  for (const step& s : steps) {
    choose(s.menu, s.item);
    EXPECT_TRUE(last_effect == s.last) << s.menu << "/" << s.item;
    EXPECT_TRUE(previous_effect == s.previous) << s.menu << "/" << s.item;
  }
}

TEST_F(MenuCommands, TheWindowMenusFirstItemHidesAndShowsThePalettes) {
  // Item 1 toggles palettes_hidden and flips its own text between Hide and Show.
  choose(window_menu, 1);
  EXPECT_TRUE(palettes_hidden);
  EXPECT_EQ(item_text(window_menu, 1), "Show Palettes");
  choose(window_menu, 1);
  EXPECT_FALSE(palettes_hidden);
  EXPECT_EQ(item_text(window_menu, 1), "Hide Palettes");
}

TEST_F(MenuCommands, ExitAndTheFileMenusCopyAreLookedUpAsTheirItems) {
  // The document hooks are saved around install_window_commands and restored so later tests see
  // the fixture's hooks.
  const document_window_neighbours saved = document_hooks;
  install_window_commands();
  EXPECT_NE(find_menu_command(window_menu, 4), nullptr);
  // Exit resolves to Quit's command, the File menu's copy to the File menu's items, and Zoom item
  // 2 to Window item 4; Zoom item 1 and Print Setup have none.
  EXPECT_EQ(find_menu_command(file_menu, file_exit_item), find_menu_command(file_menu, file_quit_item));
  EXPECT_EQ(find_menu_command(file_menu_copy, 3), find_menu_command(file_menu, 3));
  EXPECT_EQ(find_menu_command(zoom_menu, 2), find_menu_command(window_menu, 4));
  EXPECT_EQ(find_menu_command(zoom_menu, 1), nullptr);
  EXPECT_NE(find_menu_command(edit_menu, edit_undo), nullptr);
  EXPECT_EQ(find_menu_command(file_menu, file_print_setup_item), nullptr);
  document_hooks = saved;
}

TEST_F(MenuCommands, ChoicesWithoutACommandChangeNothingAndUnhighlightTheMenu) {
  // Unknown menus, a negative menu and an item past the end; each must clear the highlight, leave
  // the last effect at Surface 3 and keep the palettes shown.
  for (int32_t choice : {menu_choice(20, 1), menu_choice(97, 2), menu_choice(173, 1), menu_choice(190, 1),
                         menu_choice(-3, 1), menu_choice(edit_menu, 40)}) {
    HiliteMenu(edit_menu);
    do_menu_command(choice, 0);
    EXPECT_EQ(the_menu_list().hilited_id, 0);
    EXPECT_TRUE((last_effect == effect_choice{surface_menu, 3}));
    EXPECT_FALSE(palettes_hidden);
  }
}

TEST_F(MenuCommands, LightingCommandsNeedAModel) {
  // Delete Light needs a model with a shading table and two lights; item 3 is not ready even then.
  EXPECT_FALSE(menu_command_ready(lighting_menu_id, 4));
  scene_record* scene = open_model("Globe");
  char shading = 0;
  scene->shading_table = &shading;
  scene->light_count = 2;
  EXPECT_TRUE(menu_command_ready(lighting_menu_id, 4));
  EXPECT_FALSE(menu_command_ready(lighting_menu_id, 3));
  // Each item needs what its command calls: the lighting-set dialogs, the colour picker and a
  // light, a light besides the one deleted.
  const render_hooks_table saved = render_hooks;
  // Putting the defaults back marks those hooks as unset, and items 1, 2 and 5 are not ready while
  // their hooks are unset.
  render_hooks.run_lighting_set_dialog = default_table<render_hooks_table>.run_lighting_set_dialog;
  render_hooks.ask_lighting_set_name = default_table<render_hooks_table>.ask_lighting_set_name;
  render_hooks.pick_color = default_table<render_hooks_table>.pick_color;
  EXPECT_FALSE(menu_command_ready(lighting_menu_id, 1));
  EXPECT_FALSE(menu_command_ready(lighting_menu_id, 2));
  EXPECT_FALSE(menu_command_ready(lighting_menu_id, 5));
  // Only items 1 and 5 get real hooks; item 2 keeps its default.
  render_hooks.run_lighting_set_dialog = [] {};
  render_hooks.pick_color = [](ConstStr255Param, const RGBColor&, RGBColor&) { return false; };
  EXPECT_TRUE(menu_command_ready(lighting_menu_id, 1));
  EXPECT_TRUE(menu_command_ready(lighting_menu_id, 5));
  // With one light left, deleting it is not ready.
  scene->light_count = 1;
  EXPECT_FALSE(menu_command_ready(lighting_menu_id, 4));
  render_hooks = saved;
  // Cleared because it points at a local variable.
  scene->shading_table = nullptr;
}

}  // namespace
