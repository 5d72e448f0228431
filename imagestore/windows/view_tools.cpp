// The magnifier and the rotation tool, the rotation read-out and the zoom pop-up.
#include "imagestore/windows/view_tools.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "imagestore/view/view_placement.h"
#include "imagestore/view/view_transform.h"
#include "imagestore/windows/document_input.h"
#include "imagestore/windows/document_window_neighbours.h"
#include "imagestore/windows/document_windows.h"
#include "imagestore/windows/scroll_bars.h"
#include "shell/dialog_popups.h"
#include "shell/pstrings.h"
#include "toolbox/cursors.h"
#include "toolbox/fixmath.h"
#include "toolbox/quickdraw.h"
#include "toolbox/quickdraw/geometry.h"
#include "toolbox/quickdraw/pen.h"
#include "toolbox/quickdraw/shapes.h"
#include "toolbox/resources.h"

// A 16.16 angle in radians. It is nonzero only while the rotation tool drags, and the read-out
// subtracts it from view_angle so the display follows the drag.
Fixed rotation_drag_angle = 0;
// 9 is the pop-up value for zoom_index 0.
int16_t zoom_popup_value = 9;

namespace {

constexpr double two_pi = 6.283185307179586;
constexpr double quarter_turn = two_pi / 4;
constexpr double degrees_per_radian = 57.29577951308232;
// A rotation press that moves less than 3 pixels on both axes and lasts under 30 ticks counts as a
// click.
constexpr int16_t rotation_click_slop = 3;
constexpr uint32_t rotation_click_ticks = 30;
constexpr int16_t xor_mode = 10;
// Clipping to this rectangle keeps the port's clip from cutting the XOR figure.
const Rect whole_plane = {-32767, -32767, 32767, 32767};

int16_t zoom_table(int16_t magnitude) { return zoom_step(magnitude); }

// Rounds to the nearest 16.16 value, so 0.5 becomes 32768.
Fixed round_to_fixed(double value) { return Fixed(std::lround(value * 65536.0)); }

bool same_point(Point a, Point b) { return a.h == b.h && a.v == b.v; }

void set_cursor_resource(int16_t id) {
  if (CursHandle cursor = GetCursor(id)) SetCursor(*cursor);
}

// XOR drawing over the whole plane, the clip given back to the port afterwards.
template <typename Draw>
void draw_xor(Draw draw) {
  // The port is read first so its clip can be set back afterwards. Drawing the same figure twice
  // in XOR restores the screen, which is why each caller toggles its shown flag.
  GrafPtr port;
  GetPort(&port);
  ClipRect(&whole_plane);
  PenNormal();
  PenMode(xor_mode);
  draw();
  PenNormal();
  ClipRect(&port->portRect);
}

void redraw_rotation_readout() {
  document_hooks.redraw_rotation_readout();
}

// --- The magnifier.

struct magnifier_state {
  Point anchor;
  Point last;
  Rect band;
  bool shown;
};

void xor_zoom_rect(magnifier_state* state) {
  draw_xor([&] { FrameRect(&state->band); });
  state->shown = !state->shown;
}

// The band's corners are taken into image coordinates, and the highest zoom at which that
// rectangle fits the view is chosen. If none fits, nothing changes. Otherwise event->where is
// rewritten to the window point of the band's centre before set_zoom receives the event.
void zoom_to_rectangle(image_record* image, const magnifier_state& state, EventRecord* event) {
  const Point top_left = {state.band.top, state.band.left}, bottom_right = {state.band.bottom, state.band.right};
  Point corner_a, corner_b;
  window_point_to_image_point(image, &top_left, &corner_a);
  window_point_to_image_point(image, &bottom_right, &corner_b);
  // abs keeps the sizes positive whichever order the corners take once converted to image
  // coordinates.
  const int32_t width = std::abs(corner_b.h - corner_a.h), height = std::abs(corner_b.v - corner_a.v);
  int16_t level;
  if (!zoom_level_fitting(width, height, image->view_rect.right - image->view_rect.left,
                          image->view_rect.bottom - image->view_rect.top, &level))
    return;
  const Point centre = {int16_t((corner_a.v + corner_b.v) / 2), int16_t((corner_a.h + corner_b.h) / 2)};
  image_point_to_window_point(image, &centre, &event->where);
  set_zoom(level, event);
}

// --- The rotation tool.

constexpr int figure_points = 8;

struct rotation_state {
  Fixed start_angle;
  Fixed angle;
  Fixed cosine;
  Fixed sine;
  Fixed figure[figure_points][2];  // image coordinates of the unturned view
  bool shown;
};

// The figure in window coordinates: half the view, with an arrow up its middle.
void build_figure(image_record* image, rotation_state* state) {
  const double wx = image->window_center[0], wy = image->window_center[1];
  const double points[figure_points][2] = {
      {wx / 2, wy / 2},         {wx / 2, 3 * wy / 2}, {3 * wx / 2, 3 * wy / 2}, {3 * wx / 2, wy / 2},
      {wx, 5 * wy / 4},         {wx, 3 * wy / 4},     {7 * wx / 8, 7 * wy / 8}, {9 * wx / 8, 7 * wy / 8},
  };
  const uint8_t rotated = image->view_rotated;
  image->view_rotated = 0;
  for (int i = 0; i < figure_points; ++i) {
    const Fixed window_point[2] = {Fixed(points[i][0]), Fixed(points[i][1])};
    window_to_image_fixed(image, window_point, state->figure[i]);
  }
  image->view_rotated = rotated;
}

// Turns the image point by the drag angle, then maps it back to the window.
Point figure_point(const image_record* image, const Fixed* point) {
  Fixed turned[2];
  rotate_about_image_centre(image, point, turned);
  Point window_point;
  image_to_window_point(image, turned, &window_point);
  return window_point;
}

void xor_rotation_figure(image_record* image, rotation_state* state) {
  draw_xor([&] {
    Point p[figure_points];
    for (int i = 0; i < figure_points; ++i) p[i] = figure_point(image, state->figure[i]);
    MoveTo(p[0].h, p[0].v);
    // Through i = 4, the index i % 4 returns to p[0] and closes the rectangle. Next come the shaft
    // p4→p5 and the head p6→p5→p7. p5 has the smaller vertical coordinate, so the arrow points up.
    for (int i = 1; i <= 4; ++i) LineTo(p[i % 4].h, p[i % 4].v);
    MoveTo(p[4].h, p[4].v);
    LineTo(p[5].h, p[5].v);
    MoveTo(p[6].h, p[6].v);
    LineTo(p[5].h, p[5].v);
    LineTo(p[7].h, p[7].v);
  });
  state->shown = !state->shown;
}

// Corrects by a single turn only, so the input must lie between −2π and 4π. For example, −1
// becomes 5.283.
double normalised(double angle) {
  if (angle < 0) angle += two_pi;
  else if (angle >= two_pi) angle -= two_pi;
  return angle;
}

// The drag angle that makes the view angle land on a quarter turn.
Fixed snapped_drag(const image_record* image, Fixed drag) {
  const double angle = normalised(double(image->view_angle - drag) / 65536.0);
  return image->view_angle - round_to_fixed(snap_to_quarter_turn(angle));
}

}  // namespace

