#include "scene3d/painting/texture_wireframe.h"

#include <cmath>
#include <cstring>

#include "imagestore/image/image_record.h"
#include "imagestore/view/view_transform.h"
#include "scene3d/dialogs/model_preferences.h"
#include "scene3d/geometry_block.h"
#include "scene3d/painting/texture_queries.h"
#include "scene3d/render/texture_projection.h"
#include "scene3d/triangle_store.h"
#include "shell/pixel_maps.h"
#include "toolbox/quickdraw.h"
#include "toolbox/windows.h"

namespace {

Fixed to_fixed(double x) { return Fixed(std::trunc(x * 65536 + 0.5)); }

// The 16.16 texel point of a vertex on the slot: its mesh (u, v) fraction for a mesh slot, its
// projection otherwise.
void texel_of(const texture_slot& slot, const image_record* image, const vec3& position, const float uv[2],
              Fixed out[2]) {
  if (slot.projection == projection_mesh_uv) {
    out[0] = Fixed(int64_t(to_fixed(uv[0])) * image->width);
    out[1] = Fixed(int64_t(to_fixed(uv[1])) * image->height);
    return;
  }
  float u = 0, v = 0;
  project_uv(slot, position, u, v);
  out[0] = to_fixed(u);
  out[1] = to_fixed(v);
}

// The figure (a line for two points, else a triangle) moved along u by shift.
void draw_shifted(image_record* image, const Fixed points[][2], int count, int64_t shift) {
  Fixed p[3][2];
  for (int k = 0; k < count; ++k) {
    p[k][0] = Fixed(points[k][0] + shift);
    p[k][1] = points[k][1];
  }
  if (count == 2) draw_uv_line(image, p[0], p[1]);
  else draw_uv_triangle(image, p[0], p[1], p[2]);
}

// Draws the figure as given and, on a slot that wraps around, once more shifted by a whole
// texture width in each direction in which the seam moved one of its points.
void draw_figure(image_record* image, const texture_slot& slot, Fixed points[][2], int count) {
  const bool wraps = slot.projection == projection_cylindrical || slot.projection == projection_spherical;
  const int64_t width = int64_t(image->width) << 16;
  bool moved_up = false, moved_down = false;
  for (int k = 1; wraps && k < count; ++k) {
    if (points[k][0] < points[0][0] - width / 2) {
      points[k][0] = Fixed(points[k][0] + width);
      moved_up = true;
    } else if (points[k][0] > points[0][0] + width / 2) {
      points[k][0] = Fixed(points[k][0] - width);
      moved_down = true;
    }
  }
  draw_shifted(image, points, count, 0);
  if (moved_up) draw_shifted(image, points, count, -width);
  if (moved_down) draw_shifted(image, points, count, width);
}

// Position and texture coordinates of a geometry block's entries (the block's layout: four
// counts, ten words a face, three floats a position and a normal, two a (u, v) pair).
vec3 block_position(Handle block, const geometry_counts& n, uint32_t index) {
  float xyz[3];
  std::memcpy(xyz, *block + 16 + Size(n.faces) * 40 + Size(index) * 12, sizeof xyz);
  return {xyz[0], xyz[1], xyz[2]};
}
void block_uv(Handle block, const geometry_counts& n, uint32_t index, float uv[2]) {
  std::memcpy(uv, *block + 16 + Size(n.faces) * 40 + Size(n.positions + n.normals) * 12 + Size(index) * 8,
              2 * sizeof(float));
}

// The first object (1..object_count) that names slot s on any channel; 0 when none does.
int16_t first_object_using(const scene_record* scene, int16_t s) {
  for (int16_t o = 1; o <= scene->object_count && o < scene_object_capacity; ++o)
    for (int16_t channel = 0; channel < map_channels; ++channel)
      if (scene->objects[o].channel_slot[channel] == s) return o;
  return 0;
}

// The object whose wireframe is drawn over the image: the first one using the image's first slot
// in scene, when that slot shows its wireframe; 0 otherwise.
int16_t wireframe_object(const scene_record* scene, const image_record* image, int16_t* slot) {
  *slot = texture_slot_of_image(scene, image);
  if (*slot < 0 || !scene->texture_slots[*slot].wireframe_shown) return 0;
  return first_object_using(scene, *slot);
}

}  // namespace

