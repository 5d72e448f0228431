// The two current colours: the primary (the paint colour of the brushes and fills) and the
// secondary (the other end of the two-colour ramps). One of them is the chosen one, which every
// colour control edits. Every change ends in color_changed or set_current_color.
//
// The controls that show the colours are palette objects; they are redrawn through the
// palette framework's by-number operations, which it installs with set_colour_redraw_ops. Until
// it does, nothing is shown and nothing needs redrawing.
#pragma once

#include <cstdint>

#include "materials/colour_palette_math.h"
#include "toolbox/types.h"

struct current_colors_record {
  uint32_t primary;         // 0x00RRGGBB: what the brush engine, the fills and the ramps read
  uint32_t secondary;
  uint32_t primary_hls;     // packed HLS (rgb_to_hls)
  uint32_t primary_edit;    // the slot colour controls write before announcing a change
  uint32_t secondary_hls;
  uint32_t secondary_edit;
  uint32_t* chosen_hls;     // the chosen side's packed HLS and edit slot: both primary or
  uint32_t* chosen_edit;    // both secondary
  uint8_t rgb_readout_mode; // set: the read-outs show RGB values, clear: HLS percentages
  Fixed red_slider;         // the RGB sliders' values: channel << 16
  Fixed green_slider;
  Fixed blue_slider;
  uint8_t color_hold;       // read by the brush engine when a stroke starts
};

extern current_colors_record current_colors;

// The palette framework's redraw operations on control n of a group: now set draws at once,
// clear invalidates for a later update. Any entry may be none.
using redraw_control_proc = void (*)(int16_t n, bool now);
struct colour_redraw_ops {
  redraw_control_proc sync_rect_program;
  redraw_control_proc sync_slider;
  redraw_control_proc sync_masked_object;
  redraw_control_proc sync_text_readout;
  void (*draw_color_wheel)();     // repaints the triangle for the chosen hue
  void (*rebuild_color_ramp)();   // the brush engine's ramp, for the methods that use it
};
void set_colour_redraw_ops(const colour_redraw_ops* ops);

// Start-up, before any palette is drawn: the primary side chosen, black primary, white secondary.
void init_current_colors();

// The one notifier: the caller has written the new colour into the chosen edit slot.
void color_changed();
// Makes rgb the chosen colour and redraws what shows it.
void set_current_color(uint32_t rgb, bool now);
// A drag on the hue ring or bar, or on the triangle, gives the chosen colour a new hue, or a new
// saturation and lightness; false, and nothing redrawn, when they are the ones it has.
bool set_chosen_hue(uint8_t hue);
bool set_chosen_saturation_lightness(saturation_lightness sl);

bool primary_is_chosen();
void select_primary_color();    // nothing when already chosen
void select_secondary_color();

// The RGB sliders follow the chosen colour; a change of a slider value sets the colour.
void sync_rgb_sliders();
void rgb_slider_changed();

void redraw_color_swatches(bool primary, bool now);
void redraw_color_readouts(bool now);
void redraw_color_controls(bool now);

// One varied primary colour under the current brush's colour variability; the plain primary
// colour, and no random draw, when there is none.
uint32_t jitter_primary_color(const colour_variability& variability);

// The framed swatches of the two colours (width x height pixels, row_pixels apart): the primary
// one varied pixel by pixel when the brush has colour variability.
void fill_primary_swatch(uint32_t* pixels, int32_t row_pixels, int16_t width, int16_t height,
                         const colour_variability& variability);
void fill_secondary_swatch(uint32_t* pixels, int32_t row_pixels, int16_t width, int16_t height);

// The dropper picked a pixel: its colour, or with shift a grey of its mask byte.
void dropper_pick(uint32_t pixel, bool shift);
