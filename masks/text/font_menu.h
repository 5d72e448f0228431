// The text tool's fonts: the font table (TrueType families and the type manager's outline faces,
// sorted by their menu texts), the font pop-up (7) that lists them, or the five most recent with
// a way to the font list dialog when there are 11 or more, and applying the chosen font.
#pragma once

#include <cstdint>

#include "shell/dialog_popups.h"
#include "shell/procedure_tables.h"

struct font_entry {
  uint16_t font_number;
  uint16_t atm_size;  // 100 for outline faces (their widths are taken at that size), 0 for TrueType
  uint8_t atm;
  uint8_t face;  // bold 1, italic 2
  uint16_t key_font;
};
static_assert(sizeof(font_entry) == 8);

constexpr int16_t recent_font_count = 5;
constexpr int16_t font_list_threshold = 11;  // a pop-up of this many fonts shows the recent ones
constexpr int16_t more_fonts_item = 7;

struct font_menu_state {
  font_entry* table;  // entries from 1
  int16_t capacity;   // entries the block holds, slot 0 included
  int16_t count;
  MenuHandle fonts;        // every font
  MenuHandle abbreviated;  // the recent fonts, or none
  int16_t recent[recent_font_count];
  int16_t popup_value;
  dialog_popup* popup;
};
extern font_menu_state font_menus;

// What the font pop-up asks of the palettes: a control redrawn by number. Unset: no palettes.
struct text_tool_neighbours_table {
  void (*sync_popup)(int16_t n, bool now) = does_nothing;
  void (*sync_slider)(int16_t n, bool now) = does_nothing;
};
extern text_tool_neighbours_table text_tool_neighbours;

// The bind procedure of pop-up 7: builds the font table and the menus and applies the first font.
void build_font_menu(dialog_popup* popup);
// The choose procedure of pop-up 7: applies the chosen font (the recent list follows).
void choose_font();
// Dialog 13: every font in a list; true with the chosen entry.
bool font_list_dialog(int16_t* entry);
// The font table and menus released, as before a rebuild.
void release_font_menus();
// The menu text of an entry.
void font_entry_text(int16_t entry, Str255 text);