// Tries levels 8 down to −8. A level of 0 or above multiplies the size by zoom_step of the level,
// and a negative one divides by it. The first level whose size fits both view dimensions is
// returned, so the highest fitting level wins.
bool zoom_level_fitting(int32_t width, int32_t height, int32_t view_width, int32_t view_height, int16_t* level) {
  for (int16_t i = 0; i <= 16; ++i) {
    const int16_t at = int16_t(8 - i);
    const int32_t step = zoom_table(at);
    const int32_t w = at >= 0 ? width * step : width / step, h = at >= 0 ? height * step : height / step;
    if (w <= view_width && h <= view_height) {
      *level = at;
      return true;
    }
  }
  return false;
}

double snap_to_quarter_turn(double angle) {
  // The angle goes to the nearest quarter turn, with the boundaries at π/4, 3π/4, 5π/4 and 7π/4.
  // For example, 2.0 gives π/2. Exactly π/4 gives π/2, and exactly 7π/4 gives 3π/2.
  if (angle < quarter_turn / 2 || angle > 7 * quarter_turn / 2) return 0;
  if (angle < 3 * quarter_turn / 2) return quarter_turn;
  if (angle < 5 * quarter_turn / 2) return 2 * quarter_turn;
  return 3 * quarter_turn;
}

