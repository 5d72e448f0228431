/*
 * Implements the three dialogs of the new model command and keeps their last answers in globals,
 * which a static object sets to defaults at start-up. Each dialog is made, filled from the
 * caller's values, run through run_model_dialog with its own handler and context, then disposed.
 * Only a confirmed run copies the context back to the caller, so cancelling leaves the kept
 * answers unchanged. The size dialog's layout comes from a table indexed by kind. The view size
 * dialog recomputes its memory estimate as the width and height are edited.
 */
#include "scene3d/dialogs/new_model_dialogs.h"

#include <string>

#include "scene3d/dialogs/model_dialog_items.h"
#include "shell/dialog_helpers.h"
#include "shell/dialog_popups.h"
#include "shell/numeric_items.h"
#include "shell/resource_ids.h"
#include "toolbox/controls.h"
#include "toolbox/quickdraw.h"
#include "toolbox/resources.h"

// The kept answers, read and written by new_model_command; reset_new_model_answers gives their
// starting values.
int16_t last_model_kind;
Fixed last_box_size[3];
Fixed last_cylinder_size[2];
Fixed last_sphere_size[1];
Fixed last_cone_size[2];
Fixed last_frustum_size[3];
int16_t last_mesh_detail;
int16_t last_view_size[2];

namespace {

// Rounds to the nearest 16.16 fixed value for positive inputs: 5.0 gives 327680 and 0.1 gives
// 6554.
constexpr Fixed fixed_of(double value) { return Fixed(value * 65536.0 + 0.5); }

struct answers_at_start {
  // Constructed during static initialisation, so the answers already hold their defaults before
  // any dialog runs.
  answers_at_start() { reset_new_model_answers(); }
} const answers_at_start_of_run;

enum : int16_t { ok_item = 1, cancel_item = 2 };

// The size dialogs: their text items start at 3, then the three detail radio buttons.
struct size_dialog_layout {
  int16_t dialog_id;
  // How many text items, starting at item 3, hold sizes.
  int16_t size_count;
  int16_t first_radio;  // 0: no detail
  int16_t group_box;    // 0: none
};

const size_dialog_layout* layout_of(int16_t kind) {
  // kind - 1 indexes this table, which relies on box_kind being 1 and the kinds running
  // consecutively in this order up to frustum_kind.
  static constexpr size_dialog_layout layouts[] = {
      {box_size_dialog_id, 3, 0, 12},
      {sphere_size_dialog_id, 1, 4, 0},
      {cylinder_size_dialog_id, 2, 5, 13},
      {cone_size_dialog_id, 2, 5, 13},
      {frustum_size_dialog_id, 3, 6, 16},
  };
  return kind >= box_kind && kind <= frustum_kind ? &layouts[kind - 1] : nullptr;
}

// Primitive kind dialog: 3 the picture of the kind, 4 the pop-up of the kinds (menu 36).
enum : int16_t { kind_picture_item = 3, kind_popup_item = 4 };
// The kind shown while the kind dialog runs; the pop-up writes it and the picture procedure reads
// it, since user-item procedures get no context.
int16_t working_kind;

void draw_primitive_picture_item(DialogPtr dialog, int16_t item) {
  // PICT resource IDs in kind order, box first.
  static constexpr int16_t pictures[] = {607, 605, 604, 608, 606};
  const Rect box = dialog_item_rect(dialog, item);
  Rect inner = box;
  // The picture is drawn 5 pixels inside the box, within the 5-pixel grey frame painted over the
  // edge afterwards.
  InsetRect(&inner, 5, 5);
  if (working_kind >= box_kind && working_kind <= frustum_kind)
    if (Handle picture = GetResource(four_cc("PICT"), pictures[working_kind - 1]))
      DrawPicture(reinterpret_cast<PicHandle>(picture), &inner);
  RGBColor light_grey = {0xC0C0, 0xC0C0, 0xC0C0};
  RGBForeColor(&light_grey);
  const Rect strips[] = {{box.top, box.left, int16_t(box.top + 5), box.right},
                         {box.top, box.left, box.bottom, int16_t(box.left + 5)},
                         {int16_t(box.bottom - 5), box.left, box.bottom, box.right},
                         {box.top, int16_t(box.right - 5), box.bottom, box.right}};
  for (const Rect& strip : strips) PaintRect(&strip);
  ForeColor(blackColor);
}

struct kind_context {
  dialog_popup popup;
};

dialog_answer handle_kind_item(DialogPtr dialog, int16_t item, void* context) {
  auto* kind = static_cast<kind_context*>(context);
  if (item == ok_item) return dialog_answer::confirm;
  if (item == cancel_item) return dialog_answer::cancel;
  // The picture is invalidated only when tracking reports a choice, so it redraws with the new
  // working_kind.
  if (item == kind_popup_item && track_dialog_popup(&kind->popup)) {
    const Rect picture = dialog_item_rect(dialog, kind_picture_item);
    SetPort(dialog);
    InvalRect(&picture);
  }
  return dialog_answer::stay;
}

struct size_context {
  const size_dialog_layout* layout;
  // Room for the largest count, three; only size_count entries are used.
  Fixed sizes[3];
  int16_t detail;
};

dialog_answer handle_size_item(DialogPtr dialog, int16_t item, void* context) {
  auto* sizes = static_cast<size_context*>(context);
  const size_dialog_layout& layout = *sizes->layout;
  if (item == cancel_item) return dialog_answer::cancel;
  // The radio buttons are items first_radio to first_radio + 2; a hit on first_radio + 1 sets
  // detail 2.
  if (layout.first_radio && item >= layout.first_radio && item < layout.first_radio + 3) {
    sizes->detail = int16_t(item - layout.first_radio + 1);
    set_radio_group(dialog, layout.first_radio, 3, sizes->detail);
    return dialog_answer::stay;
  }
  if (item != ok_item) return dialog_answer::stay;
  // Each size must read as a number in 0.1..100; the first one that fails keeps the dialog open,
  // and sizes read before it have changed only in the context.
  for (int16_t i = 0; i < layout.size_count; ++i) {
    double value = 0;
    if (!get_dialog_item_number(dialog_item_handle(dialog, int16_t(3 + i)), &value, 0.1, 100.0))
      return dialog_answer::stay;
    // Same rounding as fixed_of: 2.5 becomes 163840.
    sizes->sizes[i] = Fixed(value * 65536.0 + 0.5);
  }
  return dialog_answer::confirm;
}

// View size dialog: 3 width, 4 height, 5 the memory the view needs, 10 the group box.
enum : int16_t { width_item = 3, height_item = 4, memory_item = 5, view_group_item = 10 };
// Width and height must each lie in 10..2000 for OK to be enabled and accepted.
constexpr int16_t view_minimum = 10, view_maximum = 2000;

struct view_context {
  int16_t width;
  int16_t height;
};

bool view_size_valid(const view_context& view) {
  return view.width >= view_minimum && view.width <= view_maximum && view.height >= view_minimum &&
         view.height <= view_maximum;
}

// "^0" in the format becomes the figure, "^1" the unit.
void show_view_memory(DialogPtr dialog, const view_context& view) {
  const view_memory_figure memory = view_memory_estimate(view.width, view.height);
  Str255 format, unit;
  // String 54 is the format; the unit is whichever string the estimate names.
  GetIndString(format, model_strings, 54);
  GetIndString(unit, model_strings, memory.unit_item);
  std::string text;
  for (int i = 1; i <= format[0]; ++i) {
    // A caret followed by 0 or 1 is replaced and both characters are skipped; any other caret, or
    // one at the very end, is copied as it is.
    if (format[i] == '^' && i < format[0] && (format[i + 1] == '0' || format[i + 1] == '1')) {
      text += format[i + 1] == '0' ? std::to_string(memory.figure)
                                   : std::string(reinterpret_cast<const char*>(unit + 1), unit[0]);
      ++i;
    } else {
      text += char(format[i]);
    }
  }
  Str255 shown;
  // Longer text is cut to 255 characters, the most a Pascal string can hold; shown[0] carries the
  // length.
  shown[0] = uint8_t(text.size() > 255 ? 255 : text.size());
  text.copy(reinterpret_cast<char*>(shown + 1), shown[0]);
  SetDialogItemText(dialog_item_handle(dialog, memory_item), shown);
}

void update_view_size(DialogPtr dialog, const view_context& view) {
  const bool valid = view_size_valid(view);
  // A highlight of 255 dims OK while the size is out of range; the memory text changes only for a
  // valid size, so it keeps showing the last valid one.
  HiliteControl(reinterpret_cast<ControlHandle>(dialog_item_handle(dialog, ok_item)), valid ? 0 : 255);
  if (valid) show_view_memory(dialog, view);
}

// Edits reach the handler as hits on the text items; the value is read after each.
dialog_answer handle_view_item(DialogPtr dialog, int16_t item, void* context) {
  auto* view = static_cast<view_context*>(context);
  if (item == cancel_item) return dialog_answer::cancel;
  if (item == width_item || item == height_item) {
    int16_t value = 0;
    // When the entry cannot be read, the stored value is kept and OK is dimmed.
    if (get_item_short(dialog_item_handle(dialog, item), &value, 1, 0)) {
      (item == width_item ? view->width : view->height) = value;
      update_view_size(dialog, *view);
    } else {
      HiliteControl(reinterpret_cast<ControlHandle>(dialog_item_handle(dialog, ok_item)), 255);
    }
    return dialog_answer::stay;
  }
  // The range is checked again here, so an out-of-range size never confirms.
  return item == ok_item && view_size_valid(*view) ? dialog_answer::confirm : dialog_answer::stay;
}

}  // namespace

