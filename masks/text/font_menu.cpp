/*
 * Builds the text tool's font table and font menus and applies the chosen font. build_font_menu
 * lists the TrueType ('sfnt') and bitmap ('FONT') names into two temporary menus and sizes the
 * table from them. fill_font_table then adds an entry for each TrueType family and, while the type
 * manager is up, for each available outline face. add_font_entry keeps the table and the full menu
 * in the same sorted order, so a menu item number is a table entry number. With enough fonts the
 * pop-up shows an abbreviated menu of recent entries instead. choose_font needs a built table; it
 * turns the pop-up value into an entry, reorders the recent list and hands the entry to
 * apply_font.
 */
#include "masks/text/font_menu.h"

#include <algorithm>
#include <cstring>

#include "masks/text/text_to_path.h"
#include "masks/text/text_tool.h"
#include "platform/fonts/outline_fonts.h"
#include "shell/messages.h"
#include "shell/resource_ids.h"
#include "toolbox/memory.h"
#include "toolbox/menus.h"
#include "toolbox/quickdraw/fonts/fonts.h"
#include "toolbox/resources.h"
#include "toolbox/text_utils.h"

font_menu_state font_menus = {};
text_tool_neighbours_table text_tool_neighbours;

namespace {

constexpr int16_t message_no_memory = 11, message_more_fonts = 293, message_font_table_full = 331;
constexpr int16_t face_names_list = 11;
constexpr int16_t font_popup = 7, letter_spacing_slider = 45;
constexpr int16_t atm_outline_size = 100;
constexpr Size font_table_limit = 65536;

void sync_popup(int16_t n) { text_tool_neighbours.sync_popup(n, true); }

// Returns a shared static buffer that the next call overwrites, so each result must be used before
// pstr is called again; text longer than 255 characters is cut.
const unsigned char* pstr(const char* text) {
  static Str255 buffer;
  buffer[0] = uint8_t(std::min<size_t>(std::strlen(text), 255));
  std::memcpy(buffer + 1, text, buffer[0]);
  return buffer;
}

// An item whose text is taken as it stands (no menu metacharacters).
void insert_item(MenuHandle menu, ConstStr255Param text, int16_t after) {
  // The placeholder becomes item after + 1 and is then given the text.
  InsertMenuItem(menu, pstr("x"), after);
  SetMenuItemText(menu, int16_t(after + 1), text);
}

void append(Str255 text, ConstStr255Param more) {
  // The result is cut at 255 characters: a text of 250 and a suffix of 10 give 255, of which 5
  // come from more.
  const int length = std::min(255, text[0] + more[0]);
  std::memcpy(text + 1 + text[0], more + 1, size_t(length - text[0]));
  text[0] = uint8_t(length);
}

// Adds an entry in its sorted place; false once the table is full (message 331 then).
bool add_font_entry(ConstStr255Param name, const font_entry& entry) {
  font_menu_state& f = font_menus;
  // Slot 0 is unused and the shift below needs a free slot at count + 1, so a capacity of 10 takes
  // at most 9 entries.
  if (f.count + 1 >= f.capacity) {
    report_error(message_font_table_full);
    return false;
  }
  Str255 text;
  std::memcpy(text, name, size_t(name[0]) + 1);
  if (entry.face > 0) {
    Str255 face_name;
    GetIndString(face_name, face_names_list, entry.face);
    append(text, face_name);
  }
  // Finds the first item that sorts after the new text, ignoring case and diacriticals; when there
  // is none, place is count + 1 and the entry goes last.
  int16_t place = 1;
  for (; place <= f.count; ++place) {
    Str255 item;
    GetMenuItemText(f.fonts, place, item);
    if (RelString(item, text, false, false) > 0) break;
  }
  // Entries place to count move up one slot, so the table keeps the menu's order.
  std::memmove(&f.table[place + 1], &f.table[place], size_t(f.count - place + 1) * sizeof(font_entry));
  f.table[place] = entry;
  ++f.count;
  // The asterisk marks entries that are not outline faces; it is added after sorting, so it plays
  // no part in this entry's place.
  if (!entry.atm) append(text, pstr("*"));
  insert_item(f.fonts, text, int16_t(place - 1));
  return true;
}

// The outline faces of the type manager for each 'FONT' name, then the TrueType families.
void fill_font_table(MenuHandle truetype, MenuHandle all) {
  constexpr struct {
    int16_t weight;
    uint8_t italic;
  } faces[] = {{400, 0}, {700, 0}, {400, 1}, {700, 1}};
  bool room = true;
  if (text_state.atm_up) {
    // Both loops stop as soon as the table is full.
    for (int16_t i = 1; room && i <= CountMenuItems(all); ++i) {
      Str255 name;
      GetMenuItemText(all, i, name);
      short number = 0;
      GetFNum(name, &number);
      char c_name[256];
      // ATMFontAvailable takes a NUL-terminated name.
      std::memcpy(c_name, name + 1, name[0]);
      c_name[name[0]] = 0;
      for (uint8_t face = 0; room && face < 4; ++face) {
        bool available = false;
        if (ATMFontAvailable(c_name, faces[face].weight, faces[face].italic, 0, 0, &available) == atm_no_error &&
            available)
          room = add_font_entry(name, {uint16_t(number), uint16_t(atm_outline_size), 1, face, uint16_t(number)});
      }
    }
  }
  // TrueType families follow, one entry each, with face 0 and atm_size 0.
  for (int16_t i = 1; room && i <= CountMenuItems(truetype); ++i) {
    Str255 name;
    GetMenuItemText(truetype, i, name);
    short number = 0;
    GetFNum(name, &number);
    room = add_font_entry(name, {uint16_t(number), 0, 0, 0, uint16_t(number)});
  }
}


void show_recent_fonts() {
  for (int16_t i = 0; i < recent_font_count; ++i) {
    Str255 text;
    font_entry_text(font_menus.recent[i], text);
    SetMenuItemText(font_menus.abbreviated, int16_t(i + 1), text);
  }
}

void move_to_front(int16_t entry) {
  int16_t* recent = font_menus.recent;
  // An entry that is not in the list takes the last place, so the oldest one drops off.
  int16_t at = recent_font_count - 1;
  for (int16_t i = 0; i < recent_font_count; ++i)
    if (recent[i] == entry) at = i;
  // Example: with recent {3, 7, 1, 9, 2}, entry 9 gives at 3 and {9, 3, 7, 1, 2}; entry 5 gives at
  // 4 and {5, 3, 7, 1, 9}.
  std::memmove(recent + 1, recent, size_t(at) * sizeof(int16_t));
  recent[0] = entry;
}

void apply_font(int16_t entry) {
  const font_entry& e = font_menus.table[entry];
  text_state.key_font = int16_t(e.key_font);
  if (e.atm) use_atm_font(int16_t(e.font_number), e.face, int16_t(e.atm_size));
  else use_truetype_font(int16_t(e.font_number));
  text_state.text_available = true;
  // A new font resets letter spacing to 0, and slider 45 is redrawn to show it.
  text_state.letter_spacing = 0;
  text_tool_neighbours.sync_slider(letter_spacing_slider, true);
}

}  // namespace

