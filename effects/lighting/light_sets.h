// Lighting sets: the lights, ambient light and exposure kept under a name as a 'LITE' resource
// in the lighting library, with a 'LITP' picture of the same name showing the set on a sample
// picture. Only sets with a picture are listed. At start-up the preferences file is the
// library; this code never closes it.
#pragma once

#include <cstdint>
#include <vector>

#include "shell/library_files.h"
#include "toolbox/types.h"

constexpr OSType light_set_type = 0x4C495445;          // 'LITE'
constexpr OSType light_set_picture_type = 0x4C495450;  // 'LITP'
constexpr OSType lighting_library_type = 0x514A4C5A;   // 'QJLZ'
constexpr OSType settings_file_type = 0x514A5354;      // 'QJST'
constexpr OSType lighting_library_creator = 0x514A564F;  // 'QJVO'

constexpr int32_t light_set_header_size = 60, light_entry_size = 80;
constexpr int16_t longest_set_name = 31;

struct lighting_library_state : library_file {
  Str255 current_set{};    // the set shown and loaded, at most 31 characters
  int16_t selected_set = 0;  // its place in the list
};
extern lighting_library_state lighting_library;

// The file becomes the lighting library (open_library_file); message 312 when it cannot be opened.
bool open_lighting_library(ConstStr255Param name, short volume);

// The set's block from the lights (in ring order), the ambient light and the exposure; none
// when memory is short. Its words are in the machine's order, as a loaded resource's are.
Handle encode_light_set();
// The lights, ambient light and exposure from a set's block: the lights are made in the
// file's order, so the ring holds them reversed. No more entries are read than the block
// holds, and every value is held to its slider's range.
void decode_light_set(Handle set);

// The names of the library's listed sets ('LITP' resources) in ascending id order.
std::vector<std::vector<unsigned char>> light_set_names();
// The set of the current set name replaces the lights; false when the library has none.
bool load_light_set();

// The question before an existing set of that name is replaced: true replaces it.
using light_set_replace_question = bool (*)(ConstStr255Param name);
// Caution alert 89 with the name in ^0; its first answer replaces.
bool ask_replace_light_set(ConstStr255Param name);
// Stores the current lights as the library's set of that name; false when declined, when
// memory is short or when the library cannot take it.
bool save_light_set(ConstStr255Param name, light_set_replace_question replace = ask_replace_light_set);
// The set's picture: picture 128 lit by the current lights; message 11 when memory is short.
void make_light_set_picture(ConstStr255Param name);
// Writes the library's map and flushes the program's volume.
void update_lighting_library();
