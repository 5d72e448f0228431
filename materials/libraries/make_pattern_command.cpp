/*
 * Runs Make Pattern. With argument 0, a modal dialog edits Fixed copies of the remembered spectrum
 * settings, and every slider or output change redraws a 128 x 128 preview through
 * make_spectrum_pattern; only OK writes the settings back. new_pattern_document then builds a
 * square image from the remembered settings, fills it with the same generator and opens it as a
 * wrapping document. The file-wide `shown` record links the dialog loop, the slider callbacks and
 * the preview's draw routine, so it holds values only while run_spectrum_dialog runs. Before the
 * dialog appears, any size that the tile store and free memory cannot hold is dimmed.
 */
#include "materials/libraries/make_pattern_command.h"

#include <algorithm>
#include <cmath>

#include "floaters/floater_neighbours.h"
#include "imagestore/tiles/tile_store.h"
#include "imagestore/windows/document_window_neighbours.h"
#include "imagestore/windows/document_windows.h"
#include "materials/libraries/spectrum_pattern.h"
#include "materials/paper_dialog_items.h"
#include "shell/dialog_helpers.h"
#include "shell/dialog_popups.h"
#include "shell/main_loop/dialog_event_filter.h"
#include "shell/menus/menu_bar.h"
#include "shell/new_items.h"
#include "shell/pixel_maps.h"
#include "shell/resource_ids.h"
#include "shell/sliders.h"
#include "toolbox/controls.h"
#include "toolbox/cursors.h"
#include "toolbox/files.h"
#include "toolbox/memory.h"
#include "toolbox/quickdraw.h"
#include "toolbox/windows.h"

spectrum_settings spectrum_remembered;

