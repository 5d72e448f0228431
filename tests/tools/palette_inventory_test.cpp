// The palette inventory (resources/palettes/inventory.yaml): every control number that the
// control tables give procedures for is placed on one palette (once, or on several of its pages
// other than the base page), every drawer in use and every page a menu row shows is placed exactly
// once, and the artwork sources are the shipped pages.
#include <gtest/gtest.h>
#include <yaml-cpp/yaml.h>

#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using inventory_key = std::pair<std::string, int>;  // (control group, control number)

// The control numbers the tables fill, by group: the union of each group's procedure tables.
// Scroll bars 5 to 18 are the drawers' own, made when a drawer opens, and are not placed. Radio
// group 36, the portfolio drawer's front row, is ours.
const std::map<std::string, std::vector<std::pair<int, int>>> filled_numbers = {
    {"rect_program", {{1, 7}, {9, 16}, {18, 23}}},
    {"radio", {{1, 4}, {6, 9}, {12, 13}, {15, 15}, {18, 18}, {22, 24}, {28, 30}, {32, 36}, {42, 42}}},
    {"slider", {{1, 4}, {9, 20}, {22, 26}, {30, 33}, {41, 51}, {54, 69}}},
    {"text", {{1, 13}, {20, 25}, {32, 38}, {40, 42}, {45, 46}, {50, 51}, {53, 55}, {68, 69}, {73, 80}}},
    {"push_button", {{1, 1}, {4, 4}, {9, 20}, {22, 25}, {28, 31}, {34, 34}, {42, 42}, {48, 48}, {53, 62}}},
    {"two_state", {{6, 6}, {11, 12}, {14, 14}, {16, 16}, {21, 21}, {28, 28}}},
    {"check_box", {{3, 9}, {14, 15}, {22, 24}}},
    {"popup", {{2, 12}, {14, 15}, {17, 17}}},
    {"mini_button", {{1, 16}}},
    {"narrow_slider", {{1, 11}}},
    {"masked", {{1, 7}}},
    {"quickdraw_rect", {{1, 1}, {6, 6}}},
    {"scroll_bar", {{1, 1}}},
};
const std::set<int> drawers_in_use = {2, 3, 4, 6, 7, 9};

// The menu rows that show a page: (menu, item) -> (palette, page).
const std::map<std::pair<int, int>, std::pair<int, int>> page_rows = {
    {{17, 1}, {3, 1}},  {{17, 2}, {3, 6}},  {{17, 3}, {3, 7}},  {{17, 5}, {3, 8}},  {{17, 8}, {3, 9}},
    {{99, 4}, {3, 10}}, {{99, 5}, {3, 11}}, {{24, 1}, {4, 1}},  {{24, 2}, {4, 2}},  {{24, 3}, {7, 3}},
    {{24, 5}, {7, 2}},  {{24, 6}, {7, 4}},  {{178, 1}, {4, 5}}, {{26, 1}, {6, 10}}, {{28, 1}, {6, 11}},
};

// "9-12" or 9: the numbers of one entry of a control list.
std::vector<int> numbers_of(const YAML::Node& entry) {
  const std::string text = entry.as<std::string>();
  const size_t dash = text.find('-');
  if (dash == std::string::npos) return {std::stoi(text)};
  std::vector<int> run;
  for (int n = std::stoi(text.substr(0, dash)); n <= std::stoi(text.substr(dash + 1)); ++n) run.push_back(n);
  return run;
}

// The control numbers a note of the definition language binds: a word naming the group, then the
// number (a slider's number follows its three range words).
const std::map<std::string, std::pair<std::string, int>> binding_words = {
    {"PSP", {"popup", 0}},      {"PBI", {"push_button", 0}}, {"QCI", {"check_box", 0}},
    {"TI", {"text", 0}},        {"CP", {"rect_program", 0}}, {"MI", {"masked", 0}},
    {"QDI", {"quickdraw_rect", 0}}, {"SCROLLBARI", {"scroll_bar", 0}}, {"NSI", {"narrow_slider", 0}},
    {"MBI", {"mini_button", 0}}, {"BI", {"two_state", 0}},    {"SI", {"slider", 3}},
    // A drawer's title pop-up and library button.
    {"TITLED", {"popup", 0}},   {"LIBRARY", {"push_button", 0}},
};

void collect_bindings(const YAML::Node& items, std::set<inventory_key>* bound) {
  for (const YAML::Node& item : items) {
    std::istringstream words(item["note"] ? item["note"].as<std::string>() : "");
    std::vector<std::string> note;
    for (std::string word; words >> word;) note.push_back(word);
    for (size_t i = 0; i < note.size(); ++i) {
      if ((note[i] == "rcp" || note[i] == "RCP") && i + 1 < note.size())
        bound->insert({"radio", std::stoi(note[i + 1])});
      const auto found = binding_words.find(note[i]);
      const size_t at = i + 1 + (found != binding_words.end() ? size_t(found->second.second) : 0);
      if (found != binding_words.end() && at < note.size())
        bound->insert({found->second.first, std::stoi(note[at])});
    }
    if (item["items"]) collect_bindings(item["items"], bound);
  }
}

struct placed_page {
  int palette, page;
  std::string document;  // "Palette.Page"
  bool shipped;
};

