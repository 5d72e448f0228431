/*
 * Drives a brush stroke from pointer samples to dabs. start_stroke, or prepare_synthetic_stroke
 * followed by synthetic_stroke_point, chooses the image to paint and the reference colour; for a
 * deferred brush it starts recording instead. stroke_to_point then either draws a preview dot or
 * calls stroke_continue, which walks the segment from the last point and places dabs at a spacing
 * taken from the dab's size and transform. end_stroke renders or flushes the stroke, diffuses the
 * wet layer and updates the frisket. All of these share stroke_state and dab_values, so the begin,
 * continue and end steps must run in that order.
 */
#include "brush/stroke_engine.h"

#include <algorithm>

#include "brush/brush_methods.h"
#include "brush/brush_settings.h"
#include "brush/clone_source.h"
#include "brush/colour_samplers.h"
#include "brush/dab_placement.h"
#include "brush/dab_values.h"
#include "brush/deferred_strokes.h"
#include "brush/segment_steps.h"
#include "brush/stroke_damage.h"
#include "imagestore/colour_forms.h"
#include "imagestore/compositing/layer_compositing.h"
#include "imagestore/image/image_record.h"
#include "imagestore/pixel_math.h"
#include "imagestore/undo/undo_store.h"
#include "imagestore/view/view_services.h"
#include "materials/current_colours.h"
#include "shell/fixed_math.h"
#include "shell/messages.h"
#include "toolbox/events/events.h"
#include "toolbox/fixmath.h"

stroke_state_record stroke_state = {};
stroke_neighbours_record stroke_neighbours = {};

