/*
 * Draws and tracks the two-thumb range controls. Each control maps its track pixels 0..length-1 to
 * bounds 0..255 and writes the bounds through pointers that layout_range_control stores, so the
 * bounds live outside the control. Drawing splits the track into three strips: selected strips
 * show the control's picture clipped to them, and the others are erased. The percentage readouts
 * are redrawn only when they change, unless forced. Tracking picks a part from the press with
 * range_part_at, then moves one thumb with set_range_thumb or both with move_range_pair until the
 * button is released.
 */
#include "masks/color_range/range_controls.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "shell/resource_ids.h"
#include "toolbox/cursors.h"
#include "toolbox/events/events.h"
#include "toolbox/quickdraw/pictures/pictures.h"
#include "toolbox/quickdraw/ports.h"
#include "toolbox/quickdraw/regions.h"
#include "toolbox/quickdraw/shapes.h"
#include "toolbox/quickdraw/text.h"

namespace {

constexpr int16_t range_font = 4, range_font_size = 9;
constexpr int16_t text_drop = 7;  // the text's baseline below the track's top

void use_range_font() {
  TextFont(range_font);
  TextSize(range_font_size);
  // srcCopy lets a new readout overwrite the old one without a separate erase.
  TextMode(srcCopy);
}

// A full-height slice of the track from offset from up to, but not including, offset to.
Rect strip(const range_control& c, int16_t from, int16_t to) {
  return {c.track.top, int16_t(c.track.left + from), c.track.bottom, int16_t(c.track.left + to)};
}

void draw_strip(range_control& c, int16_t from, int16_t to, bool selected) {
  if (to <= from) return;
  const Rect r = strip(c, from, to);
  if (selected) draw_range_picture(c, r);
  else EraseRect(&r);
}

// The three parts of the track: before the low thumb, the thumbs' span (at least one pixel),
// after the high thumb; the middle is selected unless the control is inverted.
void draw_track(range_control& c) {
  // The middle strip ends past whichever thumb lies further right, so it is at least one pixel
  // wide.
  const int16_t middle_end = std::max<int16_t>(int16_t(c.high_thumb + 1), int16_t(c.low_thumb + 1));
  draw_strip(c, 0, c.low_thumb, c.inverted);
  draw_strip(c, c.low_thumb, middle_end, !c.inverted);
  draw_strip(c, middle_end, c.length, c.inverted);
}

void draw_readouts(range_control& c, bool force) {
  draw_range_percent(c, low_range_thumb, force);
  draw_range_percent(c, high_range_thumb, force);
}

// Distance from a to b going right round a track of length n.
int16_t round_distance(int16_t a, int16_t b, int16_t n) { return int16_t(((b - a) % n + n) % n); }

}  // namespace

int16_t range_bound_of(const range_control& c, int16_t position) {
  // Example: with length 201, position 100 gives 100 * 255 / 200 = 127.
  return c.length > 1 ? int16_t(int32_t(position) * 255 / (c.length - 1)) : 0;
}

int16_t range_position_of(const range_control& c, int16_t bound) {
  // Also truncated: with length 201, bound 127 gives 200 * 127 / 255 = 99, so a thumb set from its
  // own bound can land one pixel lower.
  return int16_t(int32_t(c.length - 1) * bound / 255);
}

int16_t range_percent_of(const range_control& c, int16_t position) {
  // Rounded to the nearest percent: with length 201, position 100 gives (10000 + 100) / 200 = 50.
  return c.length > 1 ? int16_t((int32_t(position) * 100 + (c.length - 1) / 2) / (c.length - 1)) : 0;
}

void layout_range_control(range_control& c, DialogPtr dialog, const Rect& item, int16_t label_width,
                          int16_t percent_width, int16_t* low, int16_t* high, PicHandle picture, uint8_t wraps,
                          ConstStr255Param label) {
  c = {};
  c.dialog = dialog;
  c.item = item;
  // From left to right: the label column and low readout take label_width + percent_width + 8, and
  // the high readout takes percent_width + 2 at the right.
  c.track = {int16_t(item.top + 1), int16_t(item.left + label_width + percent_width + 8), int16_t(item.bottom - 1),
             int16_t(item.right - percent_width - 2)};
  c.length = int16_t(c.track.right - c.track.left + 1);
  c.low_readout_offset = int16_t(label_width + 3);
  // The thumbs start at the ends, but the bounds are not written here; sync_range_control later
  // sets the thumbs from the bounds.
  c.low_thumb = 0;
  c.high_thumb = int16_t(c.length - 1);
  c.low_bound = low;
  c.high_bound = high;
  c.picture = picture;
  c.wraps = wraps;
  // A Pascal string: the length byte followed by that many characters.
  std::copy(label, label + label[0] + 1, c.label);
}

void draw_range_picture(range_control& c, const Rect& r) {
  if (!c.picture) return;
  RgnHandle saved = NewRgn();
  if (!saved) return;
  GetClip(saved);
  ClipRect(&r);
  // Each time, the whole picture is scaled to the full track, so every strip shows its own slice
  // of one image.
  DrawPicture(c.picture, &c.track);
  SetClip(saved);
  DisposeRgn(saved);
}

