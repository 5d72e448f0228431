/*
 * Keeps a menu's items as fixed-size menu_item records packed right after the MenuInfo header in
 * the menu's own handle, so the item count follows from the handle's size, and inserting or
 * deleting resizes the handle and slides records with memmove. Bit 0 of enableFlags enables the
 * whole menu and bit n enables item n for n up to 31; insertions and deletions shift those bits
 * along with the records, and items past 31 follow only the menu bit. AppendMenu and
 * InsertMenuItem parse metacharacters through insert_items and parse_item, while resource and font
 * names go in as they stand. Insertions, deletions and changes of text, style or key end in
 * CalcMenuSize.
 */
#include "toolbox/menus/menu_items.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "toolbox/memory.h"
#include "toolbox/menus/menu_list.h"
#include "toolbox/quickdraw/fonts/fonts.h"
#include "toolbox/resources.h"

namespace {
// The highest item with its own bit in the 32-bit enableFlags; bit 0 belongs to the menu itself.
constexpr int16_t last_item_with_flag = 31;

int16_t item_count(MenuHandle menu) {
  // There is no count field: the count is the bytes past MenuInfo divided by the record size, so a
  // header-only handle from NewMenu gives 0.
  return int16_t((GetHandleSize(reinterpret_cast<Handle>(menu)) - Size(sizeof(MenuInfo))) / Size(sizeof(menu_item)));
}

menu_item* item_records(MenuHandle menu) {
  // Points into the handle's block, so a pointer taken before a resize must be fetched again
  // afterwards.
  return reinterpret_cast<menu_item*>(reinterpret_cast<char*>(*menu) + sizeof(MenuInfo));
}

void set_item_count(MenuHandle menu, int16_t count) {
  // Callers check MemError afterwards; records past the new count are cut off when the handle
  // shrinks.
  SetHandleSize(reinterpret_cast<Handle>(menu), Size(sizeof(MenuInfo)) + Size(count) * Size(sizeof(menu_item)));
}

uint32_t item_bit(int16_t item) { return uint32_t(1) << item; }

// Opens a gap for one item after `after`: the enable flags of the items behind it move up.
bool open_item_gap(MenuHandle menu, int16_t after) {
  int16_t count = item_count(menu);
  // Keeps the count within 16-bit item numbers.
  if (count == menu_item_limit) return false;
  set_item_count(menu, int16_t(count + 1));
  if (MemError() != noErr) return false;
  // Taken after the resize because the block may have moved.
  menu_item* records = item_records(menu);
  // Records from index `after` on move up one slot, leaving index `after` free for the item that
  // becomes number after+1.
  std::memmove(records + after + 1, records + after, size_t(count - after) * sizeof(menu_item));
  // Example: after=2 with flags 0b1111 keeps 0b0111 and shifts 0b1000 to 0b10000, giving 0b10111,
  // so old item 3's bit is now bit 4 and bit 3, the new item's, stays clear until insert_items
  // sets it.
  if (after < last_item_with_flag) {
    uint32_t flags = uint32_t((**menu).enableFlags);
    uint32_t kept = flags & ((item_bit(after) << 1) - 1);  // bit 0 to bit `after`
    (**menu).enableFlags = int32_t(kept | ((flags & ~kept) << 1));
  }
  return true;
}

// Parses one item of AppendMenu's text, with its metacharacters.
struct parsed_item {
  menu_item record = {};
  bool enabled = true;
};

// A metacharacter consumes itself and the next character, and one at the very end is dropped; '('
// anywhere disables the item. Example: "(Save/S<B" gives text "Save", key 'S', bold, disabled.
// Unknown style letters are ignored and repeated ones add up.
parsed_item parse_item(const unsigned char* text, size_t length) {
  parsed_item parsed;
  std::vector<unsigned char> shown;
  for (size_t i = 0; i < length; ++i) {
    unsigned char c = text[i];
    bool has_next = i + 1 < length;
    switch (c) {
      case '^':
        // A digit gives its value; any other character still yields its byte minus '0'.
        if (has_next) parsed.record.icon = uint8_t(text[++i] - '0');
        break;
      case '!':
        if (has_next) parsed.record.mark = text[++i];
        break;
      case '/':
        if (has_next) parsed.record.key = text[++i];
        break;
      case '<':
        if (has_next) {
          constexpr struct {
            unsigned char letter;
            Style face;
          } faces[] = {{'B', bold}, {'I', italic}, {'U', underline}, {'O', outline}, {'S', shadow}};
          unsigned char letter = text[++i];
          for (const auto& f : faces)
            if (f.letter == letter) parsed.record.style |= f.face;
        }
        break;
      case '(':
        parsed.enabled = false;
        break;
      default:
        shown.push_back(c);
    }
  }
  // Text past 255 characters is cut off by set_pstring.
  set_pstring(parsed.record.text, shown.data(), shown.size());
  return parsed;
}

// Adds the items of text after item `after`, each parsed with metacharacters or taken whole.
void insert_items(MenuHandle menu, ConstStr255Param data, int16_t after, bool metacharacters) {
  if (!menu || !data) return;
  // Out-of-range positions clamp, so a negative `after` inserts at the top and a large one
  // appends.
  after = std::clamp<int16_t>(after, 0, item_count(menu));
  // Indexes into the Pascal string, whose byte 0 is the length, so text runs from 1 through the
  // length.
  size_t start = 1, end = size_t(data[0]) + 1;
  while (start < end) {
    size_t stop = start;
    if (metacharacters) {
      while (stop < end && data[stop] != ';' && data[stop] != '\r') ++stop;
    } else {
      stop = end;
    }
    // Empty segments, as in "A;;B", add no item.
    if (stop > start) {
      parsed_item parsed;
      if (metacharacters) {
        parsed = parse_item(data + start, stop - start);
      } else {
        set_pstring(parsed.record.text, data + start, stop - start);
      }
      // A full menu or a failed resize stops the rest of the text; items already added stay.
      if (!open_item_gap(menu, after)) break;
      ++after;
      // `after` is now the new item's 1-based number, so its record sits at index after-1, fetched
      // fresh since the handle just grew.
      item_records(menu)[after - 1] = parsed.record;
      // Items past 31 have no bit and are enabled whenever the menu is, so '(' has no effect on
      // them.
      if (after <= last_item_with_flag) {
        if (parsed.enabled) {
          (**menu).enableFlags |= int32_t(item_bit(after));
        } else {
          (**menu).enableFlags &= ~int32_t(item_bit(after));
        }
      }
    }
    // Skips the separator; without metacharacters stop is end, so the loop ends.
    start = stop + 1;
  }
  // Runs even when insertion stopped early, so the size matches the items that went in.
  CalcMenuSize(menu);
}

// One byte of an item (mark, style, key); 0 for an item the menu does not have. The menu's size
// follows a change of a byte that changes its width.
void set_item_byte(MenuHandle menu, int16_t item, uint8_t menu_item::*field, int16_t value, bool sized) {
  // The value keeps only its low byte; a missing item leaves everything unchanged.
  if (menu_item* record = menu_item_at(menu, item)) {
    record->*field = uint8_t(value);
    if (sized) CalcMenuSize(menu);
  }
}

uint8_t item_byte(MenuHandle menu, int16_t item, uint8_t menu_item::*field) {
  const menu_item* record = menu_item_at(menu, item);
  return record ? record->*field : 0;
}
}  // namespace

