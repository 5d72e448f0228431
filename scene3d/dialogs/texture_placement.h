// How a texture is laid onto an object: the scales the placement dialog offers for a projection
// kind and a reference frame, and the slot fields that its answers make. The image covers the
// object once by default.
#pragma once

#include <cstdint>

#include "scene3d/scene_record.h"

// What the projection is aligned with: the object's own axes, the current view, or the
// placement of another channel of the same object.
enum : int16_t { placement_object = 0, placement_view = 1, placement_other_channel = 2 };

// What the placement is measured against, taken once when the dialog opens.
struct placement_frame {
  int16_t channel;
  int16_t object;
  int16_t slot;
  float world_box[6];  // min x, y, z, max x, y, z in world coordinates
  vec3 world_centre;
  float view_box[6];   // the same along the camera's right, true up and view direction
  vec3 view_centre;    // the view box's centre in world coordinates
  int16_t image_width;
  int16_t image_height;
};

// The dialog's working values: scales and offsets in texels.
struct placement_values {
  float su, sv;
  float ou, ov;
};

// Measures the object of the channel's slot in the current scene; false when the object has no
// slot on the channel or the slot holds no image.
bool measure_placement(int16_t channel, int16_t object, placement_frame* frame);

// The scales offered for the kind and reference (planar first gives the slot its frame and
// measures the texels it shows). With the reference of another channel, a scale that has no
// formula there keeps its value.
void placement_defaults(const placement_frame& frame, int16_t kind, int16_t reference, placement_values* values);

// Writes the answers into the frame's slot (from source with the other-channel reference), then,
// with linked placements, into every other textured channel of the object.
void apply_placement(const placement_frame& frame, int16_t kind, int16_t reference, const texture_slot* source,
                     const placement_values& values);

// The channel's texture laid over the object once, measured against the object's own axes,
// with the slot's projection; false when the object has no image on the channel.
bool place_texture_by_default(int16_t channel, int16_t object);

// The projection, the sixteen floats from origin to v_shift and the box face sizes.
void copy_placement(texture_slot& to, const texture_slot& from);
// Copies the slot's placement to every other channel of the object whose slot holds an image.
void link_placement(int16_t object, int16_t channel);
