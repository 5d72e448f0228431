// The text tool (tool 10): a click places a pen, each typed character becomes its glyph's
// contour shapes, rendered at once into fill and stroke floaters in the layer ring; Backspace
// takes the line's last glyph away, Return starts a new line, and an XOR caret blinks at the pen.
#pragma once

#include <cstdint>

#include "imagestore/image/image_record.h"
#include "shell/sliders.h"
#include "toolbox/events/events.h"

constexpr int16_t glyphs_a_line = 80;

struct text_tool_state {
  bool text_available = false;  // a font has been applied
  bool entry_active = false;    // a pen is placed
  image_record* text_document = nullptr;
  bool caret_visible = false;
  uint32_t last_toggle = 0;
  int16_t caret_time = 30;  // ticks between caret toggles
  Fixed pen[2] = {0, 0};        // x, y: where the next glyph starts (its baseline)
  Fixed line_start[2] = {0, 0};
  Fixed text_size = 24 << 16;     // pixels, 16.16
  int16_t point_size = 24;
  Fixed size_slider_value = 24 << 16;
  Fixed letter_spacing = 4096;  // a fraction of the text size added to every advance
  int16_t glyph_index = 0;   // glyphs on the current line
  int16_t typed_count = 0;
  int16_t key_font = 0;
  bool atm_up = false;  // the type manager serves outline fonts (read once, at the first use)
};
extern text_tool_state text_state;

// The glyphs of the current line: each one's advance and the number of layer items it added.
struct glyph_tables {
  Fixed x_advance[glyphs_a_line];
  Fixed y_advance[glyphs_a_line];
  int16_t item_count[glyphs_a_line];
};
extern glyph_tables* glyph_table;

// Once: the glyph tables, the caret time and whether the type manager is up.
void init_text_tool();

bool text_tool_click(EventRecord* event, image_record* image);
// Places the pen at a document point (a click, or the 3D code on a model's texture).
void place_text_pen(image_record* document, const Fixed point[2]);
void text_tool_key(image_record* document, uint8_t low, uint8_t high);
void text_tool_backspace(image_record* document);
void text_tool_newline(image_record* document);
void text_tool_idle();
void toggle_caret(image_record* document);
void end_text_entry();
// Hides a shown caret and ends entry: what every other command does before it changes the
// document.
void hide_caret_and_end_entry(image_record* document);
void update_text_size();
// Typing goes to the text tool: tool 10 is current, a pen is placed and a font applied.
bool text_entry_active();

// The size slider (23) and the letter-spacing slider (45).
void bind_text_size_slider(dialog_slider* slider);
void text_size_slider_changed();
void bind_letter_spacing_slider(dialog_slider* slider);