namespace {

constexpr Fixed unit = 0x10000;
constexpr Fixed first_dab_speed = 10 << 16;
constexpr int16_t frisket_warning_alert = 29;

// Method codes 28..33 are the ones this file treats as painting the mask: they open a mask-only
// undo and end with finish_mask_stroke.
bool mask_method() { return current_pen_method.method >= 28 && current_pen_method.method <= 33; }

bool deferred_brush() { return current_pen_method.deferred_stroke != 0; }

// The bristle path is taken only when the flag is set and both bristle hooks have been replaced;
// otherwise dabs are placed one by one.
bool multi_point_brush() {
  return (current_pen_method.stroke_flags & stroke_multi_point) &&
         !still_default(stroke_neighbours, &stroke_neighbours_record::begin_bristle_stroke) &&
         !still_default(stroke_neighbours, &stroke_neighbours_record::bristle_segment);
}

uint16_t display_preferences() {
  return stroke_neighbours.display_preferences();
}

// The step is the largest of the size-scaled extent, the method's minimum spacing and
// min_dab_step, so it stays above zero. For example, extent 0.25 with size 3.0 gives 0.75, which
// beats a min_spacing of 0.5.
Fixed dab_step(Fixed extent) {
  return std::max({FixMul(extent, dab_values.size), current_pen_method.min_spacing, min_dab_step});
}

void choose_paint_image(stroke_sample* sample, bool on_model, image_record* texture, int16_t slot) {
  stroke_state_record& s = stroke_state;
  s.offset_h = s.offset_v = 0;
  if (on_model) {
    s.paint_image = s.document = texture;
    s.texture_slot = slot;
    stroke_neighbours.mark_visible_texture_bands(slot);
    return;
  }
  s.document = current_document;
  s.paint_image = current_document;
  image_record* floater = document_floater(current_document);
  // Wet methods paint the document itself even when a floater is current.
  if (floater != nullptr && !current_pen_method.wet_method) {
    s.paint_image = floater;
    s.offset_h = int16_t(-floater->header.bounds.left);
    s.offset_v = int16_t(-floater->header.bounds.top);
    // Moves the sample into floater coordinates: a floater at left 40 gives offset_h -40, so x 100
    // becomes 60. Shifting the unsigned value avoids a left shift of a negative number.
    sample->x += Fixed(uint32_t(int32_t(s.offset_h)) << 16);
    sample->y += Fixed(uint32_t(int32_t(s.offset_v)) << 16);
  }
}

// The stroke's starting reference colour; false when a cloning brush has no clone source.
bool choose_reference_colour(const stroke_sample* sample) {
  stroke_state_record& s = stroke_state;
  const pen_method_record& method = current_pen_method;
  const int16_t x = int16_t(sample->x >> 16), y = int16_t(sample->y >> 16);
  if (method.clone_color) {
    if (clone_source_image == nullptr) return false;
    s.reference_colour = composite_pixel_at(clone_source_image, x, y);
  } else if (method.color_carry != 0) {
    // The flag is set only around this one read and cleared right after it.
    sample_second_grid = method.wet_method;
    const uint32_t p = get_pixel_wrapped(s.paint_image, x, y);
    sample_second_grid = 0;
    // A carry of 65535 takes the picked pixel as it is; any other carry blends it with the dab
    // colour by that weight.
    s.reference_colour = method.color_carry == 65535 ? p : blend_pixels(dab_values.colour, p, method.color_carry);
  } else {
    s.reference_colour = dab_values.colour;
  }
  return true;
}

// True when dirty lies more than ten pixels beyond bounds on any side.
bool outside_by_ten(const Rect& dirty, const Rect& bounds) {
  return dirty.right + 10 < bounds.left || dirty.left - 10 > bounds.right || dirty.bottom + 10 < bounds.top ||
         dirty.top - 10 > bounds.bottom;
}

void grow_dirty(image_record* image, const Rect& total) {
  // Only the low 24 bits are tested, so pure white is judged by colour alone. A pure-white,
  // non-cloning stroke leaves the changed-mask rectangle as it was.
  const bool pure_white = (current_colors.primary & 0xFFFFFF) == 0xFFFFFF && !current_pen_method.clone_color;
  if (!pure_white) UnionRect(&image->mask_changed_rect, &total, &image->mask_changed_rect);
}

// The frisket bookkeeping after a stroke that painted the mask.
void finish_mask_stroke() {
  stroke_state_record& s = stroke_state;
  image_record* image = s.paint_image;
  bool deactivated = false;
  const bool active = stroke_neighbours.any_frisket_active(image);
  // When mask_state[1] is already set, the stroke only grows the changed area. The first mask
  // stroke instead sets the flag, marks a whole floater as changed and deactivates any active
  // frisket.
  if (image->mask_state[1]) {
    grow_dirty(image, s.total_rect);
  } else {
    if (image == document_floater(s.document)) {
      invalidate_image_rect(s.document, &image->header.bounds);
      image->mask_changed_rect = {0, 0, image->height, image->width};
    }
    image->mask_state[1] = 1;
    if (active) {
      stroke_neighbours.deactivate_friskets(image);
      deactivated = true;
      grow_dirty(image, s.total_rect);
    } else {
      image->mask_changed_rect = s.total_rect;
    }
  }
  image->outlines_traced = 0;  // the traced outlines no longer follow the mask
  Rect& dirty = image->mask_changed_rect;
  // Clips the changed rectangle to the image's bounds.
  dirty.top = std::max<int16_t>(dirty.top, 0);
  dirty.left = std::max<int16_t>(dirty.left, 0);
  dirty.bottom = std::min(dirty.bottom, image->height);
  dirty.right = std::min(dirty.right, image->width);
  if (image->zoom_index == floater_zoom_mark && stroke_neighbours.marquee_display_on()) {
    stroke_neighbours.deactivate_friskets(image);
    stroke_neighbours.trace_mask(image, dirty);
  }
  stroke_neighbours.has_friskets(deactivated);
}

void warn_about_hidden_frisket() {
  const stroke_state_record& s = stroke_state;
  const image_record* image = s.paint_image;
  // The warning applies only when both frisket bytes are set, the mask is unedited, the preference
  // is on and the stroke did not paint the mask.
  if (!image->frisket_bytes[0] || !image->frisket_bytes[1] || image->mask_state[1] ||
      !(display_preferences() & display_frisket_warning) || mask_method())
    return;
  const bool active = stroke_neighbours.any_frisket_active(const_cast<image_record*>(image));
  // Warns when no frisket is active, or when the stroke's bounds lie more than ten pixels away
  // from the changed mask area.
  if (!active || (!s.bounds_empty && outside_by_ten(image->mask_changed_rect, s.bounds_rect)))
    show_caution_alert(frisket_warning_alert);
}

void adjust_menus() {
  stroke_neighbours.adjust_menus();
}

}  // namespace

