// Bit-image templates: CURS, crsr, ICON, ICN#, PAT , PAT#.
//
// Images are lists of rows of characters, one a pixel: '.' clear (transparent), 'X' black,
// 'o' white but opaque (inside an icon's or cursor's mask), 'I' inverted (cursors only). A
// colour cursor's other characters name colours given in `colors`.
#include <algorithm>
#include <map>

#include "toolbox/resources/big_endian.h"
#include "tools/rezc/pixmap.h"
#include "tools/rezc/templates.h"

namespace {

// The side x side characters of the image under `key`, row by row.
bool image(Source& source, const YAML::Node& node, int side, std::string* cells) {
  if (!node || !node.IsSequence() || int(node.size()) != side)
    return source.fail(node, "an image of " + std::to_string(side) + " rows is wanted");
  cells->clear();
  for (const YAML::Node& row : node) {
    if (!row.IsScalar() || int(row.Scalar().size()) != side)
      return source.fail(row, "a row of " + std::to_string(side) + " characters is wanted");
    *cells += row.Scalar();
  }
  return true;
}

// Checks that every character is one of `allowed`.
bool only(Source& source, const YAML::Node& node, const std::string& cells, const std::string& allowed) {
  for (char c : cells)
    if (allowed.find(c) == std::string::npos)
      return source.fail(node, std::string("the character '") + c + "' is not one of \"" + allowed + "\"");
  return true;
}

// One bit plane, most significant bit first: a pixel's bit is set when its character is one
// of `set`.
void plane(const std::string& cells, const std::string& set, Bytes* out) {
  uint8_t byte = 0;
  for (size_t i = 0; i < cells.size(); ++i) {
    byte = uint8_t(byte << 1) | (set.find(cells[i]) != std::string::npos ? 1 : 0);
    if (i % 8 == 7) {
      out->push_back(byte);
      byte = 0;
    }
  }
}

// An image plane, set where a character is one of `inked`, then its mask plane: set where the
// pixel is opaque ('X' or 'o').
bool image_and_mask(Source& source, const YAML::Node& node, int side, const std::string& allowed,
                    const std::string& inked, Bytes* out) {
  std::string cells;
  if (!image(source, node, side, &cells) || !only(source, node, cells, allowed)) return false;
  plane(cells, inked, out);
  plane(cells, "Xo", out);
  return true;
}

bool hot_spot(Source& source, const YAML::Node& entry, Bytes* out) {
  const YAML::Node spot = entry["hotspot"];
  if (!spot || !spot.IsSequence() || spot.size() != 2) return source.fail(spot ? spot : entry, "'hotspot' wants [v, h]");
  for (const YAML::Node& coordinate : spot) {
    long value = 0;
    if (!source.integer_value(coordinate, 0, 15, &value)) return false;
    append_be16(*out, uint32_t(value));
  }
  return true;
}

// A one-bit image of `side` pixels square: black where 'X'.
bool black_and_white(Source& source, const YAML::Node& node, int side, Bytes* out) {
  std::string cells;
  if (!image(source, node, side, &cells) || !only(source, node, cells, ".X")) return false;
  plane(cells, "X", out);
  return true;
}

bool parse_color(Source& source, const YAML::Node& node, Rgb* color) {
  const std::string text = node.IsScalar() ? node.Scalar() : "";
  if (text.size() != 7 || text[0] != '#' || text.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos)
    return source.fail(node, "a colour \"#RRGGBB\" is wanted");
  const unsigned long value = std::stoul(text.substr(1), nullptr, 16);
  *color = {uint8_t(value >> 16), uint8_t(value >> 8), uint8_t(value)};
  return true;
}

}  // namespace

// CURS: 16 rows of image bits, 16 rows of mask bits, the hot spot (v, h).
bool compile_curs(Source& source, const YAML::Node& entry, Bytes* out) {
  return image_and_mask(source, entry["image"], 16, ".XoI", "XI", out) && hot_spot(source, entry, out);
}

// ICON: 32 rows of 32 bits.
bool compile_icon(Source& source, const YAML::Node& entry, Bytes* out) {
  return black_and_white(source, entry["image"], 32, out);
}

