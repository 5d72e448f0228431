// The colour picker dialog: sliders and fields kept in step, the swatch redrawn as they
// change, and the chosen colour handed back only on OK.
#include "toolbox/color_picker.h"

#include <algorithm>

#include "toolbox/dialogs.h"
#include "toolbox/events/events.h"
#include "toolbox/text_utils.h"

namespace {
constexpr int16_t picker_dialog_id = -3995;
// Item numbers: OK 1, Cancel 2, prompt 3, swatch 4, the fields 5 to 7 and the sliders 8 to 10,
// each trio in red, green, blue order.
enum : int16_t { ok_item = 1, cancel_item, prompt_item, swatch_item, first_field, first_slider = first_field + 3 };
constexpr int16_t page_step = 16;

// original is the colour the dialog opened with and never changes; color is the one being edited
// and the one returned on OK.
struct picker {
  DialogPtr dialog;
  RGBColor original;
  RGBColor color;
};
// The swatch procedure and the slider action get no picker argument, so they reach it here;
// GetColor saves and restores the previous value, so a nested call leaves the outer picker in
// place.
picker* current = nullptr;

// Index 0 is red, 1 green and any other value blue.
uint16_t& channel(RGBColor& c, int16_t i) { return i == 0 ? c.red : i == 1 ? c.green : c.blue; }
// Rounds a 16-bit channel to 0–255: (65535 + 128) / 257 gives 255 and (32896 + 128) / 257 gives
// 128; multiplying by 257 takes 255 back to 65535.
int16_t eight_bit(uint16_t v) { return int16_t((v + 128) / 257); }

Handle item_handle(DialogPtr dialog, int16_t item, Rect* box = nullptr) {
  int16_t kind;
  Handle h = nullptr;
  Rect r;
  GetDialogItem(dialog, item, &kind, &h, &r);
  if (box) *box = r;
  return h;
}

ControlHandle slider(DialogPtr dialog, int16_t i) {
  return reinterpret_cast<ControlHandle>(item_handle(dialog, int16_t(first_slider + i)));
}

// Runs as the swatch's user item: the edited colour fills the upper half, the original the lower
// half, and the box is framed in black.
void draw_swatch(DialogPtr dialog, int16_t item) {
  if (!current) return;
  Rect box;
  item_handle(dialog, item, &box);
  Rect upper = box, lower = box;
  upper.bottom = lower.top = int16_t((box.top + box.bottom) / 2);
  RGBColor black = {0, 0, 0};
  RGBForeColor(&current->color);
  PaintRect(&upper);
  RGBForeColor(&current->original);
  PaintRect(&lower);
  RGBForeColor(&black);
  FrameRect(&box);
}

void redraw_swatch(DialogPtr dialog) {
  // draw_swatch paints into the current port, so the dialog is made current first.
  SetPort(dialog);
  draw_swatch(dialog, swatch_item);
}

void show_field(DialogPtr dialog, int16_t i, int16_t value) {
  Str255 text;
  NumToString(value, text);
  SetDialogItemText(item_handle(dialog, int16_t(first_field + i)), text);
}

// A channel set from the slider or field of index i, the other one brought in step.
void set_channel(picker& p, int16_t i, int16_t value, bool from_slider) {
  // Multiplying by 257 spans the full 16-bit range, so 255 is stored as 65535; the control that
  // supplied the value is not rewritten.
  channel(p.color, i) = uint16_t(value * 257);
  if (from_slider)
    show_field(p.dialog, i, value);
  else
    SetControlValue(slider(p.dialog, i), value);
  redraw_swatch(p.dialog);
}

void slide(ControlHandle control, int16_t part) {
  if (!current) return;
  // Up arrow and page up lower the value, down arrow and page down raise it, by 1 or page_step;
  // any other part, such as the thumb, steps by 0.
  int16_t step = part == inUpButton ? -1 : part == inDownButton ? 1 : part == inPageUp ? -page_step : part == inPageDown ? page_step : 0;
  // Clamped to 0–255, so a page down from 250 stops at 255.
  int16_t value = int16_t(std::clamp(GetControlValue(control) + step, 0, 255));
  SetControlValue(control, value);
  set_channel(*current, int16_t(GetControlReference(control)), value, true);
}

// The field's number when it is a whole number from 0 to 255.
bool field_value(DialogPtr dialog, int16_t i, int16_t* value) {
  Str255 text;
  GetDialogItemText(item_handle(dialog, int16_t(first_field + i)), text);
  // Empty text and more than three characters fail here and any non-digit fails below, so signs
  // and spaces are refused; "256" passes both and fails the > 255 test.
  if (text[0] == 0 || text[0] > 3) return false;
  for (int k = 1; k <= text[0]; ++k)
    if (text[k] < '0' || text[k] > '9') return false;
  int32_t n;
  StringToNum(text, &n);
  if (n > 255) return false;
  *value = int16_t(n);
  return true;
}

void place(DialogPtr dialog, Point where) {
  // (0, 0) and (-1, -1) ask for the default place: centred across the gray region's box and a
  // third of the way down the space below the menu bar, never above it.
  if ((where.h == 0 && where.v == 0) || (where.h == -1 && where.v == -1)) {
    const Rect& screen = (**GetGrayRgn()).rgnBBox;
    int16_t width = int16_t(dialog->portRect.right - dialog->portRect.left);
    int16_t height = int16_t(dialog->portRect.bottom - dialog->portRect.top);
    where.h = int16_t(screen.left + (screen.right - screen.left - width) / 2);
    where.v = int16_t(GetMBarHeight() + std::max(0, (screen.bottom - GetMBarHeight() - height) / 3));
  }
  MoveWindow(dialog, where.h, where.v, true);
}
}  // namespace