Fixed dab_extent(Fixed ux, Fixed uy) {
  // The transform's 2×2 matrix is applied to the unit direction, and the result's length is scaled
  // by the spacing. With the identity and (1, 0), the length is 1, so a spacing of 0.25 gives
  // 0.25.
  const Fixed* t = stroke_state.dab_transform;
  return FixMul(current_pen_method.spacing,
                fract_hypot(FixMul(t[0], ux) + FixMul(t[2], uy), FixMul(t[1], ux) + FixMul(t[3], uy)));
}

image_record* document_floater(image_record* document) {
  // A floater is a current item of kind cruiser_image whose zoom_index is floater_zoom_mark.
  if (document == nullptr || document->current_item == nullptr || document->current_item->kind != cruiser_image)
    return nullptr;
  auto* item = reinterpret_cast<image_record*>(document->current_item);
  return item->zoom_index == floater_zoom_mark ? item : nullptr;
}

bool begin_stroke_undo(int16_t menu_name_id) {
  image_record* image = stroke_state.paint_image;
  const bool mask_only = mask_method() || image->mask_editing;
  bool result;
  if (image != document_floater(stroke_state.document)) {
    result = begin_image_undo(image, mask_only, menu_name_id);
  } else {
    result = begin_floater_undo(stroke_state.document, mask_only, menu_name_id);
  }
  dab_values.undo_on = result;
  return result;
}

bool open_stroke_undo() {
  if (begin_stroke_undo(stroke_menu_name)) return true;
  const image_record* document = stroke_state.document ? stroke_state.document : stroke_state.paint_image;
  // A failed undo still lets the stroke go ahead when undo is off for the document; otherwise the
  // stroke reports memory and is refused.
  if (document->undo_off) return true;
  report_error(out_of_memory_message);
  stroke_state.refused = 1;
  return false;
}

void start_stroke(stroke_sample* sample, bool on_model, image_record* texture, int16_t slot) {
  stroke_state_record& s = stroke_state;
  const pen_method_record& method = current_pen_method;
  s.refused = 0;
  dab_values.colour = current_colors.primary;
  if (!on_model) {
    // A document painted in its own window re-shades the current scene only when it is a texture there.
    s.texture_slot = stroke_neighbours.scene_texture_slot_of(current_document);
    if (s.texture_slot >= 0) stroke_neighbours.mark_visible_texture_bands(s.texture_slot);
  }
  choose_paint_image(sample, on_model, texture, slot);
  // Setting refused makes stroke_continue ignore every later point of this stroke.
  if (s.paint_image == nullptr) {
    s.refused = 1;
    return;
  }
  if (deferred_brush()) {
    if (method.clone_color) {
      if (clone_source_image == nullptr) return;
      // The clone colour is sampled at the sample's pixel moved by clone_offset, at the current
      // dab size.
      s.clone_colour = sample_clone_colour(clone_source_image, int16_t((sample->x >> 16) + clone_offset.h),
                                           int16_t((sample->y >> 16) + clone_offset.v), dab_values.size);
      s.clone_colour_hls = rgb_to_hls(s.clone_colour);
    }
    s.dot_bounds = {0, 0, 0, 0};
    draw_deferred_dot(sample, true);
    s.recording = s.deferred_active = 1;
  } else {
    s.timed_flush = 1;
    s.recording = s.deferred_active = 0;
    if (!choose_reference_colour(sample)) return;
  }
  if (display_preferences() & display_clone_cursor) stroke_neighbours.forget_clone_cursor();
  // A deferred brush only records its samples here; the painting happens in end_stroke.
  if (deferred_brush()) {
    s.recorded_count = 0;
    record_stroke_sample(sample);
    return;
  }
  dab_values.replaying = false;
  // Resetting the empty flags makes the first dab's rectangle replace the old values rather than
  // join them.
  s.damage_empty = s.total_empty = s.bounds_empty = 1;
  s.flush_stamp = TickCount();
  s.dabs_since_flush = 0;
  stroke_begin(sample);
}

