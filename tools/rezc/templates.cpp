// The table of templates, and the text templates: STR , STR# and MENU.
#include "tools/rezc/templates.h"

#include "toolbox/resources/big_endian.h"

namespace {

struct TemplateEntry {
  ResType type;
  TemplateProc compile;
};

constexpr TemplateEntry kTemplates[] = {
    {four_cc("STR "), compile_str},   {four_cc("STR#"), compile_str_list},   {four_cc("MENU"), compile_menu},
    {four_cc("DLOG"), compile_dlog},  {four_cc("ALRT"), compile_alrt},       {four_cc("WIND"), compile_wind},
    {four_cc("DITL"), compile_ditl},  {four_cc("CNTL"), compile_cntl},       {four_cc("CURS"), compile_curs},
    {four_cc("crsr"), compile_color_cursor}, {four_cc("ICON"), compile_icon}, {four_cc("ICN#"), compile_icon_list},
    {four_cc("PAT "), compile_pattern}, {four_cc("PAT#"), compile_pattern_list}, {four_cc("PICT"), compile_pict},
};

// Menu item styles, as the bits of a Style byte.
struct StyleBit {
  const char* name;
  uint8_t bit;
};
constexpr StyleBit kStyles[] = {{"bold", 1},    {"italic", 2},    {"underline", 4}, {"outline", 8},
                                {"shadow", 16}, {"condense", 32}, {"extend", 64}};

constexpr uint8_t kHierarchicalKey = 0x1B;  // an item's key that says its mark is a submenu id

// One character (Mac Roman), or a character code written as a number of two or more digits
// ("0x12"), so that `key: 1` is the character 1.
bool character(Source& source, const YAML::Node& item, const char* key, uint8_t* out) {
  *out = 0;
  const YAML::Node node = item[key];
  if (!node) return true;
  std::string text;
  if (!source.text_value(node, &text)) return false;
  if (text.size() == 1) {
    *out = uint8_t(text[0]);
    return true;
  }
  long code = 0;
  if (!source.integer_value(node, 0, 255, &code)) return false;
  *out = uint8_t(code);
  return true;
}

bool menu_item(Source& source, const YAML::Node& item, Bytes* out, bool* enabled) {
  const YAML::Node fields = item.IsScalar() ? YAML::Node(YAML::NodeType::Map) : item;
  std::string text;
  if (item.IsScalar() ? !source.text_value(item, &text) : !source.text(item, "text", &text)) return false;
  if (text.empty() || text.size() > 255) return source.fail(item, "an item text of 1 to 255 characters is wanted");
  long icon = 0;
  uint8_t key = 0, mark = 0, style = 0;
  if (!source.integer_or(fields, "icon", 0, 255, 0, &icon) || !character(source, fields, "key", &key) ||
      !character(source, fields, "mark", &mark) || !source.boolean_or(fields, "enabled", true, enabled))
    return false;
  if (fields["submenu"]) {
    long submenu = 0;
    if (!source.integer_value(fields["submenu"], 1, 255, &submenu)) return false;
    key = kHierarchicalKey;
    mark = uint8_t(submenu);
  }
  if (const YAML::Node styles = fields["style"]) {
    if (!styles.IsSequence()) return source.fail(styles, "'style' wants a list");
    for (const YAML::Node& name : styles) {
      const StyleBit* found = find_named(kStyles, name);
      if (!found) return source.fail(name, "an unknown style");
      style |= found->bit;
    }
  }
  append_pascal(*out, text);
  out->push_back(uint8_t(icon));
  out->push_back(key);
  out->push_back(mark);
  out->push_back(style);
  return true;
}

}  // namespace

TemplateProc template_for(ResType type) {
  for (const TemplateEntry& entry : kTemplates)
    if (entry.type == type) return entry.compile;
  return nullptr;
}

bool compile_str(Source& source, const YAML::Node& entry, Bytes* out) {
  if (!entry["text"]) return source.fail(entry, "'text' is missing");
  return source.pascal_string(entry, "text", "", out);
}

bool compile_str_list(Source& source, const YAML::Node& entry, Bytes* out) {
  YAML::Node strings;
  if (!source.sequence(entry, "strings", &strings)) return false;
  if (strings.size() > 32767) return source.fail(strings, "too many strings");
  append_be16(*out, uint32_t(strings.size()));
  for (const YAML::Node& string : strings)
    if (!source.pascal_value(string, out)) return false;
  return true;
}

// MENU: id, width and height (0: computed), the definition procedure's id, a filler word, the
// enable flags (bit 0 the menu, bit n item n), the title, the items (text, icon, key, mark,
// style) and a zero byte. Item texts are taken as they stand: no metacharacters.
bool compile_menu(Source& source, const YAML::Node& entry, Bytes* out) {
  long id = 0, proc = 0;
  bool menu_enabled = true;
  YAML::Node items;
  if (!source.integer(entry, "id", -32768, 32767, &id) || !source.integer_or(entry, "proc", 0, 32767, 0, &proc) ||
      !source.boolean_or(entry, "enabled", true, &menu_enabled) || !source.sequence(entry, "items", &items))
    return false;
  append_be16(*out, uint32_t(id));
  append_be16(*out, 0);
  append_be16(*out, 0);
  append_be16(*out, uint32_t(proc));
  append_be16(*out, 0);
  const size_t flags_at = out->size();
  append_be32(*out, 0);
  if (!source.pascal_string(entry, "title", "", out)) return false;
  uint32_t flags = menu_enabled ? 1 : 0;
  uint32_t number = 0;
  for (const YAML::Node& item : items) {
    ++number;
    bool enabled = true;
    if (!menu_item(source, item, out, &enabled)) return false;
    if (number >= 32 && !enabled) return source.fail(item, "items after the 31st cannot be disabled");
    if (enabled && number < 32) flags |= 1u << number;
  }
  out->push_back(0);
  store_be32(out->data() + flags_at, flags);
  return true;
}
