// Named lighting sets: the lights, ambient, scale and shading table of a scene kept as an 'EMAP'
// resource of the preferences file (the program's lighting library), and the lit sphere that
// previews a set.
//
// 'EMAP' data, little-endian: u16 shading size N, u16 light count n, three u16 ambient (x 4096),
// u16 lighting scale (x 4096), 8 zero bytes; n lights of 32 bytes (u16 0, u16 exponent steps,
// f32 intensity, f32 direction x, y, z, f32 colour red, green, blue); N x N table entries of
// four i16 (specular, red, green, blue).
#pragma once

#include "scene3d/render/shading_tables.h"
#include "toolbox/quickdraw.h"

constexpr OSType lighting_set_type = four_cc("EMAP");
constexpr int lighting_set_name_limit = 32;

// The current scene's lighting as 'EMAP' data, or none when memory is short.
Handle encode_lighting_set(const scene_record* scene);
// A set read back into the current scene: false, with the scene unchanged, when the data is
// damaged or the table cannot be had.
bool apply_lighting_set(Handle set);

// Stores the current scene's lighting under name (cut to 32 characters) in the preferences
// file, replacing a set of that name; false when nothing was saved.
bool store_lighting_set(ConstStr255Param name);
// Asks for a name (dialog 59) and stores the set under it.
void save_lighting_set();
// The named set of the preferences file into the current scene; a missing one changes nothing.
bool load_lighting_set(ConstStr255Param name);
// Removes the named set from the preferences file and writes the file at once, as saving does.
void remove_lighting_set(ConstStr255Param name);
// Runs body(file) with the preferences file as the current resource file, then restores the
// previous one; false when the preferences file is not open.
bool with_preferences_file(bool (*body)(int16_t file, void* context), void* context);

// w x h packed pixels (row_pixels apart) of a sphere lit by table (of N entries a side), at the
// scene's preview brightness; outside (0 unless given) beyond the disc.
void render_lit_sphere(scene_record* scene, const shading_entry* table, int16_t n, int16_t w, int16_t h,
                       uint32_t* pixels, int32_t row_pixels, uint32_t outside = 0);
// The lit sphere of a stored set drawn into rect of port (for the lighting-set dialog).
void draw_lighting_set_preview(GrafPtr port, Handle set, const Rect& rect);
