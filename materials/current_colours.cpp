/*
 * Holds the primary and secondary colours together with the editing slots of whichever side is
 * chosen, and sends each change to the colour controls through the redraw callbacks installed by
 * set_colour_redraw_ops. chosen_hls and chosen_edit point at the chosen side's pair of slots. Each
 * setter writes through those pointers, converts between packed HLS and RGB, copies the edit slot
 * into primary or secondary, resyncs the RGB sliders and requests redraws. Until callbacks are
 * installed, redraws and notifications do nothing. The chosen pointers must be set, by
 * init_current_colors or a select call, before color_changed or the other setters dereference
 * them.
 */
#include "materials/current_colours.h"

#include "imagestore/colour_forms.h"
#include "materials/gradations/gradation.h"

current_colors_record current_colors = {
    .primary = 0,
    .secondary = 0,
    .primary_hls = 0,
    .primary_edit = 0,
    .secondary_hls = 0x0000FF00,  // lightness 255: white until the secondary is first chosen
    .secondary_edit = 0x00FFFFFF,
    .chosen_hls = nullptr,
    .chosen_edit = nullptr,
    .rgb_readout_mode = 0,
    .red_slider = 0,
    .green_slider = 0,
    .blue_slider = 0,
    .color_hold = 0,
};

namespace {

// Null until set_colour_redraw_ops is called. Each helper checks both the table and the member it
// calls, so a missing callback is skipped.
const colour_redraw_ops* redraw_ops = nullptr;

// Rect programs of the swatches; masked objects ring 1, triangles 2 and 5, hue bar 6.
constexpr int16_t primary_swatches[] = {6, 4, 5, 10, 14, 18, 21};
constexpr int16_t secondary_swatches[] = {7, 11, 15, 19, 22};
constexpr int16_t all_framed_swatches[] = {6, 7, 10, 11, 14, 15, 18, 19, 21, 22};
constexpr int16_t colour_readouts[] = {3, 4, 5, 8, 9, 10, 11, 12, 13, 53, 54, 55};
constexpr int16_t colour_masked_objects[] = {1, 6, 2, 5};
constexpr int16_t hue_objects[] = {1, 6}, triangle_objects[] = {2, 5};
constexpr int16_t gradation_preview = 12;
constexpr int16_t red_slider = 42, green_slider = 43, blue_slider = 44;

template <size_t count>
void redraw(redraw_control_proc colour_redraw_ops::*op, const int16_t (&controls)[count], bool now) {
  if (redraw_ops == nullptr || redraw_ops->*op == nullptr) return;
  for (int16_t n : controls) (redraw_ops->*op)(n, now);
}

// Wraps a single control as a one-element array so that it takes the same null checks.
void redraw_one(redraw_control_proc colour_redraw_ops::*op, int16_t n, bool now) {
  const int16_t controls[] = {n};
  redraw(op, controls, now);
}

void notify(void (*colour_redraw_ops::*op)()) {
  if (redraw_ops != nullptr && redraw_ops->*op != nullptr) (redraw_ops->*op)();
}

// The chosen edit slot's colour into the chosen side's current colour.
void store_chosen_colour() {
  (primary_is_chosen() ? current_colors.primary : current_colors.secondary) = *current_colors.chosen_edit;
}

// The chosen packed HLS becomes hls and the chosen colour follows it.
void store_chosen_hls(uint32_t hls) {
  *current_colors.chosen_hls = hls;
  *current_colors.chosen_edit = hls_to_rgb(hls);
  store_chosen_colour();
  sync_rgb_sliders();
  notify(&colour_redraw_ops::rebuild_color_ramp);
}

// Both pointers are switched together, so they always refer to the same side.
void choose(bool primary) {
  current_colors.chosen_hls = primary ? &current_colors.primary_hls : &current_colors.secondary_hls;
  current_colors.chosen_edit = primary ? &current_colors.primary_edit : &current_colors.secondary_edit;
}

}  // namespace

void set_colour_redraw_ops(const colour_redraw_ops* ops) { redraw_ops = ops; }

void init_current_colors() {
  // The first call chooses the primary. The chosen slots are then zeroed, the primary is set to
  // black and the secondary to white, and color_changed recomputes the chosen HLS from the zeroed
  // edit slot.
  if (current_colors.chosen_hls == nullptr) choose(true);
  *current_colors.chosen_edit = 0;
  *current_colors.chosen_hls = 0;
  current_colors.primary = 0;
  current_colors.secondary = 0x00FFFFFF;
  color_changed();
}

bool primary_is_chosen() { return current_colors.chosen_edit == &current_colors.primary_edit; }

// Treats the edit slot as the source, so callers write chosen_edit first, as dropper_pick does.
// Both swatch groups are redrawn, but not immediately.
void color_changed() {
  *current_colors.chosen_hls = rgb_to_hls(*current_colors.chosen_edit);
  store_chosen_colour();
  sync_rgb_sliders();
  notify(&colour_redraw_ops::rebuild_color_ramp);
  notify(&colour_redraw_ops::draw_color_wheel);
  redraw(&colour_redraw_ops::sync_masked_object, colour_masked_objects, false);
  redraw_color_swatches(false, false);
  redraw_color_swatches(true, false);
  redraw_color_readouts(false);
}

void set_current_color(uint32_t rgb, bool now) {
  *current_colors.chosen_edit = rgb;
  *current_colors.chosen_hls = rgb_to_hls(rgb);
  store_chosen_colour();
  redraw_color_swatches(primary_is_chosen(), now);
  notify(&colour_redraw_ops::rebuild_color_ramp);
  sync_rgb_sliders();
  notify(&colour_redraw_ops::draw_color_wheel);
  redraw_color_controls(now);
  // Unlike color_changed, this also lets the gradation follow the new colours.
  grad_follow_current_colors();
}

