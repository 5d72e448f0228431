// Tool selection through the tool palette: a click on a tool icon chooses the tool and the tool
// options palette follows; double clicks; the early end of the selection tools' presses; the
// selection tool's sub-mode, its icon's picture and its pop-out; the Command key's page.
#include "imagestore/windows/current_tool.h"
#include "imagestore/windows/document_window_neighbours.h"
#include "imagestore/windows/tool_registry.h"
#include "palettes/control_tables.h"
#include "palettes/controls_by_number.h"
#include "palettes/tool_selection.h"
#include "scene3d/windows/model_windows.h"
#include "tests/palettes/object_kinds_fixture.h"
#include "toolbox/host/screen_ppm.h"
#include "toolbox/events/retrace.h"
#include "toolbox/windows.h"

namespace {

struct tool_group_calls {
  std::vector<int16_t> doubles;
  std::vector<bool> set_while_down;
};
tool_group_calls tool_seen;

constexpr int16_t icon_size = 24, icon_pitch = 28;
constexpr int16_t own_tool6_picture = 706, rect_picture = 801, oval_picture = 802;

class ToolPalettes : public ObjectKinds {
 protected:
  void SetUp() override {
    ObjectKinds::SetUp();
    saved_tool_ = current_tool;
    current_tool = painting_tool;
    saved_hooks_ = document_hooks;
    tool_seen = {};
    // The tools whose work is built here: the three view tools.
    clear_tool_registry();
    for (int16_t tool : {magnifier_tool, grabber_tool, rotation_tool})
      register_document_tool(tool, {.click = [](EventRecord*, image_record*) { return false; }});
  }
  void TearDown() override {
    clear_tool_registry();
    current_tool = saved_tool_;
    document_hooks = saved_hooks_;
    ObjectKinds::TearDown();
  }

  // The tools (palette 1): twelve icons in two columns, group 22. The tool options (palette
  // 5): a page per tool; page 6 holds the sub-mode icons of group 35.
  void build_tool_palettes() {
    palette_record* tools = fixture_palette(tool_palette_number, "Tools", 2 * icon_pitch + 8, 6 * icon_pitch + 8);
    fixture_group(tools->radio_groups, 1, 12, tool_group_number);
    for (int16_t i = 0; i < 12; ++i) {
      const int16_t top = int16_t(4 + icon_pitch * (i / 2)), left = int16_t(4 + icon_pitch * (i % 2));
      palette_object* icon = fixture_object(tools->objects, kind_radio_button_icon, int16_t(1 + i),
                                            {top, left, int16_t(top + icon_size), int16_t(left + icon_size)});
      icon->radio_button_icon.value = i;
      icon->radio_button_icon.selected = i == painting_tool - 1;
      icon->radio_button_icon.raised = i != painting_tool - 1;
      icon->radio_button_icon.picture.id = int16_t(701 + i);
    }
    palette_record* options = fixture_palette(tool_options_palette_number, "Tool Options", 160, 56);
    for (int16_t s = 1; s <= 12; ++s) {
      state_record* page = fixture_state(options, s, "Tool", 160, 100);
      if (s != 6) continue;
      fixture_group(page->radio_groups, 1, 2, submode_group_number);
      for (int16_t i = 0; i < 2; ++i) {
        palette_object* icon = fixture_object(page->objects, kind_radio_button_icon, int16_t(1 + i),
                                              {60, int16_t(10 + 30 * i), 84, int16_t(34 + 30 * i)});
        icon->radio_button_icon.value = i;
        icon->radio_button_icon.selected = i == 0;
        icon->radio_button_icon.picture.id = int16_t(rect_picture + i);
      }
    }
    write_palettes({tools, options});
    for (int16_t i = 0; i < 12; ++i) add_picture(int16_t(701 + i), icon_size, icon_size, 0x00304050u + 0x00100C08u * uint32_t(i));
    add_picture(rect_picture, icon_size, icon_size, 0x00E0A020, 4);
    add_picture(oval_picture, icon_size, icon_size, 0x0020A0E0, 7);
    layout({{tool_palette_number, 0, 0, 1, 0, {60, 500, 0, 0}}, {tool_options_palette_number, 0, 0, 1, 4, {300, 40, 0, 0}}});
    ASSERT_TRUE(build());
    for (int16_t n : {tool_palette_number, tool_options_palette_number}) {
      ShowHide(palette(n)->window, true);
      repaint_whole(palette(n));
    }
  }
  static palette_object* tool_icon(int16_t tool) { return object(palette(tool_palette_number), tool); }
  static Point centre(const palette_object* o) {
    return {int16_t((o->hit_rect.top + o->hit_rect.bottom) / 2), int16_t((o->hit_rect.left + o->hit_rect.right) / 2)};
  }
  static radio_group_record* tool_group() { return palette_tables.radio_group_by_number[tool_group_number]; }

