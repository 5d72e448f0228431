// The image store's part of start-up: the display tile buffers, the undo store, and the image
// store's procedures in its own tables (the progress of long operations, redrawing, the units
// and memory settings of the preferences, the pixels and rectangles of the layer tree).
#pragma once

void install_image_store();
