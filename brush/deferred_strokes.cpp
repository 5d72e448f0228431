/*
 * Records the samples of a deferred stroke, shows them as dots in the document window, and later
 * paints several offset copies of the recorded stroke. record_stroke_sample fills a fixed buffer
 * that init_stroke_buffer must allocate first, and draw_deferred_dot grows the dot bounds that
 * erase_deferred_dots invalidates. render_deferred_stroke opens one undo record, then calls
 * replay_recorded_stroke once per bristle. Each replay stores its offset, colour and reference
 * colour in stroke_state and feeds the samples through stroke_begin and stroke_continue with
 * dab_values.replaying set.
 */
#include "brush/deferred_strokes.h"

#include <algorithm>

#include "brush/brush_settings.h"
#include "brush/dab_placement.h"
#include "brush/dab_values.h"
#include "brush/stroke_damage.h"
#include "brush/stroke_engine.h"
#include "imagestore/colour_forms.h"
#include "imagestore/image/image_record.h"
#include "imagestore/view/view_services.h"
#include "imagestore/view/view_transform.h"
#include "imagestore/pixel_math.h"
#include "materials/current_colours.h"
#include "shell/messages.h"
#include "shell/random_numbers.h"
#include "toolbox/fixmath.h"
#include "toolbox/memory.h"
#include "toolbox/quickdraw/geometry.h"
#include "toolbox/quickdraw/pen.h"
#include "toolbox/quickdraw/ports.h"
#include "toolbox/system.h"
#include "toolbox/windows.h"

namespace {

constexpr int16_t scroll_bar_width = 15;

// Holds recorded_stroke_capacity samples once allocated, and is never freed here;
// stroke_state.recorded_count counts the filled ones.
stroke_sample* recorded_samples = nullptr;

// None when no document is set for the stroke, which makes the dot functions do nothing.
WindowPtr document_window() {
  const image_record* document = stroke_state.document;
  return document != nullptr ? static_cast<WindowPtr>(document->window) : nullptr;
}

}  // namespace

void init_stroke_buffer() {
  // A second call keeps the existing buffer.
  if (recorded_samples != nullptr) return;
  recorded_samples =
      reinterpret_cast<stroke_sample*>(NewPtr(Size(recorded_stroke_capacity * sizeof(stroke_sample))));
  // On failure the program reports the error and ends, so later code may expect a buffer whenever
  // it was called.
  if (recorded_samples != nullptr) return;
  report_error(out_of_memory_message);
  ExitToShell();
}

const stroke_sample* recorded_stroke_samples() { return recorded_samples; }

void record_stroke_sample(const stroke_sample* sample) {
  stroke_state_record& s = stroke_state;
  // Samples past the capacity are dropped silently, so a long stroke replays only its first part.
  if (recorded_samples == nullptr || s.recorded_count >= recorded_stroke_capacity) return;
  recorded_samples[s.recorded_count++] = *sample;
}

void render_deferred_stroke() {
  stroke_state_record& s = stroke_state;
  const pen_method_record& method = current_pen_method;
  stroke_neighbours.show_busy_cursor();
  s.refused = 0;
  // Nothing is painted, and no copy is made, when the undo record cannot be opened.
  if (!open_stroke_undo()) return;
  const uint32_t base_hls = method.clone_color ? s.clone_colour_hls : current_colors.primary_hls;
  const bool variation =
      method.hue_variation > 0 || method.lightness_variation > 0 || method.saturation_variation > 0;
  // Each flag is reset to empty before the copies so the damage and bounds start over for this
  // stroke.
  s.damage_empty = s.total_empty = s.bounds_empty = 1;
  for (int16_t i = 0; i < method.bristle_count; ++i) {
    // Picks a random angle a and a random distance r scaled by the method's jitter; the offset is
    // r in the direction of a.
    const Fixed a = FixMul(Fixed(random16()), 411776);
    const Fixed r = FixMul(random_mean3(), method.jitter);
    // Hue, lightness or saturation variation takes precedence and gives each copy its own colour;
    // otherwise clone colour or the dab's colour is used for every copy.
    const uint32_t colour = variation ? vary_colour(base_hls)
                            : method.clone_color ? s.clone_colour
                                                 : dab_values.colour;
    // FracCos and FracSin return 2.30 fractions; shifting right by 14 turns them into 16.16 values
    // for FixMul.
    const Fixed offset[2] = {FixMul(r, FracCos(a) >> 14), FixMul(r, FracSin(a) >> 14)};
    // Timed flushing is held off while each copy paints; the pending damage is flushed once after
    // all copies, then timed flushing is turned back on.
    s.timed_flush = 0;
    replay_recorded_stroke(offset, colour);
  }
  flush_stroke_damage_if_pending();
  s.timed_flush = 1;
}

