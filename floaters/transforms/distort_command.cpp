/*
 * Runs the interactive Distort command and applies its quadrilateral to the current item.
 * distort_track seeds the file-wide distortion record from the selection bounds and opens the
 * dialog. It then hands run_transform_loop callbacks that edit the record as handles are dragged,
 * each drag redrawing the toggled outline. On OK, apply_distortion takes one of two paths. Shapes
 * have every point mapped through map_unit_point. An image floater is resampled by inverse mapping
 * or by patches into a new floater sized by corner_box. The callbacks carry no data pointer, so
 * the record, the dialog settings and the shape globals are shared state valid only during one
 * run.
 */
#include "floaters/floater_fields.h"
#include "floaters/floater_neighbours.h"
#include "floaters/floater_records.h"
#include "floaters/item_window_rects.h"
#include "floaters/reference/reference_dialog_items.h"
#include "floaters/selection_changes.h"
#include "floaters/transforms/distort_command.h"
#include "floaters/transforms/interactive_transform.h"
#include "floaters/transforms/projective_resample.h"
#include "floaters/transforms/rebuilt_floater.h"
#include "floaters/transforms/selected_shapes.h"
#include "floaters/transforms/transform_outline.h"
#include "imagestore/layers/layer_queries.h"
#include "imagestore/view/view_transform.h"
#include "masks/shape_geometry/shape_bounds.h"
#include "shell/dialog_helpers.h"
#include "shell/messages.h"
#include "toolbox/windows.h"

#include <algorithm>
#include <cmath>


// Remembered between runs. They are copied into the dialog's state when it opens and written back
// only when the distortion is applied.
uint8_t distort_smooth = 0;
uint8_t distort_method = 0;

