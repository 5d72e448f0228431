// The numeric editor of the selection rectangle (dialog 150): top and left, then bottom and
// right (corner mode) or height and width (size mode), checked against the image.
#include <algorithm>

#include "floaters/floater_neighbours.h"
#include "floaters/marquee_tables.h"
#include "floaters/selection_state.h"
#include "imagestore/view/view_services.h"
#include "imagestore/view/view_transform.h"
#include "imagestore/windows/document_windows.h"
#include "shell/dialog_helpers.h"
#include "shell/messages.h"
#include "shell/numeric_items.h"
#include "shell/window_commands/window_commands.h"
#include "toolbox/controls.h"
#include "toolbox/dialogs.h"
#include "toolbox/resources.h"

namespace {

constexpr int16_t rect_dialog_id = 150;
constexpr int16_t outside_image_alert = 140;
// Upper bound of each field, used both when clamping while typing and in the OK check.
constexpr int16_t largest_rect_value = 10000;
enum : int16_t {
  ok_item = 1,
  cancel_item = 2,
  top_item = 3,
  left_item = 4,
  third_item = 5,
  fourth_item = 6,
  size_radio = 7,
  corner_radio = 8,
  third_label = 9,
  fourth_label = 10,
  top_label = 11,
  left_label = 12,
};
// String list 1: the labels of fields 5 and 6 in size mode, then in corner mode.
enum : int16_t { height_label_text = 268, width_label_text = 269, bottom_label_text = 270, right_label_text = 271 };

// Clamps rather than refuses, so out-of-range input gives 0 or 10000 without a message, unlike the
// OK check.
int16_t typed_value(DialogPtr dialog, int16_t item) {
  return int16_t(std::clamp(get_item_real(dialog_item_handle(dialog, item)), 0.0, double(largest_rect_value)));
}

// The rectangle the dialog stands for while it is edited: typing into one field keeps the
// other representation in step.
struct edited_rect {
  int16_t top, left, bottom, right;
};

// Fields 5 and 6 show the rectangle in the mode's meaning: top 10 and bottom 60 show 50 in size
// mode and 60 in corner mode.
void show_mode(DialogPtr dialog, const edited_rect& rect, bool size_mode) {
  SetControlValue(reinterpret_cast<ControlHandle>(dialog_item_handle(dialog, size_radio)), size_mode);
  SetControlValue(reinterpret_cast<ControlHandle>(dialog_item_handle(dialog, corner_radio)), !size_mode);
  Str255 label;
  GetIndString(label, 1, size_mode ? height_label_text : bottom_label_text);
  SetDialogItemText(dialog_item_handle(dialog, third_label), label);
  GetIndString(label, 1, size_mode ? width_label_text : right_label_text);
  SetDialogItemText(dialog_item_handle(dialog, fourth_label), label);
  set_item_int(dialog_item_handle(dialog, third_item), int16_t(size_mode ? rect.bottom - rect.top : rect.bottom));
  set_item_int(dialog_item_handle(dialog, fourth_item), int16_t(size_mode ? rect.right - rect.left : rect.right));
}

// Size mode turns the typed height and width into bottom and right: top 10 and height 50 give
// bottom 60.
void follow_typing(DialogPtr dialog, edited_rect* rect, bool size_mode) {
  rect->top = typed_value(dialog, top_item);
  rect->left = typed_value(dialog, left_item);
  const int16_t third = typed_value(dialog, third_item), fourth = typed_value(dialog, fourth_item);
  rect->bottom = size_mode ? int16_t(std::min(rect->top + third, 32767)) : third;
  rect->right = size_mode ? int16_t(std::min(rect->left + fourth, 32767)) : fourth;
}

// OK: the four numbers with the program's messages; false keeps the dialog open.
bool read_four(DialogPtr dialog, int16_t values[4]) {
  // Reads items 3 to 6 in order (top, left, then the third and fourth fields); the first refused
  // one ends the read.
  for (int16_t i = 0; i < 4; ++i)
    if (!get_item_short(dialog_item_handle(dialog, int16_t(top_item + i)), &values[i], 0, largest_rect_value)) return false;
  return true;
}

}  // namespace

