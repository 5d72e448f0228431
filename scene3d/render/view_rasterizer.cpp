#include "scene3d/render/view_rasterizer.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "scene3d/render/render_threads.h"
#include "scene3d/render/texture_images.h"
#include "scene3d/view_buffers.h"

namespace {

// The values carried down the triangle's sides and across each span.
struct edge_values {
  float x, depth;
  vec3 normal;
  float u, v;
};

edge_values operator+(const edge_values& a, const edge_values& b) {
  return {a.x + b.x, a.depth + b.depth, a.normal + b.normal, a.u + b.u, a.v + b.v};
}
edge_values operator*(float k, const edge_values& a) { return {k * a.x, k * a.depth, k * a.normal, k * a.u, k * a.v}; }

struct vertex {
  float y;
  edge_values at;
};

// A side of the triangle from `start` downward; slope per unit of y.
struct edge {
  edge_values value, slope;

  void begin(const vertex& from, const vertex& to, float y) {
    const float height = from.y - to.y;
    const float k = height == 0 ? 1.0f : 1.0f / height;
    slope = k * edge_values{from.at.x - to.at.x, from.at.depth - to.at.depth, from.at.normal - to.at.normal,
                            from.at.u - to.at.u, from.at.v - to.at.v};
    value = from.at + (y - from.y) * slope;
  }
  void step() { value = value + -1.0f * slope; }
};

// The mesh (u,v) channels of the object being drawn: per UV set, the image's size, or none.
struct mesh_targets {
  int16_t count = 0;
  int16_t uv_set[map_channels];
  int32_t width[map_channels], height[map_channels];
};

int32_t texel_of_fraction(float f, int32_t size) {
  return int32_t(int64_t(std::trunc(double(f) * 65536 + 0.5)) * size);
}

struct span_target {
  view_pixel_record* row;
  int16_t scan_width;
  float depth_slope_x;
  uint8_t object;
  const mesh_targets* mesh;  // none: the plain rasteriser
};

template <bool with_uv>
void fill_span(const span_target& target, const edge_values& left, const edge_values& right) {
  float x0 = std::ceil(left.x), x1 = std::ceil(right.x);
  if (x0 < 0) x0 = 0;
  if (x1 > target.scan_width) x1 = target.scan_width;
  if (x1 <= x0) return;
  const float k = right.x == left.x ? 1.0f : 1.0f / (right.x - left.x);
  const vec3 dn = k * (right.normal - left.normal);
  const float du = k * (right.u - left.u), dv = k * (right.v - left.v);
  const float offset = x0 - left.x;
  float z = left.depth + offset * target.depth_slope_x;
  vec3 n = left.normal + offset * dn;
  float u = left.u + offset * du, v = left.v + offset * dv;
  view_pixel_record* pixel = target.row + int32_t(x0);
  for (int32_t x = int32_t(x0); x < int32_t(x1); ++x, ++pixel) {
    if (pixel->depth > z) {
      pixel->depth = z;
      pixel->object = target.object;
      pixel->mark = 0;
      pixel->reserved[0] = pixel->reserved[1] = 0;
      vec3 unit = n;
      vec3_normalize(unit);
      pixel->normal_x = int16_t(unit.x * 4096);
      pixel->normal_y = int16_t(unit.y * 4096);
      if constexpr (with_uv) {
        const mesh_targets& mesh = *target.mesh;
        for (int16_t i = 0; i < mesh.count; ++i) {
          pixel->uv[mesh.uv_set[i]][0] = texel_of_fraction(u, mesh.width[i]);
          pixel->uv[mesh.uv_set[i]][1] = texel_of_fraction(v, mesh.height[i]);
        }
      }
    }
    z += target.depth_slope_x;
    n = n + dn;
    if constexpr (with_uv) {
      u += du;
      v += dv;
    }
  }
}

// Rows of the buffer before first_row are walked without being written, so that the edges
// reach first_row with the same values as when the triangle is drawn whole; the walk ends
// before end_row.
template <bool with_uv>
void walk_triangle(const scene_record* scene, const triangle_record& triangle, const mesh_targets* mesh,
                   int32_t first_row, int32_t end_row) {
  vertex corner[3];
  for (int i = 0; i < 3; ++i) {
    const vec3& p = triangle.position[i];
    corner[i] = {p.y, {p.x, -p.z, triangle.vertex_normal[i], triangle.uv[i][0], triangle.uv[i][1]}};
  }
  // top: largest y; bottom: smallest.
  const vertex* top = &corner[0];
  const vertex* middle = &corner[1];
  const vertex* bottom = &corner[2];
  if (middle->y > top->y) std::swap(middle, top);
  if (bottom->y > top->y) std::swap(bottom, top);
  if (bottom->y > middle->y) std::swap(bottom, middle);
  if (bottom->y == top->y) return;

  const vec3& face = triangle.face_normal;
  // Along a row the stored depth (-z) changes by nx / nz.
  const float depth_slope_x = face.z == 0 ? 1.0f : face.x / face.z;
  if (scene->scan_bottom > top->y) return;

  float y = scene->scan_top;
  int32_t row = 0;
  if (top->y < scene->scan_top) {
    y = std::floor(top->y);
    row = int32_t(scene->scan_top) - int32_t(y);
  }
  const float d = (middle->y - bottom->y) * (top->at.x - bottom->at.x) -
                  (top->y - bottom->y) * (middle->at.x - bottom->at.x);
  if (d == 0) return;
  const bool middle_left = d > 0;

  edge long_edge, short_edge;
  long_edge.begin(*top, *bottom, y);
  short_edge.begin(*top, *middle, y);
  edge& left = middle_left ? short_edge : long_edge;
  edge& right = middle_left ? long_edge : short_edge;
  span_target target{scene->view_pixels + row * scene->pixel_width, scene->scan_width, depth_slope_x,
                     triangle.object, mesh};
  const auto next_row = [&] {
    long_edge.step();
    short_edge.step();
    target.row += scene->pixel_width;
    ++row;
    y -= 1;
  };

  while (middle->y < y) {
    if (y <= scene->scan_bottom || row >= end_row) return;
    if (row >= first_row) fill_span<with_uv>(target, left.value, right.value);
    next_row();
  }
  if (bottom->y >= y) return;
  short_edge.begin(*middle, *bottom, y);
  const float limit = scene->scan_bottom > bottom->y ? scene->scan_bottom : bottom->y;
  while (y > limit && row < end_row) {
    if (row >= first_row) fill_span<with_uv>(target, left.value, right.value);
    next_row();
  }
}

// How an object's triangles are drawn: with the texel coordinates of its mesh (u,v) channels
// when one of its channels shows a mesh (u,v) texture, plain otherwise (also for an object
// number past the table, which has no channels).
struct object_drawing {
  bool with_uv = false;
  mesh_targets mesh;
};

object_drawing drawing_of(const scene_record* scene, uint8_t object_number) {
  object_drawing drawing;
  if (object_number >= scene_object_capacity) return drawing;
  const object_record& object = scene->objects[object_number];
  for (int channel = 0; channel < map_channels; ++channel) {
    const int16_t slot = object.channel_slot[channel];
    if (slot < 0 || slot >= scene_texture_slots) continue;
    const texture_slot& texture = scene->texture_slots[slot];
    if (texture.projection == projection_mesh_uv && texture.image) drawing.with_uv = true;
  }
  if (!drawing.with_uv) return drawing;
  mesh_targets& mesh = drawing.mesh;
  for (int channel = 0; channel < map_channels; ++channel) {
    const int16_t slot = object.channel_slot[channel], uv_set = object.channel_uv_set[channel];
    if (slot < 0 || slot >= scene_texture_slots || uv_set < 0 || uv_set >= map_channels) continue;
    const texture_slot& texture = scene->texture_slots[slot];
    texel_source source;
    if (texture.projection != projection_mesh_uv || !texture_texels(texture.image, source)) continue;
    mesh.uv_set[mesh.count] = uv_set;
    mesh.width[mesh.count] = source.width;
    mesh.height[mesh.count] = source.height;
    ++mesh.count;
  }
  return drawing;
}

void draw_rows_of(const scene_record* scene, const triangle_record& triangle, const object_drawing& drawing,
                  int32_t first_row, int32_t end_row) {
  if (drawing.with_uv)
    walk_triangle<true>(scene, triangle, &drawing.mesh, first_row, end_row);
  else
    walk_triangle<false>(scene, triangle, nullptr, first_row, end_row);
}

constexpr int32_t all_rows = INT32_MAX;
constexpr int32_t batch_band_rows = 16;

// The triangles of a whole view, gathered while a batch is open and drawn in bands of rows
// when it closes: each band draws, in the order they came, the triangles that can reach it.
struct triangle_batch {
  bool open = false;
  bool clears = false;
  std::vector<triangle_record> triangles;
  std::vector<std::vector<int32_t>> bands;
};
triangle_batch batch;

Size row_bytes(const scene_record* scene) { return Size(scene->pixel_width) * Size(sizeof(view_pixel_record)); }

// The whole rows the buffer holds.
int32_t buffer_rows(const scene_record* scene) {
  return row_bytes(scene) > 0 ? int32_t(scene->view_pixels_bytes / row_bytes(scene)) : 0;
}

// The buffer rows the scan limits let a triangle write: row r lies at y = scan_top - r (or the
// whole number below) and is written only above scan_bottom.
int32_t scan_rows(const scene_record* scene) {
  const float span = scene->scan_top - scene->scan_bottom;
  if (!(span > 0)) return 0;
  return int32_t(std::min<float>(float(buffer_rows(scene)), std::ceil(span) + 1));
}

// Each triangle into the bands it can reach (a row more on either side than its corners span).
void sort_batch_into_bands(const scene_record* scene, int32_t rows) {
  const int32_t band_count = (rows + batch_band_rows - 1) / batch_band_rows;
  batch.bands.resize(size_t(band_count));
  for (std::vector<int32_t>& band : batch.bands) band.clear();
  for (int32_t i = 0; i < int32_t(batch.triangles.size()); ++i) {
    const vec3* p = batch.triangles[size_t(i)].position;
    const float top = std::max({p[0].y, p[1].y, p[2].y}), bottom = std::min({p[0].y, p[1].y, p[2].y});
    if (!(top >= bottom)) continue;  // not a number: the walk draws nothing
    const float first = std::clamp(std::floor(scene->scan_top - top) - 1, 0.0f, float(rows));
    const float last = std::clamp(std::ceil(scene->scan_top - bottom) + 1, -1.0f, float(rows - 1));
    if (last < first) continue;
    for (int32_t b = int32_t(first) / batch_band_rows; b <= int32_t(last) / batch_band_rows; ++b)
      batch.bands[size_t(b)].push_back(i);
  }
}

}  // namespace

