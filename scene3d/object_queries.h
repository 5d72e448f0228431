// Questions about one object of the current scene: its box in world coordinates (kept in the
// object record until a new scene is built or a model is read) and its number of triangles.
#pragma once

#include <cstdint>

// The box (min x, y, z, max x, y, z) of the object's triangle corners, from the object's cache
// or from a walk of the triangles that fills the cache. False, with box and cache untouched,
// when the object has no triangles or is no object of the current scene.
bool object_bounds(int16_t object, float box[6]);
int32_t object_triangle_count(int16_t object);