std::string pstring_text(ConstStr255Param s) { return std::string(reinterpret_cast<const char*>(s + 1), s[0]); }

void set_pstring(Str255 dst, const unsigned char* text, size_t length) {
  length = std::min<size_t>(length, 255);
  std::memmove(dst + 1, text, length);
  dst[0] = uint8_t(length);
}

menu_item* menu_item_at(MenuHandle menu, int16_t item) {
  // Items are 1-based: 0, negatives and numbers past the count give nullptr.
  if (!menu || item < 1 || item > item_count(menu)) return nullptr;
  return item_records(menu) + (item - 1);
}

bool menu_is_enabled(MenuHandle menu) { return ((**menu).enableFlags & 1) != 0; }

bool menu_item_enabled(MenuHandle menu, int16_t item) {
  if (!menu_is_enabled(menu) || !menu_item_at(menu, item)) return false;
  // Example: with flags 0b101, item 1 is disabled and item 2 enabled; item 40 is enabled while bit
  // 0 is set.
  return item > last_item_with_flag || (uint32_t((**menu).enableFlags) & item_bit(item)) != 0;
}

// An empty text is never a divider.
bool menu_item_is_divider(const menu_item& item) { return item.text[0] > 0 && item.text[1] == '-'; }

MenuHandle menu_item_submenu(MenuHandle menu, int16_t item) {
  const menu_item* record = menu_item_at(menu, item);
  // A submenu item stores hMenuCmd in key and the submenu's id in mark; the id is looked up in
  // both the bar and the hierarchical list, so a submenu not inserted gives nullptr.
  if (!record || record->key != hMenuCmd) return nullptr;
  return GetMenuHandle(int16_t(record->mark));
}

MenuHandle NewMenu(int16_t menuID, ConstStr255Param menuTitle) {
  // A zeroed header and nothing more, so the new menu has no items.
  auto menu = reinterpret_cast<MenuHandle>(NewHandleClear(sizeof(MenuInfo)));
  if (!menu) return nullptr;
  set_menu_header(menu, menuID, menuTitle);
  return menu;
}

void set_menu_header(MenuHandle menu, int16_t menu_id, ConstStr255Param title) {
  MenuInfo& info = **menu;
  info.menuID = menu_id;
  info.menuProc = nullptr;
  info.enableFlags = -1;  // the menu and all its items
  // Marks the handle as already in this in-memory form; holds_menu tests it so a converted
  // resource is not parsed again.
  info.signature = menu_signature;
  // A null title gives an empty one.
  set_pstring(info.menuData, title ? title + 1 : nullptr, title ? title[0] : 0);
  CalcMenuSize(menu);
}

