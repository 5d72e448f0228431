/*
 * Runs the gradient editor as a modal dialog. edit_gradation_dialog keeps a copy of the current
 * gradation for Cancel, loads its stops with init_editor_stops, installs the slider, pop-up and
 * preview item, and loops on ModalDialog with editor_filter. The filter turns Return, Enter and
 * Escape into OK and Cancel, hands editing keys to editor_key, records presses in the dialog, and
 * passes other windows' events to the shared filter so the palettes keep working. After each edit,
 * sync_editor sets the controls from grad_editor. On exit the copy is disposed or given back, and
 * the previews are redrawn.
 */
#include "materials/gradations/gradient_editor_dialog.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "materials/current_colours.h"
#include "materials/gradations/editor_ramp_picture.h"
#include "materials/gradations/grad_library.h"
#include "materials/gradations/grad_ramp.h"
#include "materials/gradations/grad_stops.h"
#include "materials/gradations/gradation.h"
#include "materials/gradations/gradation_neighbours.h"
#include "materials/gradations/stop_editing.h"
#include "materials/paper_dialog_items.h"
#include "shell/dialog_helpers.h"
#include "shell/dialog_popups.h"
#include "shell/main_loop/dialog_event_filter.h"
#include "shell/messages.h"
#include "shell/pixel_maps.h"
#include "shell/sliders.h"
#include "toolbox/controls.h"
#include "toolbox/cursors.h"
#include "toolbox/events/events.h"
#include "toolbox/memory.h"
#include "toolbox/quickdraw.h"
#include "toolbox/windows.h"

