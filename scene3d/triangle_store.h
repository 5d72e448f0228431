// The current scene's triangles: the growable store of triangle_records that generators and
// importers fill, the walk that reads them (from the geometry block once the scene has one),
// and their projection into the view pixels.
#pragma once

#include "scene3d/scene_record.h"

// A new empty store of 1000 records for the current scene; a beep and no store when memory fails.
void begin_triangle_store();
// Appends a copy, growing the store by 1000 records when full: 0, or memFullErr (-108) with the
// store unchanged when it could not grow (or the scene has no store).
int16_t add_triangle(const triangle_record& triangle);
// Shrinks the store to exactly its count.
void trim_triangle_store();
// Frees the store of a scene whose triangles now live in its geometry block.
void release_triangle_store(scene_record* scene);

// A walk is rewind_triangles and then exactly count calls of next_triangle; it delivers world
// coordinates with a zero face normal. From a geometry block, edge bits 0 read as 7.
void rewind_triangles();
void next_triangle(triangle_record& triangle);

// Projects and hands every triangle to the rasteriser; the caller has cleared the view pixels.
scene_record* rasterize_scene();
// The view pixels cleared and rasterize_scene, the clearing done band by band with the drawing
// when the renderer draws the view on several threads.
scene_record* clear_and_rasterize_scene();
// Moves one triangle to view space (positions, vertex normals and a face normal turned toward
// the viewer) and rasterises it, unless it lies wholly outside the view or is seen edge-on.
void project_and_rasterize_triangle(triangle_record& triangle);