void set_view_angle(image_record* image, double angle) {
  // The angle is stored in 16.16. The tangent and cotangent come from the rounded sine and cosine,
  // and the rotation matrix is [cs, sn; −sn, cs]. The transform is refreshed before the scroll
  // bars, so the bars are set from the new view.
  image->view_angle = round_to_fixed(angle);
  image->view_rotated = image->view_angle != 0;
  const Fixed sn = round_to_fixed(std::sin(angle)), cs = round_to_fixed(std::cos(angle));
  image->view_tan = FixDiv(sn, cs);
  image->view_cot = FixDiv(cs, sn);
  image->view_rotation[0] = cs;
  image->view_rotation[1] = sn;
  image->view_rotation[2] = -sn;
  image->view_rotation[3] = cs;
  refresh_view_transform(image);
  if (image->window) update_scroll_bars(static_cast<WindowPtr>(image->window));
  redraw_rotation_readout();
}

void rotate_about_image_centre(const image_record* image, const Fixed* in, Fixed* out) {
  // The drag angle's cosine and sine, as the rotation tool keeps them while it runs.
  const Fixed cs = FracCos(rotation_drag_angle) >> 14, sn = FracSin(rotation_drag_angle) >> 14;
  const Fixed dx = in[0] - image->image_center[0], dy = in[1] - image->image_center[1];
  out[0] = image->image_center[0] + FixMul(dx, cs) - FixMul(dy, sn);
  out[1] = image->image_center[1] + FixMul(dx, sn) + FixMul(dy, cs);
}

// While the button is down, a band between the press point and the mouse is drawn in XOR. The +1
// makes the band include the pixel under the mouse. A release within magnifier_click_slop of the
// press zooms one step in, or one step out with Option, staying within zoom_index_min and
// zoom_index_max. A longer drag zooms to the band.
void zoom_tool_click(EventRecord* event) {
  WindowPtr window = current_document_window;
  image_record* image = document_of_window(window);
  if (!image) return;
  SetPort(window);
  set_cursor_resource(cross_cursor);
  magnifier_state state = {event->where, event->where, {}, false};
  while (StillDown()) {
    Point now;
    GetMouse(&now);
    // When the mouse has not moved, the band is not erased and redrawn, which avoids flicker.
    if (same_point(now, state.last)) continue;
    state.last = now;
    if (state.shown) xor_zoom_rect(&state);
    state.band = Rect{std::min(state.anchor.v, now.v), std::min(state.anchor.h, now.h),
                      int16_t(std::max(state.anchor.v, now.v) + 1), int16_t(std::max(state.anchor.h, now.h) + 1)};
    xor_zoom_rect(&state);
  }
  if (state.shown) xor_zoom_rect(&state);
  const bool click = std::abs(state.last.h - state.anchor.h) < magnifier_click_slop &&
                     std::abs(state.last.v - state.anchor.v) < magnifier_click_slop;
  if (!click) {
    zoom_to_rectangle(image, state, event);
  } else if (event->modifiers & optionKey) {
    if (image->zoom_index > zoom_index_min) set_zoom(int16_t(image->zoom_index - 1), event);
  } else if (image->zoom_index < zoom_index_max) {
    set_zoom(int16_t(image->zoom_index + 1), event);
  }
}