namespace {

enum : int16_t {
  ok_item = 1, cancel_item = 2, preview_item = 3, slope_item = 4, blend_label_item = 5, blend_item = 6,
  linear_item = 7,
};
constexpr int16_t slope_title = 100;  // string list 2
constexpr int16_t title_font = 3, title_size = 9;
// The slider's step is 1/256 of its 0 to 1.0 range.
constexpr Fixed slope_step = 0x10000 / 256;
constexpr char return_key = '\r', enter_key = 3, escape_key = 27;
// The Option bit of an event's modifiers: a stop added with it held takes the primary colour.
constexpr EventModifiers option_modifier = 0x0800;
constexpr int16_t out_of_memory_message = 11;

// Only one editor exists at a time. dialog is non-null only while it is open, and close_editor
// resets every field.
struct open_editor {
  DialogPtr dialog = nullptr;
  dialog_slider* slider = nullptr;
  dialog_popup popup{};
  EventRecord press{};  // the last press in the dialog: where (global) and its modifiers
};
open_editor editor;

Rect preview_rect() { return dialog_item_rect(editor.dialog, preview_item); }

// Rounds 16.16 to a whole percent: 0x10000 gives (6553600 + 32768) >> 16 = 100.
void format_slope(Fixed value, unsigned char* text) { format_percent(int16_t((int64_t(value) * 100 + 32768) >> 16), text); }

// Renders the ramp into an offscreen 32-bit pixmap the size of the preview item and copies it in.
// It does nothing without a ramp, with an empty item or when the pixmap cannot be made. The
// palettes' strip and preview are redrawn at once and the fill-source preview later.
void draw_editor_ramp() {
  const Rect box = preview_rect();
  const int16_t width = int16_t(box.right - box.left), height = int16_t(box.bottom - box.top);
  if (grad_ramp.entries == nullptr || width <= 0 || height <= 0) return;
  PixMapHandle map = new_pixmap32(height, width);
  if (map == nullptr) return;
  render_editor_ramp(reinterpret_cast<uint32_t*>((**map).baseAddr), width, height);
  SetPort(editor.dialog);
  CopyBits(reinterpret_cast<const BitMap*>(*map), &editor.dialog->portBits, &(**map).bounds, &box, srcCopy, nullptr);
  // The pixel buffer is freed on its own and the field cleared before the pixmap itself is
  // disposed.
  DisposePtr((**map).baseAddr);
  (**map).baseAddr = nullptr;
  DisposePixMap(map);
  gradation_neighbours.sync_rect_program(grad_strip_program, true);
  gradation_neighbours.sync_rect_program(grad_preview_program, true);
  gradation_neighbours.sync_rect_program(fill_source_preview_program, false);
}

void draw_preview_item(DialogPtr, int16_t) { draw_editor_ramp(); }

// Hides or shows an item: a hidden one is erased, a shown one drawn at the next update.
bool set_item_shown(int16_t item, bool shown) {
  // A hidden item's rectangle sits hidden_item_offset to the right, so a left edge under half of
  // that means the item is shown. The function returns true only when the state actually changes.
  const bool was_shown = dialog_item_rect(editor.dialog, item).left < hidden_item_offset / 2;
  if (shown == was_shown) return false;
  Rect box = dialog_item_rect(editor.dialog, item);
  if (shown) {
    ShowDialogItem(editor.dialog, item);
    // The rectangle is read again because showing the item moved it back.
    box = dialog_item_rect(editor.dialog, item);
    InvalRect(&box);
  } else {
    EraseRect(&box);
    HideDialogItem(editor.dialog, item);
  }
  return true;
}

// The slider, the pop-up and the check box as the editing left them, then the preview.
void sync_editor() {
  DialogPtr dialog = editor.dialog;
  SetPort(dialog);
  // A slider that was only now shown is drawn at once, at the position of its value.
  const bool slider_appeared = set_item_shown(slope_item, grad_editor.slider_shown);
  if (grad_editor.slider_shown) {
    set_slider_value(editor.slider, grad_editor.slope_slider);
    if (slider_appeared) draw_slider(editor.slider, nullptr, slider_position_of(editor.slider, grad_editor.slope_slider));
  }
  set_item_shown(blend_label_item, grad_editor.popup_shown);
  set_item_shown(blend_item, grad_editor.popup_shown);
  if (grad_editor.popup_shown) {
    sync_dialog_popup_checks(&editor.popup);
    draw_dialog_popup(&editor.popup);
  }
  SetControlValue(reinterpret_cast<ControlHandle>(dialog_item_handle(dialog, linear_item)), grad_editor.linear);
  draw_editor_ramp();
}

// The slider's callback: the selected stop takes the slope, and the preview follows.
void slope_changed() {
  set_selected_slope(grad_editor.slope_slider);
  draw_editor_ramp();
}

// A press in the preview: a stop or midpoint selected, or a stop added; a stop other than the
// first or last follows the mouse while the button is down.
void click_editor_ramp(Point where, EventModifiers modifiers) {
  if (grad_ramp.entries == nullptr) return;
  const Rect box = preview_rect();
  // Converts to the preview item's coordinates, which hit_editor_ramp and editor_position_at
  // expect.
  const Point local = {int16_t(where.v - box.top), int16_t(where.h - box.left)};
  const editor_hit hit = hit_editor_ramp(local);
  int16_t dragged = no_selection;
  if (hit.what == editor_hit::stop) {
    select_stop(hit.index);
    // Only inner stops can be dragged; the first and last stops stay where they are.
    if (hit.index > 0 && hit.index < grad_stop_list.count - 1) dragged = hit.index;
  } else if (hit.what == editor_hit::midpoint) {
    select_midpoint(hit.index);
  } else if (hit.what == editor_hit::band) {
    // add_stop_at answers no_selection when it refuses the stop, and then nothing is dragged.
    dragged = add_stop_at(editor_position_at(local.h), (modifiers & option_modifier) != 0);
  }
  sync_editor();
  int16_t last_h = local.h;
  // Polls the mouse until the button is released, skipping unchanged x. move_stop returns the
  // stop's new index after it passes neighbours, so dragged keeps tracking the same stop.
  while (dragged != no_selection && StillDown()) {
    Point mouse;
    GetMouse(&mouse);
    const int16_t h = int16_t(mouse.h - box.left);
    if (h == last_h) continue;
    last_h = h;
    dragged = move_stop(dragged, editor_position_at(h));
    draw_editor_ramp();
  }
}

// Returning true with item 0 swallows the event; the loop in edit_gradation_dialog ignores item 0.
// Keys the editor does not use return false, and ModalDialog then handles them.
Boolean editor_filter(DialogPtr dialog, EventRecord* event, int16_t* item_hit) {
  if (event->what == keyDown || event->what == autoKey) {
    const char key = char(event->message & charCodeMask);
    if (key == return_key || key == enter_key) *item_hit = ok_item;
    else if (key == escape_key) *item_hit = cancel_item;
    else if (editor_key(key)) *item_hit = 0, sync_editor();
    else return false;
    return true;
  }
  WindowPtr window = nullptr;
  // A press outside any content region counts as not in the dialog.
  if (event->what == mouseDown && FindWindow(event->where, &window) != inContent) window = nullptr;
  const bool own = (event->what == mouseDown && window == dialog) ||
                   ((event->what == updateEvt || event->what == activateEvt) &&
                    reinterpret_cast<WindowPtr>(event->message) == dialog);
  // ModalDialog reports only an item number, so the press is kept for where it was and for its
  // modifiers.
  if (own && event->what == mouseDown) editor.press = *event;
  if (own || event->what == nullEvent) return false;
  // The palettes stay usable: a colour chosen there recolours the selected stop.
  grad_ramp.changed = false;
  const uint32_t primary = current_colors.primary;
  dialog_event_filter(event, dialog, false, nullptr);
  if (current_colors.primary != primary && grad_editor.selected_stop != no_selection)
    selected_stop_takes(current_colors.primary);
  // A palette action may have changed the stops or the ramp, so they are stored and rebuilt before
  // redrawing.
  if (grad_ramp.stale || grad_ramp.changed) {
    commit_editor_change();
    draw_editor_ramp();
  }
  *item_hit = 0;
  return true;
}

// Fails only when the slider cannot be made. The pop-up reads and writes grad_editor.blend_popup,
// and the slider writes grad_editor.slope_slider.
bool install_editor_items(DialogPtr dialog) {
  init_dialog_popups(dialog);
  int16_t kind = 0;
  Handle handle = nullptr;
  Rect box;
  GetDialogItem(dialog, preview_item, &kind, &handle, &box);
  SetDialogItem(dialog, preview_item, kind, reinterpret_cast<Handle>(draw_preview_item), &box);
  // Reset so that only this dialog's title sets the slider title width.
  widest_slider_title = 0;
  measure_slider_title(2, slope_title, title_font, title_size);
  editor.slider = install_item_slider(dialog, slope_item, slope_title, 0, 0x10000, &grad_editor.slope_slider,
                                      slope_step, format_slope, slope_changed);
  if (editor.slider == nullptr) return false;
  install_dialog_popup(&editor.popup, dialog, gradient_editor_dialog_id, blend_item, blend_label_item, blend_menu_id,
                       nullptr, &grad_editor.blend_popup, nullptr, true);
  return true;
}

// Sliders and pop-ups are disposed while the dialog still exists. The reset makes
// gradient_editor_open false.
void close_editor() {
  dispose_dialog_popups(editor.dialog);
  dispose_item_sliders(editor.dialog);
  DisposeDialog(editor.dialog);
  editor = {};
}

// The gradation the editor opened with becomes current again (consumed).
void give_back(Handle opened_with) {
  if (opened_with == nullptr) return;
  if (current_gradation.record != nullptr) DisposeHandle(current_gradation.record);
  current_gradation.record = opened_with;
  mark_grad_ramp_stale();
}

// Cancel: the library's gradation of the name; else, with nothing edited, the one the editor
// opened with (consumed; true). An edited gradation the library does not have stays.
bool cancel_editing(Handle opened_with, ConstStr255Param name) {
  // The reload by name is always tried first. When it succeeds, false tells the caller to dispose
  // of the copy, and an edited gradation also keeps its edits.
  if (reload_gradation_by_name(name) || grad_editor.edited || opened_with == nullptr) return false;
  give_back(opened_with);
  return true;
}

}  // namespace

