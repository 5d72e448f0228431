// Where a model point finds its texel: the projections of a texture slot, and the pass that
// stores the projected texel coordinates of every visible view pixel.
#pragma once

#include "scene3d/scene_record.h"

// Texel coordinates (u along a row, v down the rows) of a world point for the slot's
// projection; false, with nothing written, for mesh (u,v) slots, which the rasteriser fills.
bool project_uv(const texture_slot& slot, const vec3& point, float& u, float& v);

// The texel coordinates (16.16) of the slot's projection at the surface point a view pixel
// shows; false, with nothing written, for mesh (u,v) slots.
bool project_view_pixel_uv(const scene_record& scene, int32_t row, int32_t column, const view_pixel_record& pixel,
                           const texture_slot& slot, int32_t uv[2]);

// For the current scene: the uv pair of each projected channel of every visible pixel.
void fill_projected_uvs();