namespace {

enum : int16_t { ok_item = 1, cancel_item = 2, preview_item = 3, exponent_item = 4, scale_item = 5, spread_item = 6 };
// Each size button stands for 1 << item, so item 7 is 128 and item 11 is 2,048.
enum : int16_t { first_size_item = 7, last_size_item = 11, output_label_item = 12, output_item = 13 };
enum : int16_t { exponent_title = 113, scale_title = 114, spread_title = 115 };  // string list 2
constexpr int16_t title_font = 3, title_size = 9;
constexpr int16_t preview_side = 128;
// In 16.16 Fixed, 1 << 8 is 1/256 of a unit per slider step.
constexpr Fixed slider_step = 1 << 8;
// The band's lower edge stays within the preview's half size.
constexpr double least_preview_scale = 1.0 / 64;
// Bytes held back from the free total before any size is judged.
constexpr int64_t size_reserve = 150'000;
// The memory each size needs beyond the reserve, from 512 up.
constexpr int64_t size_thresholds[] = {2'420'000, 9'650'000, 38'600'000};

// Rounds to 16.16 Fixed by adding a half before truncating, so 0.5 becomes 32,768.
Fixed to_fixed(double v) { return Fixed(v * 65536.0 + 0.5); }

// The dialog's values as they stand; the preview follows them.
struct spectrum_dialog_values {
  DialogPtr dialog = nullptr;
  // The caller's 128 x 128 buffer of 32-bit pixels, regenerated on each preview redraw.
  uint32_t* preview = nullptr;
  // Held in 16.16 Fixed because the sliders write into these fields directly.
  Fixed exponent = 0, scale = 0, spread = 0;
  // Bound to the output popup, which writes its choice here.
  int16_t kind = 1;
};
// The preview draw routine and the slider callbacks get no context, so they read this record;
// run_spectrum_dialog fills it and clears it again.
spectrum_dialog_values shown;

// Only marks the preview box; the new pattern is built when the update event makes the dialog draw
// its user item.
void invalidate_spectrum_preview() {
  const Rect box = dialog_item_rect(shown.dialog, preview_item);
  InvalRect(&box);
}

// Regenerates the whole preview from `shown` on every redraw. Scale is raised to at least 1/64, so
// a slider at 0.001 previews as 0.015625. If generation fails or no pixmap header can be had, the
// box is only erased.
void draw_spectrum_preview(DialogPtr dialog, int16_t) {
  const Rect box = dialog_item_rect(dialog, preview_item);
  if (CursHandle watch = GetCursor(watch_cursor)) SetCursor(*watch);
  const bool made = make_spectrum_pattern(shown.exponent / 65536.0, std::max(shown.scale / 65536.0, least_preview_scale),
                                          shown.spread / 65536.0, preview_side, nullptr, true, shown.preview, shown.kind);
  SetCursor(&arrow_cursor);
  PixMapHandle map = made ? new_pixmap32_header() : nullptr;
  if (map == nullptr) {
    EraseRect(&box);
    return;
  }
  set_pixmap32_bounds(map, preview_side, preview_side, reinterpret_cast<Ptr>(shown.preview));
  const Rect source = {0, 0, preview_side, preview_side};
  CopyBits(reinterpret_cast<BitMap*>(*map), &dialog->portBits, &source, &box, ditherCopy, nullptr);
  (**map).baseAddr = nullptr;
  DisposePixMap(map);
}

ControlHandle control_of(DialogPtr dialog, int16_t item) {
  return reinterpret_cast<ControlHandle>(dialog_item_handle(dialog, item));
}

// Turns on only the button whose 1 << item equals size; any other value leaves all five off.
void mark_size(DialogPtr dialog, int16_t size) {
  for (int16_t item = first_size_item; item <= last_size_item; ++item)
    SetControlValue(control_of(dialog, item), (1 << item) == size ? 1 : 0);
}

// Sizes whose grid would not fit are dimmed; a remembered size among them becomes 256.
int16_t limit_sizes(DialogPtr dialog, int16_t size) {
  // The bytes the tile store can release plus FreeMem, less the 150,000 reserve.
  const int64_t free = int64_t(tile_free_bytes()) + int64_t(FreeMem()) - size_reserve;
  const int16_t largest = largest_pattern_size(free);
  for (int16_t item = first_size_item; item <= last_size_item; ++item)
    if ((1 << item) > largest) HiliteControl(control_of(dialog, item), 255);
  // largest_pattern_size never returns less than 256, so the 128 and 256 buttons are never dimmed
  // and 256 is always a valid fallback.
  return size > largest ? int16_t(256) : size;
}

// Keys become button hits. Updates, activates and clicks that belong to the dialog go to
// ModalDialog. Those for other windows, plus mouse-ups and OS events, are passed to the rest of
// the program so its windows keep working; other event kinds are left to ModalDialog alone.
Boolean spectrum_dialog_filter(DialogPtr dialog, EventRecord* event, int16_t* item_hit) {
  switch (event->what) {
    case keyDown:
    case autoKey:
      *item_hit = button_of_key(event);
      return *item_hit != 0;
    case updateEvt:
    case activateEvt:
      if (reinterpret_cast<WindowPtr>(event->message) == dialog) return false;
      break;
    case mouseDown: {
      WindowPtr window = nullptr;
      FindWindow(event->where, &window);
      if (window == dialog) return false;
      break;
    }
    case mouseUp:
    case osEvt:
      break;
    default:
      return false;
  }
  pass_event_to_program(dialog, event);
  return false;
}

// The dialog over the remembered settings; true with them changed by OK.
bool run_spectrum_dialog(uint32_t* preview) {
  DialogPtr dialog = new_dialog_centred_half(make_pattern_dialog_id, nullptr, in_front_of_all);
  if (dialog == nullptr) return false;
  SetPort(dialog);
  init_dialog_popups(dialog);
  spectrum_settings& kept = spectrum_remembered;
  // The sliders and the popup change only these copies; spectrum_remembered changes on OK alone.
  shown = {dialog, preview, to_fixed(kept.exponent), to_fixed(kept.scale), to_fixed(kept.spread), kept.kind};
  widest_slider_title = 0;
  for (int16_t title : {exponent_title, scale_title, spread_title}) measure_slider_title(2, title, title_font, title_size);
  // Exponent runs from -3 to 1, scale from 0.001 to 1 and spread from 0 to 1, each shown as a
  // percent; every move invalidates the preview.
  dialog_slider* sliders[] = {
      install_item_slider(dialog, exponent_item, exponent_title, -3 << 16, 1 << 16, &shown.exponent, slider_step,
                          format_slider_percent, invalidate_spectrum_preview),
      install_item_slider(dialog, scale_item, scale_title, to_fixed(0.001), 1 << 16, &shown.scale, slider_step,
                          format_slider_percent, invalidate_spectrum_preview),
      install_item_slider(dialog, spread_item, spread_title, 0, 1 << 16, &shown.spread, slider_step,
                          format_slider_percent, invalidate_spectrum_preview)};
  // If any slider failed to install, the dialog is abandoned and the sliders that did install are
  // disposed with it.
  if (std::find(std::begin(sliders), std::end(sliders), nullptr) != std::end(sliders)) {
    dispose_item_sliders(dialog);
    DisposeDialog(dialog);
    return false;
  }
  dialog_popup output_popup;
  install_dialog_popup(&output_popup, dialog, make_pattern_dialog_id, output_item, output_label_item,
                       spectrum_output_menu, nullptr, &shown.kind, nullptr, true);
  // Dimming comes first, so a remembered 2,048 that no longer fits is shown as 256.
  int16_t size = limit_sizes(dialog, kept.size);
  mark_size(dialog, size);
  int16_t kind = 0;
  Handle handle = nullptr;
  Rect box;
  GetDialogItem(dialog, preview_item, &kind, &handle, &box);
  // Puts the draw routine in place of the preview item's handle, so ModalDialog calls it whenever
  // the box needs drawing.
  SetDialogItem(dialog, preview_item, kind, reinterpret_cast<Handle>(draw_spectrum_preview), &box);
  SetCursor(&arrow_cursor);
  ShowWindow(dialog);
  draw_dialog_popup(&output_popup);
  draw_default_ring(dialog);
  // Paired with adjust_menus_now once the dialog is gone.
  disable_menu_bar();
  int16_t hit = 0;
  while (hit != ok_item && hit != cancel_item) {
    ModalDialog(spectrum_dialog_filter, &hit);
    // Slider items 4 to 6 index sliders[0] to sliders[2].
    if (hit >= exponent_item && hit <= spread_item) track_item_slider(sliders[hit - exponent_item]);
    if (hit == output_item && track_dialog_popup(&output_popup)) invalidate_spectrum_preview();
    if (hit >= first_size_item && hit <= last_size_item) {
      size = int16_t(1 << hit);
      mark_size(dialog, size);
    }
  }
  // The size comes from the buttons; the other values are converted back from Fixed.
  if (hit == ok_item) kept = {shown.exponent / 65536.0, shown.scale / 65536.0, shown.spread / 65536.0, size, shown.kind};
  dispose_dialog_popups(dialog);
  dispose_item_sliders(dialog);
  DisposeDialog(dialog);
  shown = {};
  adjust_menus_now();
  return hit == ok_item;
}

}  // namespace

