// The placing dialog of reference floaters.
#include "floaters/reference/place_image_dialog.h"

#include <algorithm>
#include <cmath>

#include "floaters/floater_neighbours.h"
#include "floaters/pyramid/pyramid_record.h"
#include "floaters/reference/reference_commands.h"
#include "floaters/reference/reference_dialog_items.h"
#include "imagestore/image/image_record.h"
#include "imagestore/view/view_transform.h"
#include "shell/dialog_helpers.h"
#include "shell/messages.h"
#include "shell/numeric_items.h"
#include "toolbox/controls.h"
#include "toolbox/cursors.h"
#include "toolbox/dialogs.h"
#include "toolbox/events/events.h"
#include "toolbox/fixmath.h"
#include "toolbox/quickdraw/geometry.h"
#include "toolbox/quickdraw/pen.h"
#include "toolbox/quickdraw/ports.h"
#include "toolbox/quickdraw/shapes.h"

namespace {

constexpr int16_t place_dialog_id = 65;
enum : int16_t {
  ok_item = 1,
  cancel_item = 2,
  width_item = 4,
  height_item = 7,
  constrain_item = 9,
  source_mask_item = 10,
  build_pyramid_item = 11,
  group_item = 13,
};
// Clicking label 3 or 5 moves the insertion point to the width field, and clicking label 6 or 8
// moves it to the height field.
constexpr label_field labels[] = {{3, width_item}, {5, width_item}, {6, height_item}, {8, height_item}};
// The percentages accepted in either field, which as Fixed scales run from 66 (0.1 %, rounded) to
// 655360 (1000 %).
constexpr double smallest_percent = 0.1, largest_percent = 1000;
constexpr int16_t xor_pen = 10;
// 1.0 in 16.16 fixed point.
constexpr Fixed fixed_unit = 0x10000;

// Kept between openings: where the dialog was last closed.
bool first_opening = true;
// The dialog's top-left in global coordinates when it was last closed; it is used only once
// first_opening is false.
Point last_position = {};

// The state of one opening, read by the filter while the dialog runs.
struct placing {
  image_record* document;
  int16_t height, width;  // the source's
  Fixed x_scale, y_scale;
  Rect outline;           // the placed size in window pixels, centred on (0, 0)
  bool shown;             // the outline is drawn at `at`
  // The outline's centre in document window coordinates, and the place used when the dialog ends.
  Point at;
  bool clicked;           // a click in the document placed the image at `at`
};
// Cleared at the start of each place_image_dialog call; the filter reaches it here because
// ModalDialog passes the filter no context.
placing state = {};

Handle item_handle(DialogPtr dialog, int16_t item) { return dialog_item_handle(dialog, item); }

GrafPtr document_port() { return static_cast<GrafPtr>(state.document->window); }

// The outline, in exclusive-or, centred on the point: drawing twice erases it.
void frame_outline(Point at) {
  GrafPtr saved = nullptr;
  GetPort(&saved);
  SetPort(document_port());
  // Clipping to the view keeps the frame off the rest of the window; afterwards the clip is set to
  // the whole port.
  ClipRect(&state.document->view_rect);
  PenMode(xor_pen);
  Rect frame = state.outline;
  OffsetRect(&frame, at.h, at.v);
  FrameRect(&frame);
  PenNormal();
  ClipRect(&document_port()->portRect);
  SetPort(saved);
}

void erase_outline() {
  // Drawing only when shown matters: an exclusive-or frame where none is drawn would add one
  // instead of erasing it.
  if (!state.shown) return;
  frame_outline(state.at);
  state.shown = false;
}

// The mouse over the document window, in its port; false outside its view.
bool mouse_in_document(Point* where) {
  GrafPtr saved = nullptr;
  GetPort(&saved);
  SetPort(document_port());
  GetMouse(where);
  SetPort(saved);
  return PtInRect(*where, &state.document->view_rect);
}

// Runs for every event of ModalDialog. A click in the document's view ends the dialog as OK with
// the click as the place, and idle events move the outline with the mouse. Returning true hands
// item_hit back to ModalDialog.
Boolean placing_filter(DialogPtr dialog, EventRecord* event, int16_t* item_hit) {
  if (alert_key_filter(dialog, event, item_hit)) return true;
  if (event->what == mouseDown) {
    WindowPtr window = nullptr;
    // Clicks anywhere else, including in the document outside its view, fall through to the
    // dialog's normal handling.
    if (FindWindow(event->where, &window) == inContent && window == state.document->window) {
      Point local = event->where;
      GrafPtr saved = nullptr;
      GetPort(&saved);
      SetPort(document_port());
      // event->where is global, and converting it in the document's port gives the coordinates
      // that view_rect uses.
      GlobalToLocal(&local);
      SetPort(saved);
      if (PtInRect(local, &state.document->view_rect)) {
        state.at = local;
        state.clicked = true;
        *item_hit = ok_item;
        return true;
      }
    }
    return false;
  }
  // Only null events track the mouse, so key and update events leave the outline where it is.
  if (event->what != nullEvent) return false;
  Point where;
  if (!mouse_in_document(&where)) {
    erase_outline();
    return false;
  }
  // An unmoved mouse is skipped, so the same frame is not erased and redrawn on every idle event.
  if (state.shown && where.h == state.at.h && where.v == state.at.v) return false;
  // The old frame is erased at its old place before the new one is drawn and `at` is updated.
  erase_outline();
  frame_outline(where);
  state.at = where;
  state.shown = true;
  return false;
}

void show_scales(DialogPtr dialog) {
  // Shown as percentages: a scale of 0x8000 shows 50.0.
  set_item_real1(item_handle(dialog, width_item), state.x_scale / 65536.0 * 100.0);
  set_item_real1(item_handle(dialog, height_item), state.y_scale / 65536.0 * 100.0);
}

// A typed percentage: taken quietly while it reads as one in range, the other one following
// while constrained.
void take_percentage(DialogPtr dialog, int16_t item) {
  Str255 text;
  GetDialogItemText(item_handle(dialog, item), text);
  double percent = 0;
  // Text that is unreadable or out of range is left as typed, with no message; scales_accepted
  // reports it at OK.
  if (!parse_real_in_range(text, &percent, smallest_percent, largest_percent)) return;
  // Rounded to the nearest Fixed: 25 % gives trunc(16384 + 0.5) = 16384, which is 0.25.
  const Fixed scale = Fixed(std::trunc(percent * 0.01 * 65536.0 + 0.5));
  const bool constrained = control_on(dialog, constrain_item);
  // With constrain on, both scales take the typed value; otherwise only the edited field's own
  // scale changes.
  if (item == width_item || constrained) state.x_scale = scale;
  if (item == height_item || constrained) state.y_scale = scale;
  if (constrained) {
    GetDialogItemText(item_handle(dialog, item), text);
    SetDialogItemText(item_handle(dialog, item == width_item ? height_item : width_item), text);
  }
  // The outline is erased at its old size before the size changes; otherwise the next exclusive-or
  // would leave the old frame on screen.
  erase_outline();
  state.outline = placing_outline(state.document, state.height, state.width, state.x_scale, state.y_scale);
}

// OK reads both fields with their messages; false keeps the dialog open.
bool scales_accepted(DialogPtr dialog) {
  // This only validates. The scales placed are the ones take_percentage stored as the fields were
  // edited.
  for (int16_t item : {width_item, height_item}) {
    double percent = 0;
    if (!get_dialog_item_number(item_handle(dialog, item), &percent, smallest_percent, largest_percent)) {
      SysBeep(1);
      // The whole of the refused field is selected, so the next typing replaces it.
      SelectDialogItemText(dialog, item, 0, 32767);
      return false;
    }
  }
  return true;
}

// The first opening centres the dialog; later ones reopen it where it was last closed.
DialogPtr make_dialog() {
  DialogPtr dialog = first_opening ? new_dialog_centred_half(place_dialog_id, nullptr, in_front_of_all)
                                   : GetNewDialog(place_dialog_id, nullptr, in_front_of_all);
  if (dialog == nullptr) return nullptr;
  if (!first_opening) MoveWindow(dialog, last_position.h, last_position.v, true);
  install_group_box(dialog, group_item);
  return dialog;
}

}  // namespace

