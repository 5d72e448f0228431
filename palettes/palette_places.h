// Palette places: where every palette and every page shown on its own was, whether it was
// shown, open or closed, which page it showed and which drawer items it had in front. Kept as
// one "PLOC" resource ("Palette Default Locations") of the preferences file per screen size,
// read at start-up, held for the run and written afresh at quit.
//
// "PLOC", 16-bit words: version 3, entry count n, the frame's rectangle (0 when maximised), the
// colour-set window's rectangle and shown word, a spare rectangle, 4 bytes 0, then n entries of
// 106 bytes each.
#pragma once

#include <cstdint>

#include "toolbox/types.h"

constexpr ResType palette_layout_type = four_cc("PLOC");
constexpr int16_t palette_layout_version = 3;
constexpr Size palette_layout_header_size = 34, palette_layout_entry_size = 106;
constexpr int16_t layout_front_slots = 7;

struct layout_front_slot {
  int16_t thing;   // thing number
  int16_t chosen;  // the showing button's chosen byte
  int16_t pinned;
};

struct palette_layout_entry {
  int16_t palette;     // negative for a page shown in a window of its own
  int16_t state;       // 0: the palette itself
  int16_t own_window;  // the page is shown in a window of its own
  int16_t closed;
  int16_t shown;
  int16_t has_drawer;
  int16_t current_state;  // palette entries; 0 in state entries
  Rect place;             // relative to the frame's client origin
  layout_front_slot front[layout_front_slots];
};

// The layout's resource id for a screen key: the key + 2.
int16_t palette_layout_id(int16_t screen_key);

// The layout held for the run (none before start-up reads it), and whether it came from the
// preferences file.
extern Handle palette_layout;
extern bool palette_layout_saved;

// True for none, or for version 3 whose size is the header and its count of entries.
bool palette_layout_is_current(Handle layout);
// The built-in layout: 36 entries, every palette and page shown and open, cascading from
// (100, 100); none when memory cannot be had.
Handle build_default_palette_layout();

// Start-up: the stored layout for this screen from the preferences file (one that is not
// current is removed from the file), else the built-in one. The frame takes a stored frame
// rectangle that is not empty; with one empty in height (always so for the built-in layout)
// a frame that is not minimised is maximised. True when the stored layout was used.
bool load_palette_layout(short preferences_file, int16_t screen_key);

// Look-ups in the held layout; the last matching entry wins. Nothing is written when no entry
// matches or no layout is held.
void get_layout_frame_rect(Rect* out);
void get_layout_color_set_rect(Rect* out, uint8_t* shown);
void get_layout_palette_place(int16_t palette, Rect* out);  // global coordinates
bool get_layout_entry(int16_t palette, palette_layout_entry* out);
bool get_layout_state_entry(int16_t palette, int16_t state, palette_layout_entry* out);
// The entry of a palette that the layout does not name: shown and open, at the next place of
// the built-in cascade (each such palette takes the next).
void next_default_layout_entry(int16_t palette, palette_layout_entry* out);

// Quit: writes the layout of the live palette windows into the preferences file the layout
// was read from; nothing when no palette ring was made or the frame is minimised.
void save_palette_locations();
