/*
 * Draws the current scene as a wireframe into an offscreen 32-bit buffer and copies it into the
 * scene's model window. The usual order is: preview_depth_range measures the depth range,
 * begin_wireframe_preview makes the buffer (and, with an edge list, a table of projected
 * positions) and hands it to the line drawer, draw_wireframe_preview draws each frame, and
 * end_wireframe_preview frees everything. Without an edge list, each triangle's chosen edges are
 * drawn as one joined path. With an edge list, every position is projected once and each drawn,
 * non-seam edge becomes its own path. Thick styles go to the anti-aliased chain drawer; the other
 * styles use one-pixel lines.
 */
#include "scene3d/wireframe/wireframe_preview.h"

#include <algorithm>

#include "scene3d/camera.h"
#include "scene3d/geometry_block.h"
#include "scene3d/render/render_hooks.h"
#include "scene3d/scene_hooks.h"
#include "scene3d/triangle_store.h"
#include "scene3d/wireframe/depth_lines.h"
#include "shell/pixel_maps.h"
#include "toolbox/memory.h"

namespace {

constexpr int16_t dithered_copy = 64;

// pixels is owned through NewPtr and the pixmap header points at it. projected exists only with an
// edge list, and position_count is its capacity.
struct preview_buffer {
  uint32_t* pixels = nullptr;
  PixMapHandle pixmap = nullptr;
  int16_t height = 0, width = 0;
  vec3* projected = nullptr;  // the geometry block's positions in buffer coordinates, for the edge list
  uint32_t position_count = 0;
};
preview_buffer preview;

bool thick_style(uint8_t style) { return style == wireframe_thick || style == wireframe_thick_depth; }

// The depth the lines fade by: the distance along the view direction, larger farther (the
// projection's z grows toward the viewer).
float view_depth(const vec3& projected) { return -projected.z; }

// A world point in buffer coordinates: view column, row from the top, depth.
vec3 buffer_point(vec3 point) {
  project_point(point);
  // The projection's y grows upward and the rows grow downward. With a height of 200, a projected
  // y of 0 lands on row 199.
  return {point.x, float(preview.height - 1) - point.y, view_depth(point)};
}

// True when every point lies on the same outer side of the view (on its edge counts as outside).
bool all_outside(const vec3* points, int count) {
  // A path is rejected only when every point lies beyond the same edge. Points spread over two
  // sides are still drawn and left to the line drawer's clipping.
  const auto all = [&](auto test) { return std::all_of(points, points + count, test); };
  return all([](const vec3& p) { return p.x <= 0; }) || all([](const vec3& p) { return p.x >= preview.width; }) ||
         all([](const vec3& p) { return p.y <= 0; }) || all([](const vec3& p) { return p.y >= preview.height; });
}

// A connected path of lines in the style's kind, ended so that the next path starts afresh.
void draw_path(const vec3* points, int count, uint8_t style) {
  if (thick_style(style)) {
    // Ending after each path makes the next path start with a fresh cap instead of joining this
    // one.
    for (int i = 0; i + 1 < count; ++i) aa_line_segment(points[i], points[i + 1], wireframe_half_width);
    end_thick_lines();
  } else {
    for (int i = 0; i + 1 < count; ++i) thin_depth_line(points[i], points[i + 1]);
    end_thin_lines();
  }
}

void clear_preview() {
  std::fill(preview.pixels, preview.pixels + size_t(preview.height) * size_t(preview.width), 0u);
}

void copy_preview_to_window(scene_record* scene) {
  GrafPtr port = render_hooks.model_window_port(scene);
  if (!port) return;
  GrafPtr saved;
  GetPort(&saved);
  SetPort(port);
  const Rect source{0, 0, preview.height, preview.width};
  // The whole buffer is copied onto the port's rectangle. When the window still has the scene's
  // pixel size, no scaling takes place.
  CopyBits(reinterpret_cast<const BitMap*>(*preview.pixmap), &port->portBits, &source, &port->portRect,
           dithered_copy, nullptr);
  SetPort(saved);
}

// The corners of a triangle's path through its drawn edges (bit 0: corner 0 to 1, bit 1: 1 to 2,
// bit 2: 2 to 0), so that joined edges share their corners; -1 ends a shorter path.
constexpr int8_t triangle_paths[8][4] = {
    {-1, -1, -1, -1}, {0, 1, -1, -1}, {1, 2, -1, -1}, {0, 1, 2, -1},
    {2, 0, -1, -1},   {2, 0, 1, -1},  {1, 2, 0, -1},  {0, 1, 2, 0},
};

void draw_triangles(scene_record* scene, uint8_t style) {
  rewind_triangles();
  triangle_record triangle;
  for (int32_t t = 0; t < scene->triangles.count; ++t) {
    next_triangle(triangle);
    // Path lookup: drawn 5 (edges 0 and 2) gives corners 2, 0, 1, so both edges join at corner 0.
    // Drawn 7 gives the closed path 0, 1, 2, 0. A geometry block can yield 0, which gives an empty
    // path that is skipped.
    uint32_t drawn = triangle.edge_bits & 7;  // a record's flags, 0 read as 7
    if (scene->geometry_block)
      drawn = wireframe_face_edges(scene->geometry_block, uint32_t(t));
    else if (drawn == 0)
      drawn = 7;
    const int8_t* path = triangle_paths[drawn];
    vec3 points[4];
    int count = 0;
    // count < 4 stops on row 7, which has no -1.
    while (count < 4 && path[count] >= 0) {
      points[count] = buffer_point(triangle.position[path[count]]);
      ++count;
    }
    if (count == 0 || all_outside(points, count)) continue;
    draw_path(points, count, style);
  }
}

}  // namespace

