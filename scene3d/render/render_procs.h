// The render procedures: the colour of one view pixel from its view-pixel record, its
// neighbours, the object's material and map channels, the shading table and the background.
// Colours are worked in the 12-bit scale (4096 = full); the result is a packed pixel, mask byte
// 0 for the model and 0xFF for the background.
#pragma once

#include "scene3d/scene_record.h"

enum : int16_t { render_outlined = 0, render_full = 1, render_quick = 2 };
enum : int16_t { channel_colour = 0, channel_bump = 1, channel_highlight = 2, channel_reflection = 3, channel_glow = 4 };

// above and below are the records of the rows around pixel (none on the first and last row);
// the left and right neighbours are the records beside pixel.
using view_render_proc = uint32_t (*)(scene_record* scene, int32_t row, int32_t column, view_pixel_record* above,
                                      view_pixel_record* pixel, view_pixel_record* below);

// Modes render_outlined, render_full and render_quick; any other leaves the mode as it was.
void set_view_render_proc(scene_record* scene, int16_t mode);
view_render_proc scene_render_proc(const scene_record* scene);

uint32_t shade_view_pixel(scene_record* scene, int32_t row, int32_t column, view_pixel_record* above,
                          view_pixel_record* pixel, view_pixel_record* below);
// Pure red on the ring just outside the selected objects (marking the pixel), else the full shading.
uint32_t shade_view_pixel_outlined(scene_record* scene, int32_t row, int32_t column, view_pixel_record* above,
                                   view_pixel_record* pixel, view_pixel_record* below);
// Lighting and material factors only: no textures, material colour, reflection or bump.
uint32_t shade_view_pixel_quick(scene_record* scene, int32_t row, int32_t column, view_pixel_record* above,
                                view_pixel_record* pixel, view_pixel_record* below);

// The pixel's normal (x, y x 4096) tilted by the bump channel's height differences with its
// neighbours of the same object.
void bump_normal(const scene_record* scene, int32_t row, int32_t column, const view_pixel_record* above,
                 const view_pixel_record* pixel, const view_pixel_record* below, int16_t slot, int16_t uv_set,
                 int32_t& nx, int32_t& ny);
// The pixel shows no selected object and a neighbour above, below, left or right does.
bool is_selection_outline_pixel(const scene_record* scene, int32_t row, int32_t column,
                                const view_pixel_record* above, const view_pixel_record* pixel,
                                const view_pixel_record* below);

// Each 12-bit component to a byte, clamped, packed red, green, blue with mask byte 0.
uint32_t pack_rgb12(const int32_t rgb[3]);