// The view's corners are mapped into image coordinates, so the fit is measured in image pixels at
// any zoom. Example: a view of 1000 x 800 image pixels leaves 900 x 720. A source 1800 wide and
// 500 high then gets 0.5 across and 1.44 down, so the scale is 0.5.
Fixed placing_scale(image_record* document, int16_t height, int16_t width) {
  const Rect& view = document->view_rect;
  const Point corners[2] = {{view.top, view.left}, {view.bottom, view.right}};
  Point image_corners[2];
  for (int i = 0; i < 2; ++i) window_point_to_image_point(document, &corners[i], &image_corners[i]);
  const int32_t visible_width = std::abs(image_corners[1].h - image_corners[0].h) * 9 / 10;
  const int32_t visible_height = std::abs(image_corners[1].v - image_corners[0].v) * 9 / 10;
  // A source with no pixels is placed at scale 1.0.
  if (height < 1 || width < 1) return fixed_unit;
  const Fixed across = FixDiv(Fixed(visible_width << 16), Fixed(int32_t(width) << 16));
  const Fixed down = FixDiv(Fixed(visible_height << 16), Fixed(int32_t(height) << 16));
  // The scale is capped at 1.0 and kept at least 1/65536, so it stays positive as
  // place_reference_floater requires.
  return std::max<Fixed>(1, std::min({across, down, fixed_unit}));
}

