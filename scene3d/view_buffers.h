// A scene's view-pixel buffer and its companions (one row of shaded pixels with its pixel map,
// the row and column band tables).
#pragma once

#include "scene3d/scene_record.h"

// Makes them for the current scene at width x height; the buffer is not cleared. False, with
// nothing left allocated, when memory is short.
bool alloc_view_buffers(int16_t width, int16_t height);
void free_view_buffers(scene_record* scene);
// Every view pixel empty: zero bytes, depth empty_depth; in bands on the renderer's threads.
void clear_view_pixels(scene_record* scene);
// View pixels [first, end) of the buffer empty, on this thread.
void clear_view_pixel_range(scene_record* scene, Size first, Size end);