void rasterize_triangle(const triangle_record& triangle) {
  if (batch.open) {
    batch.triangles.push_back(triangle);
    return;
  }
  const scene_record* scene = current_scene();
  draw_rows_of(scene, triangle, drawing_of(scene, triangle.object), 0, all_rows);
}

void rasterize_triangle_uv(const triangle_record& triangle) {
  const scene_record* scene = current_scene();
  object_drawing drawing = drawing_of(scene, triangle.object);
  drawing.with_uv = true;
  draw_rows_of(scene, triangle, drawing, 0, all_rows);
}

void begin_triangle_batch() {
  batch.triangles.clear();
  batch.clears = false;
  batch.open = render_thread_count() > 1;
  if (batch.open) batch.triangles.reserve(size_t(std::max(current_scene()->triangles.count, 0)));
}

bool clear_in_triangle_batch() {
  const scene_record* scene = current_scene();
  // Only a buffer of whole rows is cleared band by band.
  batch.clears = batch.open && scene && scene->view_pixels && row_bytes(scene) > 0 &&
                 scene->view_pixels_bytes % row_bytes(scene) == 0;
  return batch.clears;
}

void draw_triangle_batch() {
  if (!batch.open) return;
  batch.open = false;
  scene_record* scene = current_scene();
  const int32_t rows = scene && scene->view_pixels ? scan_rows(scene) : 0;
  if (!batch.clears && (batch.triangles.empty() || rows <= 0)) return;
  std::vector<object_drawing> drawings(UINT8_MAX + 1);
  for (int32_t object = 0; object <= UINT8_MAX; ++object) drawings[size_t(object)] = drawing_of(scene, uint8_t(object));
  sort_batch_into_bands(scene, rows);
  const bool clears = batch.clears;
  run_row_bands(clears ? buffer_rows(scene) : rows, batch_band_rows, [&](int32_t first, int32_t end) {
    // Cleared just before its triangles are drawn, the band is still in the cache for them.
    if (clears) clear_view_pixel_range(scene, Size(first) * scene->pixel_width, Size(end) * scene->pixel_width);
    const auto band = size_t(first / batch_band_rows);
    if (band >= batch.bands.size()) return;
    for (int32_t i : batch.bands[band]) {
      const triangle_record& triangle = batch.triangles[size_t(i)];
      draw_rows_of(scene, triangle, drawings[triangle.object], first, std::min(end, rows));
    }
  });
}
