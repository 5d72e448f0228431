/*
 * Shows and edits the emap lights on a dialog item. open_light_sphere allocates a 32-bit pixel map
 * for the item. draw_light_sphere renders the table into it only when it is marked stale, then
 * copies it to the dialog with the light markers on top. click_light_sphere adds or moves lights
 * in the global emap. Markers are set only by place_emap_light_markers, so it must run after
 * lights change for hits and drawing to match them.
 */
#include "effects/surface_texture/light_sphere.h"

#include <algorithm>
#include <cmath>

#include "effects/surface_texture/emap.h"
#include "shell/pixel_maps.h"
#include "toolbox/events/events.h"
#include "toolbox/memory.h"
#include "toolbox/quickdraw.h"
#include "toolbox/windows.h"

light_sphere sphere;

namespace {

// Markers span 11 pixels around their centre. The erased band of 6 pixels covers the part of a
// marker that sticks out past the box edge.
constexpr int16_t marker_half = 5, band = 6;
constexpr float new_light_intensity = 1.15f;
constexpr int16_t new_light_steps = 4;

// Maps box columns left to right - 1 onto -1 to 1. sphere_y maps rows top to bottom - 1 onto 1 to
// -1, so y points up.
float sphere_x(const light_sphere& s, int16_t h) {
  return 2.0f * float(h - s.box.left) / float(s.box.right - s.box.left - 1) - 1.0f;
}
float sphere_y(const light_sphere& s, int16_t v) {
  return 1.0f - 2.0f * float(v - s.box.top) / float(s.box.bottom - s.box.top - 1);
}

// The first marker containing the point wins; hidden markers never hit.
int16_t hit_marker(Point where) {
  if (!sphere.show_lights) return -1;
  for (int16_t i = 0; i < emap.light_count; ++i)
    if (PtInRect(where, &sphere.markers[i])) return i;
  return -1;
}

void set_direction_at(int16_t light, Point at) {
  float d[3];
  light_direction_at(sphere_x(sphere, at.h), sphere_y(sphere, at.v), d);
  emap.lights[light].direction_x = d[0];
  emap.lights[light].direction_y = d[1];
  emap.lights[light].direction_z = d[2];
}

// Follows the mouse until release with the marker's offset from it kept; the last point.
Point drag_marker(int16_t light, Point from) {
  // Point is built vertical first, so this is the marker's centre row and column.
  const Point centre = {int16_t((sphere.markers[light].top + sphere.markers[light].bottom) / 2),
                        int16_t((sphere.markers[light].left + sphere.markers[light].right) / 2)};
  // The grab offset is kept so the marker does not jump under the cursor. The point is clamped to
  // the box, and no drawing is done while the mouse is held. A release before the first poll
  // returns the marker's own centre.
  const int16_t dh = int16_t(centre.h - from.h), dv = int16_t(centre.v - from.v);
  Point mouse = from, point = centre;
  while (StillDown()) {
    GetMouse(&mouse);
    point.h = std::clamp<int16_t>(int16_t(mouse.h + dh), sphere.box.left, int16_t(sphere.box.right - 1));
    point.v = std::clamp<int16_t>(int16_t(mouse.v + dv), sphere.box.top, int16_t(sphere.box.bottom - 1));
  }
  return point;
}

}  // namespace

// The highlight sits where the normal is the half vector between light and viewer, so the light
// lies at twice the normal's angle from +z. The centre (0, 0) gives (0, 0, 1). The point (0.7071,
// 0) has z = 0.7071 and angle π/4, giving the light (1, 0, 0). The rim gives angle π, straight
// behind. Points outside the disc are first pulled onto the rim.
void light_direction_at(float x, float y, float direction[3]) {
  const float r2 = x * x + y * y;
  float z = 0;
  if (r2 >= 1.0f) {
    const float r = std::sqrt(r2);
    x /= r;
    y /= r;
  } else {
    z = std::sqrt(1.0f - r2);
  }
  const float alpha = 2.0f * std::fabs(std::acos(z));
  const float phi = std::atan2(y, x);
  direction[0] = std::cos(phi) * std::sin(alpha);
  direction[1] = std::sin(phi) * std::sin(alpha);
  direction[2] = std::cos(alpha);
}

// Markers are not placed here, so place_emap_light_markers has to follow before lights are shown
// or hit.
bool open_light_sphere(DialogPtr dialog, int16_t item) {
  Rect box;
  int16_t kind;
  Handle handle;
  GetDialogItem(dialog, item, &kind, &handle, &box);
  sphere.dialog = dialog;
  sphere.box = box;
  sphere.stale = true;
  sphere.show_lights = true;
  sphere.current = 0;
  sphere.pixels = new_pixmap32(int16_t(box.bottom - box.top), int16_t(box.right - box.left));
  return sphere.pixels != nullptr;
}

