// The numeric transform dialog of reference floaters.
#include "floaters/reference/reference_dialog.h"

#include <cmath>

#include "floaters/floater_fields.h"
#include "floaters/floater_neighbours.h"
#include "floaters/reference/reference_commands.h"
#include "floaters/reference/reference_dialog_items.h"
#include "imagestore/undo/undo_store.h"
#include "shell/dialog_helpers.h"
#include "shell/messages.h"
#include "shell/numeric_items.h"
#include "toolbox/cursors.h"
#include "toolbox/dialogs.h"
#include "toolbox/events/events.h"
#include "toolbox/fixmath.h"
#include "toolbox/memory.h"
#include "toolbox/text_utils.h"

namespace {

constexpr int16_t transform_dialog_id = 66, undo_name_transform = 183;
enum : int16_t {
  ok_item = 1,
  cancel_item = 2,
  width_item = 3,
  height_item = 4,
  constrain_item = 5,
  rotation_item = 6,
  skew_item = 7,
  mask_item = 8,
  nearest_item = 9,
  smooth_item = 10,
  scale_group = 20,
  angle_group = 22,
  rendering_group = 24,
};
// Labels that put the insertion point into their field.
constexpr label_field labels[] = {{11, width_item},    {17, width_item},    {12, height_item},  {18, height_item},
                                  {13, rotation_item}, {14, rotation_item}, {15, skew_item},    {16, skew_item}};

constexpr double degrees_per_radian = 57.29577951308232;
constexpr double radians_per_degree = 0.017453292519943295;
// Scale percentages are accepted from 1 % to 1000 %.
constexpr double smallest_percent = 1, largest_percent = 1000;
// Skews this close to a quarter turn either way are refused: their cosine is (nearly) 0.
constexpr double skew_margin = 10;

// Rounded to the nearest Fixed. 150 % gives 98304 (1.5); 45 degrees gives trunc(51471.85 + 0.5) =
// 51472 radians in fixed point.
Fixed percent_to_fixed(double percent) { return Fixed(std::trunc(percent * 0.01 * 65536.0 + 0.5)); }
Fixed degrees_to_fixed(double degrees) { return Fixed(std::trunc(degrees * radians_per_degree * 65536.0 + 0.5)); }
// Rotation and skew are held in fixed-point radians, so 0x10000 shows as about 57.3 degrees.
double fixed_percent(Fixed value) { return value / 65536.0 * 100.0; }
double fixed_degrees(Fixed value) { return value / 65536.0 * degrees_per_radian; }

Handle item_handle(DialogPtr dialog, int16_t item) { return dialog_item_handle(dialog, item); }

// The decomposed values are filled into the four fields, one decimal each.
void show_values(DialogPtr dialog, const reference_decomposition& values) {
  set_item_real1(item_handle(dialog, width_item), fixed_percent(values.x_scale));
  set_item_real1(item_handle(dialog, height_item), fixed_percent(values.y_scale));
  set_item_real1(item_handle(dialog, rotation_item), fixed_degrees(values.rotation));
  set_item_real1(item_handle(dialog, skew_item), fixed_degrees(values.skew));
}

// With constrain on, the typed percentage is copied into the other field.
void follow_constrained(DialogPtr dialog, int16_t typed) {
  if (!control_on(dialog, constrain_item)) return;
  Str255 text;
  GetDialogItemText(item_handle(dialog, typed), text);
  SetDialogItemText(item_handle(dialog, typed == width_item ? height_item : width_item), text);
}

// The four fields read with their messages; a refused field is selected, its old value shown
// again where the field gave no message. False when one is refused.
bool read_values(DialogPtr dialog, reference_decomposition* values) {
  double x = 0, y = 0, rotation = 0, skew = 0;
  const auto refuse = [&](int16_t item) {
    SysBeep(1);
    SelectDialogItemText(dialog, item, 0, 32767);
    return false;
  };
  if (!get_dialog_item_number(item_handle(dialog, width_item), &x, smallest_percent, largest_percent))
    return refuse(width_item);
  if (!get_dialog_item_number(item_handle(dialog, height_item), &y, smallest_percent, largest_percent))
    return refuse(height_item);
  Str255 text;
  GetDialogItemText(item_handle(dialog, rotation_item), text);
  if (!parse_real_in_range(text, &rotation, 1, 0)) return refuse(rotation_item);
  GetDialogItemText(item_handle(dialog, skew_item), text);
  if (!parse_real_in_range(text, &skew, 1, 0) || !skew_accepted(skew)) {
    // Only a refused skew is reset, to the value in *values, which is a copy of the values the
    // dialog opened with.
    set_item_real1(item_handle(dialog, skew_item), fixed_degrees(values->skew));
    return refuse(skew_item);
  }
  values->x_scale = percent_to_fixed(x);
  values->y_scale = percent_to_fixed(y);
  values->rotation = degrees_to_fixed(rotation);
  values->skew = degrees_to_fixed(skew);
  return true;
}

enum class dialog_answer { cancelled, applied };

// Loops until OK passes both checks or Cancel is hit; *values changes only when the answer is
// applied.
dialog_answer run_dialog(DialogPtr dialog, image_record* floater, int16_t height, int16_t width,
                         reference_decomposition* values) {
  for (;;) {
    int16_t hit = 0;
    ModalDialog(alert_key_filter, &hit);
    switch (hit) {
      case ok_item: {
        reference_decomposition read = *values;
        if (!read_values(dialog, &read)) break;
        // The new values must also give an invertible matrix with a whole-pixel bounds box;
        // otherwise there is a beep and the dialog stays open.
        if (!decomposition_fits(read, floater->reference_transform, height, width)) {
          SysBeep(1);
          break;
        }
        *values = read;
        return dialog_answer::applied;
      }
      case cancel_item:
        return dialog_answer::cancelled;
      case width_item:
      case height_item:
        follow_constrained(dialog, hit);
        break;
      case constrain_item:
      case mask_item:
        set_control_on(dialog, hit, !control_on(dialog, hit));
        break;
      case nearest_item:
      case smooth_item:
        // Nearest and smooth act as a radio pair: the clicked one goes on and the other goes off.
        set_control_on(dialog, nearest_item, hit == nearest_item);
        set_control_on(dialog, smooth_item, hit == smooth_item);
        break;
      default:
        select_field_of_label(dialog, hit, labels);
    }
  }
}

}  // namespace

