// Making, rebuilding and filling the current scene: new scenes, a new view size, lights,
// materials, the tessellation settings and the selected object.
#pragma once

#include "scene3d/scene_record.h"

enum : int16_t { scene_made = 0, scene_no_memory = 1, scene_bad_view_size = 2, scene_no_window = 10 };

// Makes a scene of view_width x view_height world units seen through pixel_width x
// pixel_height view pixels, appends it to scene_list and makes it current. keep = 1: the caller
// fills it from an older scene (the model window is placed at (window_v, window_h) of the frame's
// client area, and no default material or triangle store is made). On failure no scene is current.
int16_t new_scene(float view_width, float view_height, int16_t pixel_width, int16_t pixel_height, uint8_t keep,
                  int16_t window_v, int16_t window_h, ConstStr255Param name);

// Frees a scene record and what it owns (view buffers, shading tables, background buffer,
// triangles, packed model, edges) and takes it off scene_list; it is no longer current. Its window
// and its background and reflection documents are the caller's to close first.
void dispose_scene_record(scene_record* scene);

// Rebuilds the current scene with new view buffers of width x height pixels; the world width
// stays and the world height follows the aspect. The record is replaced (a new address); the view
// holds the triangles again but is not shaded. False when it failed: the scene is then unchanged.
bool resize_scene_view(int16_t width, int16_t height);

// Append a light (direction made unit) or a material to the current scene. Beyond the 10
// lights or 240 materials nothing changes but a beep; add_scene_material then answers -1.
void add_scene_light(float intensity, const vec3& direction, const float color[3]);
int16_t add_scene_material(int16_t* index, float highlight, float diffuse, const float color[3]);

// Every texture slot's defaults: no image, cylindrical projection, amount 0.5.
void reset_texture_slots(scene_record* scene);

// Settings of the primitive builders.
struct tessellation_settings {
  float chord_tolerance;
  int16_t minimum_segments;
  int16_t maximum_segments;
};
extern tessellation_settings tessellation;
int16_t set_tessellation(float chord_tolerance, int16_t minimum_segments, int16_t maximum_segments);

// The one selected object of the current scene; the only object of a one-object scene counts as
// selected. False when none or several are selected.
bool selected_object(int16_t* object);
// The same without the one-object rule.
bool strictly_selected_object(int16_t* object);
