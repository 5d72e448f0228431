/*
 * Tracks a press on the gradation palette's angle dial. grad_dial_angle takes a point's angle
 * round the dial centre, with screen up counted as positive, in 0 .. grad_full_turn.
 * track_grad_angle polls while the button is down. It either sets current_gradation.angle or, with
 * Command on a spiral, adds the turns from grad_spiral_wound to the spiral. Each change goes
 * through dial_changed, which copies angle and spiral into the gradation record and redraws the
 * preview, the read-out and the dial. grad_dial's flag and pointer angle are shared with
 * place_grad_angle_marker and format_grad_angle, so that while winding, the marker follows the
 * mouse and the read-out shows turns.
 */
#include "materials/gradations/grad_angle_dial.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "materials/gradations/gradation.h"
#include "materials/gradations/gradation_neighbours.h"
#include "shell/pstrings.h"
#include "shell/units.h"
#include "toolbox/events/events.h"
#include "toolbox/fixmath.h"
#include "toolbox/resources.h"

grad_dial_state grad_dial;

namespace {

// A step between two dial angles larger than this is taken the other way round the 0 line.
constexpr Fixed half_turn = 205888;
constexpr int16_t message_list = 1, angle_readout_format = 372;

// The centre is one pixel up and left of the midpoint. A dial from 0 to 40 gives 19.
int16_t centre_h(const Rect& dial) { return int16_t((dial.left + dial.right) / 2 - 1); }
int16_t centre_v(const Rect& dial) { return int16_t((dial.top + dial.bottom) / 2 - 1); }

// The new angle or spiral into the gradation and everything that shows it.
void dial_changed() {
  // Without a record, the values live only in current_gradation, but everything is still redrawn.
  if (current_gradation.record != nullptr) {
    gradation_of(current_gradation.record)->angle = current_gradation.angle;
    gradation_of(current_gradation.record)->spiral = current_gradation.spiral;
  }
  gradation_neighbours.sync_rect_program(grad_preview_program, true);
  gradation_neighbours.use_gradation_as_fill_source();
  gradation_neighbours.sync_text_readout(grad_angle_readout, true);
  gradation_neighbours.sync_masked_object(grad_angle_dial, true);
}

}  // namespace

Fixed grad_dial_angle(const Rect& dial, Point where) {
  // The vertical component is reversed (centre minus point), so the angle runs counter-clockwise
  // on screen. FixATan2's negative lower half is moved up by a full turn.
  const Fixed theta = FixATan2(where.h - centre_h(dial), centre_v(dial) - where.v);
  return theta < 0 ? theta + grad_full_turn : theta;
}

Fixed grad_spiral_wound(Fixed from, Fixed to) {
  // Crossing the line downwards: from 0.9 turn to 0.1 turn counts as +0.2 turns, not -0.8.
  if (from - to > half_turn) return FixDiv(to - (from - grad_full_turn), grad_full_turn);
  // Crossing the line upwards: from 0.1 turn to 0.9 turn gives -0.2 turns.
  if (to - from > half_turn) return -FixDiv(from - (to - grad_full_turn), grad_full_turn);
  return FixDiv(to - from, grad_full_turn);
}

void track_grad_angle(const Rect& dial, Point where, bool command) {
  grad_dial.spiral_drag = command && current_gradation.kind == grad_spiral;
  Fixed previous = grad_dial_angle(dial, where);
  grad_dial.pointer_angle = previous;
  // In the plain mode, the press sets the angle at once. When winding, the press only records the
  // starting angle, so nothing is added until the mouse moves.
  if (!grad_dial.spiral_drag && previous != current_gradation.angle) {
    current_gradation.angle = previous;
    dial_changed();
  }
  while (StillDown()) {
    Point mouse;
    GetMouse(&mouse);
    const Fixed theta = grad_dial_angle(dial, mouse);
    // An unmoved angle polls again with no change and no redraw.
    if (theta == previous) continue;
    if (grad_dial.spiral_drag) {
      current_gradation.spiral += grad_spiral_wound(previous, theta);
      // While winding, only the pointer follows the mouse. The gradation's angle stays as it was.
      grad_dial.pointer_angle = theta;
    } else {
      current_gradation.angle = theta;
    }
    previous = theta;
    dial_changed();
  }
  // The flag is cleared before the final redraws, so the marker and the read-out go back to the
  // angle.
  grad_dial.spiral_drag = false;
  gradation_neighbours.sync_masked_object(grad_angle_dial, true);
  gradation_neighbours.sync_text_readout(grad_angle_readout, true);
  gradation_neighbours.use_gradation_as_fill_source();
  gradation_neighbours.sync_radio_group(fill_source_group, false);
  gradation_neighbours.sync_rect_program(fill_source_preview_program, false);
}

Point place_grad_angle_marker(const Rect& dial) {
  // The angle is in 16.16 radians. The sine is subtracted because screen v grows downward. The
  // Point is built as v first, then h.
  const double angle = (grad_dial.spiral_drag ? grad_dial.pointer_angle : current_gradation.angle) / 65536.0;
  const double reach_h = (dial.right - dial.left) / 2 - 6, reach_v = (dial.bottom - dial.top) / 2 - 6;
  return {int16_t(centre_v(dial) - std::lround(std::sin(angle) * reach_v)),
          int16_t(centre_h(dial) + std::lround(std::cos(angle) * reach_h))};
}

void format_grad_angle(Str255 text) {
  std::string shown;
  if (grad_dial.spiral_drag) {
    char turns[32];
    // The turns are formatted with one decimal, then given the locale's decimal mark, and the text
    // is cut to four characters. For example, 1.5 shows as " 1.5".
    std::snprintf(turns, sizeof turns, "%4.1f", current_gradation.spiral / 65536.0);
    use_locale_decimal(turns);
    shown.assign(turns, std::min<size_t>(std::strlen(turns), 4));
  } else {
    Str255 format;
    GetIndString(format, message_list, angle_readout_format);
    // The format is a Pascal string from the message list. Its "^0" is replaced by the degrees.
    shown.assign(reinterpret_cast<const char*>(format + 1), format[0]);
    // Radians are rounded to whole degrees. An angle just short of a full turn rounds to 360 and
    // is clamped to 359.
    const long degrees = std::clamp(std::lround(current_gradation.angle / 65536.0 * 180.0 / M_PI), 0L, 359L);
    if (size_t at = shown.find("^0"); at != std::string::npos) shown.replace(at, 2, std::to_string(degrees));
  }
  text[0] = uint8_t(std::min<size_t>(shown.size(), 255));
  std::memcpy(text + 1, shown.data(), text[0]);
}

void format_grad_name(Str255 text) { copy_pstring(text, current_gradation.name); }