void reset_new_model_answers() {
  last_model_kind = box_kind;
  last_box_size[0] = fixed_of(5.0), last_box_size[1] = fixed_of(3.0), last_box_size[2] = fixed_of(4.0);
  last_cylinder_size[0] = fixed_of(3.0), last_cylinder_size[1] = fixed_of(6.0);
  last_sphere_size[0] = fixed_of(5.0);
  last_cone_size[0] = fixed_of(3.0), last_cone_size[1] = fixed_of(6.0);
  last_frustum_size[0] = fixed_of(4.0), last_frustum_size[1] = fixed_of(3.0), last_frustum_size[2] = fixed_of(6.0);
  last_mesh_detail = 1;
  last_view_size[0] = 200, last_view_size[1] = 200;
}

bool primitive_kind_dialog(int16_t* kind) {
  DialogPtr dialog = new_dialog_centred_half(primitive_kind_dialog_id, nullptr, in_front_of_all);
  if (!dialog) return false;
  // Set before the pop-up is installed, so that the pop-up and the picture start on the caller's
  // kind.
  working_kind = *kind;
  kind_context context = {};
  init_dialog_popups(dialog);
  install_dialog_popup(&context.popup, dialog, primitive_kind_dialog_id, kind_popup_item, -1, primitive_kind_menu_id,
                       nullptr, &working_kind, nullptr, true);
  set_dialog_item_proc(dialog, kind_picture_item, draw_primitive_picture_item);
  const bool confirmed = run_model_dialog(dialog, handle_kind_item, &context);
  dispose_dialog_popups(dialog);
  DisposeDialog(dialog);
  // The caller's kind changes only on OK.
  if (confirmed) *kind = working_kind;
  return confirmed;
}

