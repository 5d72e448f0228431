/*
 * Holds the current gradation and the table of palette hooks, and turns a gradation record into
 * colours. A record is a header followed by a list of 32-bit colours for the two-colour and
 * captured forms, or by stops and midpoints for the stop form; gradation_is_usable checks the
 * handle size against that layout. grad_color_at applies the gradation's order, then samples the
 * colour list, or the current colours for a following gradation. Setting a kind or order first
 * makes sure a record exists, creating a following two-colour one when there is none, then redraws
 * the palette pictures. take_gradation makes another record current, disposing the old one.
 */
#include "materials/gradations/gradation.h"

#include <algorithm>
#include <cstring>

#include "imagestore/pixel_math.h"
#include "materials/current_colours.h"
#include "materials/gradations/grad_ramp.h"
#include "materials/gradations/gradation_neighbours.h"
#include "shell/pstrings.h"
#include "toolbox/memory.h"
#include "toolbox/resources.h"

current_gradation_state current_gradation;
// The palette's hooks: control and picture redraws, pic resizing and the choice of fill source go
// through it.
gradation_neighbours_table gradation_neighbours;

namespace {

constexpr int16_t message_list = 1, new_two_color_name_item = 339;
// Header plus two colours: the size of a following gradation, which stores secondary then primary.
constexpr Size two_color_size = sizeof(gradation_record) + 2 * sizeof(uint32_t);

void redraw_previews(bool now) {
  gradation_neighbours.sync_rect_program(grad_strip_program, now);
  gradation_neighbours.sync_rect_program(grad_preview_program, now);
  // The fill-source preview is deferred whatever now says.
  gradation_neighbours.sync_rect_program(fill_source_preview_program, false);
}

void redraw_grad_controls() {
  gradation_neighbours.sync_text_readout(grad_name_readout, false);
  redraw_previews(false);
}

// A kind or order chosen: the gradation is the fill's source from now on.
void gradation_setting_changed() {
  gradation_neighbours.sync_rect_program(grad_preview_program, false);
  gradation_neighbours.sync_rect_program(grad_strip_program, false);
  gradation_neighbours.sync_rect_program(fill_source_preview_program, false);
  gradation_neighbours.use_gradation_as_fill_source();
  gradation_neighbours.sync_radio_group(fill_source_group, false);
  gradation_neighbours.sync_rect_program(grad_preview_program, false);
}

}  // namespace

bool gradation_is_usable(Handle record) {
  if (record == nullptr || *record == nullptr) return false;
  const Size size = GetHandleSize(record);
  if (size < Size(sizeof(gradation_record))) return false;
  const gradation_record& g = *gradation_of(record);
  const int32_t n = g.color_count;
  switch (g.form) {
    case grad_two_colors:
    case grad_captured:
      // A following gradation is valid only in the two-colour form with room for its two colours.
      // Example: a captured record of 10 colours needs the header plus 40 bytes.
      if (n == grad_follows_current_colors) return g.form == grad_two_colors && size >= two_color_size;
      return n >= 1 && size >= Size(sizeof(gradation_record)) + 4 * n;
    case grad_stops:
      return n >= 2 && n <= grad_most_stops && size >= 24 + 24 * Size(n);
    default:
      return false;
  }
}

// Example at t = 0.25: orders 1 and 2 both give 0.5, and order 3 gives 49151. At t = 0.75, order 1
// comes back down to 0.5, and order 2 wraps to 0.5.
Fixed grad_order_position(uint16_t order, Fixed t) {
  const auto mirrored = [](Fixed v) { return 2 * v >= 0x10000 ? 0x20000 - 2 * v : 2 * v; };
  const auto twice = [](Fixed v) { return 2 * v >= 0x10000 ? 2 * v - 0x10000 : 2 * v; };
  switch (order) {
    case 1: return mirrored(t);
    case 2: return twice(t);
    case 3: return 65535 - t;
    case 4: return 65535 - mirrored(t);
    case 5: return 65535 - twice(t);
    default: return t;
  }
}

