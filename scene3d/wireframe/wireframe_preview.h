// The wireframe drawn in a model window while the camera is dragged: the current scene's edges,
// white or grey by depth, one pixel wide or anti-aliased, on black in a buffer of the view's
// size, copied to the window at every step. The full render follows when the drag ends.
//
// Order: preview_depth_range (for a depth cue), begin_wireframe_preview, any number of
// draw_wireframe_preview, end_wireframe_preview.
#pragma once

#include <cstdint>

#include "scene3d/scene_record.h"

enum wireframe_style : uint8_t {
  wireframe_thin = 0,         // one pixel wide: white, or grey by depth with a depth range
  wireframe_thick = 1,        // anti-aliased at full brightness
  wireframe_thin_depth = 2,   // one pixel wide, grey by depth
  wireframe_thick_depth = 3,  // anti-aliased, grey by depth
};

// The half-width of the anti-aliased lines.
constexpr float wireframe_half_width = 0.65f;

// The smallest and largest depth (distance along the view direction) of the current scene's
// positions; (0, 0) when it has none.
void preview_depth_range(float* lowest, float* highest);

// Takes a buffer of the current scene's view size (and, with an edge list, a table for its
// projected positions) and aims the line drawer at it over the depth range (equal ends: no depth
// cue). False, with no buffer, when memory cannot be had: the drawing then draws nothing.
bool begin_wireframe_preview(float lowest, float highest);
// Draws the current scene's wireframe in the style and copies it to the model window.
void draw_wireframe_preview(uint8_t style);
// The same from the scene's edge list: each drawn edge that is not a seam, once.
void draw_wireframe_edges(uint8_t style);
// Frees the buffer and the table.
void end_wireframe_preview();

// The edges of a geometry block's face that its wireframe draws (bit 0: corner 0 to 1, bit 1: 1
// to 2, bit 2: 2 to 0): those its edge bits flag, each only from the lower position index to the
// higher, so that an edge two consistently wound faces share is drawn once.
uint32_t wireframe_face_edges(Handle block, uint32_t face);

// The preview buffer (view height x width packed pixels, row 0 at the top), none outside a preview.
const uint32_t* wireframe_preview_pixels();
