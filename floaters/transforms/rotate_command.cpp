/*
 * Runs the Rotate dialog and applies the angle it leaves in rotate_angle_degrees. While the dialog
 * runs, the rotation struct holds the outline's starting rectangle, its centre and the current
 * angle. Typing an angle or dragging a corner rebuilds the corners from that rectangle and redraws
 * them, and running_dialog lets the drag write its angle back into the field. On Apply,
 * rotate_apply sends shapes to a fixed-point turn set up in shape_centre, shape_cos and shape_sin,
 * and sends an image floater to rotate_picture, whose result replaces the old floater under undo.
 */
#include "floaters/transforms/rotate_command.h"

#include <cmath>
#include <numbers>

#include "floaters/floater_fields.h"
#include "floaters/floater_neighbours.h"
#include "floaters/item_window_rects.h"
#include "floaters/selection_changes.h"
#include "floaters/transforms/interactive_transform.h"
#include "floaters/transforms/rebuilt_floater.h"
#include "floaters/transforms/selected_shapes.h"
#include "floaters/transforms/shear_rotation.h"
#include "floaters/transforms/transform_outline.h"
#include "imagestore/layers/layer_queries.h"
#include "imagestore/view/view_transform.h"
#include "masks/shape_geometry/shape_bounds.h"
#include "shell/dialog_helpers.h"
#include "shell/numeric_items.h"
#include "toolbox/cursors.h"
#include "toolbox/fixmath.h"
#include "toolbox/windows.h"

float rotate_angle_degrees = 0;

namespace {

constexpr int16_t rotate_dialog_id = 42, angle_item = 3, undo_name_rotate = 44;
constexpr double pi = std::numbers::pi;

// The outline of the running dialog: the rectangle it starts from, its centre and the angle.
struct rotation_outline {
  distortion_record record;
  Rect rect;
  double_point centre;
  double angle;  // radians
};
// Shared by the dialog callbacks; rotate_dialog fills it before the loop starts.
rotation_outline rotation;

void draw_outline() { draw_rotate_outline(current_document, rotation.record); }
void redraw_rotate_outline(EventRecord*) { draw_outline(); }

// The corners made again from the rectangle, turned by the angle, and drawn.
void show_turned(double angle) {
  draw_outline();
  init_rotation_corners(rotation.rect, &rotation.record);
  rotate_corners(&rotation.record, -angle, rotation.centre);
  draw_outline();
}

void show_angle(DialogPtr dialog, double degrees) {
  set_item_real1(dialog_item_handle(dialog, angle_item), degrees);
  // Selecting the whole text lets the next keystroke replace the number.
  SelectDialogItemText(dialog, angle_item, 0, 32767);
}

bool read_angle(DialogPtr dialog) {
  double typed = 0, folded = 0;
  if (!get_dialog_item_number(dialog_item_handle(dialog, angle_item), &typed, -360, 360)) return false;
  // For example, a typed 270 is stored as -90. The outline itself is not turned here.
  fold_rotation_degrees(typed, &folded);
  rotate_angle_degrees = float(folded);
  return true;
}

// Typing: a number within -360 .. 360 turns the outline at once; anything else is passed over.
void angle_typed(DialogPtr dialog, int16_t item) {
  if (item != angle_item) return;
  double typed = 0, folded = 0;
  if (!get_dialog_item_number(dialog_item_handle(dialog, angle_item), &typed, 1, 0)) return;
  if (!fold_rotation_degrees(typed, &folded)) return;
  rotate_angle_degrees = float(folded);
  // rotation.angle is kept in radians for show_turned and the drag, while the global stays in
  // degrees.
  rotation.angle = folded * pi / 180;
  show_turned(rotation.angle);
}

double mouse_angle(image_record* document, Point window_point) {
  Fixed at[2];
  window_to_image_point(document, &window_point, at);
  // The 16.16 image point is converted to doubles. atan2 takes dy first, and because image y grows
  // downward, a point above the centre gives a negative angle.
  return fixed_point_atan2(at[1] / 65536.0 - rotation.centre.y, at[0] / 65536.0 - rotation.centre.x);
}

DialogPtr running_dialog = nullptr;

// A corner dragged turns the outline; the angle shows in degrees after the release.
void corner_press(image_record* document, const EventRecord&, Point window_point) {
  bool on_corner = false;
  for (const double_point& corner : rotation.record.corners)
    on_corner = on_corner || rotate_handle_hit(document, corner, window_point);
  if (!on_corner) return;
  const double a0 = mouse_angle(document, window_point), start = rotation.angle;
  double turned = start;
  Point last = window_point;
  while (StillDown()) {
    Point mouse;
    GetMouse(&mouse);
    // A mouse that has not moved is skipped, so the outline is not redrawn on every poll.
    if (mouse.h == last.h && mouse.v == last.v) continue;
    last = mouse;
    // The mouse's angular change is subtracted from the start. For example, dragging from the
    // right of the centre (0) to straight above it (-pi/2) gives start + pi/2, a quarter turn
    // counterclockwise on screen.
    turned = start - (mouse_angle(document, mouse) - a0);
    show_turned(turned);
  }
  rotation.angle = turned;
  rotate_angle_degrees = float(turned * 180 / pi);
  show_angle(running_dialog, rotate_angle_degrees);
}

// Set by set_shape_rotation and read by every rotate_shape_point call, so the setup must run
// first.
Fixed shape_centre[2];
Fract shape_cos, shape_sin;

void rotate_image_item(image_record* document, image_record* floater, double radians) {
  invalidate_doc_rect(document, &floater->header);
  // Asked before the hook adds its frisket, so the answer reflects the floater as it was.
  const uint8_t carried = mask_carried_by(floater);
  floater_hooks.add_floater_rect_frisket(document, floater);
  switch_to_selection_tool();
  image_record* rotated = rotate_picture(floater, radians, carried);
  if (rotated == nullptr) {
    adjust_menus_now();
    return;
  }
  // Centred on the old floater, halves truncated toward zero.
  const Rect& old = document->header.bounds;
  // For example, a 100-high floater at top 10 that rotates to 141 high is placed at 10 - 41/2 =
  // -10.
  const int16_t top = int16_t(old.top - (rotated->height - floater->height) / 2);
  const int16_t left = int16_t(old.left - (rotated->width - floater->width) / 2);
  const Rect placed = {top, left, int16_t(top + rotated->height), int16_t(left + rotated->width)};
  take_floater_settings(floater, rotated, carried);
  put_rebuilt_floater(document, floater, rotated, placed, undo_name_rotate);
}

}  // namespace

