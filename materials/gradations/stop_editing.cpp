/*
 * Edits grad_stop_list, in which n stops are kept in position order and midpoint k lies between
 * stops k and k+1. grad_editor holds the selection and the states of the dialog's controls. Each
 * edit goes through changed or select_stop to commit_editor_change, which stores the stops in the
 * current gradation and rebuilds the ramp. Markers map to x in the band as x = left +
 * round(position × 190). The first and last stops are never moved or deleted here.
 */
#include "materials/gradations/stop_editing.h"

#include <algorithm>
#include <utility>

#include "materials/current_colours.h"
#include "materials/gradations/grad_ramp.h"
#include "materials/gradations/grad_stops.h"
#include "materials/gradations/gradation.h"
#include "toolbox/fixmath.h"

gradient_editor_state grad_editor;

namespace {

// A slope runs from 0 to 3.0 and maps to the slider in reverse: slider = 1.0 − slope / 3.
constexpr Fixed one = 0x10000, half = 0x8000, most_slope = 3 * one;
constexpr char home_key = 1, end_key = 4, backspace_key = 8, tab_key = 9, left_key = 28, right_key = 29,
               delete_key = 127;
// Inner stops this close to the first stop (in 16.16) sit on it.
constexpr Fixed on_first_stop = 7;

grad_stop* stops() { return grad_stop_list.stops; }
grad_midpoint* midpoints() { return grad_stop_list.midpoints; }
int16_t last_stop() { return int16_t(grad_stop_list.count - 1); }

// Position 0.5 gives 7 + FixRound(95.0) = 102.
int16_t x_of(Fixed position) {
  return int16_t(editor_band.left + FixRound(FixMul(position, Fixed(editor_band_steps) << 16)));
}

// Two stops, at 0 and 1.0, joined by one straight RGB passage with its marker halfway.
void two_stops(uint32_t first, uint32_t last) {
  stops()[0] = {0, 0, 0, first, 0};
  stops()[1] = {0, 0, one, last, 0};
  midpoints()[0] = {midpoint_linear, blend_rgb, half};
  grad_stop_list.count = 2;
}

void deselect() {
  if (grad_editor.selected_stop != no_selection) stops()[grad_editor.selected_stop].flags &= ~stop_selected;
  if (grad_editor.selected_midpoint != no_selection)
    midpoints()[grad_editor.selected_midpoint].flags &= ~stop_selected;
  grad_editor.selected_stop = grad_editor.selected_midpoint = no_selection;
}

void show_slope_of(int16_t k) {
  grad_editor.slider_shown = !grad_editor.linear && k != no_selection;
  if (grad_editor.slider_shown) grad_editor.slope_slider = one - stops()[k].slope / 3;
}

void changed() {
  grad_editor.edited = true;
  commit_editor_change();
}

bool is_inner(int16_t k) { return k > 0 && k < last_stop(); }

}  // namespace

void commit_editor_change() {
  store_stops_in_gradation();
  build_ramp_from_stops();
}

// The ramp is built from the gradation as it was, before the stops replace it.
void init_editor_stops() {
  mark_grad_ramp_stale();
  build_grad_ramp();
  grad_editor = {};
  Handle record = current_gradation.record;
  const int32_t n = record != nullptr ? gradation_of(record)->color_count : 0;
  // A form-3 gradation whose stops fail to load falls through to the last case, because the middle
  // cases require another form.
  if (record != nullptr && gradation_of(record)->form == grad_stops && load_stops_from_gradation()) {
    for (int16_t k = 0; k < grad_stop_list.count; ++k) stops()[k].flags &= ~stop_selected;
    for (int16_t k = 0; k < last_stop(); ++k) midpoints()[k].flags &= ~stop_selected;
  } else if (record != nullptr && gradation_of(record)->form != grad_stops && n == 1) {
    // One colour has no second position: it runs the whole way.
    const uint32_t color = gradation_colors(record)[0] & 0x00FFFFFF;
    two_stops(color, color);
  } else if (record != nullptr && gradation_of(record)->form != grad_stops && n >= 2 && n <= grad_most_stops) {
    const uint32_t* colors = gradation_colors(record);
    for (int16_t k = 0; k < n; ++k) {
      stops()[k] = {0, 0, FixRatio(k, int16_t(n - 1)), colors[k] & 0x00FFFFFF, 0};
      if (k + 1 < n) midpoints()[k] = {midpoint_linear, blend_rgb, half};
    }
    grad_stop_list.count = int16_t(n);
  } else {
    two_stops(current_colors.secondary, current_colors.primary);
  }
  // The check box is taken from the first midpoint alone.
  grad_editor.linear = (midpoints()[0].flags & midpoint_linear) != 0;
  commit_editor_change();
}

