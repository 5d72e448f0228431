// The channel tables: four byte lookup tables (red, green, blue, mask; entry i is the new value
// of a byte whose old value is i) that live for the whole run. While a tonal dialog is open
// the document view draws the target through them, so a slider changes what the user sees
// without touching the image; on OK the same tables are applied to the target's pixels.
#pragma once

#include <cstdint>

#include "effects/effect_frame.h"

// One block of 1024 bytes: red at 0, green at 256, blue at 512, mask at 768. None until
// alloc_channel_tables.
extern uint8_t* channel_tables;
// All four tables are the identity: the view draws the pixels as they are.
extern uint8_t channel_tables_identity;

inline uint8_t* red_table() { return channel_tables; }
inline uint8_t* green_table() { return channel_tables + 256; }
inline uint8_t* blue_table() { return channel_tables + 512; }
inline uint8_t* mask_table() { return channel_tables + 768; }

// At start-up: false when the block cannot be had.
bool alloc_channel_tables();
void reset_channel_tables();
// Copies one table (256 bytes) into all four.
void copy_to_all_channel_tables(const uint8_t* table);
// What the view draws through: the tables, or none while they are the identity.
const uint8_t* display_channel_tables();

// The colour bytes of count pixels through the red, green and blue tables; the destination's
// mask byte is left as it was. In place too.
void map_row_channels(const uint32_t* source, uint32_t* destination, int16_t count);
// The mask byte of count pixels through the mask table; the destination's colour bytes are
// left as they were. In place too.
void map_row_mask(const uint32_t* source, uint32_t* destination, int16_t count);

// Redraws the area of the current document the tables preview on: its selection, or with
// friskets as the selection their bounds. The port is kept.
void redraw_channel_preview();

// Applies the tables to the target with undo (item undo_name of string list 17) and progress
// (item message of string list 1): the colour bytes, or the mask bytes of a target that edits
// its mask. False when it was cancelled or memory was short; nothing then changed and no
// record is left.
bool apply_channel_tables_to(const effect_target& target, int16_t undo_name, int16_t message);
// The same on the current document's target, with progress item 10.
bool apply_channel_tables(int16_t undo_name);
