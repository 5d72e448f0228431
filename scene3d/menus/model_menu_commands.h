// The menu commands on the current model that the menus carry out themselves: the current map
// channel, a channel's UV set, material colours, a channel's texture placement, the model view's
// size, the model background, and the texture-slot flag of the Canvas menu. Each does nothing
// without a current scene (and, where it works on one object, a single selected object); the
// menus are adjusted by the caller.
#pragma once

#include <cstdint>

#include "scene3d/scene_record.h"

// The channel (0-4) becomes the current map channel and its texture document comes forward
// behind the model window; nothing when the channel has no texture image or no UV set, or is
// current already.
void choose_map_channel(int16_t channel);

// Gives the channel the lowest free UV set (a beep when all five are used), or takes its UV set
// away (the current map channel then moves to the first channel that still has one). The
// channel must hold a texture image.
void toggle_channel_uv_set(int16_t channel);

// The material's packed colour and its three 12-bit colour fields.
void set_material_colour(material_record& material, uint32_t packed);
// The map channel dialog on the channel, with the program's document windows; the model counts
// as changed even when it was cancelled. True when the channel's texture changed.
bool edit_channel_texture(int16_t channel);

// The colour picker on the selected object's material, or with all_objects on every object's
// material (starting from object 1's).
void material_colour_command(bool all_objects);

// The texture placement dialog on the channel; when confirmed the view is rebuilt with the new
// texel coordinates and re-rendered.
void texture_placement_command(int16_t channel);

// The view size dialog, then the view rebuilt at the new size and re-rendered.
void model_view_size_command();

// Flips the wireframe flag of the texture slot whose image is the current document, when an
// object uses that slot; the document's window is redrawn.
void toggle_texture_slot_flag();