// ICN#: the icon's 32 x 32 bits, then its mask.
bool compile_icon_list(Source& source, const YAML::Node& entry, Bytes* out) {
  return image_and_mask(source, entry["image"], 32, ".Xo", "X", out);
}

// PAT : 8 rows of 8 bits.
bool compile_pattern(Source& source, const YAML::Node& entry, Bytes* out) {
  return black_and_white(source, entry["image"], 8, out);
}

// PAT#: a count, then the patterns.
bool compile_pattern_list(Source& source, const YAML::Node& entry, Bytes* out) {
  YAML::Node patterns;
  if (!source.sequence(entry, "patterns", &patterns)) return false;
  append_be16(*out, uint32_t(patterns.size()));
  for (const YAML::Node& pattern : patterns)
    if (!black_and_white(source, pattern, 8, out)) return false;
  return true;
}

// crsr: the colour cursor record (type 0x8001, offsets of its pixel map and pixel data, the
// one-bit image and mask for one-bit screens, the hot spot), then the pixel map, the pixels
// and the colour table. Entry 0 of the table is white; transparent pixels use it.
bool compile_color_cursor(Source& source, const YAML::Node& entry, Bytes* out) {
  std::string cells;
  const YAML::Node node = entry["image"];
  if (!image(source, node, 16, &cells)) return false;
  const YAML::Node colors = entry["colors"];
  if (colors && !colors.IsMap()) return source.fail(colors, "'colors' wants a map of character to \"#RRGGBB\"");
  std::map<char, Rgb> named;
  for (const auto& pair : colors) {
    const std::string key = pair.first.Scalar();
    if (key.size() != 1 || key == ".") return source.fail(pair.first, "a colour's name is one character other than '.'");
    if (!parse_color(source, pair.second, &named[key[0]])) return false;
  }
  std::vector<Rgb> table = {{255, 255, 255}};
  std::vector<uint8_t> pixels;
  std::string dark;
  for (char c : cells) {
    if (c == '.') {
      pixels.push_back(0);
      continue;
    }
    auto found = named.find(c);
    if (found == named.end()) return source.fail(node, std::string("the character '") + c + "' names no colour");
    const Rgb color = found->second;
    if (color.red * 30 + color.green * 59 + color.blue * 11 < 128 * 100) dark.push_back(c);
    auto at = std::find(table.begin(), table.end(), color);
    if (at == table.end()) at = table.insert(table.end(), color);
    pixels.push_back(uint8_t(at - table.begin()));
  }
  if (table.size() > 256) return source.fail(node, "more than 256 colours");
  const int depth = table.size() <= 4 ? 2 : table.size() <= 16 ? 4 : 8;
  const uint32_t row_bytes = 16 * depth / 8;

  constexpr uint32_t kRecordSize = 96, kPixMapSize = 50;
  const uint32_t pixel_data = kRecordSize + kPixMapSize;
  const uint32_t color_table = pixel_data + row_bytes * 16;
  append_be16(*out, 0x8001);
  append_be32(*out, kRecordSize);
  append_be32(*out, pixel_data);
  append_be32(*out, 0);  // expanded data, made when the cursor is shown
  append_be16(*out, 0);
  append_be32(*out, 0);
  plane(cells, dark, out);
  std::string opaque;
  for (const auto& [name, color] : named) opaque.push_back(name);
  plane(cells, opaque, out);
  if (!hot_spot(source, entry, out)) return false;
  append_be32(*out, 0);
  append_be32(*out, 0);

  append_be32(*out, 0);  // the pixel map's base address
  append_pixmap_after_base(*out, {row_bytes, 16, 16, 0, 0, uint16_t(depth), 1, uint16_t(depth), color_table});

  uint32_t bits = 0, count = 0;
  for (uint8_t pixel : pixels) {
    bits = (bits << depth) | pixel;
    count += uint32_t(depth);
    if (count == 8) {
      out->push_back(uint8_t(bits));
      bits = count = 0;
    }
  }

  append_color_table(*out, table);
  return true;
}
