// Adjusting a texture's projection on the model by hand: moving the texture under the pointer,
// making it larger or smaller about a point, and turning a planar projection to face the surface.
// Each step writes the current scene's texture slot at once (and, with linked placements, the
// other textured channels of the same object); the callers redraw the view.
#pragma once

#include <cstdint>

enum : int16_t { move_texture_tool = 0, enlarge_texture_tool = 1, reduce_texture_tool = 2, face_on_tool = 3 };
constexpr int16_t projection_tool_count = 4;

// The tools that apply to a projection, one bit (1 << tool) each: cylindrical and spherical move,
// enlarge and reduce; planar all four; box only move; the mesh's own (u,v) none.
uint8_t projection_tools_for(uint16_t projection);

// What a tool holds from the click on: the clicked object, its slot on the channel and the
// texel that was under the pointer (16.16).
struct projection_grip {
  int16_t channel;
  int16_t object;
  int16_t slot;
  int32_t ua, va;
};

// The grip at view pixel (row, column) of the current scene; false on the background, on an
// object without a UV set or a projected texture on the channel.
bool grip_view_pixel(int16_t channel, int16_t row, int16_t column, projection_grip* grip);

// Move: shifts the slot so that the gripped texel lies under view pixel (row, column), and the
// texel points of the view pixels along with it; false, with nothing changed, when that pixel
// does not show the grip's slot.
bool move_texture_to(const projection_grip& grip, int16_t row, int16_t column);

// Enlarge (factor 0.5) or reduce (2.0) the texture about the gripped point, which keeps its
// texel; a box projection does not change. False when nothing changed.
bool scale_texture(const projection_grip& grip, float factor, int16_t row, int16_t column);

// Face-on: a planar slot's plane turns upright to face the surface at view pixel (row, column),
// with the gripped texel under it. False, with nothing changed, when the slot is not planar or
// has no image, the pixel shows another slot, or its surface faces straight up or down (no
// upright plane faces it).
bool face_texture_to(const projection_grip& grip, int16_t row, int16_t column);
