// A model's triangles drawn in texture space over the window of its texture document, so that
// the user sees where the model's faces lie on the image.
#pragma once

#include "scene3d/scene_record.h"

struct image_record;

// The lines between 16.16 texel points, drawn in the image's document window (the current
// port); the triangle closes back to its first point.
void draw_uv_line(image_record* image, const Fixed a[2], const Fixed b[2]);
void draw_uv_triangle(image_record* image, const Fixed a[2], const Fixed b[2], const Fixed c[2]);
// The wireframe of the first object that uses the image's slot, when the slot shows its
// wireframe, in the preferences' wireframe colour. On a cylindrical or spherical slot a figure
// that crosses the seam is drawn at both sides of the texture.
void draw_texture_wireframe(scene_record* scene, image_record* image);
// After painting on the image: when an open scene shows its wireframe over the image, the
// image's window is invalidated over the rectangle (image coordinates), so that the update draws
// the wireframe again over the paint.
void invalidate_texture_document(image_record* image, const Rect& rect);
