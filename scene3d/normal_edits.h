// Edits of a model's normals: one smooth normal per position over the whole model, and the
// normals of one object turned around. Both redraw the view and mark the scene modified.
#pragma once

#include <cstdint>

#include "scene3d/scene_record.h"

// Packs the model into a geometry block when it has none, then gives every position the mean
// of its faces' normals (each face's normal taken on the side of its stored normal). Nothing
// changes but the packing when memory runs short.
void smooth_model_normals(scene_record* scene);
// Negates the vertex normals of the object's triangles, each shared normal once.
void flip_object_normals(scene_record* scene, int16_t object);