void draw_uv_line(image_record* image, const Fixed a[2], const Fixed b[2]) {
  Point from, to;
  image_to_window_point(image, a, &from);
  image_to_window_point(image, b, &to);
  MoveTo(from.h, from.v);
  LineTo(to.h, to.v);
}

void draw_uv_triangle(image_record* image, const Fixed a[2], const Fixed b[2], const Fixed c[2]) {
  Point p[3];
  image_to_window_point(image, a, &p[0]);
  image_to_window_point(image, b, &p[1]);
  image_to_window_point(image, c, &p[2]);
  MoveTo(p[0].h, p[0].v);
  LineTo(p[1].h, p[1].v);
  LineTo(p[2].h, p[2].v);
  LineTo(p[0].h, p[0].v);
}

void draw_texture_wireframe(scene_record* scene, image_record* image) {
  if (!scene || !image || !image->window) return;
  int16_t s;
  const int16_t object = wireframe_object(scene, image, &s);
  if (!object) return;
  const texture_slot& slot = scene->texture_slots[s];
  GrafPtr saved;
  GetPort(&saved);
  SetPort(static_cast<GrafPtr>(image->window));
  set_fore_rgb(model_preferences.wireframe_colour);
  Fixed points[3][2];
  if (!scene->edge_list || !scene->geometry_block) {
    scene_record* was = current_scene();
    set_current_scene(scene);
    rewind_triangles();
    for (int32_t t = 0; t < scene->triangles.count; ++t) {
      triangle_record triangle;
      next_triangle(triangle);
      if (triangle.object != object) continue;
      for (int k = 0; k < 3; ++k) texel_of(slot, image, triangle.position[k], triangle.uv[k], points[k]);
      draw_figure(image, slot, points, 3);
    }
    set_current_scene(was);
  } else {
    const Handle block = scene->geometry_block;
    const geometry_counts n = geometry_block_counts(block);
    const auto* edges = reinterpret_cast<const model_edge_record*>(*scene->edge_list);
    for (int32_t e = 0; e < scene->edge_count; ++e) {
      const model_edge_record& edge = edges[e];
      if (edge.object != object || !edge.drawn) continue;
      const uint32_t ends[2][2] = {{edge.lower_position, edge.lower_uv}, {edge.higher_position, edge.higher_uv}};
      for (int k = 0; k < 2; ++k) {
        float uv[2];
        block_uv(block, n, ends[k][1], uv);
        texel_of(slot, image, block_position(block, n, ends[k][0]), uv, points[k]);
      }
      draw_figure(image, slot, points, 2);
    }
  }
  set_fore_rgb(0);
  SetPort(saved);
}

void invalidate_texture_document(image_record* image, const Rect& rect) {
  if (!image || !image->window) return;
  for (ring_node* node = scene_list.next; node != &scene_list; node = node->next) {
    const scene_record* scene = reinterpret_cast<const scene_record*>(node);
    int16_t s;
    const int16_t object = wireframe_object(scene, image, &s);
    if (s < 0) continue;  // the first scene holding the image decides
    if (!object) return;
    const Point from = {rect.top, rect.left}, to = {rect.bottom, rect.right};
    Point corners[2];
    image_point_to_window_point(image, &from, &corners[0]);
    image_point_to_window_point(image, &to, &corners[1]);
    const Rect area = {corners[0].v, corners[0].h, corners[1].v, corners[1].h};
    GrafPtr saved;
    GetPort(&saved);
    SetPort(static_cast<GrafPtr>(image->window));
    InvalRect(&area);
    SetPort(saved);
    return;
  }
}
