// The two-thumb range controls of the colour selection dialog: a coloured track whose part
// between the thumbs (or, inverted, outside them) is selected, percentages on either side, and
// a label. Each control edits two bounds 0..255 of the colour range.
#pragma once

#include <cstdint>

#include "toolbox/dialogs.h"
#include "toolbox/quickdraw.h"

struct range_control {
  DialogPtr dialog = nullptr;
  Rect track{};
  int16_t length = 0;  // track pixels: right - left + 1
  Rect item{};
  int16_t low_readout_offset = 0;
  int16_t low_thumb = 0;
  int16_t high_thumb = 0;
  int16_t last_low_percent = -1;
  int16_t last_high_percent = -1;
  int16_t* low_bound = nullptr;
  int16_t* high_bound = nullptr;
  PicHandle picture = nullptr;
  uint8_t inverted = 0;  // the selected part lies outside the thumbs
  uint8_t wraps = 0;     // the pair may move round the track's ends (hue)
  Str255 label{};
};

enum range_part : int16_t { range_low_part, range_both_part, range_high_part };
enum range_thumb : int16_t { low_range_thumb, high_range_thumb };

// Lays the control out in the dialog item: the label column, then the low percentage, the track
// and the high percentage. Thumbs at the track's ends, not inverted.
void layout_range_control(range_control& c, DialogPtr dialog, const Rect& item, int16_t label_width,
                          int16_t percent_width, int16_t* low, int16_t* high, PicHandle picture, uint8_t wraps,
                          ConstStr255Param label);
void draw_range_control(range_control& c);
// The picture over the part r of the track, clipped to it.
void draw_range_picture(range_control& c, const Rect& r);
void draw_range_percent(range_control& c, range_thumb which, bool force);
// Moves a thumb to the position and its bound with it, keeping low <= high.
void set_range_thumb(range_control& c, range_thumb which, int16_t position);
// Both thumbs from the bounds, and the control redrawn.
void sync_range_control(range_control& c);
// What a click at x (relative to the track's left) would move: thirds of the selected span.
range_part range_part_at(const range_control& c, int16_t x);
int16_t range_control_cursor(const range_control& c, int16_t x);
// Both thumbs move by dx keeping their distance: clamped to the track, or, for a wrapping
// control, round its ends, inverting the control whenever the pair's order reverses.
void move_range_pair(range_control& c, int16_t dx);
// Follows the mouse from a click at x until the button is released.
void track_range_control(range_control& c, int16_t x);

// Bound and thumb position convert through the track's length.
int16_t range_bound_of(const range_control& c, int16_t position);
int16_t range_position_of(const range_control& c, int16_t bound);
int16_t range_percent_of(const range_control& c, int16_t position);