// The press's direction from the image centre is the starting angle. On each move the drag angle
// is the current direction less the start, snapped with Shift, and the turned figure and read-out
// are redrawn. On release, a quick short press sets a rotated view back to 0. Otherwise the view
// angle becomes view_angle less the drag, brought into 0..2π and snapped with Shift.
void rotate_tool_click(EventRecord* event) {
  WindowPtr window = current_document_window;
  image_record* image = document_of_window(window);
  if (!image) return;
  SetPort(window);
  // A view not marked as rotated starts from angle 0.
  if (!image->view_rotated) image->view_angle = 0;
  set_cursor_resource(rotation_cursor);
  Fixed point[2];
  window_to_image_point(image, &event->where, point);
  // A press exactly on the centre has no direction, so nothing happens.
  if (point[0] == image->image_center[0] && point[1] == image->image_center[1]) return;
  rotation_state state = {};
  state.start_angle = state.angle = FixATan2(point[0] - image->image_center[0], point[1] - image->image_center[1]);
  build_figure(image, &state);
  const Point start = event->where;
  Point last = start;
  const uint32_t start_tick = TickCount();
  const bool shift = event->modifiers & shiftKey;
  while (StillDown()) {
    Point now;
    GetMouse(&now);
    if (same_point(now, last)) continue;
    last = now;
    window_to_image_point(image, &now, point);
    if (state.shown) xor_rotation_figure(image, &state);
    state.angle = FixATan2(point[0] - image->image_center[0], point[1] - image->image_center[1]);
    rotation_drag_angle = state.angle - state.start_angle;
    if (shift) rotation_drag_angle = snapped_drag(image, rotation_drag_angle);
    xor_rotation_figure(image, &state);
    redraw_rotation_readout();
  }
  // The figure is erased at the angle it was drawn at, before the drag angle goes back to 0.
  if (state.shown) xor_rotation_figure(image, &state);
  rotation_drag_angle = 0;
  if (std::abs(last.h - start.h) < rotation_click_slop && std::abs(last.v - start.v) < rotation_click_slop &&
      TickCount() - start_tick < rotation_click_ticks) {
    if (!image->view_rotated) return;
    set_view_angle(image, 0);
    return;
  }
  // When the drag ended at its starting direction, the view is left as it was.
  if (state.angle == state.start_angle) return;
  double angle = normalised(double(image->view_angle - (state.angle - state.start_angle)) / 65536.0);
  if (shift) angle = snap_to_quarter_turn(angle);
  set_view_angle(image, angle);
}

// The label comes first, then the format with ^0 replaced by the angle rounded to whole degrees.
// The angle is view_angle less the drag in progress, brought into 0..2π, so π/2 with no drag shows
// 90. With no document the none format is used, and "0.0" takes ^0 if that format has one.
void format_rotation_readout(Str255 text) {
  Str255 format, label;
  std::string number = "0.0";
  GetIndString(label, 1, rotation_readout_label);
  if (current_document) {
    GetIndString(format, 1, degrees_format_text);
    double angle = double(current_document->view_angle - rotation_drag_angle) / 65536.0;
    if (angle < 0) angle += two_pi;
    else if (angle > two_pi) angle -= two_pi;
    number = std::to_string(int32_t(angle * degrees_per_radian + 0.5));
  } else {
    GetIndString(format, 1, rotation_readout_none_text);
  }
  // The format's ^0 takes the number.
  std::string shown(reinterpret_cast<const char*>(format + 1), format[0]);
  if (size_t at = shown.find("^0"); at != std::string::npos) shown.replace(at, 2, number);
  shown.insert(0, reinterpret_cast<const char*>(label + 1), label[0]);
  // The length byte holds at most 255, so longer text is cut.
  shown.resize(std::min<size_t>(shown.size(), 255));
  text[0] = uint8_t(shown.size());
  std::copy(shown.begin(), shown.end(), text + 1);
}

void bind_zoom_popup(dialog_popup* popup) {
  popup->value = &zoom_popup_value;
  sync_dialog_popup_checks(popup);
}

void zoom_popup_changed() {
  image_record* image = document_of_window(current_document_window);
  // Acts only when the current document's window is the active one. The pop-up value less 9 is the
  // zoom index, and no zoom happens when that index is already set.
  if (!image || current_document_window != active_content_window) return;
  if (image->zoom_index != zoom_popup_value - 9) set_zoom(int16_t(zoom_popup_value - 9), nullptr);
}
