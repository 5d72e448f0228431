// Shared set-up of the Menu Manager tests: a screen, QuickDraw, a fresh headless host and an
// empty menu list; menus made from text.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "toolbox/events/events.h"
#include "toolbox/host/headless.h"
#include "toolbox/host/script.h"
#include "toolbox/memory.h"
#include "toolbox/menus.h"
#include "toolbox/quickdraw.h"
#include "toolbox/quickdraw/fonts/fonts.h"
#include "toolbox/screen.h"

inline Str255* pstr(const std::string& text, Str255* buffer) {
  (*buffer)[0] = uint8_t(text.size());
  std::copy(text.begin(), text.end(), *buffer + 1);
  return buffer;
}

// A menu from AppendMenu's text.
inline MenuHandle make_menu(int16_t id, const std::string& title, const std::string& items) {
  Str255 t, i;
  MenuHandle menu = NewMenu(id, *pstr(title, &t));
  if (menu && !items.empty()) AppendMenu(menu, *pstr(items, &i));
  return menu;
}

inline std::string item_text(MenuHandle menu, int16_t item) {
  Str255 text;
  GetMenuItemText(menu, item, text);
  return std::string(reinterpret_cast<char*>(text + 1), text[0]);
}

inline int32_t choice(int16_t menu, int16_t item) { return int32_t((uint32_t(uint16_t(menu)) << 16) | uint16_t(item)); }

class MenusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(screen_open(640, 480));
    InitGraf();
    host_set(headless_host());
    events_reset();
    InitMenus();
  }
  void TearDown() override {
    for (MenuHandle m : made_) DisposeMenu(m);
    menus_reset();
    events_reset();
    host_set(nullptr);
  }
  // Runs the script as a program's event loop does and answers the choices made: a press in the
  // menu bar first lets the program adjust its menus (on_press), then tracks them unless
  // tracks is false; a Command key goes to MenuKey.
  std::vector<int32_t> run(const std::string& script, void (*on_press)() = nullptr, bool tracks = true) {
    std::vector<script_command> commands;
    script_error error{};
    EXPECT_TRUE(parse_script(script, &commands, &error)) << error.reason;
    host_set(headless_host());
    events_reset();
    headless_run_script(commands, "test");
    static bool quit_asked;
    quit_asked = false;
    set_quit_request_proc([]() -> Boolean { return quit_asked = true; });
    std::vector<int32_t> choices;
    while (!quit_asked) {
      EventRecord event;
      if (!WaitNextEvent(everyEvent, &event, 30, nullptr)) continue;
      if (event.what == mouseDown && event.where.v < menu_bar_height) {
        if (on_press) on_press();
        if (!tracks) continue;
        choices.push_back(MenuSelect(event.where));
        HiliteMenu(0);
      } else if (event.what == keyDown && (event.modifiers & cmdKey)) {
        choices.push_back(MenuKey(int16_t(event.message & charCodeMask)));
        HiliteMenu(0);
      }
    }
    return choices;
  }
  MenuHandle menu(int16_t id, const std::string& title, const std::string& items) {
    MenuHandle m = make_menu(id, title, items);
    made_.push_back(m);
    return m;
  }
  std::vector<MenuHandle> made_;
};