// Ignored for the stop already selected and for an index out of range. color_changed lets the
// palettes show the stop's colour.
void select_stop(int16_t k) {
  if (k == grad_editor.selected_stop || k < 0 || k > last_stop()) return;
  deselect();
  grad_editor.selected_stop = k;
  stops()[k].flags |= stop_selected;
  grad_editor.popup_shown = false;
  show_slope_of(k);
  *current_colors.chosen_edit = stops()[k].color;
  color_changed();
  commit_editor_change();
}

void select_midpoint(int16_t k) {
  // Midpoint indices run from 0 to n − 2.
  if (k == grad_editor.selected_midpoint || k < 0 || k >= last_stop()) return;
  deselect();
  grad_editor.selected_midpoint = k;
  midpoints()[k].flags |= stop_selected;
  grad_editor.blend_popup = midpoints()[k].blend;
  grad_editor.popup_shown = true;
  grad_editor.slider_shown = false;
  commit_editor_change();
}

bool editor_key(char key) {
  const int16_t k = grad_editor.selected_stop;
  if (k == no_selection) return false;
  // One step is 1/190, about 344 in 16.16.
  const Fixed step = FixRatio(1, editor_band_steps);
  switch (key) {
    case home_key: select_stop(0); return true;
    case end_key: select_stop(last_stop()); return true;
    case tab_key: select_stop(k == last_stop() ? 0 : int16_t(k + 1)); return true;
    case left_key:
    case right_key:
      // An edge stop ignores the arrows but still uses up the key.
      if (is_inner(k)) move_stop(k, std::clamp(stops()[k].position + (key == left_key ? -step : step), 0, one));
      return true;
    case backspace_key:
    case delete_key: delete_selected_stop(); return true;
    default: return false;
  }
}

int16_t add_stop_at(Fixed t, bool primary) {
  const int16_t n = grad_stop_list.count;
  // t must lie strictly inside the band, and the list needs two stops and room for one more.
  if (t <= 0 || t >= one || n >= grad_most_stops || n < 2) return no_selection;
  int16_t k = 0;
  while (k + 1 < last_stop() && stops()[k + 1].position <= t) ++k;
  // The colour is read before the shift, because stops_color_at_plain reads the list as it stands.
  const uint32_t color = primary ? current_colors.primary : stops_color_at_plain(t);
  deselect();
  std::move_backward(stops() + k + 1, stops() + n, stops() + n + 1);
  std::move_backward(midpoints() + k + 1, midpoints() + n - 1, midpoints() + n);
  stops()[k + 1] = {0, 0, t, color, 0};
  // The split passage's two halves share its straightness and blend, and both markers are reset to
  // half.
  midpoints()[k + 1] = {uint16_t(midpoints()[k].flags & midpoint_linear), midpoints()[k].blend, half};
  midpoints()[k].marker = half;
  grad_stop_list.count = int16_t(n + 1);
  // Set here because select_stop commits but does not mark the list edited.
  grad_editor.edited = true;
  select_stop(int16_t(k + 1));
  return int16_t(k + 1);
}

int16_t move_stop(int16_t k, Fixed position) {
  if (!is_inner(k)) return k;
  stops()[k].position = std::clamp(position, 0, one);
  // Only stops swap places; midpoints keep their indices. The loops stop at index 1 and at n − 2,
  // so the first and last stops keep their places. Stops at 0, 0.3, 0.6 and 1.0 with stop 1 moved
  // to 0.8 end with it at index 2.
  while (k + 1 < last_stop() && stops()[k + 1].position < stops()[k].position) {
    std::swap(stops()[k], stops()[k + 1]);
    ++k;
  }
  while (k - 1 > 0 && stops()[k - 1].position > stops()[k].position) {
    std::swap(stops()[k], stops()[k - 1]);
    --k;
  }
  if (grad_editor.selected_stop != no_selection) grad_editor.selected_stop = k;
  changed();
  return k;
}