uint32_t wireframe_face_edges(Handle block, uint32_t face) {
  const uint32_t* words = geometry_face_words(block, face);
  // The top three bits of the face's first word are its edge flags, and 0 counts as all three.
  const uint32_t flags = words[0] >> 29 ? words[0] >> 29 : 7;
  const uint32_t* index = words + face_position_word;
  uint32_t drawn = 0;
  for (uint32_t e = 0; e < 3; ++e)
    if ((flags & (1u << e)) && index[e] < index[(e + 1) % 3]) drawn |= 1u << e;
  return drawn;
}

void preview_depth_range(float* lowest, float* highest) {
  *lowest = *highest = 0;
  scene_record* scene = current_scene();
  if (!scene) return;
  bool first = true;
  const auto take = [&](vec3 point) {
    project_point(point);
    const float depth = view_depth(point);
    *lowest = first ? depth : std::min(*lowest, depth);
    *highest = first ? depth : std::max(*highest, depth);
    first = false;
  };
  if (Handle block = scene->geometry_block) {
    const uint32_t count = geometry_block_counts(block).positions;
    const float* positions = geometry_arrays_of(block).positions;
    for (uint32_t i = 0; i < count; ++i) take({positions[3 * i], positions[3 * i + 1], positions[3 * i + 2]});
    return;
  }
  rewind_triangles();
  triangle_record triangle;
  for (int32_t t = 0; t < scene->triangles.count; ++t) {
    next_triangle(triangle);
    for (const vec3& corner : triangle.position) take(corner);
  }
}

bool begin_wireframe_preview(float lowest, float highest) {
  // Any earlier preview is freed first, so beginning again leaks nothing.
  end_wireframe_preview();
  scene_record* scene = current_scene();
  if (!scene || scene->pixel_width <= 0 || scene->pixel_height <= 0) return false;
  // Four bytes a pixel: a 640 by 480 view needs 1,228,800 bytes, asked for together with the
  // position table before anything is allocated.
  const Size bytes = Size(scene->pixel_width) * scene->pixel_height * 4;
  // With an edge list each position is projected once a frame, into a table made here.
  const uint32_t positions = scene->edge_list && scene->geometry_block
                                 ? geometry_block_counts(scene->geometry_block).positions
                                 : 0;
  const Size table_bytes = Size(positions) * Size(sizeof(vec3));
  if (!scene_hooks.ensure_memory(bytes + table_bytes)) return false;
  preview.pixmap = new_pixmap32_header();
  preview.pixels = preview.pixmap ? reinterpret_cast<uint32_t*>(NewPtr(bytes)) : nullptr;
  if (preview.pixels && positions > 0) {
    preview.projected = reinterpret_cast<vec3*>(NewPtr(table_bytes));
    preview.position_count = preview.projected ? positions : 0;
  }
  // A failure at any step frees whatever was made and returns false.
  if (!preview.pixels || (positions > 0 && !preview.projected)) {
    end_wireframe_preview();
    return false;
  }
  preview.height = scene->pixel_height;
  preview.width = scene->pixel_width;
  set_pixmap32_bounds(preview.pixmap, preview.height, preview.width, reinterpret_cast<Ptr>(preview.pixels));
  set_line_target(preview.pixels, preview.height, preview.width, lowest, highest);
  return true;
}

void draw_wireframe_preview(uint8_t style) {
  scene_record* scene = current_scene();
  if (!scene || !preview.pixels) return;
  if (scene->edge_list) {
    draw_wireframe_edges(style);
    return;
  }
  clear_preview();
  draw_triangles(scene, style);
  copy_preview_to_window(scene);
}

// Each position is projected once per frame into the table. Every edge then indexes the table
// instead of projecting its ends again.
void draw_wireframe_edges(uint8_t style) {
  scene_record* scene = current_scene();
  if (!scene || !preview.pixels || !scene->edge_list || !scene->geometry_block) return;
  const uint32_t count = geometry_block_counts(scene->geometry_block).positions;
  if (count > preview.position_count) return;  // the model changed since the preview began
  clear_preview();
  const float* positions = geometry_arrays_of(scene->geometry_block).positions;
  for (uint32_t i = 0; i < count; ++i)
    preview.projected[i] = buffer_point({positions[3 * i], positions[3 * i + 1], positions[3 * i + 2]});
  const auto* edges = reinterpret_cast<const model_edge_record*>(*scene->edge_list);
  for (int32_t e = 0; e < scene->edge_count; ++e) {
    // Seams and edges not marked drawn are skipped.
    if (!edges[e].drawn || edges[e].seam) continue;
    const vec3 ends[2] = {preview.projected[edges[e].lower_position], preview.projected[edges[e].higher_position]};
    if (all_outside(ends, 2)) continue;
    draw_path(ends, 2, style);
  }
  copy_preview_to_window(scene);
}

void end_wireframe_preview() {
  if (preview.projected) DisposePtr(reinterpret_cast<Ptr>(preview.projected));
  if (preview.pixels) DisposePtr(reinterpret_cast<Ptr>(preview.pixels));
  if (preview.pixmap) {
    // The bounds are cleared before the pixmap is disposed, so the header no longer points at the
    // freed pixels.
    set_pixmap32_bounds(preview.pixmap, 0, 0, nullptr);
    DisposePixMap(preview.pixmap);
  }
  preview = {};
  // With a null target, thin_depth_line does nothing until the next begin.
  set_line_target(nullptr, 0, 0, 0, 0);
}

// Null outside a begun preview.
const uint32_t* wireframe_preview_pixels() { return preview.pixels; }
