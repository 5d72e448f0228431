// The preferences file's records that start-up reads or makes: the preferences record
// ("PTRP" 2) and the shape defaults ("SHPF" 1). Settings resources are replaced, never updated
// in place; a missing, wrong-sized, old or reset one is made again from defaults and written at
// once, without a message.
#pragma once

#include <cstdint>

#include "toolbox/types.h"

// The preferences record, kept as it is stored: the file holds the memory image of the record
// of the original program, so brush_cursor is big-endian and the other multi-byte fields are
// least significant byte first.
constexpr int32_t preferences_size = 428;
enum preferences_offset : int32_t {
  pref_version = 0,
  pref_flags = 1,
  pref_brush_cursor = 2,       // u16, big-endian
  pref_paper_library = 4,      // 64 bytes, zero-terminated
  pref_memory_flags = 68,      // u16, little-endian
  pref_scratch_volume = 132,   // 32 bytes, length-prefixed
  pref_brush_library = 164,
  pref_spare_library = 228,
  pref_portfolio_library = 292,
  pref_colour_set = 356,
  pref_edge_margin = 420,      // 16.16, little-endian
  pref_default_units = 424,    // i16, little-endian
  pref_last_setting = 426,     // i16, little-endian
};
constexpr int32_t preferences_name_size = 64;
constexpr uint8_t preferences_version = 4;
// Flag bit 2: the stored record is not to be used.
constexpr uint8_t preferences_reset_flag = 0x04;
// memory_flags bit 5: the porting option 0x1000; start-up sets it before the record is read.
constexpr uint16_t memory_flag_porting_option = 0x20;

extern uint8_t preferences[preferences_size];

uint16_t pref_u16_le(int32_t offset);
void set_pref_u16_le(int32_t offset, uint16_t value);
uint32_t pref_u32_le(int32_t offset);
void set_pref_u32_le(int32_t offset, uint32_t value);
// A library or colour-set name of the record as a length-prefixed string.
void pref_name(int32_t offset, Str255 name);

// Reads "PTRP" 2 of the preferences file, or takes an older "PTRP" 1 over as id 2, or makes a
// record with defaults (names from string list 3 of the program's resources) and writes it.
void load_preferences(short preferences_file, short app_resource_file);

// The shape defaults: 56 bytes, every field big-endian.
constexpr int32_t shape_defaults_size = 56;
extern uint8_t shape_defaults[shape_defaults_size];
// Reads "SHPF" 1 of exactly 56 bytes, else makes the default record and writes it; true when a
// stored record was read.
bool load_shape_preferences(short preferences_file);
void save_shape_preferences(short preferences_file);

// Replaces the settings resource type/id of the file by a copy of the bytes (empty name),
// writes it and the file. The current resource file is the same afterwards. False when the copy
// could not be made or written.
bool replace_settings_resource(short file, ResType type, short id, const void* bytes, Size size);