// The scaled size is converted to window pixels and centred, with any odd pixel going to the
// bottom and right. Example: 101 x 60 gives top -50, left -30, bottom 51, right 30.
Rect placing_outline(image_record* document, int16_t height, int16_t width, Fixed x_scale, Fixed y_scale) {
  int16_t h = int16_t(std::lround(height * (y_scale / 65536.0)));
  int16_t w = int16_t(std::lround(width * (x_scale / 65536.0)));
  image_size_to_window(document, &h, &w);
  const int16_t top = int16_t(-(h / 2)), left = int16_t(-(w / 2));
  return {top, left, int16_t(h + top), int16_t(w + left)};
}

bool place_image_dialog(image_record* floater, pyramid_record* pyramid, ConstStr255Param name) {
  image_record* document = current_document;
  // A current document with a window and at least one source is needed; when both sources are
  // given, the floater is used.
  if (document == nullptr || document->window == nullptr || (floater == nullptr && pyramid == nullptr)) return false;
  int16_t height = 0, width = 0;
  if (floater != nullptr) {
    height = floater->height;
    width = floater->width;
  } else if (!pyramid_level_size(pyramid, 0, &height, &width)) {
    return false;
  }
  // The whole state is cleared, so clicked and shown from an earlier opening cannot carry over.
  state = {};
  state.document = document;
  state.height = height;
  state.width = width;
  state.x_scale = state.y_scale = placing_scale(document, height, width);
  state.outline = placing_outline(document, height, width, state.x_scale, state.y_scale);
  const unsigned char none[1] = {0};
  // ^0 becomes the source's name, and the other three parameters are emptied.
  ParamText(name != nullptr ? name : none, none, none, none);
  DialogPtr dialog = make_dialog();
  if (dialog == nullptr) return false;
  set_control_on(dialog, constrain_item, true);
  set_control_on(dialog, source_mask_item, false);
  set_control_on(dialog, build_pyramid_item, false);
  // Building a pyramid is offered only for a floater source; hilite value 255 dims the checkbox.
  if (floater == nullptr) HiliteControl(reinterpret_cast<ControlHandle>(item_handle(dialog, build_pyramid_item)), 255);
  show_scales(dialog);
  SelectDialogItemText(dialog, width_item, 0, 32767);
  SetCursor(&arrow_cursor);
  ShowWindow(dialog);
  draw_default_ring(dialog);
  bool placed = false;
  for (;;) {
    int16_t hit = 0;
    ModalDialog(placing_filter, &hit);
    // A click in the document arrives with OK already set and skips the field check, so the scales
    // are taken as they stand.
    if (hit == ok_item && (state.clicked || scales_accepted(dialog))) {
      placed = true;
      break;
    }
    if (hit == cancel_item) break;
    if (hit == width_item || hit == height_item) take_percentage(dialog, hit);
    if (hit == constrain_item || hit == source_mask_item || hit == build_pyramid_item)
      set_control_on(dialog, hit, !control_on(dialog, hit));
    // This runs for every hit; a label item moves the insertion point into its field.
    select_field_of_label(dialog, hit, labels);
  }
  // The control states are read before the dialog is disposed.
  const bool use_mask = control_on(dialog, source_mask_item), build = control_on(dialog, build_pyramid_item);
  GrafPtr saved = nullptr;
  GetPort(&saved);
  SetPort(dialog);
  // The content's top-left is converted to global coordinates, the form MoveWindow takes at the
  // next opening.
  last_position = {dialog->portRect.top, dialog->portRect.left};
  LocalToGlobal(&last_position);
  SetPort(saved);
  first_opening = false;
  DisposeDialog(dialog);
  Point at = state.at;
  // With no click and no shown outline, for example after OK with the mouse outside the view, the
  // image is centred in the view.
  if (!state.clicked && !state.shown) {
    const Rect& view = document->view_rect;
    at = {int16_t((view.top + view.bottom) / 2), int16_t((view.left + view.right) / 2)};
  }
  // Removes the last tracked outline so that no frame stays on the document, on both OK and
  // Cancel.
  erase_outline();
  adjust_menus_now();
  if (!placed) return false;
  // The pyramid is passed only when there is no floater, and building a pyramid is honoured only
  // for a floater source.
  return place_reference_floater(at, floater, floater != nullptr ? nullptr : pyramid, state.x_scale, state.y_scale,
                                 state.outline, use_mask, build && floater != nullptr);
}

bool place_image_file_dialog(const image_name_info* spec) {
  // Without a current document window, nothing is opened.
  if (current_document == nullptr || current_document->window == nullptr) return false;
  pyramid_record* pyramid = open_pyramid_record(spec);
  if (pyramid == nullptr) return false;
  const bool placed = place_image_dialog(nullptr, pyramid, spec->name);
  // The pyramid is released only when placing failed or was cancelled.
  if (!placed) release_pyramid_record(pyramid);
  return placed;
}
