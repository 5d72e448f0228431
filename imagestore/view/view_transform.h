// The view transform: a document's zoom, rotation and scroll position, and every conversion
// between image coordinates, window coordinates and the scroll space.
//
// Image coordinates: the image's pixels, (0, 0) at its top left. Window coordinates: the pixels
// of the document window's port, the view in view_rect. The scroll space: one unit a window
// pixel, over the zoomed and turned image with margins, the image's centre in its middle; some
// operations use it in 24.8 fixed point. A Point is (v, h); a Fixed pair is (x, y), 16.16.
#pragma once

#include <cstdint>

#include "imagestore/image/image_record.h"
#include "shell/rects.h"
#include "toolbox/types.h"

constexpr int16_t zoom_index_min = -8;
constexpr int16_t zoom_index_max = 8;
constexpr Fixed full_turn = 411776;  // 2 pi in 16.16

// The zoom table by the magnitude of the zoom index: the step, and the offset added to the
// magnitude of a dividend so that a division by the step rounds to nearest.
int16_t zoom_step(int16_t zoom_index);
int16_t zoom_rounding_offset(int16_t zoom_index);

// --- Lengths and factors.

// One window pixel in image pixels.
Fixed zoom_factor(const image_record* image);
// step when reduced, else 1.0.
Fixed reduction_factor(const image_record* image);
// Magnified: times step; reduced: divided by step rounding away from zero.
void image_size_to_window(const image_record* image, int16_t* height, int16_t* width);
// The opposite: magnified, divided by step rounding away from zero; reduced, times step.
void window_size_to_image(const image_record* image, int16_t* height, int16_t* width);
// Magnified: rounded to nearest; reduced: times step.
void window_size_to_image_long(const image_record* image, int32_t* height, int32_t* width);
int32_t image_length_to_window(const image_record* image, int32_t length);
int32_t window_length_to_image(const image_record* image, int32_t length);

// --- Points. An integer result is the 16.16 result shifted right by 16 (towards minus
// infinity); values beyond a Point's range are cut to 16 bits.

void image_to_window_fixed(const image_record* image, const Fixed* from, Fixed* to);
void image_point_to_window_fixed(const image_record* image, const Point* from, Fixed* to);
void image_to_window_point(const image_record* image, const Fixed* from, Point* to);
void image_point_to_window_point(const image_record* image, const Point* from, Point* to);
void window_to_image_fixed(const image_record* image, const Fixed* from, Fixed* to);
void window_fixed_to_image_point(const image_record* image, const Fixed* from, Point* to);
void window_to_image_point(const image_record* image, const Point* from, Fixed* to);
void window_point_to_image_point(const image_record* image, const Point* from, Point* to);

// --- Rectangles.

// The window rectangle of an image rectangle (none: the whole image), clipped to view_rect;
// true when not empty. Turned views give the bounding box of the four corners.
bool image_rect_to_window(const image_record* image, const Rect* rect, Rect* result);
// Top-left, top-right, bottom-left, bottom-right, each as a window Fixed pair.
void image_rect_corners_to_window(const image_record* image, const Rect& rect, Fixed corners[4][2]);
// The bounding box of four Fixed pairs, widened to whole pixels.
void fixed_corners_bounds(const Fixed corners[4][2], Rect* result);
// The four corners of a window rectangle as image Fixed pairs, in the order above.
void window_rect_corners_to_image(const image_record* image, const Rect& rect, Fixed corners[4][2]);

// --- The scroll space. long_rect values are (top, left) and (bottom, right).

void image_to_scroll_point(const image_record* image, const Fixed* from, int32_t* vertical, int32_t* horizontal);
// 24.8, x first.
void image_to_scroll_subpixel(const image_record* image, const Fixed* from, int32_t to[2]);
void scroll_point_to_image(const image_record* image, int32_t vertical, int32_t horizontal, Fixed* to);
void scroll_subpixel_to_image(const image_record* image, const int32_t from[2], Fixed* to);
void image_rect_to_scroll(const image_record* image, const Rect* rect, long_rect* result);
// The corners in the order above, each (x, y).
void image_rect_corners_to_scroll(const image_record* image, const Rect& rect, int32_t corners[4][2]);
void long_corners_bounds(const int32_t corners[4][2], long_rect* result);
// The pairs sorted by y, then x, ascending.
void sort_corners_by_row(const int32_t source[4][2], int32_t sorted[4][2]);
