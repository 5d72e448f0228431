/*
 * Runs the paper generator's dialog. Two sliders and a surface pop-up write straight into the
 * file-level `shown` record. Each change invalidates the preview item, whose drawing procedure
 * renders a paper from `shown` and tiles it over the box. The slider titles must be measured
 * before the sliders are installed, because installing places each track after the widest title.
 * Only a confirmed dialog copies `shown` back to the caller, and `shown` is cleared once the
 * dialog is gone.
 */
#include "materials/make_paper_dialog.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "materials/paper.h"
#include "materials/paper_dialog_items.h"
#include "materials/paper_generator.h"
#include "materials/paper_tiling.h"
#include "shell/dialog_helpers.h"
#include "shell/dialog_popups.h"
#include "shell/name_dialog.h"
#include "shell/pixel_maps.h"
#include "toolbox/cursors.h"
#include "toolbox/memory.h"
#include "toolbox/quickdraw.h"
#include "toolbox/windows.h"

namespace {

enum : int16_t { spacing_item = 4, angle_item = 5, surface_label_item = 6, surface_item = 7, preview_item = 8 };
enum : int16_t { spacing_title = 69, angle_title = 70 };  // string list 2
constexpr int16_t title_font = 3, title_size = 9;
// Values are 16.16 Fixed, so spacing runs from 1.0 to 100.0 in steps of 1.0.
constexpr Fixed least_spacing = 1 << 16, most_spacing = 100 << 16, spacing_step = 1 << 16;
constexpr Fixed most_angle = 205888, angle_step = 1143;  // pi, and about one degree
constexpr uint32_t no_preview_grey = 0x808080;

// What the preview shows: the values of the sliders and of the pop-up as they stand.
struct generator_values {
  DialogPtr dialog;
  Fixed spacing;
  Fixed angle;
  int16_t surface;
};
// Kept at file level because the preview's drawing procedure receives only the dialog and item
// number. The sliders and the pop-up hold pointers into this record and update it in place.
generator_values shown;

// Rounds to the nearest 16.16 value: 5.0 gives 327680.5, which truncates to 327680.
Fixed to_slider_value(float value) { return Fixed(double(value) * 65536.0 + 0.5); }

// Converts Fixed radians to whole degrees and writes a Pascal string. For example, the largest
// angle 205888 is 3.14160 radians, which rounds to 180, giving "180" plus the degree sign with a
// length byte of 4.
void format_degrees(Fixed value, unsigned char* text) {
  char digits[16];
  // 0xA1 is the degree sign of the interface's character set.
  const int length = std::snprintf(digits, sizeof digits, "%ld\xA1", std::lround(value / 65536.0 * 180.0 / M_PI));
  text[0] = uint8_t(length);
  std::memcpy(text + 1, digits, size_t(length));
}

// This is the change procedure of both sliders and, through the hit handler, of the pop-up.
// Invalidating the box queues an update, so draw_generated_paper runs again with the new values.
void invalidate_generated_paper() {
  const Rect box = dialog_item_rect(shown.dialog, preview_item);
  InvalRect(&box);
}

// The paper of the shown values repeated over the box; grey when it cannot be made.
void draw_generated_paper(DialogPtr dialog, int16_t) {
  const Rect box = dialog_item_rect(dialog, preview_item);
  // The paper is rendered anew at every redraw, from the Fixed values converted back to floats.
  Handle paper = render_generated_paper(float(shown.spacing / 65536.0), float(shown.angle / 65536.0), shown.surface);
  // The pixmap header is requested only when a paper exists, so the branch below covers both
  // failures.
  PixMapHandle map = paper != nullptr ? new_gray_pixmap_header() : nullptr;
  if (map == nullptr) {
    set_fore_rgb(no_preview_grey);
    PaintRect(&box);
    // Restores black so that later drawing in the dialog is not grey.
    ForeColor(blackColor);
    if (paper != nullptr) DisposeHandle(paper);
    return;
  }
  // The pixmap's base address points into this handle, so the handle must not move while it is
  // tiled.
  HLock(paper);
  paper_layout layout{};
  read_paper_layout(reinterpret_cast<const uint8_t*>(*paper), GetHandleSize(paper), false, &layout);
  set_pixmap8_bounds(map, layout.height, layout.width, reinterpret_cast<Ptr>(grain_paper_bytes(paper)));
  tile_pixmap_into_rect(map, box, &dialog->portBits);
  // The grain bytes belong to the paper handle.
  (**map).baseAddr = nullptr;
  DisposePixMap(map);
  DisposeHandle(paper);
}

}  // namespace

