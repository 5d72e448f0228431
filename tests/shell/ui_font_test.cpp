// The interface font comes from string list 31 at its first use and stays for the run.
#include "shell/ui_font.h"

#include "tests/toolbox/dialogs_fixture.h"
#include "toolbox/quickdraw.h"

namespace {

class UiFont : public DialogsTest {
 protected:
  void set_list(std::initializer_list<std::string> items) {
    if (Handle old = Get1Resource(four_cc("STR#"), 31)) {
      RemoveResource(old);
      DisposeHandle(old);
    }
    std::string data{char(0), char(items.size())};
    for (const std::string& item : items) data += char(item.size()) + item;
    add("STR#", 31, data);
  }
};

TEST_F(UiFont, NamedFontAndSizeAreReadOnce) {
  WindowPtr window = make("Panel", {40, 40, 100, 200});
  SetPort(window);
  set_list({"monaco", "12"});
  use_ui_font();
  EXPECT_EQ(window->txFont, 4);
  EXPECT_EQ(window->txSize, 12);
  set_list({"times", ""});
  TextFont(0);
  use_ui_font();
  EXPECT_EQ(window->txFont, 4);
  EXPECT_EQ(window->txSize, 12);
}

}  // namespace
