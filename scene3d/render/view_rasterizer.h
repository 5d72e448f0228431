// The triangle rasteriser that fills the current scene's view pixels: depth, object, normal
// and, for mesh (u,v) textures, the texel of each UV set.
//
// View space as handed over: x is the column (pixel centres at whole numbers), y grows upward
// (buffer row r lies at y = scan_top - r), z is project_point's depth, which grows toward the
// viewer. The buffer keeps depth = -z, the distance along view_dir, so that smaller is nearer
// and the empty depth (1e35) lies behind everything.
//
// A pixel centre (x, y) is covered when L <= x < R on its row and bottom y < y <= top y; on
// equal depth the triangle drawn first keeps the pixel; degenerate triangles draw nothing.
#pragma once

#include "scene3d/scene_record.h"

// One view-space triangle (face normal turned toward the viewer) into the current scene's
// buffer, within scan_top, scan_bottom and scan_width.
void rasterize_triangle(const triangle_record& triangle);
// The same, also writing the texel coordinates of the object's mesh (u,v) channels.
void rasterize_triangle_uv(const triangle_record& triangle);

// A whole view's triangles: after begin_triangle_batch, rasterize_triangle only gathers them (when
// the view is drawn on several threads), and draw_triangle_batch draws them all in bands of
// rows, one thread a band, every pixel as if they had been drawn one by one in that order.
// clear_in_triangle_batch: the open batch also clears every row of the buffer, each band just
// before drawing into it (while it is in the cache); false when no batch is open.
void begin_triangle_batch();
bool clear_in_triangle_batch();
void draw_triangle_batch();
