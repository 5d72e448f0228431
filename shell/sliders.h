// Dialog sliders: the program's horizontal value control. A track with a square step button at
// each end, a pointer-shaped thumb standing on the track's bottom edge, a title to the left and
// the value as text to the right. A slider edits a 16.16 value that the caller owns, between a
// minimum and a maximum, and calls the caller back on every change the user makes, so that a
// live preview can follow. All sliders of all open dialogs are kept on one ring.
#pragma once

#include <cstdint>

#include "shell/procedure_tables.h"
#include "shell/rings.h"
#include "toolbox/dialogs.h"

using slider_change_proc = void (*)();
using slider_formatter = void (*)(Fixed value, unsigned char* text);

constexpr int max_slider_title = 15;

struct dialog_slider {
  ring_node links;
  DialogPtr dialog;
  Rect travel;          // the part of the track the thumb travels over
  uint8_t monochrome;   // the track lies on an active 1-bit screen
  uint8_t in_palette;   // a palette repaints the background instead of erasing it
  Rect whole;           // track and both step buttons
  Rect thumb;           // 7 x 7 around the thumb's pointer
  uint8_t has_title;
  uint8_t picture_track;  // the filled part is drawn from a picture
  int16_t track_picture_id;
  unsigned char title[max_slider_title + 1];
  int16_t thumb_position;  // pixels from the travel's left edge
  int16_t travel_length;
  Fixed minimum;
  Fixed maximum;
  Fixed range;
  Fixed* value;  // the caller's variable; none until the caller sets it
  Fixed step;    // one step of an end button
  slider_change_proc change;
  slider_formatter formatter;
  Fixed last_shown;  // the value whose text is on screen
  int16_t value_text_length;
  void* palette;
};

// A slider in a palette (in_palette set) does not erase under its thumb and value text: the
// palette paints its background and the first pass of its controls there instead. The palettes
// install the procedure; until they do, no slider is in a palette.
struct slider_neighbours_table {
  void (*repaint_palette_background)(void* palette_object, const Rect* rect) = does_nothing;
};
extern slider_neighbours_table slider_neighbours;

// The ring of every slider.
extern ring_node slider_ring;
// The widest title measured by measure_slider_title; dialogs clear it before measuring.
extern int16_t widest_slider_title;

// A new slider on the ring, drawn with its thumb at the value's place (not drawn without a
// value). The title is at most 15 characters. None when memory is short.
dialog_slider* new_slider(const Rect* item, Fixed minimum, Fixed maximum, Fixed* value, DialogPtr dialog,
                          slider_change_proc change, const char* title, slider_formatter formatter, Fixed step);
void dispose_slider(dialog_slider* slider);
bool slider_hit(Point where, const dialog_slider* slider);
// Follows the mouse from a press until the button is released.
void track_slider(dialog_slider* slider, Point where);
// Clamps the value to the range, stores it and redraws; the change procedure is not called.
void set_slider_value(dialog_slider* slider, Fixed value);
// Places the thumb from the stored value and draws the whole slider.
void sync_slider_thumb(dialog_slider* slider);
// Draws the slider within clip (none: all of it) with the thumb at position.
void draw_slider(dialog_slider* slider, const Rect* clip, int16_t position);

// Measures item of the string list in the font and size and keeps the widest so far.
void measure_slider_title(int16_t list_id, int16_t item, int16_t font, int16_t size);
int16_t string_width_in_font(ConstStr255Param text, int16_t font, int16_t size);
// "  5%", " -5%", "999%", "-99%": 4 characters from -99 to 999, 5 beyond.
void format_percent(int16_t value, unsigned char* text);
// A 16.16 value as a percent, rounded: 1.0 reads "100%".
void format_slider_percent(Fixed value, unsigned char* text);
void mark_monochrome_sliders();

// The steps of tracking and drawing.
int16_t slider_position_of(const dialog_slider* slider, Fixed value);
void move_slider_thumb(dialog_slider* slider, int16_t position);
void redraw_slider_span(dialog_slider* slider, int16_t position);
void place_slider_thumb(dialog_slider* slider);
void draw_slider_value(dialog_slider* slider);
// An item's rectangle less the title on the left and the value text on the right.
Rect slider_rect_from_item(const Rect* item, int16_t title_width, int16_t value_width);
void invalidate_slider(const dialog_slider* slider);
// Where the slider's value is written, right of it, for a text of chars characters.
Rect slider_value_rect(const dialog_slider* slider, int16_t chars);