bool prepare_synthetic_stroke() {
  stroke_state_record& s = stroke_state;
  s.refused = 0;
  s.recording = s.deferred_active = 0;
  s.timed_flush = 1;
  s.texture_slot = stroke_neighbours.scene_texture_slot_of(current_document);
  dab_values.colour = current_colors.primary;
  dab_values.replaying = false;
  // The origin sample only feeds choose_paint_image; the offsets it stores are applied to each
  // point by synthetic_stroke_point.
  stroke_sample origin{};
  choose_paint_image(&origin, false, nullptr, 0);
  s.damage_empty = s.total_empty = s.bounds_empty = 1;
  s.flush_stamp = TickCount();
  s.dabs_since_flush = 0;
  return s.paint_image != nullptr;
}

void synthetic_stroke_point(stroke_sample* sample, bool first) {
  stroke_state_record& s = stroke_state;
  sample->x += Fixed(uint32_t(int32_t(s.offset_h)) << 16);
  sample->y += Fixed(uint32_t(int32_t(s.offset_v)) << 16);
  if (first) {
    s.refused = !choose_reference_colour(sample);
    if (!s.refused) stroke_begin(sample);
  } else
    stroke_continue(sample);
}

void stroke_to_point(stroke_sample* sample) {
  stroke_state_record& s = stroke_state;
  if (s.paint_image == nullptr) return;
  // Offsets are applied only when a floater, not the document, is painted.
  if (s.paint_image != s.document) {
    sample->x += Fixed(uint32_t(int32_t(s.offset_h)) << 16);
    sample->y += Fixed(uint32_t(int32_t(s.offset_v)) << 16);
  }
  if (s.recording) record_stroke_sample(sample);
  if (s.deferred_active) {
    draw_deferred_dot(sample, false);
    // Adding 0x8000 rounds the 16.16 coordinate to the nearest pixel.
    if ((display_preferences() & display_clone_cursor) && current_pen_method.clone_color)
      stroke_neighbours.draw_clone_cursor({int16_t(((sample->y + 0x8000) >> 16) + clone_offset.v),
                                           int16_t(((sample->x + 0x8000) >> 16) + clone_offset.h)});
    return;
  }
  stroke_continue(sample);
}

void stroke_begin(stroke_sample* sample) {
  stroke_state_record& s = stroke_state;
  select_span_procs();
  dab_values.direction = no_stroke_direction;
  if (multi_point_brush()) {
    stroke_neighbours.begin_bristle_stroke(sample);
    s.last_point = *sample;
    return;
  }
  // Undo opens only for immediate, non-synthetic strokes; if it fails, no first dab is placed.
  if (!deferred_brush() && !s.synthetic_stroke && !open_stroke_undo()) return;
  s.carry_weight = current_pen_method.color_carry;
  if (current_pen_method.fade_on) s.travelled = 0;
  s.speed_expression = 0;
  s.speed = first_dab_speed;
  std::copy(current_pen.forward_transform, current_pen.forward_transform + 4, s.dab_transform);
  place_dab(sample, first_dab_speed, 0, 0);
  s.last_time = sample->time;
  s.last_point = *sample;
  // Clearing these makes step_along_segment start its spacing afresh on the first segment.
  s.step_initialised = 0;
  s.distance_to_next_dab = 0;
}