bool holds_menu(Handle h) {
  Size size = h && *h ? GetHandleSize(h) : 0;
  // The size must be a header plus a whole number of records before the signature is read.
  if (size < Size(sizeof(MenuInfo)) || (size - Size(sizeof(MenuInfo))) % Size(sizeof(menu_item)) != 0) return false;
  return reinterpret_cast<MenuPtr>(*h)->signature == menu_signature;
}

void DisposeMenu(MenuHandle theMenu) {
  if (!theMenu) return;
  // Taken out of the menu list first, so no list entry points at the freed block.
  forget_menu(theMenu);
  Handle h = reinterpret_cast<Handle>(theMenu);
  // Menus from GetMenu are still resource handles and go back through the Resource Manager.
  if (HGetState(h) & kHandleResourceBit) {
    ReleaseResource(h);
  } else {
    DisposeHandle(h);
  }
}

// Appending is inserting after the last item; a null menu is rejected inside insert_items.
void AppendMenu(MenuHandle menu, ConstStr255Param data) { insert_items(menu, data, menu ? item_count(menu) : 0, true); }

void InsertMenuItem(MenuHandle theMenu, ConstStr255Param itemString, int16_t afterItem) {
  insert_items(theMenu, itemString, afterItem, true);
}

// Resource and font names go in as they stand, after `afterItem`.
void insert_menu_item_text(MenuHandle menu, ConstStr255Param text, int16_t after) {
  insert_items(menu, text, after, false);
}

void DeleteMenuItem(MenuHandle theMenu, int16_t item) {
  // Does nothing for a missing item.
  if (!menu_item_at(theMenu, item)) return;
  int16_t count = item_count(theMenu);
  menu_item* records = item_records(theMenu);
  // Later records slide down over the deleted one before the handle shrinks, so none are cut off.
  std::memmove(records + item - 1, records + item, size_t(count - item) * sizeof(menu_item));
  set_item_count(theMenu, int16_t(count - 1));
  // Example: deleting item 2 with flags 0b1011 keeps 0b011 and moves 0b101 masked to 0b100, giving
  // 0b111: old item 3 becomes item 2, still enabled, and bit 31 is set so the item moving into
  // slot 31 is enabled.
  if (item <= last_item_with_flag) {
    uint32_t flags = uint32_t((**theMenu).enableFlags);
    uint32_t kept = flags & (item_bit(item) - 1);
    uint32_t moved = (flags >> 1) & ~(item_bit(item) - 1);
    (**theMenu).enableFlags = int32_t(kept | moved | item_bit(last_item_with_flag));
  }
  CalcMenuSize(theMenu);
}

int16_t CountMenuItems(MenuHandle theMenu) { return theMenu ? item_count(theMenu) : 0; }

void EnableItem(MenuHandle theMenu, int16_t item) {
  // Item 0 sets the menu's own bit; numbers past 31 are ignored, and a number up to 31 sets its
  // bit whether or not that item exists.
  if (theMenu && item >= 0 && item <= last_item_with_flag) (**theMenu).enableFlags |= int32_t(item_bit(item));
}

void DisableItem(MenuHandle theMenu, int16_t item) {
  if (theMenu && item >= 0 && item <= last_item_with_flag) (**theMenu).enableFlags &= ~int32_t(item_bit(item));
}

void CheckItem(MenuHandle theMenu, int16_t item, Boolean checked) {
  SetItemMark(theMenu, item, checked ? checkMark : noMark);
}

void SetItemMark(MenuHandle theMenu, int16_t item, int16_t markChar) {
  // CalcMenuSize does not measure marks, so no resize.
  set_item_byte(theMenu, item, &menu_item::mark, markChar, false);
}
void GetItemMark(MenuHandle theMenu, int16_t item, int16_t* markChar) {
  *markChar = item_byte(theMenu, item, &menu_item::mark);
}
void SetItemStyle(MenuHandle theMenu, int16_t item, int16_t chStyle) {
  // Style and key change measured widths, so the menu is resized.
  set_item_byte(theMenu, item, &menu_item::style, chStyle, true);
}
void GetItemStyle(MenuHandle theMenu, int16_t item, Style* chStyle) {
  *chStyle = item_byte(theMenu, item, &menu_item::style);
}
void SetItemCmd(MenuHandle theMenu, int16_t item, int16_t cmdChar) {
  set_item_byte(theMenu, item, &menu_item::key, cmdChar, true);
}
void GetItemCmd(MenuHandle theMenu, int16_t item, int16_t* cmdChar) {
  *cmdChar = item_byte(theMenu, item, &menu_item::key);
}

void SetMenuItemText(MenuHandle theMenu, int16_t item, ConstStr255Param itemString) {
  if (menu_item* record = menu_item_at(theMenu, item)) {
    set_pstring(record->text, itemString + 1, itemString[0]);
    CalcMenuSize(theMenu);
  }
}

void GetMenuItemText(MenuHandle theMenu, int16_t item, Str255 itemString) {
  const menu_item* record = menu_item_at(theMenu, item);
  if (record) {
    // Copies the length byte and the text, at most 256 bytes.
    std::memcpy(itemString, record->text, size_t(record->text[0]) + 1);
  } else {
    // A missing item yields an empty string.
    itemString[0] = 0;
  }
}