namespace {

constexpr int16_t distort_dialog_id = 63, smooth_item = 3, inverse_item = 4, patch_item = 5;
constexpr int16_t undo_name_distort = 43, message_no_memory = 11, message_no_layer_memory = 249;

// Shared by every loop callback and by the erase lambda, none of which receives a data pointer.
distortion_record distortion;
uint8_t smoothing_state = 0, method_state = 0;

void redraw_distort_outline(EventRecord*) { draw_distort_outline(current_document, &distortion); }

// The inverse and patch buttons act as a radio pair driven by method_state.
void show_settings(DialogPtr dialog) {
  set_control_on(dialog, smooth_item, smoothing_state != 0);
  set_control_on(dialog, inverse_item, method_state == 0);
  set_control_on(dialog, patch_item, method_state == 1);
}

void setting_hit(DialogPtr dialog, int16_t item) {
  // Smoothing flips on each hit, while either method button selects its own method.
  if (item == smooth_item) smoothing_state = smoothing_state ? 0 : 1;
  if (item == inverse_item) method_state = 0;
  if (item == patch_item) method_state = 1;
  show_settings(dialog);
}

void handle_press(image_record* document, const EventRecord& event, Point window_point) {
  // Corners are tested before midpoints, so a corner wins where the two handles overlap. Command
  // on a corner turns all four corners instead of moving one.
  for (int16_t i = 0; i < 4; ++i) {
    if (!distort_handle_hit(document, distortion.corners[i], window_point)) continue;
    if (event.modifiers & cmdKey)
      turn_distort_corners(document, &distortion, window_point);
    else
      move_distort_corner(document, &distortion, i);
    return;
  }
  for (int16_t i = 0; i < 4; ++i) {
    if (!distort_handle_hit(document, distortion.midpoints[i], window_point)) continue;
    move_distort_edge(document, &distortion, i, window_point);
    return;
  }
}

// The mouse in the current port, when it moved since last.
bool mouse_moved(Point* last) {
  Point mouse;
  GetMouse(&mouse);
  // Comparing with the last point lets the drag loops redraw only when the mouse moves, not on
  // every pass while the button is held.
  if (mouse.h == last->h && mouse.v == last->v) return false;
  *last = mouse;
  return true;
}

double_point image_point_of(image_record* document, Point window_point) {
  Fixed at[2];
  // window_to_image_point writes the Fixed x, then y. Dividing by 65536 keeps the fraction as a
  // double.
  window_to_image_point(document, &window_point, at);
  return {at[0] / 65536.0, at[1] / 65536.0};
}

// The shape path: every point of the selected shapes mapped from the bounds onto the corners.
// The far corners stand on the last pixel column and row, so those are where u and v reach 1:
// corners left where they started leave the shapes where they were.
Rect shape_box;
const distortion_record* shape_map = nullptr;
// u and v run from 0 at the left and top to 1 on the last column and row. With a box from left 10
// to right 20, x = 19 gives u = (19 - 10) / (20 - 1 - 10) = 1.
void distort_shape_point(frisket_point* p) {
  const double u = (p->x / 65536.0 - shape_box.left) / (shape_box.right - 1 - shape_box.left);
  const double v = (p->y / 65536.0 - shape_box.top) / (shape_box.bottom - 1 - shape_box.top);
  const double_point mapped = map_unit_point(*shape_map, u, v);
  *p = {fixed_from_double(mapped.x), fixed_from_double(mapped.y)};
}

void distort_shapes(image_record* document, distortion_record* record) {
  // The map is solved before any point is mapped, so map_unit_point uses the current corners.
  solve_projective_map(record);
  // Below 2 pixels in either direction the denominator right - 1 - left would be 0 or less, so
  // such selections are left unchanged.
  if (!selected_items_bounds(&shape_box) || shape_box.right - shape_box.left < 2 || shape_box.bottom - shape_box.top < 2)
    return;
  // Set only while transform_selected_shapes calls back into distort_shape_point.
  shape_map = record;
  transform_selected_shapes(document, undo_name_distort, distort_shape_point);
  shape_map = nullptr;
}

// The whole-pixel box round the corners, a pixel wider on every side, in 16.16.
void corner_box(const distortion_record& record, int64_t box[4]) {
  // Example: corners spanning x 3.5 to 10.2 give 3.5 → 0x38000 >> 16 = 3, minus 1 = 2. At the top,
  // (0xA3333 + 0xFFFF) >> 16 = 11, plus one pixel = 12. The box is 2 to 12, stored as 16.16.
  double lo[2] = {record.corners[0].x, record.corners[0].y}, hi[2] = {lo[0], lo[1]};
  for (const double_point& c : record.corners) {
    lo[0] = std::min(lo[0], c.x);
    lo[1] = std::min(lo[1], c.y);
    hi[0] = std::max(hi[0], c.x);
    hi[1] = std::max(hi[1], c.y);
  }
  for (int i = 0; i < 2; ++i) {
    box[i] = ((int64_t(fixed_from_double(lo[i])) >> 16) - 1) << 16;
    box[i + 2] = ((int64_t(fixed_from_double(hi[i])) + 0xFFFF) >> 16 << 16) + 0x10000;
  }
}

void distort_image(image_record* document, image_record* floater, distortion_record* record, uint8_t smooth,
                   uint8_t method) {
  invalidate_doc_rect(document, &floater->header);
  // Whether the mask travels with the pixels is read before anything about the floater changes.
  const uint8_t carried = mask_carried_by(floater);
  floater_hooks.add_floater_rect_frisket(document, floater);
  switch_to_selection_tool();
  int64_t box[4];
  corner_box(*record, box);
  const double width = double((box[2] - box[0]) >> 16), height = double((box[3] - box[1]) >> 16);
  // Rect fields and floater sizes are int16, so every edge of the box must fit that range before a
  // floater is allocated.
  const bool placed = box[0] >> 16 >= INT16_MIN && box[2] >> 16 <= INT16_MAX && box[1] >> 16 >= INT16_MIN &&
                      box[3] >> 16 <= INT16_MAX;
  image_record* result =
      placed && rebuilt_size_fits(height, width) ? new_floater_record(int16_t(height), int16_t(width)) : nullptr;
  if (result == nullptr) {
    report_error(message_no_layer_memory);
    adjust_menus_now();
    return;
  }
  const double left = double(box[0] >> 16), top = double(box[1] >> 16);
  // The corners are moved into the result's own coordinates, so the resampler fills pixels counted
  // from (0, 0).
  for (double_point& c : record->corners) c = {c.x - left, c.y - top};
  record->item = &floater->header;
  // The source size defines the unit square that the map takes onto the corners.
  record->source_width = floater->width;
  record->source_height = floater->height;
  const bool resampled = method == 1 ? resample_by_patch(record, result, smooth, carried)
                                     : resample_by_inverse_map(record, result, smooth, carried);
  if (!resampled) {
    // On failure only the new result is released, and the original floater stays as it was.
    release_image_record(&result->header);
    report_error(message_no_memory);
    adjust_menus_now();
    return;
  }
  // Rect order is top, left, bottom, right, taken from the box's x and y entries.
  const Rect bounds = {int16_t(box[1] >> 16), int16_t(box[0] >> 16), int16_t(box[3] >> 16), int16_t(box[2] >> 16)};
  take_floater_settings(floater, result, carried);
  // Hands the result, its document bounds and the distort undo name to put_rebuilt_floater.
  put_rebuilt_floater(document, floater, result, bounds, undo_name_distort);
}

}  // namespace

void draw_distort_outline(image_record* document, distortion_record* record) {
  // Solving first keeps the midpoints and handles in step with the corners just moved.
  solve_projective_map(record);
  distort_edge_midpoints(record);
  draw_transform_outline(document, record->corners, record->midpoints);
}

bool distort_handle_hit(image_record* document, double_point point, Point window_point) {
  return transform_handle_hit(document, point, window_point);
}