bool set_chosen_hue(uint8_t hue) {
  const uint32_t hls = *current_colors.chosen_hls;
  // Packed HLS keeps hue in the top byte, then saturation, then lightness, and the low byte passes
  // through unchanged. For example, hls 0x10804000 with hue 0x20 becomes 0x20804000. False means
  // nothing changed, so nothing is redrawn.
  if (hls >> 24 == hue) return false;
  store_chosen_hls((hls & 0x00FFFFFF) | uint32_t(hue) << 24);
  notify(&colour_redraw_ops::draw_color_wheel);
  redraw_color_readouts(true);
  redraw(&colour_redraw_ops::sync_masked_object, hue_objects, true);
  redraw_color_swatches(primary_is_chosen(), true);
  redraw_one(&colour_redraw_ops::sync_rect_program, gradation_preview, true);
  return true;
}

bool set_chosen_saturation_lightness(saturation_lightness sl) {
  const uint32_t hls = *current_colors.chosen_hls;
  // The mask keeps hue and the low byte. For example, 0x20804000 with saturation 0x10 and
  // lightness 0xC0 becomes 0x2010C000.
  const uint32_t changed = (hls & 0xFF0000FF) | uint32_t(sl.saturation) << 16 | uint32_t(sl.lightness) << 8;
  if (changed == hls) return false;
  store_chosen_hls(changed);
  redraw_color_readouts(true);
  redraw(&colour_redraw_ops::sync_masked_object, triangle_objects, true);
  redraw_color_swatches(primary_is_chosen(), true);
  return true;
}

void select_primary_color() {
  if (primary_is_chosen()) return;
  choose(true);
  redraw(&colour_redraw_ops::sync_rect_program, all_framed_swatches, false);
  color_changed();
}

void select_secondary_color() {
  // Tests the secondary slot directly, so a null chosen pointer also leads to choosing the
  // secondary.
  if (current_colors.chosen_edit == &current_colors.secondary_edit) return;
  choose(false);
  sync_rgb_sliders();
  redraw(&colour_redraw_ops::sync_rect_program, all_framed_swatches, false);
  color_changed();
}

void sync_rgb_sliders() {
  const uint32_t rgb = *current_colors.chosen_edit;
  const struct {
    Fixed* value;
    int16_t slider;
    int shift;
  } sliders[] = {{&current_colors.red_slider, red_slider, 16},
                 {&current_colors.green_slider, green_slider, 8},
                 {&current_colors.blue_slider, blue_slider, 0}};
  for (const auto& s : sliders) {
    // Each channel becomes the integer part of a 16.16 Fixed; for example, 200 becomes 0x00C80000.
    // Only sliders whose value changed are redrawn.
    const Fixed channel = Fixed((rgb >> s.shift) & 255) << 16;
    if (*s.value == channel) continue;
    *s.value = channel;
    redraw_one(&colour_redraw_ops::sync_slider, s.slider, false);
  }
}

void rgb_slider_changed() {
  set_current_color(rgb_from_slider_values(current_colors.red_slider, current_colors.green_slider,
                                           current_colors.blue_slider),
                    true);
}

void redraw_color_swatches(bool primary, bool now) {
  if (primary) {
    redraw(&colour_redraw_ops::sync_rect_program, primary_swatches, now);
  } else {
    redraw(&colour_redraw_ops::sync_rect_program, secondary_swatches, now);
  }
}

void redraw_color_readouts(bool now) { redraw(&colour_redraw_ops::sync_text_readout, colour_readouts, now); }

void redraw_color_controls(bool now) {
  redraw(&colour_redraw_ops::sync_masked_object, colour_masked_objects, now);
  redraw_color_readouts(now);
  sync_rgb_sliders();
  redraw_color_swatches(primary_is_chosen(), now);
}

uint32_t jitter_primary_color(const colour_variability& variability) {
  // Uses primary_hls whichever side is chosen. With no variability the primary is returned
  // exactly, without a round trip through HLS.
  if (!has_variability(variability)) return current_colors.primary;
  return jitter_hls(current_colors.primary_hls, variability);
}

void dropper_pick(uint32_t pixel, bool shift) {
  // With shift held, the pixel's top byte is used as a grey in all three channels. For example,
  // 0x80123456 becomes 0x808080.
  const uint32_t mask = pixel >> 24;
  *current_colors.chosen_edit = shift ? mask << 16 | mask << 8 | mask : pixel;
  color_changed();
}

void fill_primary_swatch(uint32_t* pixels, int32_t row_pixels, int16_t width, int16_t height,
                         const colour_variability& variability) {
  if (has_variability(variability)) {
    // The lambdas capture nothing, so the variability reaches the jitter through the void pointer.
    // The flag passed is whether this swatch's side is the chosen one.
    fill_colour_swatch(pixels, row_pixels, width, height, primary_is_chosen(),
                       [](const void* v) {
                         return jitter_hls(current_colors.primary_hls, *static_cast<const colour_variability*>(v));
                       },
                       &variability);
  } else {
    fill_colour_swatch(pixels, row_pixels, width, height, primary_is_chosen(),
                       [](const void*) { return current_colors.primary; }, nullptr);
  }
}

void fill_secondary_swatch(uint32_t* pixels, int32_t row_pixels, int16_t width, int16_t height) {
  fill_colour_swatch(pixels, row_pixels, width, height, !primary_is_chosen(),
                     [](const void*) { return current_colors.secondary; }, nullptr);
}
