// The colour set: the program's one list of named colour swatches, read from and written to
// ".PCS" text files. The set owns one relocatable block: the swatch records from its start, then
// the name area, where every name is a zero-terminated text that a record points to.
#pragma once

#include <cstdint>

#include "toolbox/types.h"

struct image_record;

// One record of the swatch block.
struct color_swatch {
  int16_t order;        // the swatch's line among the colour lines of its file; 0 when added here
  uint32_t color;       // 0x00RRGGBB
  uint32_t alternate;   // the replacement of map_image_through_color_set
  uint32_t name_at;     // the name's offset from the block's start
  Fixed hue_variability;
  Fixed saturation_variability;
  Fixed lightness_variability;
};
constexpr int32_t swatch_record_size = int32_t(sizeof(color_swatch));

// The grid the colour-set window shows the swatches in.
struct colour_set_grid {
  int16_t rows = 10;         // the most swatch rows shown at once
  int16_t cols = 10;         // the most swatch columns
  int16_t width = 36;        // a swatch's colour rectangle
  int16_t height = 32;
  int16_t text_height = 18;  // the name strip under it; 0: no names
  int16_t spacing = 2;       // the gap right of and below each swatch
};

// The ranges the palette controls keep the settings to; a file's values are held to them too.
constexpr int16_t most_swatch_side = 256, most_grid_cells = 1024;
constexpr int16_t most_swatches = 32767, longest_swatch_name = 63;
colour_set_grid held_to_ranges(colour_set_grid grid);

struct color_set_record {
  Handle swatches = nullptr;  // none before the first read and after a read that found no memory
  int16_t count = 0;
  Str255 name = {};           // the file it was read from or saved to
  uint8_t changed = 0;
  uint8_t locked = 0;         // every edit refuses with message 287 while set
  int16_t sort_key = 0;
  colour_set_grid grid;
  int16_t saved_text_height = 14;  // what the names and spacing check boxes put back
  int16_t saved_spacing = 1;
};
extern color_set_record color_set;

// Swatch i of the set's block (the block must be there and i below the count).
color_swatch* swatch_at(int16_t i);
// The zero-terminated name of a swatch of the set's block.
const char* swatch_name(const color_swatch& swatch);

// Adds a swatch at the end: its name after everything the block holds, its order number 0, its
// colour variability the brush's when with_variability is set. Nothing happens without a block
// or when the block cannot grow; false then.
bool append_swatch(const char* name, uint32_t color, uint32_t alternate, bool with_variability);

bool find_swatch_by_color(uint32_t color, color_swatch* out);
bool find_swatch_by_name(const char* name, color_swatch* out);
// The index of the swatch nearest in RGB (the earlier one of equally near ones), -1 with none;
// exact tells a distance of 0 (untouched without a block).
int16_t find_nearest_swatch(uint32_t color, uint8_t* exact);
bool nearest_swatch_color_and_name(uint32_t color, uint8_t* exact, uint32_t* nearest, char* name);
bool bytes_equal(const char* a, const char* b, int16_t n);

// Every pixel of the area whose colour a swatch has exactly takes that swatch's alternate
// colour, keeping its mask byte.
void map_image_through_color_set(image_record* image, const Rect& area);

// The set read most recently, or made new, replaces the block and takes these settings.
void replace_colour_set_block(Handle block, int16_t count);