uint32_t grad_color_at(Fixed t) {
  Handle record = current_gradation.record;
  if (record == nullptr) return 0;
  const gradation_record& g = *gradation_of(record);
  // Reversed orders reach 65535 - 65536 at t = 1: held at the start colour.
  const Fixed u = std::clamp<Fixed>(grad_order_position(g.order, t), 0, 0x10000);
  if (g.color_count == grad_follows_current_colors) {
    // The current colours are read as they are now, not the copies in the record: u = 1.0 is
    // primary, 0 is secondary.
    if (u >= 0x10000) return current_colors.primary;
    if (u <= 0) return current_colors.secondary;
    return blend_pixels(current_colors.secondary, current_colors.primary, uint32_t(u));
  }
  const uint32_t* colors = gradation_colors(record);
  const int32_t last = g.color_count - 1;
  // p is the place along the list in 16.16. Example: 5 colours at u = 0.5 give p = 2.0, k = 2 and
  // weight 0; u = 1.0 gives k = 4, the last colour.
  const int64_t p = int64_t(last) * u;
  const int32_t k = int32_t(p >> 16);
  if (k >= last) return colors[last] & pixel_colour_bits;
  return blend_pixels(colors[k], colors[k + 1], uint32_t(p & 0xFFFF));
}

void take_gradation(Handle record, ConstStr255Param name) {
  // Taking the record that is already current does not dispose it; any other previous record is
  // freed, so callers must not keep it.
  if (current_gradation.record != nullptr && current_gradation.record != record)
    DisposeHandle(current_gradation.record);
  current_gradation.record = record;
  copy_pstring(current_gradation.name, name);
  gradation_record& g = *gradation_of(record);
  // A zero spiral is written back into the record as 1.0.
  if (g.spiral == 0) g.spiral = 0x10000;
  current_gradation.kind = get_grad_kind();
  current_gradation.angle = g.angle;
  current_gradation.spiral = g.spiral;
  mark_grad_ramp_stale();
}

bool new_two_color_gradation() {
  // A following gradation is kept too: remade, it would lose the kind or order chosen before.
  if (current_gradation.record != nullptr) return true;
  current_gradation.record = NewHandleClear(two_color_size);
  if (current_gradation.record == nullptr) return false;
  gradation_record& g = *gradation_of(current_gradation.record);
  g.form = grad_two_colors;
  g.color_count = grad_follows_current_colors;
  // Secondary first, so grad_color_at's blend runs from secondary at t = 0 to primary at t = 1.0.
  gradation_colors(current_gradation.record)[0] = current_colors.secondary;
  gradation_colors(current_gradation.record)[1] = current_colors.primary;
  GetIndString(current_gradation.name, message_list, new_two_color_name_item);
  redraw_grad_controls();
  mark_grad_ramp_stale();
  redraw_previews(false);
  return true;
}

void grad_follow_current_colors() {
  Handle record = current_gradation.record;
  // Only a following gradation takes the new colours; any other is left alone.
  if (record == nullptr || gradation_of(record)->color_count != grad_follows_current_colors) return;
  gradation_colors(record)[0] = current_colors.secondary;
  gradation_colors(record)[1] = current_colors.primary;
  mark_grad_ramp_stale();
  gradation_neighbours.sync_rect_program(grad_preview_program, false);
  // The strip is redrawn now; the other two pictures are deferred.
  gradation_neighbours.sync_rect_program(grad_strip_program, true);
  gradation_neighbours.sync_rect_program(fill_source_preview_program, false);
}

void set_grad_kind(int16_t kind) {
  // With no record and no memory to make one, the choice is dropped.
  if (!new_two_color_gradation()) return;
  gradation_of(current_gradation.record)->kind = uint16_t(kind);
  current_gradation.kind = kind;
  gradation_setting_changed();
}

void set_grad_order(int16_t order) {
  if (!new_two_color_gradation()) return;
  gradation_of(current_gradation.record)->order = uint16_t(order);
  // Order is marked stale because build_grad_ramp samples with it; kind is read only when drawing.
  mark_grad_ramp_stale();
  gradation_setting_changed();
}

int16_t get_grad_kind() {
  if (current_gradation.record == nullptr) return 0;
  return std::max<int16_t>(0, int16_t(gradation_of(current_gradation.record)->kind));
}

int16_t get_grad_order() {
  // With no gradation, the order reads as 1.
  return current_gradation.record == nullptr ? 1 : int16_t(gradation_of(current_gradation.record)->order);
}
