/*
 * Sets the brush size from a drag in a document window, sets the opacity from a digit key, and
 * rebuilds the dab table. The size is kept as a 16.16 natural log, the size centre. The smallest
 * and largest dab sizes are derived from that centre and a fixed half range. A drag ends by
 * storing a new centre, which also resyncs the size slider and preview.
 */
#include "brush/brush_size_drag.h"

#include <cmath>

#include "brush/brush_library.h"
#include "brush/brush_settings.h"
#include "brush/dab_tables.h"
#include "imagestore/image/image_record.h"
#include "imagestore/view/view_transform.h"
#include "shell/fixed_math.h"
#include "toolbox/cursors.h"
#include "toolbox/quickdraw.h"

namespace {

constexpr int16_t size_slider = 9, opacity_slider = 17;

// The circle of the radius about the centre, drawn or erased (XOR with the grey pattern).
void xor_circle(Point centre, double radius) {
  // The radius is rounded to whole pixels, and the box's right and bottom edges are exclusive. For
  // example, radius 10.4 gives r = 10 and a box 21 pixels across, centred on the click.
  const int16_t r = int16_t(std::floor(radius + 0.5));
  const Rect box = {int16_t(centre.v - r), int16_t(centre.h - r), int16_t(centre.v + r + 1), int16_t(centre.h + r + 1)};
  FrameOval(&box);
}

}  // namespace

void set_brush_size_center(double radius) {
  // The log is scaled by 65536 and rounded. The radius must be above 0, because the log of 0 has
  // no finite value.
  brush_display.size_center = Fixed(std::log(radius) * 65536.0 + 0.5);
  // The smallest and largest sizes sit the same half range below and above the centre. Radius 1
  // gives a centre of 0, so the two sizes are reciprocal in log terms.
  current_pen.min_size = fixed_exp(brush_display.size_center - brush_display.size_half_range);
  current_pen.max_size = fixed_exp(brush_display.size_center + brush_display.size_half_range);
  brush_library_neighbours.sync_brush_slider(size_slider);
  brush_library_neighbours.refresh_brush_preview();
  brush_settings_changed();
}

void track_brush_size_drag(EventRecord* event, image_record* image) {
  const Point centre = event->where;
  PenNormal();
  PenMode(patXor);
  PenPat(&qd.gray);
  double radius = 0.0;
  bool drawn = false;
  while (StillDown()) {
    Point mouse;
    GetMouse(&mouse);
    const double dv = mouse.v - centre.v, dh = mouse.h - centre.h;
    const double now = std::sqrt(dv * dv + dh * dh);
    // An unchanged radius is not redrawn. The drawn check still lets the first circle appear when
    // the mouse has not moved (radius 0).
    if (drawn && now == radius) continue;
    // XOR erases the old circle before the new one is drawn. Drawing in the other order would
    // leave both on screen.
    if (drawn) xor_circle(centre, radius);
    radius = now;
    xor_circle(centre, radius);
    drawn = true;
  }
  // The last circle is erased so no outline stays after release.
  if (drawn) xor_circle(centre, radius);
  PenNormal();
  // A click without movement leaves radius 0 and changes nothing.
  if (radius == 0.0) return;
  // The window radius is scaled to image pixels by the zoom factor read as 16.16. For example,
  // 131072 (2.0) turns 30 window pixels into 60.
  const double image_per_window = image != nullptr ? zoom_factor(image) / 65536.0 : 1.0;
  set_brush_size_center(std::min(radius * image_per_window, max_dragged_size));
}

void set_opacity_from_key(Fixed value) {
  current_pen_method.opacity = value;
  brush_library_neighbours.sync_brush_slider(opacity_slider);
}

void build_brush_command() {
  build_dab_table(current_pen);
  InitCursor();
  brush_settings_changed();
}