void move_distort_corner(image_record* document, distortion_record* record, int16_t corner) {
  Point last;
  GetMouse(&last);
  while (StillDown()) {
    if (!mouse_moved(&last)) continue;
    Point at;
    window_point_to_image_point(document, &last, &at);
    // A position refused by corner_move_accepted leaves the corner and outline untouched, and the
    // drag waits for the next move.
    if (!corner_move_accepted(*record, corner, at)) continue;
    // The outline is drawn twice, once before the change and once after. The first draw erases the
    // old outline and the second shows the new one.
    draw_distort_outline(document, record);
    record->corners[corner] = {double(at.h), double(at.v)};
    draw_distort_outline(document, record);
  }
}

void move_distort_edge(image_record* document, distortion_record* record, int16_t edge, Point window_point) {
  double_point reference = image_point_of(document, window_point);
  Point last = window_point;
  while (StillDown()) {
    if (!mouse_moved(&last)) continue;
    const double_point now = image_point_of(document, last);
    draw_distort_outline(document, record);
    // Edge i moves corners i and (i + 1) & 3, so edge 3 moves corners 3 and 0.
    for (int16_t i : {edge, int16_t((edge + 1) & 3)}) {
      record->corners[i].x += now.x - reference.x;
      record->corners[i].y += now.y - reference.y;
    }
    draw_distort_outline(document, record);
    // Each pass adds only the movement since the previous sample, so the edge follows the mouse
    // from wherever it already is.
    reference = now;
  }
}

void turn_distort_corners(image_record* document, distortion_record* record, Point window_point) {
  // The centre is fixed at the press, so all four corners turn about one point for the whole drag.
  const double_point centre = corners_centre(*record);
  const double_point at = image_point_of(document, window_point);
  double reference = fixed_point_atan2(at.y - centre.y, at.x - centre.x);
  Point last = window_point;
  while (StillDown()) {
    if (!mouse_moved(&last)) continue;
    const double_point now = image_point_of(document, last);
    const double angle = fixed_point_atan2(now.y - centre.y, now.x - centre.x);
    draw_distort_outline(document, record);
    // Turns the corners by the change in angle since the previous sample.
    rotate_corners(record, angle - reference, centre);
    draw_distort_outline(document, record);
    reference = angle;
  }
}

void apply_distortion(distortion_record* record, uint8_t smooth, uint8_t method) {
  image_record* document = current_document;
  if (document == nullptr || document->current_item == nullptr) return;
  cruiser* item = document->current_item;
  // Shapes and groups made only of shapes take the point-mapping path. Image floaters are
  // resampled, and any other kind is left alone.
  if (item->kind == cruiser_shape || group_is_all_shapes(item)) {
    Rect box;
    if (!selected_items_bounds(&box)) return;
    // On the shape path the source size is the selection's bounds rather than a floater's pixels.
    record->source_width = box.right - box.left;
    record->source_height = box.bottom - box.top;
    distort_shapes(document, record);
  } else if (item->kind == cruiser_image) {
    distort_image(document, image_of(item), record, smooth, method);
  }
}

void distort_track() {
  image_record* document = current_document;
  Rect rect;
  if (document == nullptr || document->current_item == nullptr || !selected_items_bounds(&rect)) return;
  DialogPtr dialog = new_dialog_centred_half(distort_dialog_id, nullptr, in_front_of_all);
  if (dialog == nullptr) return;
  // The dialog starts from the remembered settings.
  smoothing_state = distort_smooth;
  method_state = distort_method;
  show_settings(dialog);
  ShowWindow(dialog);
  draw_default_ring(dialog);
  // The menu bar stays disabled for the whole loop. adjust_menus_now at the end restores it on
  // every exit after the dialog opens.
  floater_hooks.disable_menu_bar();
  // Cleared so nothing from a previous run survives into this one.
  distortion = {};
  distortion.item = document->current_item;
  distortion.source_width = rect.right - rect.left;
  distortion.source_height = rect.bottom - rect.top;
  init_rotation_corners(rect, &distortion);
  draw_distort_outline(document, &distortion);
  const transform_loop loop = {dialog, nullptr, setting_hit, handle_press, redraw_distort_outline};
  const transform_answer answer = run_transform_loop(loop);
  // A captureless lambda, so it converts to the plain function pointer that close_transform_dialog
  // takes.
  close_transform_dialog(document, dialog, [] { draw_distort_outline(current_document, &distortion); });
  if (answer == transform_answer::applied) {
    // Settings are remembered only when OK applies them, not when the dialog is cancelled.
    distort_smooth = smoothing_state;
    distort_method = method_state;
    apply_distortion(&distortion, smoothing_state, method_state);
    update_floater_controls(1);
  }
  adjust_menus_now();
}

void perspective_distort() {
  // The selection must be floating before the corners are set up; if floating it fails, nothing
  // happens.
  if (!float_for_transform(current_document)) return;
  distort_track();
}
