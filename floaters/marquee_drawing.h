// The drawing of the selection's outline: the XOR rubber band while a marquee is dragged, and the
// marching ants that the document window's idle, update and activation draw afterwards.
#pragma once

#include <cstdint>

#include "toolbox/quickdraw/records.h"
#include "toolbox/types.h"

struct image_record;

// What is drawn in XOR now.
enum : int16_t { marquee_nothing_drawn = 0, marquee_outline_drawn = 1, portfolio_highlight_drawn = 2 };

// The state of the one drag that runs at a time (image pixels unless named window).
struct marquee_drag_state {
  uint16_t phase;            // 0..7, the dash pattern of the next step
  int16_t drawn;             // marquee_nothing_drawn ...
  Rect drawn_rect;           // the rectangle last drawn in XOR, to erase it
  Fixed drawn_offset[2];     // where a floater's outlines were last drawn (horizontal, vertical)
  uint32_t last_tick;        // of the last marching step; 0 forces the next
  Point anchor;              // the fixed corner of the rubber band
  Point last_point;          // the last pointer, window
  uint8_t resizing;          // Command-Option moves a corner of the marquee
  uint8_t resize_first_step;
  Rect old_window_rect;        // the selection's window rectangle at the press, grown by 2
  Rect old_window_rect_exact;  // the same, not grown
  Rect old_selection_rect;     // the selection rectangle at the press
};
extern marquee_drag_state marquee;

// The outline display switch of the floater controls: off, a floating selection shows no ants.
extern uint8_t outline_display;

// The eight dash patterns, read from the program's pattern list 1 (solid where it is missing).
void load_marquee_patterns();
// The pattern of a phase (0..7).
const Pattern& marquee_pattern(uint16_t phase);

// The rectangle's outline through the window points of its corners, the far ones a window pixel
// in from its edges, with the pen as it is.
void frame_marquee_rect(image_record* document, const Rect& r);

// One XOR step of the rubber band in the current document's window: what is drawn is erased and,
// unless erase_only, the phase advances and the present outline is drawn.
void draw_marquee_step(bool erase_only);
// The selection's window rectangle grown by 2 is redrawn at the next update.
void erase_marquee(image_record* document);
// One marching step of the current document's selection outline, at most every 4 ticks; the
// flag lets a slow outline give way to waiting input.
void animate_marquee(uint8_t interruptible);
// The idle display of the current document: one marching step; answers the sleep wanted.
int16_t selection_outline_idle();