void delete_selected_stop() {
  const int16_t k = grad_editor.selected_stop, n = grad_stop_list.count;
  if (!is_inner(k)) return;
  deselect();
  std::move(stops() + k + 1, stops() + n, stops() + k);
  // The midpoint after the deleted stop is dropped, and midpoint k − 1 then spans the joined
  // passage.
  std::move(midpoints() + k + 1, midpoints() + n - 1, midpoints() + k);
  grad_stop_list.count = int16_t(n - 1);
  grad_editor.slider_shown = false;
  changed();
}

void set_editor_linear(bool linear) {
  grad_editor.linear = linear;
  for (int16_t k = 0; k < last_stop(); ++k)
    midpoints()[k].flags = uint16_t(linear ? midpoints()[k].flags | midpoint_linear
                                           : midpoints()[k].flags & ~midpoint_linear);
  show_slope_of(grad_editor.selected_stop);
  changed();
}

// The slope is (1.0 − slider) × 3, so a slider at 0.25 gives 2.25. It is ignored when straight
// passages are set or no stop is selected.
void set_selected_slope(Fixed slider_value) {
  const int16_t k = grad_editor.selected_stop;
  if (k == no_selection || grad_editor.linear) return;
  grad_editor.slope_slider = std::clamp(slider_value, 0, one);
  stops()[k].slope = std::clamp(FixMul(one - grad_editor.slope_slider, most_slope), 0, most_slope);
  changed();
}

void set_selected_blend(int16_t mode) {
  const int16_t k = grad_editor.selected_midpoint;
  if (k == no_selection) return;
  midpoints()[k].blend = mode;
  grad_editor.blend_popup = mode;
  changed();
}

void selected_stop_takes(uint32_t color) {
  const int16_t k = grad_editor.selected_stop;
  if (k == no_selection) return;
  // Only the low 24 bits (0x00RRGGBB) are kept.
  stops()[k].color = color & 0x00FFFFFF;
  changed();
}

void stop_follows_current_color() { selected_stop_takes(*current_colors.chosen_edit); }

int16_t stop_x(int16_t k) { return x_of(stops()[k].position); }

int16_t midpoint_x(int16_t k) {
  // The marker is a fraction of the passage: stops at 0.2 and 0.6 with the marker at half put the
  // midpoint at 0.4, x = 7 + 76 = 83.
  const Fixed from = stops()[k].position, to = stops()[k + 1].position;
  return x_of(from + FixMul(to - from, midpoints()[k].marker));
}

Fixed editor_position_at(int16_t x) {
  // x is held to columns 7 to 197, so 197 gives 190/190 = 1.0 and 102 gives 0.5.
  const int16_t held = std::clamp<int16_t>(x, editor_band.left, int16_t(editor_band.right - 1));
  return FixRatio(int16_t(held - editor_band.left), editor_band_steps);
}

editor_hit hit_editor_ramp(Point where) {
  const int16_t n = grad_stop_list.count;
  if (n < 2) return {};
  // Each marker answers across 7 columns, x − 3 to x + 3.
  const auto within = [&](int16_t x, int16_t top, int16_t bottom) {
    return where.h >= x - 3 && where.h < x + 4 && where.v >= top && where.v < bottom;
  };
  // A stop pushed onto the first one can be taken off it: the first stop and those before the
  // last such stop are passed over.
  int16_t first_tested = 0;
  for (int16_t k = 1; k < last_stop(); ++k)
    if (stops()[k].position - stops()[0].position < on_first_stop) first_tested = k;
  // Stops come first, lowest index first, in rows 28 to 34 about the band's bottom. Midpoints come
  // next in rows 2 to 8 above it, and then the band itself.
  for (int16_t k = first_tested; k < n; ++k)
    if (within(stop_x(k), int16_t(editor_band.bottom - 4), int16_t(editor_band.bottom + 3)))
      return {editor_hit::stop, k};
  for (int16_t k = 0; k < last_stop(); ++k)
    if (within(midpoint_x(k), int16_t(editor_band.top - 14), int16_t(editor_band.top - 7)))
      return {editor_hit::midpoint, k};
  if (where.h >= editor_band.left && where.h < editor_band.right && where.v >= editor_band.top &&
      where.v < editor_band.bottom)
    return {editor_hit::band, no_selection};
  return {};
}