bool fold_rotation_degrees(double typed, double* folded) {
  // The negated test also refuses NaN. For example, 300 becomes -60 and -200 becomes 160, while
  // 180 and -180 stay as they are.
  if (!(typed >= -360 && typed <= 360)) return false;
  while (typed > 180) typed -= 360;
  while (typed < -180) typed += 360;
  *folded = typed;
  return true;
}

void draw_rotate_outline(image_record* document, const distortion_record& record) {
  draw_transform_outline(document, record.corners, nullptr);
}

bool rotate_handle_hit(image_record* document, double_point point, Point window_point) {
  return transform_handle_hit(document, point, window_point);
}

void rotate_selected_shapes(image_record* document, double radians) {
  Fixed centre[2];
  if (!selected_items_centre(centre)) return;
  set_shape_rotation(centre, radians);
  transform_selected_shapes(document, undo_name_rotate, rotate_shape_point);
}

void set_shape_rotation(const Fixed centre[2], double radians) {
  shape_centre[0] = centre[0];
  shape_centre[1] = centre[1];
  shape_cos = FracCos(fixed_from_double(radians));
  shape_sin = FracSin(fixed_from_double(radians));
}

void rotate_shape_point(frisket_point* p) {
  const Fixed dx = p->x - shape_centre[0], dy = p->y - shape_centre[1];
  // The cosine and sine are Fracts (2.30), so FracMul of a 16.16 offset gives a 16.16 result. At
  // 90 degrees, a point one unit right of the centre moves to one unit above it (a smaller y).
  p->x = shape_centre[0] + FracMul(dy, shape_sin) + FracMul(dx, shape_cos);
  p->y = shape_centre[1] + FracMul(dx, -shape_sin) + FracMul(dy, shape_cos);
}

void rotate_apply() {
  image_record* document = current_document;
  if (document == nullptr || document->current_item == nullptr) return;
  cruiser* item = document->current_item;
  const double radians = rotate_angle_degrees * pi / 180;
  // Items of any other kind are left unturned.
  if (item->kind == cruiser_shape || group_is_all_shapes(item))
    rotate_selected_shapes(document, radians);
  else if (item->kind == cruiser_image)
    rotate_image_item(document, image_of(item), radians);
}

void rotate_dialog() {
  image_record* document = current_document;
  Rect rect;
  if (document == nullptr || !selected_items_bounds(&rect)) return;
  DialogPtr dialog = new_dialog_centred_half(rotate_dialog_id, nullptr, in_front_of_all);
  if (dialog == nullptr) return;
  running_dialog = dialog;
  rotate_angle_degrees = 0;
  show_angle(dialog, 0);
  rotation.angle = 0;
  SetCursor(&arrow_cursor);
  ShowWindow(dialog);
  draw_default_ring(dialog);
  floater_hooks.disable_menu_bar();
  rotation.rect = rect;
  init_rotation_corners(rect, &rotation.record);
  rotation.centre = corners_centre(rotation.record);
  rotate_corners(&rotation.record, 0, rotation.centre);
  draw_outline();
  const transform_loop loop = {dialog, read_angle, angle_typed, corner_press, redraw_rotate_outline};
  const transform_answer answer = run_transform_loop(loop);
  // running_dialog points at a dialog only while the loop runs.
  running_dialog = nullptr;
  close_transform_dialog(document, dialog, [] { draw_outline(); });
  // Cancel leaves the floater and the shapes untouched; only an applied answer turns them.
  if (answer == transform_answer::applied) {
    rotate_apply();
    update_floater_controls(1);
  }
  adjust_menus_now();
}

void rotate_command() {
  // Nothing happens unless float_for_transform succeeds first.
  if (!float_for_transform(current_document)) return;
  rotate_dialog();
}