// Starts at 256 and doubles for each threshold reached, in order: 5,000,000 bytes passes 2,420,000
// but not 9,650,000, giving 512; 38,600,000 or more gives 2,048.
int16_t largest_pattern_size(int64_t bytes) {
  int16_t size = 256;
  for (int64_t threshold : size_thresholds) {
    if (bytes < threshold) break;
    size = int16_t(size * 2);
  }
  return size;
}

// The image is named with new_item_name on the default volume and filled before its window opens;
// a failed fill disposes the record. The watch cursor stays up, and make_pattern_command restores
// the arrow.
image_record* new_pattern_document(int16_t size, double exponent, double spread, double scale, int16_t kind) {
  if (CursHandle watch = GetCursor(watch_cursor)) SetCursor(*watch);
  image_name_info name = {};
  new_item_name(name.name);
  GetVol(nullptr, &name.volume);
  image_record* document = new_image(size, size, &name);
  if (document == nullptr) return nullptr;
  if (!make_spectrum_pattern(exponent, scale, spread, size, document, false, nullptr, kind)) {
    dispose_image_record(document);
    return nullptr;
  }
  if (!open_image_window(document)) return nullptr;
  document->paper_colour = floater_hooks.new_image_paper_colour();
  // Wrapping and the changed flag are set only after the window is open, then menus and the
  // document hook are updated.
  document->wrap_on = 1;
  document->wrap_kind = 1;
  document->changed = 1;
  adjust_menus_now();
  document_hooks.prepare_method_for_document(document);
  return document;
}

// Argument 0 allocates the preview buffer (128 x 128 x 4 = 65,536 bytes) and frees it after the
// dialog whatever the answer. A nonzero argument goes straight to the remembered settings.
void make_pattern_command(int16_t argument) {
  if (argument == 0) {
    const Size preview_bytes = Size(preview_side) * preview_side * 4;
    auto* preview = ensure_memory(preview_bytes) ? reinterpret_cast<uint32_t*>(NewPtr(preview_bytes)) : nullptr;
    if (preview == nullptr) return;
    const bool confirmed = run_spectrum_dialog(preview);
    DisposePtr(reinterpret_cast<Ptr>(preview));
    if (!confirmed) return;
  }
  const spectrum_settings& s = spectrum_remembered;
  // new_pattern_document takes spread before scale, unlike the order of the dialog.
  new_pattern_document(s.size, s.exponent, s.spread, s.scale, s.kind);
  SetCursor(&arrow_cursor);
}
