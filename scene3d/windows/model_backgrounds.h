// The images a model shows behind itself and reflects: the commands that load them, the
// view-sized background buffer they are tiled into, and the switch between the background image
// and the background colour.
#pragma once

#include <cstdint>

struct image_record;
struct scene_record;

enum : int16_t { background_no_memory_message = 11 };

// Menu commands on the current scene: the user picks an image file, which becomes the
// background (tiled over the view from its top-left corner) or the reflection image. The old
// image is let go only once the new one is in place; with no memory for the background buffer
// the scene keeps what it had.
void load_background_image();
void load_reflection_image();
// Shows the background image (true) or the background colour; nothing without a background
// buffer or when it is shown already.
void show_model_background(bool shown);

// The scene's background buffer made again at the view's size and filled from its background
// image; the image is dropped when no buffer can be had. The scene code calls it after a resize
// and when a model file brought a background image.
void rebuild_background_buffer(scene_record* scene);
// An image the scene held (background or reflection) taken off the document ring and disposed
// of; image becomes none.
void dispose_scene_image(image_record*& image);