  int16_t saved_tool_ = painting_tool;
  document_window_neighbours saved_hooks_{};
};

TEST_F(ToolPalettes, AClickOnAToolIconChoosesTheToolAndItsOptionsPage) {
  install_tool_selection();
  build_tool_palettes();
  EXPECT_EQ(current_tool, painting_tool);
  EXPECT_EQ(tool_group()->value, 3);
  EXPECT_TRUE(press(tool_icon(grabber_tool), centre(tool_icon(grabber_tool)), {centre(tool_icon(grabber_tool))}));
  EXPECT_EQ(current_tool, grabber_tool);
  EXPECT_EQ(tool_group()->value, 1);
  EXPECT_EQ(tool_group()->chosen, tool_icon(grabber_tool));
  EXPECT_EQ(tool_icon(painting_tool)->radio_button_icon.selected, 0);
  EXPECT_EQ(palette(tool_options_palette_number)->current_state, grabber_tool);
  // A model window's tool is not built: it is refused and the group goes back.
  press(tool_icon(model_tool_9), centre(tool_icon(model_tool_9)), {centre(tool_icon(model_tool_9))});
  EXPECT_EQ(current_tool, grabber_tool);
  EXPECT_EQ(tool_group()->value, 1);
  EXPECT_EQ(tool_group()->chosen, tool_icon(grabber_tool));
  // Choosing the current tool again shows its options page once more.
  redraw_control_set(palette(tool_options_palette_number), 9, false);
  ASSERT_TRUE(select_tool(grabber_tool));
  EXPECT_EQ(palette(tool_options_palette_number)->current_state, grabber_tool);
}

TEST_F(ToolPalettes, ASecondClickWithinFifteenTicksIsADoubleClick) {
  build_tool_palettes();
  palette_tables.radio_double_click_procs[tool_group_number] = [](int16_t v) { tool_seen.doubles.push_back(v); };
  palette_object* icon = tool_icon(painting_tool);
  press(icon, centre(icon), {centre(icon)});
  press(icon, {int16_t(centre(icon).v + 2), int16_t(centre(icon).h - 2)}, {centre(icon)});
  EXPECT_EQ(tool_seen.doubles, std::vector<int16_t>{3});
  UInt32 now = 0;
  Delay(16, &now);
  press(icon, centre(icon), {centre(icon)});
  EXPECT_EQ(tool_seen.doubles, std::vector<int16_t>{3});
  // Three pixels away is no double click either.
  press(icon, {int16_t(centre(icon).v + 3), centre(icon).h}, {centre(icon)});
  EXPECT_EQ(tool_seen.doubles, std::vector<int16_t>{3});
}

// The icons of values 5 and 6 act while the button is still down once held 20 ticks; the others
// wait for the release.
TEST_F(ToolPalettes, TheSelectionToolsActBeforeTheRelease) {
  build_tool_palettes();
  palette_tables.radio_set_procs[tool_group_number] = [](int16_t) { tool_seen.set_while_down.push_back(StillDown()); };
  for (int16_t tool : {selection_tool, dropper_tool, adjuster_tool}) {
    palette_object* icon = tool_icon(tool);
    press(icon, centre(icon), std::vector<Point>(30, centre(icon)));
    while (Button()) {  // what is left of a press that ended early
    }
    FlushEvents(everyEvent, 0);
  }
  EXPECT_EQ(tool_seen.set_while_down, (std::vector<bool>{true, false, true}));
}

TEST_F(ToolPalettes, TheSubModePutsItsPictureOnTheSelectionToolAndBack) {
  build_tool_palettes();
  palette_object* tool6 = tool_icon(selection_tool);
  current_tool = painting_tool;
  set_tool6_submode(1);
  EXPECT_EQ(get_tool6_submode(), 0);
  EXPECT_EQ(tool6->radio_button_icon.picture.id, own_tool6_picture);
  current_tool = selection_tool;
  set_tool6_submode(1);
  EXPECT_EQ(get_tool6_submode(), 1);
  EXPECT_EQ(tool6->radio_button_icon.picture.id, oval_picture);
  EXPECT_EQ(palette_tables.radio_group_by_number[submode_group_number]->value, 1);
  set_tool6_submode(1);  // already current: the tool's own picture stays saved
  set_tool6_submode(0);
  EXPECT_EQ(tool6->radio_button_icon.picture.id, own_tool6_picture);
  // Another tool keeps the sub-mode but reports 0.
  set_tool6_submode(1);
  current_tool = painting_tool;
  EXPECT_EQ(get_tool6_submode(), 0);
  EXPECT_EQ(submode_group_get(), 1);
  current_tool = selection_tool;
  set_tool6_submode(0);
}

TEST_F(ToolPalettes, ThePopOutStaysOnTheDesktop) {
  build_tool_palettes();
  const Rect inside = tool_popout_rect({100, 100, 124, 124}, 2), beside = {103, 103, 133, 161};
  EXPECT_TRUE(EqualRect(&inside, &beside));
  // At the right edge it moves left by what lies off the desktop; under the menu bar, down.
  const Rect right = tool_popout_rect({100, 600, 124, 624}, 2);
  EXPECT_EQ(right.right, 640);
  EXPECT_EQ(right.left, 640 - 58);
  const Rect high = tool_popout_rect({0, 100, 24, 124}, 2);
  EXPECT_EQ(high.top, 20);
  EXPECT_EQ(high.bottom, 50);
  // Cell 0 shows the current sub-mode, the others follow in order.
  EXPECT_EQ(popout_cell_submode(0, 1), 1);
  EXPECT_EQ(popout_cell_submode(1, 1), 0);
  EXPECT_EQ(popout_cell_submode(1, 0), 1);
}

// With sub-mode 1 the pop-out shows the oval first; released on the second cell it chooses the
// rectangle. The pop-out is written as tool_popout.ppm.
TEST_F(ToolPalettes, ThePopOutChoosesASubModeByItsCell) {
  build_tool_palettes();
  current_tool = selection_tool;
  set_tool6_submode(1);
  palette_record* tools = palette(tool_palette_number);
  redraw_control_set(tools, 0, false);
  set_radio_group_value(tool_group_number, selection_tool, false);
  repaint_whole(tools);
  Point icon = {tool_icon(selection_tool)->hit_rect.top, tool_icon(selection_tool)->hit_rect.left};
  SetPort(tools->window);
  LocalToGlobal(&icon);
  const int16_t v = int16_t(icon.v + 15), second_cell = int16_t(icon.h + 3 + 28 + 14);
  // The press that opened the pop-out, the mouse then over the second cell for a while; a tick
  // task writes the screen while the pop-out is up.
  headless_push_input({host_input_kind::mouse_down, {v, int16_t(icon.h + 10)}, 0, 0, 0, 0, 0, {}});
  for (int i = 0; i < 12; ++i) headless_push_input({host_input_kind::mouse_moved, {v, second_cell}, 0, 0, 0, 0, 0, {}});
  headless_push_input({host_input_kind::mouse_up, {v, second_cell}, 0, 0, 0, 0, 0, {}});
  EventRecord down{};
  while (!GetNextEvent(mDownMask, &down)) {
  }
  static VBLTask shot_task;
  shot_task = {nullptr, vType, [](VBLTask*) {
                 write_screen_ppm((std::string(TARNWICK_BINARY_DIR) + "/tool_popout.ppm").c_str());
               },
               8, 0};
  tick_tasks_reset(TickCount());
  VInstall(&shot_task);
  tool_submode_popout();
  VRemove(&shot_task);
  EXPECT_EQ(get_tool6_submode(), 0);
  FlushEvents(everyEvent, 0);
}

TEST_F(ToolPalettes, CommandWithALayerToolShowsPageSevenUntilReleased) {
  build_tool_palettes();
  palette_record* options = palette(tool_options_palette_number);
  redraw_control_set(options, text_tool, false);
  adjust_layer_tool_cursor(cmdKey);
  EXPECT_EQ(options->current_state, 7);
  redraw_control_set(options, 8, false);  // once a press: a second call does not save again
  adjust_layer_tool_cursor(cmdKey);
  EXPECT_EQ(options->current_state, 8);
  adjust_layer_tool_cursor(cmdKey | shiftKey);
  EXPECT_EQ(options->current_state, text_tool);
}

// The front window's tools are offered, except those whose work is not built.
TEST_F(ToolPalettes, TheToolButtonsFollowTheFrontWindowAndWhatIsBuilt) {
  install_tool_selection();
  build_tool_palettes();
  const bool all[12] = {true, true, true, true, true, true, true, true, true, true, true, true};
  model_window_hooks.set_tool_buttons(all);
  for (int16_t tool = 1; tool <= 12; ++tool)
    EXPECT_EQ(tool_icon(tool)->radio_button_icon.look, tool_is_built(tool) ? 0 : 1) << tool;
  EXPECT_EQ(tool_icon(magnifier_tool)->radio_button_icon.raised, 1);
  const bool none[12] = {};
  model_window_hooks.set_tool_buttons(none);
  EXPECT_EQ(tool_icon(magnifier_tool)->radio_button_icon.look, 1);
  model_window_hooks = {};
}

}  // namespace