bool primitive_size_dialog(int16_t kind, Fixed* sizes, int16_t* detail) {
  const size_dialog_layout* layout = layout_of(kind);
  if (!layout) return false;
  DialogPtr dialog = new_dialog_centred_half(layout->dialog_id, nullptr, in_front_of_all);
  if (!dialog) return false;
  // Without a detail pointer the radio buttons start on 1 and nothing is written back.
  size_context context = {layout, {}, int16_t(detail ? *detail : 1)};
  for (int16_t i = 0; i < layout->size_count; ++i) {
    context.sizes[i] = sizes[i];
    // Fixed becomes a double by dividing by 65536: 327680 is shown from 5.0.
    set_item_real1(dialog_item_handle(dialog, int16_t(3 + i)), sizes[i] / 65536.0);
  }
  // The first size's text is selected whole so that typing replaces it.
  SelectDialogItemText(dialog, 3, 0, 32767);
  if (layout->first_radio) set_radio_group(dialog, layout->first_radio, 3, context.detail);
  if (layout->group_box) install_group_box_item(dialog, layout->group_box);
  const bool confirmed = run_model_dialog(dialog, handle_size_item, &context);
  DisposeDialog(dialog);
  if (!confirmed) return false;
  for (int16_t i = 0; i < layout->size_count; ++i) sizes[i] = context.sizes[i];
  // Detail is written back only for kinds with radio buttons, so a box leaves it unchanged.
  if (layout->first_radio && detail) *detail = context.detail;
  return true;
}

bool view_size_dialog(int16_t* width, int16_t* height) {
  DialogPtr dialog = new_dialog_centred_half(view_size_dialog_id, nullptr, in_front_of_all);
  if (!dialog) return false;
  view_context context = {*width, *height};
  set_item_int(dialog_item_handle(dialog, width_item), context.width);
  set_item_int(dialog_item_handle(dialog, height_item), context.height);
  SelectDialogItemText(dialog, width_item, 0, 32767);
  install_group_box_item(dialog, view_group_item);
  // Sets OK's state and the memory text for the starting size before the dialog is shown.
  update_view_size(dialog, context);
  const bool confirmed = run_model_dialog(dialog, handle_view_item, &context);
  DisposeDialog(dialog);
  if (!confirmed) return false;
  *width = context.width;
  *height = context.height;
  return true;
}

view_memory_figure view_memory_estimate(int16_t width, int16_t height) {
  // Computed in 64 bits so that even 2000 by 2000 (208,000,000 bytes) cannot overflow; 200 by 200
  // gives 2,080,000.
  const int64_t bytes = int64_t(width) * height * 52;  // one view pixel record a pixel
  // Below 10,000 the figure is bytes with unit string 51; below 10,000,000 it is thousands with
  // 52; otherwise millions with 53. For 200 by 200, 2,080,000 / 1000 gives 2080 with unit 52.
  if (bytes < 10000) return {int32_t(bytes), 51};
  if (bytes < 10000000) return {int32_t(bytes / 1000), 52};
  return {int32_t(bytes / 1000000), 53};
}