void stroke_continue(stroke_sample* sample) {
  stroke_state_record& s = stroke_state;
  if (s.refused) return;
  const pen_method_record& method = current_pen_method;
  const Fixed dx = sample->x - s.last_point.x, dy = sample->y - s.last_point.y;
  // A sample that has not moved is ignored entirely: last_point and last_time are kept, so the
  // next sample is measured from the earlier one.
  if (dx == 0 && dy == 0) return;
  dab_values.direction = FixATan2(dx, dy);
  if (multi_point_brush()) {
    s.last_point = *sample;
    stroke_neighbours.bristle_segment(sample, dab_values.direction);
    return;
  }
  const Fixed length = fract_hypot(dx, dy);
  if (length == 0) return;
  if (method.fade_on && method.fade_distance > 0) {
    s.travelled += length;
    // The carry weight ramps from color_carry up to 65535 over fade_distance. With carry 0,
    // distance 100 and 25 travelled, FixDiv gives 0.75, FixMul(65535, 0.75) is 49151, and the
    // weight is 16384.
    s.carry_weight = s.travelled >= method.fade_distance
                         ? 65535
                         : uint16_t(65535 - FixMul(65535 - method.color_carry,
                                                   FixDiv(method.fade_distance - s.travelled, method.fade_distance)));
  }
  const segment_rates rates = rates_along_segment(s.last_point, *sample, dx, dy, length);
  // Speed is the distance moved per tick. dv spreads the change from the previous speed evenly
  // over the segment's length, so the dabs' speed ramps along it.
  const Fixed v = FixDiv(length, Fixed(uint32_t(sample->time - s.last_time) << 16));
  const Fixed dv = FixDiv(v - s.speed, length);
  s.last_time = sample->time;
  Fixed extent = dab_extent(rates.ux, rates.uy);
  Fixed step = dab_step(extent);
  // The callback moves to each step point, places a dab there and returns the next step. The step
  // is recomputed only when the pen has several angle or size steps, since only then can the dab's
  // extent change.
  step_along_segment(length, step, s.step_initialised, s.distance_to_next_dab, [&](Fixed d) {
    advance_sample(s.last_point, rates, d);
    s.speed = saturate_fixed(int64_t(s.speed) + dv);
    place_dab(&s.last_point, s.speed, rates.ux, rates.uy);
    if (current_pen.angle_steps > 1) extent = dab_extent(rates.ux, rates.uy);
    if (current_pen.angle_steps > 1 || current_pen.size_steps > 1) step = dab_step(extent);
    return step;
  });
  s.last_point = *sample;
  // The segment's measured speed becomes the start speed for the next segment.
  s.speed = v;
}

void end_stroke() {
  stroke_state_record& s = stroke_state;
  // The deferred flag is read before it is cleared, so the choices below still see it.
  const bool deferred = s.deferred_active;
  s.deferred_active = s.recording = 0;
  if (display_preferences() & display_clone_cursor) stroke_neighbours.erase_clone_cursor();
  if (s.paint_image == nullptr) return;
  const pen_method_record& method = current_pen_method;
  if (deferred) {
    render_deferred_stroke();
    erase_deferred_dots();
  } else {
    flush_stroke_damage_if_pending();
    warn_about_hidden_frisket();
  }
  if (method.wet_method) {
    // Diffusion runs only when the method has wet passes and the stroke painted something.
    if (method.wet_passes > 0 && !s.total_empty) {
      Rect wet_rect = s.total_rect;
      stroke_neighbours.diffuse_wet_layer(s.paint_image, &wet_rect, method.wet_passes);
      stroke_neighbours.mark_wet_pixels(s.paint_image, wet_rect);
      draw_stroke_rect(s.total_rect);
    }
    stroke_neighbours.clamp_mask_bounds(s.paint_image);
  }
  const bool hose = current_pen.dab_flags & dab_image_hose;
  // Refused strokes and image-hose strokes skip the frisket bookkeeping.
  if (!s.refused && !hose && (mask_method() || s.paint_image->mask_editing)) finish_mask_stroke();
  s.total_empty = 1;
  adjust_menus();
  if (deferred) {
    s.recorded_count = 0;
    adjust_menus();
  }
}
