// The crawl: in each of three states (no document; a new image with a stroke; a new sphere with a
// texture) every tool is chosen from the tool palette and by its letter and clicks and drags on the
// document and on the model, and every item of the shown palettes' menu bars and then of the menu
// bar that is enabled when its menu is pulled down is chosen, whatever it opens being dismissed with
// Escape, Command-period and Return. The items come from the program's own menus, so the crawl
// grows with them. The program must survive every step and end with Quit.
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/sphere_scripts.h"

namespace {

using namespace e2e;

const std::string screen = "--headless --screen 1024x768";

// The tool letters of the keyboard.
constexpr char tool_letters[] = {'b', 'c', 'd', 'f', 'm', 't', 'v', 'r', 'l', 'o', 'i'};

// The tool palette's icons: two columns of six, 28 pixels apart, the first centred at (18, 18).
constexpr int tool_icon_rows = 6, tool_icon_columns = 2, tool_icon_pitch = 28, first_tool_icon = 18;

// The palettes in their arranged places, where none covers the tool palette.
const std::string arrange = "menu \"Window\" \"Arrange Palettes\"\nidle\n";
// The frisket tool's icon: its page in the tool options palette has menus of its own.
const std::string frisket_page = "click palette:1 18 158\nidle\n";

// Whatever a step opened is dismissed: Escape or Cancel, then Command-period, then Return for
// what has no Cancel (a message, the About picture), then Escape again for the dialog that Return
// opens itself (Item Settings, while a floater is chosen).
const std::string dismiss = "idle\nkey escape\nidle\nkey cmd+.\nidle\nkey return\nidle\nkey escape\nidle\n";

// Quit, answering Don't Save as often as the program asks.
const std::string quit_at_end = "quit\nidle\nclick 384 436\nidle\nclick 384 436\nidle\nclick 384 436\nidle\n";

struct crawl_state {
  const char* name;
  std::string setup;
  std::vector<std::string> windows;  // where the tools click and drag
  bool frisket_menus;                 // whether the frisket tool's page shows (not for a model in front)
};

std::vector<crawl_state> states() {
  return {
      {"no document", "", {}, true},
      {"a new image with a stroke",
       "menu \"File\" \"New Image...\"\nidle\nkey return\nidle\nkey b\ndrag front 40 40 200 120 steps 10\nidle\n",
       {"front"}, true},
      {"a new sphere with a texture", new_sphere_with_texture() + stroke_across_sphere(),
       {"\"Colour:Untitled-2 @ 100%\"", "\"Untitled-1\""}, false},
  };
}

std::string tool_walk(const crawl_state& state) {
  std::string script = arrange;
  for (int row = 0; row < tool_icon_rows; ++row)
    for (int column = 0; column < tool_icon_columns; ++column) {
      script += "click palette:1 " + std::to_string(first_tool_icon + tool_icon_pitch * column) + " " +
                std::to_string(first_tool_icon + tool_icon_pitch * row) + "\nidle\n";
      for (const std::string& window : state.windows) script += "drag " + window + " 80 60 120 100 steps 4\n" + dismiss;
    }
  for (char letter : tool_letters) {
    script += std::string("key ") + letter + "\nidle\n";
    for (const std::string& window : state.windows) {
      script += "click " + window + " 60 60\n" + dismiss;
      script += "drag " + window + " 70 70 110 90 steps 4\n" + dismiss;
    }
  }
  return script + frisket_page;
}

// try-menu for every item of the list that list-menus wrote (the palettes' menus first), Quit and
// Exit left for the end.
std::string menu_walk(const std::string& list) {
  std::istringstream lines(list);
  std::string script, line;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::string menu, item;
    words >> menu >> item;
    if (line.find("\"Quit\"") != std::string::npos || line.find("\"Exit\"") != std::string::npos) continue;
    script += "# " + line + "\ntry-menu " + menu + " " + item + "\n" + dismiss;
  }
  return script;
}

class Crawl : public ProgramFolderTest {
 protected:
  void crawl(const crawl_state& state) {
    ASSERT_EQ(run(state.setup + arrange + frisket_page + "list-menus " + path("menus.txt") + "\n" + quit_at_end, screen), 0)
        << state.name << ": " << errors();
    const std::string list = read_file(home_ / "menus.txt");
    for (const char* item : {"\"File\" \"New Image...\"", "\"Colour\" \"Hue Ring\"", "\"Brushes\" \"Variants\" \"Save Variant...\"",
                             "\"Image Hose\" \"Load Nozzle...\"", "\"Objects\" \"Group\""})
      ASSERT_NE(list.find(item), std::string::npos) << item << " is not in the list:\n" << list;
    EXPECT_EQ(list.find("\"Friskets\" \"Stroke Outline\"") != std::string::npos, state.frisket_menus) << list;
    const std::string script = state.setup + tool_walk(state) + menu_walk(list) + quit_at_end;
    EXPECT_EQ(run(script, screen), 0) << state.name << ": " << errors();
    EXPECT_EQ(errors().find("runtime error"), std::string::npos) << state.name << ": " << errors();
  }
};

TEST_F(Crawl, WithoutADocument) { crawl(states()[0]); }
TEST_F(Crawl, WithANewImageAndAStroke) { crawl(states()[1]); }
TEST_F(Crawl, WithANewSphereAndItsTexture) { crawl(states()[2]); }

}  // namespace
