#include "floaters/transforms/scale_floater_dialog.h"

#include "floaters/floater_neighbours.h"
#include "floaters/layer_tree_walks.h"
#include "floaters/reference/reference_dialog_items.h"
#include "floaters/selection_changes.h"
#include "floaters/selection_query.h"
#include "floaters/transforms/interactive_transform.h"
#include "floaters/transforms/scale_floater.h"
#include "floaters/transforms/scale_layer_items.h"
#include "floaters/transforms/transform_outline.h"
#include "imagestore/image/image_record.h"
#include "imagestore/layers/layer_queries.h"
#include "imagestore/view/view_transform.h"
#include "masks/shape_geometry/shape_bounds.h"
#include "shell/dialog_helpers.h"
#include "shell/numeric_items.h"
#include "toolbox/cursors.h"
#include "toolbox/windows.h"

bool scale_constrained = true;
bool scale_from_centre = true;

namespace {

constexpr int16_t scale_dialog_id = 96;
enum : int16_t { horizontal_item = 3, vertical_item = 4, constrain_item = 5, from_centre_item = 6 };
constexpr label_field percentage_labels[] = {{7, horizontal_item}, {8, vertical_item}, {9, horizontal_item},
                                             {10, vertical_item}};
constexpr double least_percent = 0.1, most_percent = 1000;

// The running dialog: the bounds of the selected items, the frame over them with the aspect it
// opened with, the factors the frame shows (horizontal, vertical), and the check boxes.
struct scale_dialog {
  DialogPtr dialog;
  Rect bounds;
  scale_frame frame;
  double aspect;
  double factors[2];
  bool constrain;
  bool from_centre;
};
scale_dialog scaling;

void toggle_frame() { draw_scale_frame(current_document, scaling.frame); }

// The frame made again from the selected items' bounds, scaled about its centre by the factors.
void rebuild_frame() {
  frame_from_rect(scaling.bounds, &scaling.frame);
  scale_frame_about_centre(&scaling.frame, scaling.factors[0], scaling.factors[1]);
}

void show_percentages() {
  set_item_real1(dialog_item_handle(scaling.dialog, horizontal_item), scaling.factors[0] * 100);
  set_item_real1(dialog_item_handle(scaling.dialog, vertical_item), scaling.factors[1] * 100);
}

void show_check_boxes() {
  set_control_on(scaling.dialog, constrain_item, scaling.constrain);
  set_control_on(scaling.dialog, from_centre_item, scaling.from_centre);
}

// Typing: a number from 0.1 to 1000 rescales the frame about its centre at once, the other
// percentage following under constrain; anything else is passed over without a word.
void percentage_typed(DialogPtr dialog, int16_t item) {
  double typed = 0;
  if (!get_dialog_item_number(dialog_item_handle(dialog, item), &typed, 1, 0)) return;
  if (!(typed >= least_percent && typed <= most_percent)) return;
  toggle_frame();
  const double before[2] = {scaling.factors[0], scaling.factors[1]};
  const int16_t axis = item == horizontal_item ? 0 : 1;
  scaling.factors[axis] = typed / 100;
  if (scaling.constrain) {
    scaling.factors[1 - axis] = typed / 100;
    set_item_real1(dialog_item_handle(dialog, axis == 0 ? vertical_item : horizontal_item), typed);
  }
  if (before[0] != 0 && before[1] != 0)
    scale_frame_about_centre(&scaling.frame, scaling.factors[0] / before[0], scaling.factors[1] / before[1]);
  else
    rebuild_frame();
  toggle_frame();
}

void item_hit(DialogPtr dialog, int16_t item) {
  switch (item) {
    case horizontal_item:
    case vertical_item:
      percentage_typed(dialog, item);
      break;
    case constrain_item:
      scaling.constrain = !scaling.constrain;
      show_check_boxes();
      break;
    case from_centre_item:
      scaling.from_centre = !scaling.from_centre;
      show_check_boxes();
      break;
    default:
      select_field_of_label(dialog, item, percentage_labels);
  }
}

// OK: both fields must hold a percentage from 0.1 to 1000 (messages 87 and 13 otherwise, and the
// dialog stays open), whatever the drags left in them.
bool read_percentages(DialogPtr dialog) {
  double horizontal = 0, vertical = 0;
  if (!get_dialog_item_number(dialog_item_handle(dialog, horizontal_item), &horizontal, least_percent, most_percent)) {
    SelectDialogItemText(dialog, horizontal_item, 0, 32767);
    return false;
  }
  if (!get_dialog_item_number(dialog_item_handle(dialog, vertical_item), &vertical, least_percent, most_percent)) {
    SelectDialogItemText(dialog, vertical_item, 0, 32767);
    return false;
  }
  scale_horizontal_percent = float(horizontal);
  scale_vertical_percent = float(vertical);
  return true;
}

double_point image_point_of(image_record* document, Point window_point) {
  Fixed at[2];
  window_to_image_point(document, &window_point, at);
  return {at[0] / 65536.0, at[1] / 65536.0};
}

// A handle dragged until the button is released; the factors then follow the frame. An edge
// drag that leaves a percentage out of range brings it back and the frame with it.
void handle_press(image_record* document, const EventRecord&, Point window_point) {
  int16_t handle = 0;
  while (handle < frame_handle_count &&
         !frame_handle_hit(document, frame_handle_point(scaling.frame, handle), window_point))
    ++handle;
  if (handle == frame_handle_count) return;
  const double width = frame_width(scaling.frame), height = frame_height(scaling.frame);
  frame_drag drag = begin_frame_drag(handle, image_point_of(document, window_point), scaling.aspect,
                                     scaling.constrain, scaling.from_centre);
  // Followed to where the button comes up, however little of the way was seen while it was down.
  Point last = window_point;
  for (bool down = true; down;) {
    down = StillDown();
    Point mouse;
    GetMouse(&mouse);
    if (mouse.h == last.h && mouse.v == last.v) continue;
    last = mouse;
    toggle_frame();
    frame_drag_step(&drag, &scaling.frame, image_point_of(document, mouse));
    toggle_frame();
  }
  if (width != 0) scaling.factors[0] *= frame_width(scaling.frame) / width;
  if (height != 0) scaling.factors[1] *= frame_height(scaling.frame) / height;
  if (handle >= frame_top_edge) {
    double percentages[2] = {scaling.factors[0] * 100, scaling.factors[1] * 100};
    const bool corrected_h = correct_edge_percentage(&percentages[0]);
    const bool corrected_v = correct_edge_percentage(&percentages[1]);
    if (corrected_h || corrected_v) {
      scaling.factors[0] = percentages[0] / 100;
      scaling.factors[1] = percentages[1] / 100;
      toggle_frame();
      rebuild_frame();
      toggle_frame();
    }
  }
  show_percentages();
  SelectDialogItemText(scaling.dialog, horizontal_item, 0, 32767);
}

// The selected rows, counted as the menus count them: image floaters and groups.
int16_t selected_images_and_groups(selection_summary_counts* counts) {
  Rect window_rect;
  *counts = {0, 0, 1, 1, 0};
  selection_summary(&window_rect, counts);
  return int16_t(counts->images + counts->groups);
}

}  // namespace

