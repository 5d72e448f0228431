// The interface preferences (dialog 12) driven by the mouse: its picture buttons are enabled
// by what the palettes serve (the clone source's only while it wraps around), the radio pairs
// choose grey or coloured pictures, Restore Defaults brings the pictures back, and every change
// repaints the palettes.
#include <unistd.h>

#include <filesystem>

#include "brush/clone_source.h"
#include "imagestore/image/image_record.h"
#include "materials/current_colours.h"
#include "materials/paper.h"
#include "palettes/background_commands.h"
#include "palettes/palette_backgrounds.h"
#include "shell/program_state.h"
#include "shell/settings_dialogs/preference_dialogs.h"
#include "tests/palettes/object_kinds_fixture.h"
#include "toolbox/dialogs.h"
#include "toolbox/events/retrace.h"

namespace {

struct interface_calls {
  std::vector<std::string> calls;
  int repaints = 0;
  std::vector<int16_t> items;  // the items the user clicks, in order
  size_t next = 0;
};
interface_calls dialog_seen;

// The user: while the dialog is in front, clicks its items one at a time, ten ticks apart, so
// that each click is over before the next comes.
void click_items(VBLTask* task) {
  task->vblCount = 10;
  WindowPtr front = FrontWindow();
  if (dialog_seen.next >= dialog_seen.items.size() || front == nullptr ||
      reinterpret_cast<WindowPeek>(front)->windowKind != dialogKind)
    return;
  GrafPtr saved = nullptr;
  GetPort(&saved);
  SetPort(front);
  int16_t kind = 0;
  Handle handle = nullptr;
  Rect box;
  GetDialogItem(front, dialog_seen.items[dialog_seen.next++], &kind, &handle, &box);
  Point at = {int16_t((box.top + box.bottom) / 2), int16_t((box.left + box.right) / 2)};
  LocalToGlobal(&at);
  headless_push_input({host_input_kind::mouse_down, at, 0, 0, 0, 0, 0, {}});
  headless_push_input({host_input_kind::mouse_up, at, 0, 0, 0, 0, 0, {}});
  SetPort(saved);
}

class InterfaceDialog : public ObjectKinds {
 protected:
  void SetUp() override {
    ObjectKinds::SetUp();
    dialog_seen = {};
    saved_hooks_ = interface_dialog_hooks;
    saved_paper_ = current_paper;
    saved_clone_ = clone_source_image;
    saved_app_file_ = app_resource_file;
    saved_settings_ = palette_interface;
    clone_source_image = nullptr;
    // Backgrounds of the test's own, which the dialog's pictures replace and free.
    palette_background.picture = new_pic8(8, 8);
    saved_programs_ = rect_program_background;
    rect_program_background = {};
    current_paper.width = current_paper.height = 4;
    current_paper.stride = grain_stride(4);
    current_paper.origin_v = current_paper.origin_h = 0;
    current_paper.grain = NewHandleClear(4 * current_paper.stride);
    // The program's resources, copied: the dialog writes the pictures and settings there. The copy
    // is the process's own, as other test processes run beside this one.
    const std::filesystem::path copy =
        std::filesystem::temp_directory_path() / ("tarnwick-interface-dialog-" + std::to_string(getpid()) + ".rsr");
    std::filesystem::copy_file(std::string(TARNWICK_BINARY_DIR) + "/TARNWICK.RSR", copy,
                               std::filesystem::copy_options::overwrite_existing);
    copy_ = copy.string();
    app_resource_file = open_resource_file_at(copy_, fsRdWrPerm);
    ASSERT_GT(app_resource_file, 0);
    interface_dialog_hooks = {
        .make_palette_background =
            [](int16_t source) {
              dialog_seen.calls.push_back("palette " + std::to_string(source));
              return make_palette_background(background_source(source));
            },
        .make_rect_program_background =
            [](bool grey) {
              dialog_seen.calls.push_back(grey ? "programs grey" : "programs coloured");
              make_rect_program_background(grey);
            },
        .restore_default_backgrounds =
            [] {
              dialog_seen.calls.push_back("defaults");
              restore_default_backgrounds();
            },
        .reload_backgrounds = reload_backgrounds,
        .repaint_palettes =
            [] {
              ++dialog_seen.repaints;
              repaint_palette_windows();
            },
        .clone_source_wraps = clone_source_wraps,
    };
  }
  void TearDown() override {
    VRemove(&user_);
    CloseResFile(app_resource_file);
    std::filesystem::remove(copy_);
    app_resource_file = saved_app_file_;
    palette_interface = saved_settings_;
    DisposeHandle(current_paper.grain);
    current_paper = saved_paper_;
    clone_source_image = saved_clone_;
    interface_dialog_hooks = saved_hooks_;
    for (background_picture* made : {&palette_background, &rect_program_background})
      if (made->picture != nullptr) DisposeHandle(made->picture);
    palette_background = {};
    rect_program_background = saved_programs_;
    ObjectKinds::TearDown();
  }
  // The dialog run with the user clicking the items, OK last.
  void run_dialog(std::vector<int16_t> items) {
    items.push_back(1);
    dialog_seen.items = std::move(items);
    dialog_seen.next = 0;
    tick_tasks_reset(TickCount());
    user_ = {nullptr, vType, click_items, 1, 0};
    VInstall(&user_);
    interface_preferences_dialog();
    VRemove(&user_);
  }

  VBLTask user_{};
  interface_dialog_hooks_table saved_hooks_{};
  current_paper_record saved_paper_{};
  image_record* saved_clone_ = nullptr;
  int16_t saved_app_file_ = -1;
  interface_settings saved_settings_{};
  background_picture saved_programs_{};
  std::string copy_;
};

TEST_F(InterfaceDialog, ThePictureButtonsMakeTheBackgroundsAsThePairsChooseAndRepaintThePalettes) {
  palette_record* p = fixture_palette(2, "Brushes", 120, 80);
  fixture_object(p->objects, kind_rect_flat_color, 1, {10, 10, 40, 60});
  build_shown(p);
  // Coloured paper for the palettes, the clone source's button dimmed (nothing wraps), grey
  // paper for the rect programs, then the defaults.
  run_dialog({22, 20, 23, 24, 31});
  EXPECT_EQ(dialog_seen.calls, (std::vector<std::string>{"palette " + std::to_string(int(coloured_paper_background)),
                                                         "programs grey", "defaults"}));
  EXPECT_GE(dialog_seen.repaints, 2);
}

// The clone source's button is offered while the clone source wraps around.
TEST_F(InterfaceDialog, TheCloneSourceButtonWaitsForAWrappingCloneSource) {
  image_record clone{};
  clone.width = clone.height = 4;
  clone.wrap_on = 1;
  clone_source_image = &clone;
  interface_dialog_hooks.make_palette_background = [](int16_t source) {
    dialog_seen.calls.push_back("palette " + std::to_string(source));
    return true;
  };
  run_dialog({23});
  EXPECT_EQ(dialog_seen.calls, std::vector<std::string>{"palette " + std::to_string(int(clone_source_background))});
}

}  // namespace