rect_check check_edited_rect(int16_t top, int16_t left, int16_t third, int16_t fourth, bool size_mode,
                             int16_t image_height, int16_t image_width, int16_t tolerance, Rect* result) {
  // The sums are 32-bit, so top + height cannot wrap before the bounds test; a zero height passes
  // in size mode since only corner mode tests the extent.
  int32_t bottom = third, right = fourth;
  if (size_mode) {
    bottom = int32_t(top) + third;
    right = int32_t(left) + fourth;
  } else if (bottom - top < 1 || right - left < 1) {
    return rect_check::stays;
  }
  // Example: size mode, top 10, height 50, image height 100, tolerance 4: bottom 60 lies within
  // 96, so the rectangle is accepted.
  if (bottom < 0 || right < 0 || bottom > image_height - tolerance || right > image_width - tolerance)
    return rect_check::outside_image;
  *result = {top, left, int16_t(bottom), int16_t(right)};
  return rect_check::accepted;
}

bool edit_rect_dialog(Rect* rect, uint8_t* size_mode) {
  image_record* image = current_document;
  if (!image) return false;
  DialogPtr dialog = show_centred_dialog(rect_dialog_id, nullptr, in_front_of_all);
  if (!dialog) return false;
  // The mode and rectangle are edited in locals and written back only on a confirmed OK.
  bool sizes = *size_mode != 0;
  edited_rect edited = {rect->top, rect->left, rect->bottom, rect->right};
  set_item_int(dialog_item_handle(dialog, top_item), edited.top);
  set_item_int(dialog_item_handle(dialog, left_item), edited.left);
  show_mode(dialog, edited, sizes);
  SelectDialogItemText(dialog, top_item, 0, 32767);
  // Taken once for the whole dialog from the image's current zoom index.
  const int16_t tolerance = marquee_slop_for_zoom(image->zoom_index);
  bool confirmed = false;
  for (;;) {
    int16_t hit = 0;
    ModalDialog(alert_key_filter, &hit);
    if (hit == cancel_item) break;
    if (hit == ok_item) {
      int16_t values[4];
      // A refused field keeps the dialog open without reaching the rectangle check.
      if (!read_four(dialog, values)) continue;
      Rect result;
      const rect_check check = check_edited_rect(values[0], values[1], values[2], values[3], sizes, image->height,
                                                 image->width, tolerance, &result);
      // An empty corner-mode rectangle keeps the dialog open silently, while a rectangle outside
      // the image shows alert 140 first.
      if (check == rect_check::stays) continue;
      if (check == rect_check::outside_image) {
        show_stop_alert(outside_image_alert);
        continue;
      }
      *rect = result;
      *size_mode = sizes;
      confirmed = true;
      break;
    }
    switch (hit) {
      case top_item:
      case left_item:
      case third_item:
      case fourth_item:
        follow_typing(dialog, &edited, sizes);
        break;
      case size_radio:
      case corner_radio:
        // Only an actual change of mode acts. The fields are first read in the old meaning, then
        // shown in the new one, so corner bottom 60 with top 10 becomes height 50.
        if ((hit == size_radio) != sizes) {
          follow_typing(dialog, &edited, sizes);
          sizes = hit == size_radio;
          show_mode(dialog, edited, sizes);
        }
        break;
      case third_label:
      case fourth_label:
        // Clicking a label selects its field's text: labels 9 and 10 map to fields 5 and 6, and
        // labels 11 and 12 to fields 3 and 4.
        SelectDialogItemText(dialog, int16_t(hit - third_label + third_item), 0, 32767);
        break;
      case top_label:
      case left_label:
        SelectDialogItemText(dialog, int16_t(hit - top_label + top_item), 0, 32767);
        break;
      default:
        break;
    }
  }
  // Reached after both cancel and a confirmed OK, so the dialog is disposed on either exit.
  DisposeDialog(dialog);
  return confirmed;
}

// Needs a marquee selection that is not floating and the document's selected flag; a failing
// selection_state_of also disables the command.
bool can_edit_selection_rect() {
  uint8_t marquee = 0, floating = 0;
  return current_document && selection_state_of(current_document, &marquee, &floating) && marquee && !floating &&
         current_document->header.selected;
}

void edit_selection_rect_command() {
  image_record* image = current_document;
  if (!can_edit_selection_rect()) return;
  // Starts in size mode each time, since the mode chosen in the dialog is not kept between uses.
  uint8_t size_mode = 1;
  // The old bounds are kept so that both the area left and the area now selected are redrawn.
  const Rect old_rect = image->header.bounds;
  Rect rect = old_rect;
  if (!edit_rect_dialog(&rect, &size_mode)) return;
  image->header.bounds = rect;
  // The window rectangle is recomputed from the new image bounds before the read-outs are synced.
  image_rect_to_window(image, &image->header.bounds, &image->selection_window_rect);
  floater_hooks.sync_selection_readouts(0);
  invalidate_image_rect(image, &old_rect);
  invalidate_image_rect(image, &rect);
}
