// Window, dialog, alert, item-list and control templates: WIND, DLOG, ALRT, DITL, CNTL.
#include "toolbox/resources/big_endian.h"
#include "tools/rezc/templates.h"

namespace {

// A Boolean stored as a byte followed by a filler byte.
bool flag_word(Source& source, const YAML::Node& entry, const char* key, bool fallback, Bytes* out) {
  bool value = false;
  if (!source.boolean_or(entry, key, fallback, &value)) return false;
  out->push_back(value ? 1 : 0);
  out->push_back(0);
  return true;
}

bool word(Source& source, const YAML::Node& entry, const char* key, long fallback, Bytes* out) {
  long value = 0;
  if (!source.integer_or(entry, key, -32768, 65535, fallback, &value)) return false;
  append_be16(*out, uint32_t(value));
  return true;
}

bool long_word(Source& source, const YAML::Node& entry, const char* key, Bytes* out) {
  long value = 0;
  if (!source.integer_or(entry, key, INT32_MIN, UINT32_MAX, 0, &value)) return false;
  append_be32(*out, uint32_t(value));
  return true;
}

// After the title: a word boundary, then the optional position word (where the window is
// placed on the screen).
bool position(Source& source, const YAML::Node& entry, Bytes* out) {
  if (!entry["position"]) return true;
  if (out->size() % 2) out->push_back(0);
  return word(source, entry, "position", 0, out);
}

// Dialog item kinds and their item-type codes; the disabled flag is 128.
enum ItemData { kText, kResourceId, kNothing };
struct ItemKind {
  const char* name;
  uint8_t code;
  ItemData data;
};
constexpr ItemKind kItemKinds[] = {
    {"user", 0, kNothing},     {"button", 4, kText},   {"checkbox", 5, kText}, {"radio", 6, kText},
    {"control", 7, kResourceId}, {"static", 8, kText}, {"edit", 16, kText},    {"icon", 32, kResourceId},
    {"picture", 64, kResourceId},
};
constexpr uint8_t kItemDisabled = 128;

bool dialog_item(Source& source, const YAML::Node& item, Bytes* out) {
  const YAML::Node kind_node = item["kind"];
  const ItemKind* kind = find_named(kItemKinds, kind_node);
  if (!kind) return source.fail(kind_node ? kind_node : item, "'kind' wants user, button, checkbox, radio, control, static, edit, icon or picture");
  bool disabled = false;
  if (!source.boolean_or(item, "disabled", false, &disabled)) return false;
  append_be32(*out, 0);  // room for the item's handle or procedure
  if (!source.rect(item, "rect", out)) return false;
  out->push_back(uint8_t(kind->code | (disabled ? kItemDisabled : 0)));
  switch (kind->data) {
    case kText:
      if (!source.pascal_string(item, "text", "", out)) return false;
      break;
    case kResourceId: {
      long id = 0;
      if (!source.integer(item, "id", -32768, 32767, &id)) return false;
      out->push_back(2);
      append_be16(*out, uint32_t(id));
      break;
    }
    case kNothing:
      out->push_back(0);
      break;
  }
  if (out->size() % 2) out->push_back(0);
  return true;
}

}  // namespace

// WIND: bounds, procID, visible, goAway, refCon, title, [position].
bool compile_wind(Source& source, const YAML::Node& entry, Bytes* out) {
  return source.rect(entry, "rect", out) && word(source, entry, "proc", 0, out) &&
         flag_word(source, entry, "visible", true, out) && flag_word(source, entry, "goaway", false, out) &&
         long_word(source, entry, "refcon", out) && source.pascal_string(entry, "title", "", out) &&
         position(source, entry, out);
}

// DLOG: bounds, procID, visible, goAway, refCon, item list id, title, [position].
bool compile_dlog(Source& source, const YAML::Node& entry, Bytes* out) {
  long id = 0;
  if (!source.integer(entry, "id", -32768, 32767, &id)) return false;
  return source.rect(entry, "rect", out) && word(source, entry, "proc", 1, out) &&
         flag_word(source, entry, "visible", true, out) && flag_word(source, entry, "goaway", false, out) &&
         long_word(source, entry, "refcon", out) && word(source, entry, "items", id, out) &&
         source.pascal_string(entry, "title", "", out) && position(source, entry, out);
}

// ALRT: bounds, item list id, the four stages (a nibble each, stage 4 highest: bit 3 the
// default button is item 2, bit 2 the alert is drawn, bits 0-1 the beeps), [position].
bool compile_alrt(Source& source, const YAML::Node& entry, Bytes* out) {
  long id = 0;
  if (!source.integer(entry, "id", -32768, 32767, &id)) return false;
  return source.rect(entry, "rect", out) && word(source, entry, "items", id, out) &&
         word(source, entry, "stages", 0x5555, out) && position(source, entry, out);
}

// DITL: item count - 1, then each item: 4 reserved bytes, rectangle, type byte, data length
// and data (text, or a resource id), padded to a word.
bool compile_ditl(Source& source, const YAML::Node& entry, Bytes* out) {
  YAML::Node items;
  if (!source.sequence(entry, "items", &items)) return false;
  if (items.size() == 0) return source.fail(items, "an item list needs an item");
  append_be16(*out, uint32_t(items.size() - 1));
  for (const YAML::Node& item : items)
    if (!dialog_item(source, item, out)) return false;
  return true;
}

// CNTL: bounds, value, visible, maximum, minimum, procID, refCon, title.
bool compile_cntl(Source& source, const YAML::Node& entry, Bytes* out) {
  return source.rect(entry, "rect", out) && word(source, entry, "value", 0, out) &&
         flag_word(source, entry, "visible", true, out) && word(source, entry, "max", 0, out) &&
         word(source, entry, "min", 0, out) && word(source, entry, "proc", 0, out) &&
         long_word(source, entry, "refcon", out) && source.pascal_string(entry, "title", "", out);
}
