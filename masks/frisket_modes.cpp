/*
 * Maps each image record's frisket fields to the numbered paint and view modes, and applies mode
 * changes to the current document along with the redraws they need. The paint mode comes from
 * paint_on and paint_inside, the view mode from view_on and view_overlay. The setters set those
 * bits, then reselect the span procedures, redraw the mode buttons, and invalidate the window or
 * the outlines only when the change is visible. Menu, redraw and mask-trace work goes through
 * frisket_hooks. The file also holds the overlay colour with its swatch and picker, reads a file's
 * frisket chunk, and runs the notifications after friskets change.
 */
#include "masks/frisket_modes.h"

#include <cstring>

#include "masks/frisket_block.h"
#include "masks/frisket_mask.h"
#include "masks/frisket_selection.h"
#include "masks/frisket_state.h"
#include "masks/frisket_walk.h"
#include "toolbox/color_picker.h"
#include "toolbox/memory.h"
#include "toolbox/resources.h"

// One overlay colour shared by every document, kept as 0xRRGGBB.
uint32_t frisket_colour = default_frisket_colour;
// Nonzero makes friskets_changed return at once.
uint8_t frisket_palette_busy = 0;

namespace {

void adjust_menus() {
  frisket_hooks.adjust_menus();
}

void invalidate_window(image_record* d) {
  frisket_hooks.invalidate_window(d);
}

void redraw_mode_buttons(image_record* d) {
  frisket_hooks.draw_window_mode_buttons(d);
}

void select_span_procs() {
  frisket_hooks.select_span_procs();
}

// A paint-mode change shows on screen when the overlay is shown or the selection floats (its
// compositing follows the paint mode).
bool paint_mode_shows(image_record* d) { return frisket_view_mode() == 1 || d->floating_flags[0]; }

// Every top-level frisket's window area: the outlines appear or go.
void invalidate_friskets(image_record* d) {
  // Top-level friskets only; their invalidated areas are taken to cover their holes and members.
  for_each_frisket(&d->frisket_ring, [](frisket_shape* f) { invalidate_frisket(f); });
}

}  // namespace

int16_t frisket_paint_mode_of(image_record* image) {
  frisket_fields s = frisket_fields_of(image);
  // Paint off gives 0; on and inside gives 2, on and outside gives 1.
  return !s.paint_on ? 0 : s.paint_inside ? 2 : 1;
}

int16_t frisket_view_mode_of(image_record* image) {
  frisket_fields s = frisket_fields_of(image);
  // Overlay gives 1; on without the overlay gives 2 (outlines).
  return !s.view_on ? 0 : s.view_overlay ? 1 : 2;
}

int16_t frisket_paint_mode() { return current_document ? frisket_paint_mode_of(current_document) : 0; }
int16_t frisket_view_mode() { return current_document ? frisket_view_mode_of(current_document) : 0; }

void set_frisket_paint_mode(int16_t mode) { apply_frisket_paint_mode(mode); }

void apply_frisket_paint_mode(int16_t mode) {
  image_record* d = current_document;
  if (!d || mode < 0 || mode > 2) return;
  frisket_fields s = frisket_fields_of(d);
  bool changed = false;
  if (mode == 0) {
    // Turning painting off counts as a visible change only if painting was on and the mode was
    // showing.
    changed = s.paint_on && paint_mode_shows(d);
    s.paint_on = 0;
  } else {
    const uint8_t inside = mode == 2;
    if (!s.paint_on) {
      s.paint_on = 1;
      changed = paint_mode_shows(d);
    }
    // Example: going from mode 1 to 2 while view mode 1 is on leaves paint_on set, flips
    // paint_inside, and makes changed true.
    if (s.paint_inside != inside) changed = changed || paint_mode_shows(d);
    s.paint_inside = inside;
  }
  // The shown bits copy the paint bits after every accepted call, mode 0 included.
  s.shown = s.paint_on;
  s.shown_inside = s.paint_inside;
  // Span procedures are reselected even when nothing visible changed, because painting itself
  // depends on the mode.
  select_span_procs();
  redraw_mode_buttons(d);
  if (changed) invalidate_window(d);
}

void set_frisket_view_mode(int16_t mode) { apply_frisket_view_mode(mode); }