void replay_recorded_stroke(const Fixed offset[2], uint32_t colour) {
  stroke_state_record& s = stroke_state;
  // With no buffer or no samples, the offset and colour are not stored either.
  if (recorded_samples == nullptr || s.recorded_count == 0) return;
  s.copy_offset[0] = offset[0];
  s.copy_offset[1] = offset[1];
  s.copy_colour = colour;
  const pen_method_record& method = current_pen_method;
  const stroke_sample& first = recorded_samples[0];
  // With colour carry, the reference colour mixes the copy's colour with the paint image's pixel
  // under the first sample; 65535 takes the pixel as it is.
  if (method.color_carry != 0) {
    // sample_second_grid is set only for the duration of the pixel read and cleared again before
    // anything else reads it.
    sample_second_grid = method.wet_method;
    const uint32_t p = get_pixel_wrapped(s.paint_image, int16_t(first.x >> 16), int16_t(first.y >> 16));
    sample_second_grid = 0;
    s.reference_colour = method.color_carry == 65535 ? p : blend_pixels(colour, p, method.color_carry);
  } else {
    s.reference_colour = colour;
  }
  // The flag stays set for every dab of the copy and is cleared after the last sample.
  dab_values.replaying = true;
  // Each sample is copied before it is passed, so the recorded buffer stays unchanged for the next
  // copy whatever the non-const callee does with it.
  stroke_sample sample = first;
  stroke_begin(&sample);
  for (int16_t k = 1; k < s.recorded_count; ++k) {
    sample = recorded_samples[k];
    stroke_continue(&sample);
  }
  dab_values.replaying = false;
}

void draw_deferred_dot(const stroke_sample* sample, bool first) {
  stroke_state_record& s = stroke_state;
  WindowPtr window = document_window();
  if (window == nullptr) return;
  // Offsets are shifted through uint32_t so that negative offsets become 16.16 values without
  // shifting a negative signed number.
  const Fixed document_point[2] = {sample->x - Fixed(uint32_t(int32_t(s.offset_h)) << 16),
                                   sample->y - Fixed(uint32_t(int32_t(s.offset_v)) << 16)};
  Point p;
  image_to_window_point(s.document, document_point, &p);
  const Rect& content = window->portRect;
  // The right and bottom scroll_bar_width pixels of the content are left out, so no dot is drawn
  // over a scroll bar.
  if (p.h < content.left || p.v < content.top || p.h >= content.right - scroll_bar_width ||
      p.v >= content.bottom - scroll_bar_width)
    return;
  GrafPtr saved;
  GetPort(&saved);
  SetPort(window);
  // A line from a point to itself draws a single pixel with the current pen.
  MoveTo(p.h, p.v);
  LineTo(p.h, p.v);
  SetPort(saved);
  // The rectangle has no extent; erase_deferred_dots widens the bounds by one on the right and
  // bottom to cover the last pixel.
  const Rect dot = {p.v, p.h, p.v, p.h};
  if (first) s.dot_bounds = dot;
  else UnionRect(&s.dot_bounds, &dot, &s.dot_bounds);
}

void erase_deferred_dots() {
  WindowPtr window = document_window();
  if (window == nullptr) return;
  Rect r = stroke_state.dot_bounds;
  // Rect right and bottom are exclusive, so the dot bounds are widened by one to include the
  // pixels at their right and bottom edges.
  ++r.bottom;
  ++r.right;
  GrafPtr saved;
  GetPort(&saved);
  SetPort(window);
  // Invalidating the area makes the next update redraw the document there, which removes the dots.
  InvalRect(&r);
  SetPort(saved);
}
