// The owners' registration steps: each stores the procedures of one subsystem's controls in
// the control tables, by control number. An owner that is not built has no step yet.
#pragma once

#include <cstdint>

// The frisket colour swatch (rect program 13), the cursor read-outs (45 and 46) and the drawing
// tool's add modes (radio group 9).
void register_frisket_controls();
// The painting tool's straight-line mode (radio group 8).
void register_painting_tool_controls();
// The text tool's font pop-up (7), size slider (23) and letter-spacing slider (45), and their
// redrawing when the font changes.
void register_text_tool_controls();
// The painting tool's key: freehand strokes again, and radio group 8 shows it.
void straight_lines_off();
// The brush library's Variants pop-up (2), its push button (24), the brush drawer (2) and its
// front row (radio group 7).
void register_brush_library_controls();
// The view's rotation read-out (50) and the zoom pop-ups (4 to 6).
void register_image_store_controls();
// The paint bucket's controls: the fill mode (radio group 12), the fill source (radio group 13)
// and its swatch (rect program 12); and the live feather slider that interrupts a mask blur.
void register_effect_controls();
// The selection's six read-outs (20 to 25), and their redrawing (now: at once).
void register_selection_controls();
void sync_selection_readouts(int16_t now);