// A number placed more than once is placed on pages of one palette, none of them its base page
// (shown under every page), no page twice.
bool placed_as_one_control(const std::vector<const placed_page*>& placed) {
  std::set<int> pages;
  for (const placed_page* page : placed)
    if (page->palette != placed.front()->palette || page->page == 0 || !pages.insert(page->page).second) return false;
  return true;
}

class PaletteInventory : public ::testing::Test {
 protected:
  void SetUp() override {
    const YAML::Node root = YAML::LoadFile(folder_ + "/inventory.yaml");
    for (const YAML::Node& palette : root["palettes"]) {
      const int number = palette["palette"].as<int>();
      for (const YAML::Node& page : palette["pages"]) {
        const int state = page["page"].as<int>();
        pages_.push_back({number, state, palette["name"].as<std::string>() + "." + page["name"].as<std::string>(),
                          page["shipped"].as<bool>()});
        for (const YAML::Node& drawer : page["drawers"]) drawers_[drawer.as<int>()]++;
        for (const YAML::Node& row : page["menu"]) rows_[{row[0].as<int>(), row[1].as<int>()}].push_back({number, state});
        for (const YAML::Node& block : page["controls"]) {
          EXPECT_TRUE(block["owner"].IsScalar()) << pages_.back().document;
          for (const auto& group : block) {
            const std::string name = group.first.as<std::string>();
            if (name == "owner") continue;
            for (const YAML::Node& entry : group.second)
              for (int n : numbers_of(entry)) {
                controls_[{name, n}].push_back(pages_.size() - 1);
                page_controls_[pages_.back().document].insert({name, n});
              }
          }
        }
      }
    }
  }

  const std::string folder_ = std::string(TARNWICK_SOURCE_DIR) + "/resources/palettes";
  std::vector<placed_page> pages_;
  std::map<inventory_key, std::vector<size_t>> controls_;  // indexes into pages_
  std::map<std::string, std::set<inventory_key>> page_controls_;
  std::map<int, int> drawers_;
  std::map<std::pair<int, int>, std::vector<std::pair<int, int>>> rows_;
};

TEST_F(PaletteInventory, EveryFilledControlNumberIsPlacedAsOneControl) {
  std::set<inventory_key> expected;
  for (const auto& [group, runs] : filled_numbers)
    for (const auto& [first, last] : runs)
      for (int n = first; n <= last; ++n) expected.insert({group, n});
  for (const inventory_key& key : expected) {
    const auto found = controls_.find(key);
    ASSERT_NE(found, controls_.end()) << key.first << " " << key.second << " is not placed";
    std::vector<const placed_page*> placed;
    std::string where;
    for (size_t index : found->second) {
      placed.push_back(&pages_[index]);
      where += " " + pages_[index].document;
    }
    EXPECT_TRUE(placed.size() == 1 || placed_as_one_control(placed)) << key.first << " " << key.second << " on" << where;
  }
  // A control whose number no table fills would do nothing: none is placed.
  for (const auto& [key, placed] : controls_)
    EXPECT_TRUE(expected.count(key)) << key.first << " " << key.second << " on " << pages_[placed.front()].document;
}

TEST_F(PaletteInventory, EveryDrawerAndMenuRowPageOnce) {
  std::set<int> drawers;
  for (const auto& [drawer, count] : drawers_) {
    EXPECT_EQ(count, 1) << "drawer " << drawer;
    drawers.insert(drawer);
  }
  EXPECT_EQ(drawers, drawers_in_use);
  for (const auto& [row, page] : page_rows) {
    const auto found = rows_.find(row);
    ASSERT_NE(found, rows_.end()) << "menu " << row.first << " item " << row.second;
    EXPECT_EQ(found->second, (std::vector<std::pair<int, int>>{page})) << "menu " << row.first << " item " << row.second;
  }
  std::set<std::pair<int, int>> seen;
  for (const placed_page& page : pages_)
    EXPECT_TRUE(seen.insert({page.palette, page.page}).second) << page.document << " is listed twice";
}

// Each shipped page has its artwork source, named after its document, and no source is of a page
// that waits for its owner.
TEST_F(PaletteInventory, TheSourcesAreTheShippedPages) {
  std::set<std::string> shipped, sources;
  for (const placed_page& page : pages_)
    if (page.shipped) shipped.insert(page.document);
  for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
    const std::string name = entry.path().filename().string();
    if (name != "inventory.yaml" && entry.path().extension() == ".yaml")
      sources.insert(name.substr(0, name.size() - 5));
  }
  EXPECT_EQ(sources, shipped);
  for (const std::string& document : shipped) {
    const YAML::Node source = YAML::LoadFile(folder_ + "/" + document + ".yaml");
    EXPECT_EQ(source["document"].as<std::string>(), document);
  }
}

// A shipped page binds only the control numbers the inventory places on it.
TEST_F(PaletteInventory, TheSourcesBindOnlyTheirPagesControls) {
  for (const placed_page& page : pages_) {
    if (!page.shipped) continue;
    std::set<inventory_key> bound;
    collect_bindings(YAML::LoadFile(folder_ + "/" + page.document + ".yaml")["items"], &bound);
    for (const inventory_key& key : bound)
      EXPECT_TRUE(page_controls_[page.document].count(key))
          << page.document << " binds " << key.first << " " << key.second;
  }
}

}  // namespace