void draw_scale_frame(image_record* document, const scale_frame& frame) {
  draw_transform_outline(document, frame.corners, frame.midpoints);
}

void redraw_scale_frame(EventRecord*) { toggle_frame(); }

bool frame_handle_hit(image_record* document, double_point point, Point window_point) {
  return transform_handle_hit(document, point, window_point);
}

void scale_floater_dialog() {
  image_record* document = current_document;
  Rect bounds;
  if (document == nullptr || !selected_items_bounds(&bounds)) return;
  DialogPtr dialog = new_dialog_centred_half(scale_dialog_id, nullptr, in_front_of_all);
  if (dialog == nullptr) return;
  scaling = {dialog, bounds, {}, 1, {1, 1}, scale_constrained, scale_from_centre};
  show_percentages();
  show_check_boxes();
  SelectDialogItemText(dialog, horizontal_item, 0, 32767);
  SetCursor(&arrow_cursor);
  ShowWindow(dialog);
  draw_default_ring(dialog);
  floater_hooks.disable_menu_bar();
  frame_from_rect(bounds, &scaling.frame);
  scaling.aspect = frame_aspect(scaling.frame);
  toggle_frame();
  const transform_loop loop = {dialog, read_percentages, item_hit, handle_press, redraw_scale_frame};
  const transform_answer answer = run_transform_loop(loop);
  close_transform_dialog(document, dialog, toggle_frame);
  if (answer == transform_answer::applied) {
    scale_constrained = scaling.constrain;
    scale_from_centre = scaling.from_centre;
    apply_floater_scale();
    update_floater_controls(1);
  }
  adjust_menus_now();
}

void scale_floater_command() {
  image_record* document = current_document;
  if (document == nullptr) return;
  uint8_t marquee = 0, floating = 0;
  cruiser* item = document->current_item;
  selection_summary_counts counts;
  if (selection_state_of(document, &marquee, &floating) && floating && item != nullptr) {
    // Shapes scale point by point through the same dialog; a group of images by one percentage.
    if (item->kind == cruiser_shape || group_is_all_shapes(item)) {
      scale_floater_dialog();
      return;
    }
    if (is_group(item) && selected_images_and_groups(&counts) <= 1) {
      scale_layer_items(document, item);
      return;
    }
  }
  if (!float_for_transform(document)) return;
  if (selected_images_and_groups(&counts) == 1 && counts.images == 1) scale_floater_dialog();
}