bool make_paper_dialog(StringPtr name, float* spacing, float* angle, uint16_t* surface) {
  DialogPtr dialog = new_dialog_centred_half(make_paper_dialog_id, nullptr, in_front_of_all);
  if (dialog == nullptr) return false;
  SetPort(dialog);
  init_dialog_popups(dialog);
  set_name_item(dialog, name);
  // A surface outside 1 to surface_count falls back to 1.
  shown = {dialog, to_slider_value(*spacing), to_slider_value(*angle),
           int16_t(*surface >= 1 && *surface <= surface_count ? *surface : 1)};
  // The width is reset and both titles are measured before either slider exists, so both tracks
  // start at the same x.
  widest_slider_title = 0;
  measure_slider_title(2, spacing_title, title_font, title_size);
  measure_slider_title(2, angle_title, title_font, title_size);
  dialog_slider* spacing_slider =
      install_item_slider(dialog, spacing_item, spacing_title, least_spacing, most_spacing, &shown.spacing,
                          spacing_step, format_two_decimals, invalidate_generated_paper);
  dialog_slider* angle_slider = install_item_slider(dialog, angle_item, angle_title, 0, most_angle, &shown.angle,
                                                    angle_step, format_degrees, invalidate_generated_paper);
  // If either slider fails, dispose_item_sliders also removes the one that did get installed for
  // this dialog.
  if (spacing_slider == nullptr || angle_slider == nullptr) {
    dispose_item_sliders(dialog);
    DisposeDialog(dialog);
    return false;
  }
  dialog_popup surface_popup;
  install_dialog_popup(&surface_popup, dialog, make_paper_dialog_id, surface_item, surface_label_item,
                       surface_menu_id, nullptr, &shown.surface, nullptr, true);
  int16_t kind = 0;
  Handle handle = nullptr;
  Rect box;
  GetDialogItem(dialog, preview_item, &kind, &handle, &box);
  // Replaces the user item's handle with the drawing procedure, so every update of the box goes
  // through draw_generated_paper.
  SetDialogItem(dialog, preview_item, kind, reinterpret_cast<Handle>(draw_generated_paper), &box);
  SetCursor(&arrow_cursor);
  ShowWindow(dialog);
  draw_dialog_popup(&surface_popup);
  draw_default_ring(dialog);
  // Clicks on the sliders are tracked live, and their change procedure repaints the preview. The
  // pop-up repaints only when track_dialog_popup returns true.
  const bool confirmed = run_name_dialog(dialog, name, [&](int16_t hit) {
    if (hit == spacing_item) track_item_slider(spacing_slider);
    if (hit == angle_item) track_item_slider(angle_slider);
    if (hit == surface_item && track_dialog_popup(&surface_popup)) invalidate_generated_paper();
  });
  // The outputs change only on confirmation; a cancel leaves the caller's values as they were.
  if (confirmed) {
    *spacing = float(shown.spacing / 65536.0);
    *angle = float(shown.angle / 65536.0);
    *surface = uint16_t(shown.surface);
  }
  dispose_dialog_popups(dialog);
  dispose_item_sliders(dialog);
  DisposeDialog(dialog);
  // Cleared so that `shown.dialog` no longer refers to the disposed dialog.
  shown = {};
  return confirmed;
}
