/*
 * Reads every ".yaml" file in the folder except inventory.yaml into page_source records, building
 * each page's item tree recursively through item_of and parsing colours through colour_of. Files
 * are read in sorted path order and then stable-sorted by their order key, so pages with equal
 * keys keep that order. The first YAML error stops reading and puts the file's path and the
 * message in *error, while pages already read stay in *pages.
 */
#include "tools/make_palette_artwork/page_sources.h"

#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <filesystem>

namespace {

// "#rrggbb" or "#aarrggbb" as a packed pixel, the mask byte on top.
uint32_t colour_of(const YAML::Node& node, uint32_t otherwise) {
  if (!node) return otherwise;
  const std::string text = node.as<std::string>();
  if (text.size() != 7 && text.size() != 9) throw YAML::Exception(node.Mark(), "a colour is #rrggbb or #aarrggbb");
  // The text after the first character is read as hex: "#ff102030" gives 0xFF102030, and "#c0c0c0"
  // gives 0x00C0C0C0, whose mask byte is 0.
  return uint32_t(std::stoul(text.substr(1), nullptr, 16));
}

page_item item_of(const YAML::Node& node, const std::string& folder) {
  page_item item;
  item.name = node["name"].as<std::string>();
  item.note = node["note"] ? node["note"].as<std::string>() : "";
  // An item with children is a group, so its bounds, colours, art and paint are never read.
  if (node["items"]) {
    item.group = true;
    for (const YAML::Node& child : node["items"]) item.items.push_back(item_of(child, folder));
    return item;
  }
  const YAML::Node b = node["bounds"];
  if (!b || b.size() != 4) throw YAML::Exception(node.Mark(), "an item has bounds: [top, left, bottom, right]");
  item.bounds = {b[0].as<int16_t>(), b[1].as<int16_t>(), b[2].as<int16_t>(), b[3].as<int16_t>()};
  // For example, [28, 8, 46, 120] gives an item 18 pixels high and 112 wide; zero or negative
  // sizes are rejected.
  if (item.bounds.bottom <= item.bounds.top || item.bounds.right <= item.bounds.left)
    throw YAML::Exception(node.Mark(), "an item's bounds are empty");
  item.fill = colour_of(node["fill"], 0x00FFFFFF);
  item.ink = colour_of(node["ink"], 0x00000000);
  if (node["paint"]) item.paint = node["paint"].as<std::string>();
  // Art paths are taken relative to the source folder.
  if (node["art"]) item.art = folder + "/" + node["art"].as<std::string>();
  return item;
}

}  // namespace

bool read_page_sources(const std::string& folder, std::vector<page_source>* pages, std::string* error) {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().extension() == ".yaml" && entry.path().filename() != "inventory.yaml") files.push_back(entry.path());
  // directory_iterator gives no set order, so sorting makes the output the same from run to run.
  std::sort(files.begin(), files.end());
  for (const std::filesystem::path& file : files) {
    try {
      const YAML::Node root = YAML::LoadFile(file.string());
      page_source page;
      page.document = root["document"].as<std::string>();
      page.header = root["header"].as<std::string>();
      // Pages without an order get 100 and come after those with smaller keys.
      page.order = root["order"] ? root["order"].as<int>() : 100;
      page.width = root["size"][0].as<int16_t>();
      page.height = root["size"][1].as<int16_t>();
      page.background = colour_of(root["background"], 0x00FFFFFF);
      for (const YAML::Node& item : root["items"]) page.items.push_back(item_of(item, folder));
      pages->push_back(std::move(page));
    } catch (const YAML::Exception& e) {
      *error = file.string() + ": " + e.what();
      return false;
    }
  }
  std::stable_sort(pages->begin(), pages->end(),
                   [](const page_source& a, const page_source& b) { return a.order < b.order; });
  return true;
}
