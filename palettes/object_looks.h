// The looks that palette objects share when drawn off screen: pictures and strips placed into
// the pic that holds the repaint Rect (pixel (0, 0) of the pic is the Rect's top-left), each
// clipped to that Rect first, and the raised, bevelled, dimmed, pressed and framed looks.
#pragma once

#include <cstdint>

#include "toolbox/types.h"

struct palette_object;

// The fixed strengths of the looks; fractions of 65536.
constexpr int32_t shadow_strength = 32768;
constexpr int32_t dimmed_weight = 32768;
constexpr int32_t bevel_strength = 24576;
constexpr int32_t pressed_darkening = 8192;
constexpr int32_t third_picture_opacity = 39321;
constexpr int32_t background_tint_weight = 20480;
constexpr int32_t groove_weight = 43690, half_groove_weight = 21845;
constexpr int32_t divider_weight = 38912;
constexpr uint32_t background_tint_colour = 0x0000FF;
constexpr uint32_t two_state_frame_colour = 0xFFFFFF;
constexpr uint32_t missing_picture_colour = 0xFFFFFF;

// Whether the picture can be drawn: made present after a memory check and holding the pixels
// its header names. A picture that cannot be made present ends its object's drawing.
bool picture_present(Handle picture, int bytes_per_pixel = 4);
// Whether a point of the window lies on the object's first picture where it is not wholly
// masked (the shape of a ring, a triangle or a dial).
bool on_object_picture(palette_object* o, Point at);

enum class placing : uint8_t { copy, dimmed, masked, masked_dimmed };
// Where a picture shows in a Rect (window coordinates): the Rect itself for a picture of its
// size; a picture shorter or narrower is centred on that side, and a larger one shows its
// top-left part.
Rect picture_place(Handle picture, const Rect& at);
// The picture placed in the Rect (as picture_place says), clipped to the repaint Rect; an opaque
// picture smaller than the Rect has the rest of the Rect white.
void place_picture(Handle picture, const Rect& at, Handle pic, const Rect* clip, placing how);
// The same clipped to the repaint Rect, then the picture's part shown at the Rect; false when
// nothing of it is shown.
bool clipped_picture_rect(const Rect& at, const Rect* clip, Rect* source, Rect* dest);
// A strip (window coordinates) filled or moved towards a colour, clipped to the repaint Rect.
void fill_strip(Handle pic, const Rect* clip, const Rect& strip, uint32_t colour);
void tint_strip(Handle pic, const Rect* clip, const Rect& strip, uint32_t colour, int32_t weight);

// The palette background tiled into an object's picture, with the picture's own place as the
// phase, so that the picture keeps its shape and shows the background. False without one.
bool tile_background_into(Handle picture, const Rect& at);
bool tile_rect_program_background_into(Handle picture, const Rect& at);

// Pass 1: the drop shadow of the raised look; the bevel.
void draw_raised(const Rect& hit, Handle pic, const Rect* clip);
void draw_bevel(const Rect& hit, Handle pic, const Rect* clip);
// Pass 2: the sunken inner shadow of the pressed look, darkened for icons and mini buttons.
void draw_pressed(const Rect& hit, Handle pic, const Rect* clip, bool darken);
// Pass 2: a frame t pixels thick outside the Rect.
void draw_frame(const Rect& hit, int16_t t, uint32_t colour, Handle pic, const Rect* clip);