void close_light_sphere() {
  if (sphere.pixels != nullptr) {
    // The pixel buffer is freed and cleared before the pixel map itself is disposed.
    DisposePtr((*sphere.pixels)->baseAddr);
    (*sphere.pixels)->baseAddr = nullptr;
    DisposePixMap(sphere.pixels);
  }
  sphere.pixels = nullptr;
  sphere.dialog = nullptr;
}

// Inverts light_direction_at: half the light's angle from +z gives the disc radius sin(theta).
// Lights within 0.99999 of straight-on go to the centre, which also avoids atan2 of near-zero
// components.
void place_emap_light_markers() {
  const int16_t w = int16_t(sphere.box.right - sphere.box.left), h = int16_t(sphere.box.bottom - sphere.box.top);
  for (int16_t i = 0; i < emap.light_count; ++i) {
    const emap_light& light = emap.lights[i];
    float px = 0, py = 0;
    if (light.direction_z < 0.99999f) {
      const float theta = std::fabs(std::acos(light.direction_z)) / 2.0f;
      const float phi = std::atan2(light.direction_y, light.direction_x);
      px = std::cos(phi) * std::sin(theta);
      py = std::sin(phi) * std::sin(theta);
    }
    const int16_t column = int16_t(int32_t(float(w - 1) * (px + 1.0f) * 0.5f) + sphere.box.left);
    const int16_t row = int16_t(int32_t(float(h - 1) * (1.0f - py) * 0.5f) + sphere.box.top);
    sphere.markers[i] = {int16_t(row - marker_half), int16_t(column - marker_half), int16_t(row + marker_half + 1),
                         int16_t(column + marker_half + 1)};
    // Light colours are floats clamped and rounded to bytes.
    auto byte = [](float c) { return uint32_t(std::clamp(int32_t(std::lround(c * 255.0f)), 0, 255)); };
    sphere.marker_colours[i] = byte(light.red) << 16 | byte(light.green) << 8 | byte(light.blue);
  }
}

void draw_light_sphere() {
  if (sphere.pixels == nullptr) return;
  const int16_t w = int16_t(sphere.box.right - sphere.box.left), h = int16_t(sphere.box.bottom - sphere.box.top);
  if (sphere.stale) {
    // Rendering the table is the costly step, so it happens only after invalidate_light_sphere or
    // open_light_sphere set stale.
    draw_emap_sphere(reinterpret_cast<uint32_t*>((*sphere.pixels)->baseAddr), h, w, emap.table, sphere.gain);
    sphere.stale = false;
  }
  CopyBits(reinterpret_cast<const BitMap*>(*sphere.pixels), &sphere.dialog->portBits, &(*sphere.pixels)->bounds,
           &sphere.box, ditherCopy, nullptr);
  if (!sphere.show_lights) return;
  for (int16_t i = 0; i < emap.light_count; ++i) {
    set_fore_rgb(sphere.marker_colours[i]);
    PaintOval(&sphere.markers[i]);
    ForeColor(blackColor);
    // The current light is framed with a 2-pixel pen, the others with 1.
    const int16_t pen = i == sphere.current ? 2 : 1;
    PenSize(pen, pen);
    FrameOval(&sphere.markers[i]);
    PenNormal();
  }
}

bool click_light_sphere(Point where) {
  // With ten lights even a marker drag is refused, so the caller sees false and nothing changes.
  if (emap.light_count >= most_emap_lights) return false;
  const int16_t hit = emap.light_count > 0 ? hit_marker(where) : -1;
  if (hit >= 0) {
    sphere.current = hit;
    // The new direction is applied only at release. The caller must replace markers and rebuild
    // the table.
    set_direction_at(hit, drag_marker(hit, where));
    return true;
  }
  float d[3];
  light_direction_at(sphere_x(sphere, where.h), sphere_y(sphere, where.v), d);
  // A new light is white, at the fixed intensity and falloff, and becomes current. Its marker and
  // the table are not updated here.
  add_emap_light(new_light_intensity, d[0], d[1], d[2], 1, 1, 1, new_light_steps);
  sphere.current = int16_t(emap.light_count - 1);
  return true;
}

void invalidate_light_sphere() {
  sphere.stale = true;
  Rect grown = sphere.box;
  InsetRect(&grown, -band, -band);
  EraseRect(&grown);
  InvalRect(&grown);
}