Boolean GetColor(Point where, ConstStr255Param prompt, const RGBColor* inColor, RGBColor* outColor) {
  DialogPtr dialog = GetNewDialog(picker_dialog_id, nullptr, in_front_of_all);
  // A dialog that cannot be loaded beeps and returns false, leaving outColor untouched.
  if (!dialog) {
    SysBeep(1);
    return false;
  }
  GrafPtr saved;
  GetPort(&saved);
  picker p = {dialog, *inColor, *inColor};
  picker* outer = current;
  current = &p;
  int16_t kind;
  Handle h;
  Rect box;
  GetDialogItem(dialog, swatch_item, &kind, &h, &box);
  // Putting draw_swatch in the swatch item's handle makes the Dialog Manager call it to draw that
  // item.
  SetDialogItem(dialog, swatch_item, kind, reinterpret_cast<Handle>(draw_swatch), &box);
  SetDialogItemText(item_handle(dialog, prompt_item), prompt ? prompt : reinterpret_cast<ConstStr255Param>(""));
  for (int16_t i = 0; i < 3; ++i) {
    int16_t value = eight_bit(channel(p.color, i));
    show_field(dialog, i, value);
    ControlHandle bar = slider(dialog, i);
    // A missing slider is skipped; its field still shows the value.
    if (!bar) continue;
    SetControlValue(bar, value);
    SetControlReference(bar, i);
    SetControlAction(bar, slide);
  }
  SelectDialogItemText(dialog, first_field, 0, te_max_length);
  reinterpret_cast<DialogPeek>(dialog)->ringed = true;
  place(dialog, where);
  ShowWindow(dialog);
  SelectWindow(dialog);
  bool chosen = false;
  for (bool done = false; !done;) {
    int16_t item = 0;
    ModalDialog(nullptr, &item);
    int16_t value;
    if (item == ok_item) {
      done = chosen = true;
      // Fields are checked in order and the loop stops at the first bad one, keeping the dialog
      // open; untouched fields pass because they show their rounded value.
      for (int16_t i = 0; i < 3 && chosen; ++i) {
        if (field_value(dialog, i, &value)) continue;
        // A field that holds no channel value keeps the dialog open with that field selected.
        SysBeep(1);
        SelectDialogItemText(dialog, int16_t(first_field + i), 0, te_max_length);
        done = chosen = false;
      }
    } else if (item == cancel_item) {
      done = true;
    } else if (item >= first_slider && item < first_slider + 3) {
      int16_t i = int16_t(item - first_slider);
      // ModalDialog reports the slider after tracking ends, so its final value is read and the
      // field and swatch follow.
      set_channel(p, i, GetControlValue(slider(dialog, i)), true);
    } else if (item >= first_field && item < first_field + 3) {
      int16_t i = int16_t(item - first_field);
      // A field is applied only when it parses and differs from the channel's rounded value, so a
      // channel left alone keeps its exact 16-bit value and unfinished text is ignored.
      if (field_value(dialog, i, &value) && value != eight_bit(channel(p.color, i))) set_channel(p, i, value, false);
    }
  }
  // outColor is written only on OK; the outer picker is restored before the dialog is disposed and
  // the saved port is set back.
  if (chosen) *outColor = p.color;
  current = outer;
  DisposeDialog(dialog);
  SetPort(saved);
  return chosen;
}
