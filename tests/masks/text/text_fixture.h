// A document with a window to type into and the text tool's fonts built as the font pop-up
// builds them.
#pragma once

#include "masks/shape_install.h"
#include "masks/text/font_menu.h"
#include "masks/text/glyph_paths.h"
#include "masks/text/text_tool.h"
#include "tests/floaters/floaters_fixture.h"
#include "shell/messages.h"
#include "toolbox/quickdraw.h"
#include "toolbox/resources.h"
#include "toolbox/screen.h"
#include "toolbox/windows.h"

class TextToolTest : public FloatersTest {
 protected:
  // Order matters here: the toolbox starts only after the screen opens, and the window is made
  // only after InitGraf and InitWindows. A failed ASSERT returns from SetUp early and leaves the
  // later steps undone.
  void SetUp() override {
    FloatersTest::SetUp();
    install_shapes();
    // Pins the feather margin hook at zero for every test of this fixture.
    floater_hooks.feather_margin = [] { return Fixed(0); };
    ASSERT_TRUE(screen_open(640, 480));
    InitGraf();
    InitWindows();
    resources_ = open_resource_file_at(std::string(TARNWICK_BINARY_DIR) + "/TARNWICK.RSR", fsRdPerm);
    ASSERT_GT(resources_, 0);
    alerts_quiet = true;
    const Rect bounds = {40, 40, 240, 240};
    // A length-prefixed string: the first byte, 4, counts the characters after it.
    static const unsigned char title[] = {4, 'T', 'e', 'x', 't'};
    window_ = NewCWindow(nullptr, &bounds, title, true, documentProc, in_front_of_all, false, 0);
    popup_ = {};
    popup_.dialog = window_;
    popup_.popup_rect = {10, 10, 28, 120};
    popup_.enabled = 1;
    // Resets the shared tool state so that no pen or glyph count carries over from an earlier
    // test.
    text_state = text_tool_state{};
  }
  void TearDown() override {
    // Detaches the window from the document first, because the window is disposed a few steps
    // below.
    if (document_ != nullptr) document_->window = nullptr;
    end_text_entry();
    text_state = text_tool_state{};
    text_tool_neighbours = {};
    if (window_ != nullptr) DisposeWindow(window_);
    release_font_menus();
    alerts_quiet = false;
    CloseResFile(resources_);
    screen_close();
    FloatersTest::TearDown();
  }
  // The fonts built with the type manager up or not.
  void build_fonts(bool atm_up) {
    // The flag is set after init_text_tool and before the menu is built, so the build sees the
    // chosen state.
    init_text_tool();
    text_state.atm_up = atm_up;
    build_font_menu(&popup_);
  }
  image_record* make_typing_document() {
    image_record* document = make_flat_document(200, 200);
    document->window = window_;
    return document;
  }
  std::string item_text(MenuHandle menu, int16_t item) {
    Str255 text;
    GetMenuItemText(menu, item, text);
    // Str255 keeps its length in byte 0, so the string is built from byte 1 with that many
    // characters.
    return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
  }

  short resources_ = 0;
  WindowPtr window_ = nullptr;
  dialog_popup popup_{};
};
