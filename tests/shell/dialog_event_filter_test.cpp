// The filter of movable modal dialogs: what clicks, updates and activates in other windows do
// while a dialog is up, and the dialog kept in front.
#include "shell/main_loop/dialog_event_filter.h"

#include <string>
#include <vector>

#include "shell/main_loop/event_loop.h"
#include "tests/shell/window_objects_fixture.h"
#include "tests/toolbox/dialogs_fixture.h"

namespace {
// File-level state, because the services and the host's beep are captureless lambdas that can only
// reach globals.
std::vector<std::string> log;
int beeps = 0;
host_ops counting_host;
WindowPtr document = nullptr;
bool inputs_change = false;

// The log shows the order of calls: note before a click taken from the dialog, changed? after it,
// and the inputs_change global decides changed?'s answer.
main_loop_services filter_services() {
  main_loop_services services = {};
  services.current_document_window = [] { return document; };
  services.draw_window_mode_buttons = [](WindowPtr) { log.push_back("mode buttons"); };
  services.note_preview_inputs = [] { log.push_back("note"); };
  services.preview_inputs_changed = [] {
    log.push_back("changed?");
    return inputs_change;
  };
  return services;
}

class DialogEventFilter : public DialogsTest, public window_maker {
 protected:
  void SetUp() override {
    DialogsTest::SetUp();
    ASSERT_TRUE(make_window_object_ring());
    ASSERT_TRUE(main_loop_start());
    services_ = filter_services();
    set_main_loop_services(&services_);
    // Copies the headless host and replaces only beep, so the filter's refusals can be counted.
    counting_host = *headless_host();
    counting_host.beep = [] { ++beeps; };
    host_set(&counting_host);
    log.clear();
    beeps = 0;
    inputs_change = false;

    // The palette's bounds are top 30, left 200, bottom 90, right 300, so a click at v 50, h 220
    // arrives at local point 20, 20, as the log shows.
    palette_ = window_maker::make(floating_window_class, {30, 200, 90, 300});
    palette_->click = [](window_object*, EventRecord* event) {
      log.push_back("palette click " + std::to_string(event->where.v) + "," + std::to_string(event->where.h) +
                    (main_loop.click_from_dialog ? " from dialog" : ""));
    };
    window_object* doc = window_maker::make(document_window_class, {120, 200, 200, 300});
    doc->click = [](window_object*, EventRecord*) { log.push_back("document click"); };
    doc->update = [](window_object*, EventRecord*) { log.push_back("document update"); };
    document = doc->window;
    const unsigned char no_title[1] = {0};
    Handle items = handle_of(ditl_bytes({{ctrlItem + btnCtrl, {60, 100, 80, 160}, "OK"}}));
    // A movable modal dialog put in front of all windows, with a single OK button.
    dialog_ = NewDialog(nullptr, &dialog_bounds, no_title, true, movableDBoxProc, in_front_of_all, false, 0, items);
    DisposeHandle(items);
    ASSERT_NE(dialog_, nullptr);
  }
  void TearDown() override {
    DisposeDialog(dialog_);
    document = nullptr;
    set_main_loop_services(nullptr);
    main_loop_end();
    free_windows();
    dispose_window_object_ring();
    DialogsTest::TearDown();
  }
  bool filter(EventRecord event, dialog_update_proc update = nullptr) {
    return dialog_event_filter(&event, dialog_, false, update);
  }
  static EventRecord mouse_down(int16_t v, int16_t h) {
    EventRecord event = {};
    event.what = mouseDown;
    event.where = {v, h};
    return event;
  }

  static constexpr Rect dialog_bounds = {60, 20, 160, 190};
  main_loop_services services_ = {};
  window_object* palette_ = nullptr;
  DialogPtr dialog_ = nullptr;
};

TEST_F(DialogEventFilter, PalettesTakeClicksAndDocumentsDoNot) {
  EXPECT_TRUE(filter(mouse_down(50, 220)));
  // The palette's click runs between note and changed?, with click_from_dialog set; the flag is
  // back to 0 afterwards, and the palette is left to receive the mouse-up.
  EXPECT_EQ(log, (std::vector<std::string>{"note", "palette click 20,20 from dialog", "changed?"}));
  EXPECT_EQ(mouse_up_object, palette_);
  EXPECT_EQ(main_loop.click_from_dialog, 0);
  log.clear();
  // A click in the document's content is swallowed: nothing is logged and there is no beep.
  EXPECT_TRUE(filter(mouse_down(150, 250)));  // the document window's content
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(beeps, 0);
  // The dialog stays the front window, highlighted, whatever was clicked.
  EXPECT_EQ(FrontWindow(), dialog_);
  EXPECT_TRUE(reinterpret_cast<WindowPeek>(dialog_)->hilited);
}

TEST_F(DialogEventFilter, ClicksThatCannotBeTakenBeep) {
  // Clicks on the desktop and in the menu bar beep once each and reach no window.
  filter(mouse_down(220, 300));  // the desktop
  filter(mouse_down(8, 100));    // the menu bar
  EXPECT_EQ(beeps, 2);
  EXPECT_TRUE(log.empty());
}

TEST_F(DialogEventFilter, UpdatesDrawTheWindowThenTheDialogsOwnDocumentProcedure) {
  static std::vector<std::string>* seen = &log;
  EventRecord update = {};
  update.what = updateEvt;
  update.message = reinterpret_cast<uintptr_t>(document);
  // The document's update runs first and then the procedure passed to the filter.
  filter(update, [](EventRecord*) { seen->push_back("dialog's procedure"); });
  EXPECT_EQ(log, (std::vector<std::string>{"document update", "dialog's procedure"}));
  log.clear();
  update.message = reinterpret_cast<uintptr_t>(palette_->window);
  // The procedure is not called for the palette either: the log stays empty.
  filter(update, [](EventRecord*) { seen->push_back("dialog's procedure"); });
  EXPECT_TRUE(log.empty());  // the palette's default update draws nothing
}

TEST_F(DialogEventFilter, TheDocumentWindowLosesItsHighlight) {
  HiliteWindow(document, true);
  EventRecord activate = {};
  activate.what = activateEvt;
  activate.message = reinterpret_cast<uintptr_t>(dialog_);
  activate.modifiers = activeFlag;
  // Activating the dialog removes the document's highlight and redraws its mode buttons, which is
  // the only call logged.
  filter(activate);
  EXPECT_FALSE(reinterpret_cast<WindowPeek>(document)->hilited);
  EXPECT_EQ(log, (std::vector<std::string>{"mode buttons"}));
}
}  // namespace
