// The hue, saturation and lightness adjustment that Adjust Colours and Adjust Selected Colours
// share: pixels in 12-bit hue, saturation and lightness; the hue turned by a shift that an
// effect source may scale pixel by pixel; saturation and lightness bent through 4096-entry
// tables. The mask byte is never changed.
#pragma once

#include <cstdint>

#include "effects/effect_frame.h"
#include "effects/effect_sources.h"
#include "toolbox/types.h"

struct membership_tables;

// New component by old, 0..4095 each.
struct component_tables {
  uint16_t saturation[4096];
  uint16_t lightness[4096];
};

void identity_saturation_table(component_tables& tables);
void identity_lightness_table(component_tables& tables);
// From the 16.16 slider values, -90832 to 90832: above 0 a power curve raises saturation,
// below 0 it is scaled down to grey at the minimum.
void build_saturation_table(component_tables& tables, Fixed amount);
// The same power curve for both signs.
void build_lightness_table(component_tables& tables, Fixed amount);

// A shift of -0.5 to 0.5 of a turn as a 16-bit turn: a negative shift taken round once.
uint16_t hue_turn_of(double hue_shift);

// What a row of the adjustment needs; weights and clone_row are scratch of the area's width.
struct colour_adjustment {
  uint16_t hue_turn;
  effect_source source;
  const component_tables* components;
  // The membership of each pixel, by which the adjusted pixel is mixed with the pixel as read;
  // none: every pixel gets the whole adjustment.
  const membership_tables* membership;
  uint8_t* weights;
  uint32_t* clone_row;
};

// The effect kernel over a colour_adjustment.
void adjust_colour_row(uint32_t* row, int16_t y, int16_t left, int16_t count, const void* adjustment);

// The scratch rows of an adjustment over the target; false when memory is short (message 11
// is the caller's).
class run_memory;
bool take_adjustment_scratch(run_memory& memory, const effect_target& target, colour_adjustment& adjustment);

// The source a colour dialog may use on the current document: the clone luminance needs a
// clone source and the mask an active frisket or a changed mask; otherwise uniform.
bool mask_source_offered(image_record* document);
effect_source offered_colour_source(effect_source source, image_record* document);
