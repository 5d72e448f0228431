// The header of a model file, in its three forms, and the conversion of the geometry block that
// follows it.
//
// Every number in a model file is big-endian. The forms share one field order and differ in the
// version word (absent from the oldest form), the size of the material, texture and object
// tables and the background fields (absent from the oldest form), so one reader walks all three
// with a table of the forms.
#pragma once

#include <cstdint>

#include "scene3d/scene_record.h"
#include "toolbox/types.h"

enum : int16_t { model_version_current = -3, model_version_older = -2, model_version_oldest = 0 };

struct model_header_form {
  int16_t version;          // -3, -2, or 0 for every non-negative version word (the oldest form)
  Size header_bytes;        // 165,176, 14,712 or 13,220
  int16_t table_entries;    // texture slots, names and objects: 240 or 32
  int16_t material_entries; // 240, 32 or 3
  Size material_bytes;      // 32, or 20 in the oldest form
  Size object_bytes;        // 312 or 56
  bool has_version;         // the version word and the spare word after the material count
  bool has_background;      // colour, shown flag, three values and the two image names
};

// The form that the 16-bit word at offset 8 chooses, or none for a negative word other than -2
// and -3.
const model_header_form* model_header_form_of(int16_t version_word);

constexpr Size model_header_largest = 165176;
constexpr Size model_version_offset = 8;

// Everything a header holds, in the program's own records; tables beyond the form's entries stay
// zero. Large: allocate it.
struct model_header {
  const model_header_form* form;
  float world_width, world_height;
  int16_t view_width, view_height;
  int16_t object_count, material_count;
  material_record materials[scene_material_capacity];
  float ambient[3];
  int16_t light_count, light_limit;
  light_record lights[scene_light_capacity];
  float lighting_scale;
  texture_slot texture_slots[scene_texture_slots];  // image fields none
  Str255 texture_names[scene_texture_slots];
  camera_record camera;
  object_record objects[scene_object_capacity];     // object names empty
  int16_t lighting_option;
  uint32_t geometry_bytes;
  int16_t window_top, window_left;
  uint32_t triangle_count;
  uint32_t background_color;
  int16_t background_shown;
  int16_t background_values[3];
  Str255 background_name, reflection_name;
  bool numbers_finite;  // every number read was finite
};

// Reads a header of the given form from its bytes (form->header_bytes of them).
void read_model_header(const uint8_t* bytes, const model_header_form* form, model_header& header);

// True when the header's counts and indexes fit its tables and the file holds the geometry block
// it announces; what a file must pass before anything of it is used.
bool model_header_is_sound(const model_header& header, Size file_length);

// Converts a geometry block read from a file to the machine's byte order, in place: every field
// of a block is a big-endian 32-bit word.
void swap_geometry_block(Handle block);

// True when a converted block agrees with the header: its face count is the header's triangle
// count and every face names an object of the model.
bool geometry_fits_header(Handle block, const model_header& header);
