// Placing a document's view in its window: the scroll space's extent and margins, the view's
// rectangle in that space around image_center, the view matrices after a change of window size,
// zoom or rotation, and scrolling the view by window pixels.
#pragma once

#include <cstdint>

#include "imagestore/image/image_record.h"
#include "toolbox/types.h"
#include "toolbox/windows.h"

// The view matrices from view_rotation and the zoom, the scroll extent, the view in scroll space
// (kept within it, image_center moved to match) and the visible image rectangle; with
// invalidate the window's port is redrawn at the next update. The window becomes the port.
void update_view_transform(image_record* image, bool invalidate);
inline void refresh_view_transform(image_record* image) { update_view_transform(image, true); }

// The margins (four fifths of the view each way), the scroll space's height and width and its
// scale, the largest extent over 32767 plus one.
void compute_scroll_extent(image_record* image);
// The image's window area within view_rect.
void compute_visible_image_rect(image_record* image);

// Moves the view by (dh, dv) window pixels, kept within the scroll space; the part still shown
// is scrolled on the screen and the uncovered part invalidated.
void scroll_view_by(WindowPtr window, image_record* image, int32_t dh, int32_t dv);