bool gradient_editor_open() { return editor.dialog != nullptr; }

void edit_gradation_dialog() {
  // A second open, while the editor runs, does nothing.
  if (editor.dialog != nullptr) return;
  // What Cancel gives back when nothing was edited and the library has no gradation of the name.
  Handle opened_with = current_gradation.record;
  // The copy must be made before init_editor_stops, which stores the stops as the current
  // gradation. If the copy fails, Cancel has nothing to give back.
  if (opened_with != nullptr && HandToHand(&opened_with) != noErr) opened_with = nullptr;
  Str255 name;
  std::memcpy(name, current_gradation.name, sizeof name);
  init_editor_stops();
  DialogPtr dialog = new_dialog_centred_half(gradient_editor_dialog_id, nullptr, in_front_of_all);
  if (dialog == nullptr) {
    // Giving the copy back undoes the store that init_editor_stops already made.
    give_back(opened_with);
    return;
  }
  editor.dialog = dialog;
  SetPort(dialog);
  if (!install_editor_items(dialog)) {
    close_editor();
    give_back(opened_with);
    report_error(out_of_memory_message);
    return;
  }
  gradation_neighbours.disable_menu_bar();
  SetCursor(&arrow_cursor);
  ShowWindow(dialog);
  sync_editor();
  draw_default_ring(dialog);
  int16_t hit = 0;
  for (;;) {
    ModalDialog(editor_filter, &hit);
    if (hit == ok_item || hit == cancel_item) break;
    if (hit == preview_item) {
      // The recorded press is global; the port must be the dialog's before converting it.
      Point where = editor.press.where;
      SetPort(dialog);
      GlobalToLocal(&where);
      click_editor_ramp(where, editor.press.modifiers);
    } else if (hit == slope_item && grad_editor.slider_shown) {
      track_item_slider(editor.slider);
    } else if (hit == blend_item && grad_editor.popup_shown && track_dialog_popup(&editor.popup)) {
      set_selected_blend(grad_editor.blend_popup);
      sync_editor();
    } else if (hit == linear_item) {
      set_editor_linear(!grad_editor.linear);
      sync_editor();
    }
  }
  // Each change was already stored, so OK stores the stops once more before closing.
  if (hit == ok_item) store_stops_in_gradation();
  close_editor();
  const bool given_back = hit == cancel_item && cancel_editing(opened_with, name);
  if (!given_back && opened_with != nullptr) DisposeHandle(opened_with);
  // Whatever the outcome, the ramp is rebuilt from the resulting gradation and the palettes'
  // previews are redrawn.
  mark_grad_ramp_stale();
  gradation_neighbours.sync_rect_program(grad_strip_program, true);
  gradation_neighbours.sync_rect_program(grad_preview_program, true);
  gradation_neighbours.sync_rect_program(fill_source_preview_program, false);
}