void draw_range_percent(range_control& c, range_thumb which, bool force) {
  const int16_t position = which == low_range_thumb ? c.low_thumb : c.high_thumb;
  const int16_t percent = range_percent_of(c, position);
  int16_t& last = which == low_range_thumb ? c.last_low_percent : c.last_high_percent;
  // The stored percentages start at -1, so the first unforced draw always happens.
  if (!force && percent == last) return;
  last = percent;
  char text[8];
  // "%3d%%" gives four characters for 0..100, which fits the "100%" column.
  std::snprintf(text, sizeof text, "%3d%%", int(percent));
  use_range_font();
  const int16_t x = which == low_range_thumb ? int16_t(c.item.left + c.low_readout_offset) : int16_t(c.track.right + 3);
  MoveTo(x, int16_t(c.track.top + text_drop));
  DrawText(text, 0, 4);
}

void draw_range_control(range_control& c) {
  ForeColor(blackColor);
  // The track's right edge is its last position: the frame lies one pixel beyond it.
  Rect frame = c.track;
  InsetRect(&frame, -1, -1);
  frame.right++;
  FrameRect(&frame);
  use_range_font();
  MoveTo(c.item.left, int16_t(c.track.top + text_drop));
  DrawString(c.label);
  draw_readouts(c, true);
  draw_track(c);
}

void set_range_thumb(range_control& c, range_thumb which, int16_t position) {
  // The position is clamped to the track but may pass the other thumb; only the bound is held at
  // the other bound.
  position = std::clamp<int16_t>(position, 0, int16_t(c.length - 1));
  if (which == low_range_thumb) {
    c.low_thumb = position;
    *c.low_bound = range_bound_of(c, position);
    if (*c.low_bound > *c.high_bound) *c.low_bound = *c.high_bound;
  } else {
    c.high_thumb = position;
    *c.high_bound = range_bound_of(c, position);
    if (*c.high_bound < *c.low_bound) *c.high_bound = *c.low_bound;
  }
  draw_track(c);
  draw_readouts(c, false);
}

void sync_range_control(range_control& c) {
  c.low_thumb = range_position_of(c, *c.low_bound);
  c.high_thumb = range_position_of(c, *c.high_bound);
  draw_range_control(c);
}

range_part range_part_at(const range_control& c, int16_t x) {
  if (!c.inverted) {
    const int32_t span = c.high_thumb - c.low_thumb;
    // The span is split in thirds. With low 30 and high 90 (span 60), x = 45 picks the low part, x
    // = 60 both and x = 75 the high part; a point outside the thumbs picks the nearer thumb.
    if (3 * (x - c.low_thumb) < span) return range_low_part;
    if (3 * (c.high_thumb - x) < span) return range_high_part;
    return range_both_part;
  }
  // Inverted: the selected part runs from the high thumb round the end to the low thumb.
  const int16_t span = round_distance(c.high_thumb, c.low_thumb, c.length);
  const int16_t along = round_distance(c.high_thumb, x, c.length);
  if (along > span) {  // in the unselected middle: the nearer thumb
    // Ties go to the high part: in that example, x = 50 is 30 from each thumb.
    return x - c.low_thumb < c.high_thumb - x ? range_low_part : range_high_part;
  }
  if (3 * along < span) return range_high_part;
  if (3 * (span - along) < span) return range_low_part;
  return range_both_part;
}

int16_t range_control_cursor(const range_control& c, int16_t x) {
  switch (range_part_at(c, x)) {
    case range_low_part: return range_low_cursor;
    case range_high_part: return range_high_cursor;
    default: return range_both_cursor;
  }
}

void move_range_pair(range_control& c, int16_t dx) {
  int16_t low = c.low_thumb, high = c.high_thumb;
  if (!c.wraps) {
    // The shift is limited so that the pair keeps its distance and both thumbs stay on the track.
    const int16_t shift = std::clamp<int16_t>(dx, int16_t(-low), int16_t(c.length - 1 - high));
    low = int16_t(low + shift);
    high = int16_t(high + shift);
  } else {
    // Positions are taken modulo the length: with length 100, thumbs at 90 and 95 moved by 8
    // become 98 and 3, which swap to 3 and 98 and flip the inversion.
    low = round_distance(0, int16_t(low + dx), c.length);
    high = round_distance(0, int16_t(high + dx), c.length);
    if (low > high) {  // the pair went round an end: the other side is selected now
      std::swap(low, high);
      c.inverted = !c.inverted;
    }
  }
  c.low_thumb = low;
  c.high_thumb = high;
  *c.low_bound = range_bound_of(c, low);
  *c.high_bound = range_bound_of(c, high);
}

void track_range_control(range_control& c, int16_t x) {
  // The part is fixed from the press; after that the mouse is followed by its change from the last
  // position.
  const range_part part = range_part_at(c, x);
  int16_t last = x;
  while (StillDown()) {
    Point mouse;
    GetMouse(&mouse);
    const int16_t now = int16_t(mouse.h - c.track.left);
    if (now == last) continue;
    const int16_t dx = int16_t(now - last);
    last = now;
    // A single thumb follows the mouse on its own side of the other.
    if (part != range_both_part) {
      // The low thumb cannot go right of the high one, and the high thumb cannot go left of the
      // low one.
      if (part == range_low_part) set_range_thumb(c, low_range_thumb, std::clamp<int16_t>(now, 0, c.high_thumb));
      else set_range_thumb(c, high_range_thumb, std::clamp<int16_t>(now, c.low_thumb, int16_t(c.length - 1)));
      continue;
    }
    move_range_pair(c, dx);
    // move_range_pair draws nothing, so the track and readouts are redrawn here.
    draw_track(c);
    draw_readouts(c, false);
  }
}