void release_font_menus() {
  font_menu_state& f = font_menus;
  for (MenuHandle* menu : {&f.fonts, &f.abbreviated}) {
    if (*menu == nullptr) continue;
    // Each menu is taken out of the menu list before it is disposed of.
    DeleteMenu((**menu)->menuID);
    DisposeMenu(*menu);
    *menu = nullptr;
  }
  if (f.table != nullptr) DisposePtr(reinterpret_cast<Ptr>(f.table));
  f.table = nullptr;
  // recent and popup_value keep their values; build_font_menu sets them again.
  f.count = f.capacity = 0;
}

void font_entry_text(int16_t entry, Str255 text) {
  text[0] = 0;
  // An entry out of range, or no menu, gives an empty string.
  if (font_menus.fonts != nullptr && entry >= 1 && entry <= font_menus.count)
    GetMenuItemText(font_menus.fonts, entry, text);
}

void build_font_menu(dialog_popup* popup) {
  font_menu_state& f = font_menus;
  init_text_tool();
  text_state.text_available = false;
  release_font_menus();
  f.popup = popup;
  MenuHandle truetype = NewMenu(truetype_names_menu, pstr("TrueType"));
  MenuHandle all = NewMenu(font_names_menu, pstr("AllFonts"));
  f.fonts = NewMenu(fonts_menu, pstr("Fonts"));
  if (truetype) AddResMenu(truetype, four_cc("sfnt"));
  if (all) AddResMenu(all, four_cc("FONT"));
  // One slot for each TrueType name, four faces for each 'FONT' name, and slot 0: 30 and 20 names
  // give 111 entries, or 888 bytes.
  const int32_t wanted = (truetype ? CountMenuItems(truetype) : 0) + 4 * (all ? CountMenuItems(all) : 0) + 1;
  // Capped at 65536 bytes, which is 8192 entries of 8 bytes and fits the 16-bit capacity.
  const Size bytes = std::min<Size>(Size(wanted) * Size(sizeof(font_entry)), font_table_limit);
  // The table is made only when all three menus exist.
  f.table = truetype && all && f.fonts ? reinterpret_cast<font_entry*>(NewPtrClear(bytes)) : nullptr;
  if (f.table != nullptr) {
    f.capacity = int16_t(bytes / Size(sizeof(font_entry)));
    fill_font_table(truetype, all);
  }
  // The name menus are only sources; by now their texts are in the fonts menu.
  if (truetype) DisposeMenu(truetype);
  if (all) DisposeMenu(all);
  if (f.table == nullptr) {
    // Without memory for the table the pop-up stays disabled and the program goes on.
    report_error(message_no_memory);
    release_font_menus();
    popup->menu = nullptr;
    popup->value = &f.popup_value;
    disable_dialog_popup(popup);
    return;
  }
  MenuHandle shown = f.fonts;
  // The abbreviated menu has the five recent entries, a separator at 6 and the more-fonts item at
  // 7; when it cannot be made, the full menu is shown.
  if (f.count >= font_list_threshold) {
    f.abbreviated = NewMenu(abbrev_fonts_menu, pstr("AbbrevFonts"));
    if (f.abbreviated != nullptr) {
      for (int16_t i = 0; i < recent_font_count; ++i) {
        // The recent list starts as entries 1 to 5, which exist because count is at least 11.
        f.recent[i] = int16_t(i + 1);
        AppendMenu(f.abbreviated, pstr("x"));
      }
      show_recent_fonts();
      AppendMenu(f.abbreviated, pstr("(-"));
      Str255 more;
      GetIndString(more, 1, message_more_fonts);
      AppendMenu(f.abbreviated, pstr("x"));
      SetMenuItemText(f.abbreviated, more_fonts_item, more);
      shown = f.abbreviated;
    }
  }
  InsertMenu(shown, hierMenu);
  popup->menu = shown;
  popup->menu_id = -1;
  popup->value = &f.popup_value;
  f.popup_value = 1;
  if (f.count > 0) {
    text_state.key_font = int16_t(f.table[f.abbreviated ? f.recent[0] : 1].key_font);
    enable_dialog_popup(popup);
    sync_dialog_popup_checks(popup);
    // With popup_value 1 this applies the first font, which is recent[0] when the menu is
    // abbreviated.
    choose_font();
    text_size_slider_changed();
  } else {
    disable_dialog_popup(popup);
  }
}

void choose_font() {
  font_menu_state& f = font_menus;
  if (f.table == nullptr || f.count == 0) return;
  int16_t entry = f.popup_value;
  if (f.abbreviated != nullptr) {
    if (f.popup_value == more_fonts_item) {
      int16_t chosen = 0;
      const bool listed = font_list_dialog(&chosen);
      f.popup_value = 1;
      // On Cancel the order stays as it was, and value 1 shows recent[0], the font in use.
      if (!listed) {
        sync_popup(font_popup);
        return;
      }
      move_to_front(chosen);
    } else if (f.popup_value >= 1 && f.popup_value <= recent_font_count) {
      move_to_front(f.recent[f.popup_value - 1]);
    }
    show_recent_fonts();
    // Afterwards the pop-up always shows item 1, the font just applied.
    f.popup_value = 1;
    if (f.popup) sync_dialog_popup_checks(f.popup);
    sync_popup(font_popup);
    entry = f.recent[0];
  }
  // Without an abbreviated menu, the pop-up value is the entry itself.
  if (entry < 1 || entry > f.count) return;
  apply_font(entry);
}
