// Edit > Undo and Edit > Redo on a painted document, through the dispatcher and the texts that
// the undo store has the menus reset after each step; Command-Z through the main loop; and the
// number of undo levels.
#include "shell/menus/menu_commands.h"
#include "shell/menus/menu_services.h"
#include "shell/menus/undo_items.h"
#include "tests/imagestore/undo_fixture.h"
#include "tests/shell/menus/menus_fixture.h"
#include "toolbox/host/host.h"

namespace {

class MenuUndo : public UndoTest {
 protected:
  void SetUp() override {
    UndoTest::SetUp();
    // Caps the heap at what is already in use plus 4,000,000 bytes, so the document and its undo
    // records made by each test must fit in that headroom.
    heap_budget_set(heap_bytes_in_use() + 4'000'000);
    open_desktop_and_ring();
    InitMenus();
    // Opens the resource file written by the build; -1 means it could not be opened, and the
    // assertion then stops the setup before any menu is installed.
    resources_ = open_resource_file_at(std::string(TARNWICK_BINARY_DIR) + "/TARNWICK.RSR", fsRdPerm);
    ASSERT_NE(resources_, -1);
    install_menus();
    ASSERT_TRUE(install_program_menus());
  }
  void TearDown() override {
    // Teardown runs in the reverse order of SetUp: menus are reset while the resource file is
    // still open, and the desktop and ring go last.
    menus_reset();
    CloseResFile(resources_);
    close_desktop_and_ring();
    UndoTest::TearDown();
  }
  short resources_ = -1;
};

TEST_F(MenuUndo, UndoAndRedoFromTheEditMenu) {
  ASSERT_NE(make_document(100, 100), nullptr);
  const uint32_t before = pixel(document_, 10, 10);
  // XOR with a nonzero mask changes the pixel's low 24 bits whatever it held, so "painted" can
  // never equal "before" and the undo check can tell the two apart.
  const uint32_t painted = before ^ 0x00AB'CDEFu;
  // The undo step is opened before the paint so that the pixel change lands in it; without it
  // there would be nothing for Undo to revert.
  ASSERT_TRUE(begin_image_undo(document_, false, 1));
  paint(document_, 10, 10, painted);
  set_undo_items();
  EXPECT_EQ(item_text(edit_menu, edit_undo), "Undo Brush Stroke");

  // The test calls set_undo_items only once, before this step, so the new Undo and Redo texts
  // below can only come from the menu command path.
  do_menu_command(menu_choice(edit_menu, edit_undo), 0);
  EXPECT_EQ(pixel(document_, 10, 10), before);
  // The store asked for the texts again.
  EXPECT_EQ(item_text(edit_menu, edit_undo), "Can't Undo");
  EXPECT_EQ(item_text(edit_menu, edit_redo), "Redo Brush Stroke");
  EXPECT_TRUE(item_enabled(edit_menu, edit_redo));

  do_menu_command(menu_choice(edit_menu, edit_redo), 0);
  EXPECT_EQ(pixel(document_, 10, 10), painted);
  EXPECT_EQ(item_text(edit_menu, edit_undo), "Undo Brush Stroke");
  // Redo has emptied the redo side again, so the item goes back to disabled while Undo names the
  // stroke once more.
  EXPECT_FALSE(item_enabled(edit_menu, edit_redo));
}

void type_keys(const std::string& keys) {
  for (char c : keys) {
    // Return gets key code 36 and backspace (8) gets 0x33; every other character goes in with key
    // code 0, so the dialog sees it by its character alone.
    headless_push_key(uint8_t(c), c == '\r' ? 36 : c == 8 ? 0x33 : 0);
  }
}

// A global counter, because the replacement beep hook is a lambda without captures and can only
// reach state at namespace scope.
int beeps = 0;

TEST_F(MenuUndo, TheUndoLevelsDialogTakesOneToThirtyTwoAndBeepsOtherwise) {
  host_ops counting = *headless_host();
  counting.beep = [] { ++beeps; };
  host_set(&counting);
  struct row {
    std::string keys;
    int16_t levels;
    int beeps;
  };
  const row rows[] = {
      {"1\r", 1, 0},
      {"32\r", 32, 0},
      {"0\r\b7\r", 7, 1},
      {"33\r\b\b5\r", 5, 1},
  };
  for (const row& r : rows) {
    beeps = 0;
    type_keys(r.keys);
    // The row's keys are queued before the command, so the modal dialog opened by preferences item
    // 6 reads them; a null FrontWindow afterwards shows that it closed.
    do_menu_command(menu_choice(preferences_menu, 6), 0);
    EXPECT_EQ(undo_levels(), r.levels) << r.keys;
    EXPECT_EQ(beeps, r.beeps) << r.keys;
    EXPECT_EQ(FrontWindow(), nullptr);
  }
  host_set(headless_host());
}

TEST_F(MenuUndo, CommandZInTheMainLoopUndoes) {
  main_loop_services services = {};
  add_menu_services(&services);
  set_main_loop_services(&services);
  ASSERT_TRUE(main_loop_start());
  ASSERT_NE(make_document(100, 100), nullptr);
  ASSERT_TRUE(begin_image_undo(document_, false, 1));
  paint(document_, 5, 5, pixel(document_, 5, 5) ^ 0xFFu);

  EvQElPtr element = nullptr;
  // The message holds key code 6 in bits 8 to 15 and the character 'z' in the low byte; the
  // Command modifier is set on the queued element after posting.
  ASSERT_EQ(PPostEvent(keyDown, uint32_t(6) << 8 | 'z', &element), noErr);
  element->evtQModifiers = cmdKey;
  // At most five passes, stopping early once the undo count reaches zero; the bound keeps the test
  // from looping forever if the key is never handled.
  for (int pass = 0; pass < 5 && undo_count(document_) > 0; ++pass) main_loop_pass();
  EXPECT_EQ(undo_count(document_), 0);
  EXPECT_EQ(redo_count(document_), 1);

  main_loop_end();
  set_main_loop_services(nullptr);
}

}  // namespace