void apply_frisket_view_mode(int16_t mode) {
  image_record* d = current_document;
  // The old mode is read before any bit changes. Asking for the current mode only adjusts the
  // menus.
  const int16_t old = frisket_view_mode();
  if (!d || mode < 0 || mode > 2 || mode == old) {
    adjust_menus();
    return;
  }
  frisket_fields s = frisket_fields_of(d);
  s.view_on = mode != 0;
  // Mode 0 only clears view_on and leaves view_overlay as it was.
  if (mode != 0) s.view_overlay = mode == 1;
  // Switching to outlines after the mask was edited or touched, and before outlines were traced,
  // deactivates the friskets and traces the whole image's mask into new ones through the hook.
  if (mode == 2 && (s.mask_edited || s.mask_touched) && !s.outlines_traced) {
    deactivate_friskets(d);
    frisket_hooks.trace_mask(d, Rect{0, 0, d->height, d->width});
  }
  // The overlay covers the whole window, so any change into or out of mode 1 redraws everything;
  // between 0 and 2 only the frisket areas are redrawn.
  if (old == 1 || mode == 1)
    invalidate_window(d);
  else
    invalidate_friskets(d);  // between 0 and 2: the outlines appear or go
  redraw_mode_buttons(d);
  adjust_menus();
}

void reset_frisket_modes() {
  if (!current_document) return;
  // The view mode is set before the paint mode.
  set_frisket_view_mode(2);
  set_frisket_paint_mode(2);
  adjust_menus();
}

void set_frisket_colour(uint32_t rgb) {
  // The top byte is dropped, so only 0xRRGGBB is kept.
  frisket_colour = rgb & 0xFFFFFF;
  frisket_hooks.sync_rect_program(frisket_swatch_program, false);
  // The window is redrawn only while the overlay is what shows the colour.
  if (current_document && frisket_view_mode() == 1) invalidate_window(current_document);
}

void fill_frisket_swatch(uint32_t* pixels, int32_t row_pixels, int16_t width, int16_t height) {
  for (int16_t y = 0; y < height; y++)
    for (int16_t x = 0; x < width; x++) pixels[int32_t(y) * row_pixels + x] = 0xFF00'0000u | frisket_colour;
}

bool pick_frisket_colour() {
  Str255 prompt;
  GetIndString(prompt, 1, message_frisket_colour_prompt);
  // 8-bit channels widen to 16 bits by multiplying by 257 (0xFF becomes 0xFFFF); dividing the
  // chosen colour by 257 brings them back.
  const RGBColor start = {uint16_t(((frisket_colour >> 16) & 0xFF) * 257), uint16_t(((frisket_colour >> 8) & 0xFF) * 257),
                          uint16_t((frisket_colour & 0xFF) * 257)};
  RGBColor chosen;
  if (GetColor(Point{0, 0}, prompt, &start, &chosen))
    set_frisket_colour(uint32_t(chosen.red / 257) << 16 | uint32_t(chosen.green / 257) << 8 | uint32_t(chosen.blue / 257));
  // True even when the picker was cancelled, which leaves the colour unchanged: the click counts
  // as handled.
  return true;
}

bool read_frisket_chunk(image_record* image, Handle block) {
  frisket_fields s = frisket_fields_of(image);
  // These fields are set before the block is looked at, so a missing, short or foreign block still
  // marks the mask as edited over the whole image, with no friskets rendered.
  s.mask_edited = 1;
  s.frisket_rect = {0, 0, image->height, image->width};
  s.friskets_rendered = 0;
  OSType tag = 0;
  // A block shorter than its tag is ignored and counts as read.
  if (!block || GetHandleSize(block) < Size(sizeof tag)) return true;
  std::memcpy(&tag, *block, sizeof tag);
  if (tag != frisket_block_tag) return true;
  if (!unpack_frisket_ring(&image->frisket_ring, block, 0, nullptr)) return false;
  // Only the current document's palette is refreshed.
  if (image == current_document) recheck_friskets();
  return true;
}

void friskets_changed() {
  if (frisket_palette_busy) return;
  refresh_frisket_palette(1);
  sync_frisket_feather();
  frisket_hooks.sync_slider(feather_slider, false);
  select_span_procs();
}

// The frisket list that would be refreshed here is not part of this program's palettes.
void refresh_frisket_palette(uint8_t) {}

// Forwards to refresh_frisket_palette, which does nothing here.
void recheck_friskets() { refresh_frisket_palette(1); }
