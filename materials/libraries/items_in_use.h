// The pattern and the image hose taken from the current pattern and nozzle libraries: the chosen
// item is read as a floater at the item scale and becomes the clone source (a pattern) or the
// hose image (a nozzle); either can also be opened as a document.
#pragma once

#include <cstdint>

#include "imagestore/image/image_record.h"
#include "materials/libraries/library_container.h"
#include "materials/libraries/library_items.h"

extern image_record* pattern_image;      // the floater of the current pattern item, or none
extern image_record* drawer_hose_image;  // the floater of the current nozzle item, or none
extern nozzle_grid drawer_hose_settings;  // the grid it came with
extern Fixed pattern_item_scale, nozzle_item_scale;  // 16.16, 1.0 after every choice
extern Fixed wrap_fraction;               // the pattern's wrap offset over its width or height
extern record_position pattern_item_position, nozzle_item_position;  // block -1: by name
extern Str63 pattern_item_name, nozzle_item_name;

constexpr int16_t longest_item_side = 8'191;
// A length scaled by a 16.16 factor, rounded: (s x f + 32,768) >> 16, held to 1 .. 8,191.
int16_t scaled_item_length(int16_t length, Fixed factor);

// The item at the position (found by the name when the block is -1) as the pattern or the hose at
// the current scale. False, with the pattern or hose as it was, when it cannot be read or scaled.
bool load_pattern_item(ConstStr255Param name, record_position position);
bool load_nozzle_item(ConstStr255Param name, record_position position);

// A choice in the pattern or nozzle drawer: the item there at scale 1.0; a pattern becomes the
// fill source.
void choose_pattern_item(record_position position);
void choose_nozzle_item(record_position position);

// The pattern and hose pages' scale and wrap controls; the pages redraw what shows the change.
// The pattern reloaded at pattern_item_scale, keeping its wrap kind and its wrap offset as the
// same fraction of the new size; the scenes that reflect it are rendered again.
void pattern_scale_changed();
// The hose reloaded at nozzle_item_scale.
void nozzle_scale_changed();
// A pattern whose wrap kind is not 1 takes its wrap offset from wrap_fraction: that fraction of
// its width (kind 2, rows shifted) or of its height (kind 3, columns shifted).
void wrap_fraction_changed();
void set_wrap_fraction(Fixed fraction);
// The wrap kind radio buttons: button + 1 becomes the pattern's wrap kind (kind 1 sets the
// fraction to 0), and the pattern counts as changed. The button shown: the kind - 1, and 1
// without a pattern.
void set_wrap_kind(int16_t button);
int16_t get_wrap_kind();

// The current item as a new document in a window of its own, at the item scale: a pattern
// document becomes the clone source; a nozzle document's note describes its items, and the hose
// settings are left as they were.
void open_pattern_as_image();
void open_nozzle_as_image();

// The hose described by a grid over an image of that size: items across and down.
void apply_nozzle_grid(const nozzle_grid& grid, int16_t height, int16_t width);