// The skew is folded by 180 degrees and its distance from 90 measured. So 85, 95, 270 and -265 are
// refused, while 79 and 101 are accepted.
bool skew_accepted(double degrees) {
  const double from_quarter = std::fmod(std::fabs(degrees), 180.0);
  return std::fabs(from_quarter - 90.0) > skew_margin;
}

// The new matrix is composed from the values, starting from a copy of the current one. The
// source's centre is then mapped through both matrices, and the new translation is shifted by the
// difference, so the centre stays in place. transform changes only when composing succeeds.
bool compose_about_centre(const reference_decomposition& values, int16_t height, int16_t width, Fixed* transform) {
  reference_matrix next;
  BlockMoveData(transform, next, sizeof(next));
  if (!compose_reference_matrix(values, next)) return false;
  // Half the source size in fixed point: a width of 200 gives 0x640000, which is 100.0.
  fixed_point before = {Fixed(int32_t(width) << 15), Fixed(int32_t(height) << 15)};
  fixed_point after = before;
  map_reference_point(transform, &before);
  map_reference_point(next, &after);
  next[dest_x] += before.x - after.x;
  next[dest_y] += before.y - after.y;
  BlockMoveData(next, transform, sizeof(next));
  return true;
}

// The check runs on a copy, so the caller's transform is never changed.
bool decomposition_fits(const reference_decomposition& values, const Fixed* transform, int16_t height, int16_t width) {
  reference_matrix next;
  BlockMoveData(transform, next, sizeof(next));
  if (!compose_about_centre(values, height, width, next)) return false;
  // A zero determinant of the linear part means the matrix has no inverse.
  if (FixMul(next[xx], next[yy]) - FixMul(next[xy], next[yx]) == 0) return false;
  fixed_box box;
  reference_bounds(height, width, next, &box);
  Rect whole_box;
  // The fixed-point bounds must convert to a whole-pixel rectangle.
  return whole_pixel_box(box, &whole_box);
}

bool reference_transform_dialog() {
  image_record* document = current_document;
  image_record* floater = current_reference_floater();
  int16_t height = 0, width = 0;
  // A current reference floater whose source size can be read is required.
  if (floater == nullptr || !reference_source_size(floater, &height, &width)) return false;
  Str255 height_text, width_text;
  NumToString(height, height_text);
  NumToString(width, width_text);
  const unsigned char none[1] = {0};
  // ^0 shows the source's height and ^1 its width.
  ParamText(height_text, width_text, none, none);
  DialogPtr dialog = new_dialog_centred_half(transform_dialog_id, nullptr, in_front_of_all);
  if (dialog == nullptr) return false;
  for (int16_t group : {scale_group, angle_group, rendering_group}) install_group_box(dialog, group);
  reference_decomposition values;
  decompose_reference_matrix(floater->reference_transform, &values);
  show_values(dialog, values);
  // Constrain starts on only when the two scales are equal.
  set_control_on(dialog, constrain_item, values.x_scale == values.y_scale);
  set_control_on(dialog, mask_item, use_source_mask_of(floater) != 0);
  set_control_on(dialog, nearest_item, render_quality_of(floater) == 0);
  set_control_on(dialog, smooth_item, render_quality_of(floater) != 0);
  SelectDialogItemText(dialog, width_item, 0, 32767);
  // The menu bar is disabled while the dialog runs, and the menus are adjusted again once it is
  // disposed.
  floater_hooks.disable_menu_bar();
  SetCursor(&arrow_cursor);
  ShowWindow(dialog);
  draw_default_ring(dialog);
  const dialog_answer answer = run_dialog(dialog, floater, height, width, &values);
  // The control states are read before the dialog is disposed.
  const bool use_mask = control_on(dialog, mask_item), smooth = control_on(dialog, smooth_item);
  DisposeDialog(dialog);
  adjust_menus_now();
  if (answer == dialog_answer::cancelled) return false;
  reference_matrix shown;
  // The transform before the change is kept, so the rerender knows what the current pixels show.
  BlockMoveData(floater->reference_transform, shown, sizeof(shown));
  // Undo notes the old transform before it is replaced. If the step cannot begin, the change still
  // happens.
  if (begin_document_undo(undo_name_transform)) note_floater_transform(&floater->header);
  compose_about_centre(values, height, width, floater->reference_transform);
  use_source_mask_of(floater) = use_mask ? 1 : 0;
  // The mask is switched on in every case; the checkbox only chooses whether the source mask is
  // used.
  mask_on_of(floater) = 1;
  render_quality_of(floater) = smooth ? 1 : 0;
  rerender_reference_floater(document, floater, shown);
  return true;
}
