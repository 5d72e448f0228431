/*
 * Draws a colour swatch and runs the colour picker for 0xRRGGBB colours, converting between 8-bit
 * bytes and 16-bit RGBColor channels.
 */
#include "imagestore/rulers/colour_swatches.h"

#include "toolbox/color_picker.h"
#include "toolbox/quickdraw.h"
#include "toolbox/resources.h"

void draw_colour_swatch(DialogPtr dialog, const Rect& swatch, uint32_t colour) {
  GrafPtr saved;
  // The dialog's port is made current only for the drawing, then the caller's port is restored.
  GetPort(&saved);
  SetPort(dialog);
  Rect inside = swatch;
  InsetRect(&inside, 1, 1);
  // Multiplying by 257 spreads a byte over 16 bits: 0xFF becomes 0xFFFF and 0x80 becomes 0x8080.
  const RGBColor fill = {uint16_t(((colour >> 16) & 0xFF) * 257), uint16_t(((colour >> 8) & 0xFF) * 257),
                         uint16_t((colour & 0xFF) * 257)};
  const RGBColor black = {0, 0, 0};
  RGBForeColor(&fill);
  PaintRect(&inside);
  RGBForeColor(&black);
  FrameRect(&swatch);
  SetPort(saved);
}

bool pick_swatch_colour(int16_t prompt, uint32_t* colour) {
  Str255 text;
  GetIndString(text, 1, prompt);
  const RGBColor start = {uint16_t(((*colour >> 16) & 0xFF) * 257), uint16_t(((*colour >> 8) & 0xFF) * 257),
                          uint16_t((*colour & 0xFF) * 257)};
  RGBColor chosen = start;
  // On cancel, *colour is left unchanged.
  if (!GetColor(Point{0, 0}, text, &start, &chosen)) return false;
  *colour = (uint32_t(chosen.red / 257) << 16) | (uint32_t(chosen.green / 257) << 8) | uint32_t(chosen.blue / 257);
  return true;
}
