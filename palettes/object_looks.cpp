// Shared looks of palette objects drawn off screen.
#include "palettes/object_looks.h"

#include "imagestore/tiles/tile_store.h"
#include "palettes/palette_backgrounds.h"
#include "palettes/palette_records.h"
#include "palettes/pics.h"
#include "palettes/soft_shadows.h"
#include "shell/rects.h"
#include "shell/settings_dialogs/preference_dialogs.h"

namespace {

// Indices of the three settings read from each row of palette_interface.shadow: the horizontal
// offset, the vertical offset and the blur, in that order.
enum { offset_h, offset_v, blur };
// Row 0 of the settings serves the drop shadow of the raised look and the blur of the pressed
// look.
const int16_t* shadow_settings() { return palette_interface.shadow[0]; }
// Row 1 of the settings serves the bevel.
const int16_t* bevel_settings() { return palette_interface.shadow[1]; }

// The strip in pic coordinates, cut to the repaint Rect; false when nothing is left.
bool strip_in_pic(const Rect* clip, const Rect& strip, Rect* out) {
  // A strip that misses the repaint Rect draws nothing, and the caller skips its fill or tint.
  if (!rects_intersect(strip, *clip)) return false;
  *out = strip;
  // The strip is first cut to the repaint Rect in window coordinates, then shifted so the repaint
  // Rect's top-left becomes pixel (0, 0) of the pic; a strip whose left is 30 under a clip whose
  // left is 20 starts at column 10.
  intersect_rect_into(*clip, out);
  offset_rect_by(out, int16_t(-clip->left), int16_t(-clip->top));
  return true;
}

bool tile_into(const background_picture& background, Handle picture, const Rect& at) {
  // Without a loaded background picture nothing is tiled, and false tells the caller.
  if (background.picture == nullptr) return false;
  // The tiling starts at the picture's placed top-left, the same place that place_picture later
  // draws it at.
  const Rect placed = picture_place(picture, at);
  // A grey background is a pic8, so it needs the 8-bit tiler; any other background is a 32-bit
  // pic.
  if (background.grey)
    tile_pic8_into_pic(picture, placed.left, placed.top, background.picture);
  else
    tile_pic_into_pic(picture, placed.left, placed.top, background.picture);
  return true;
}

// One side of a picture's place: centred on the Rect's side when the picture is shorter, else
// the Rect's side itself (the picture's first rows or columns show).
void place_side(int16_t size, int16_t* from, int16_t* to) {
  // With from 10 and to 40 (room 30), a size of 20 gives from 15 and to 35; a size of 30 or more
  // leaves both sides as they are.
  const int16_t room = int16_t(*to - *from);
  if (size >= room) return;
  *from = int16_t(*from + (room - size) / 2);
  *to = int16_t(*from + size);
}

}  // namespace

bool picture_present(Handle picture, int bytes_per_pixel) {
  // The fit check runs only when the picture could be made present.
  return load_handle_with_memory(picture) && pic_block_fits(picture, bytes_per_pixel);
}

bool on_object_picture(palette_object* o, Point at) {
  Handle pic = o->masked_24_bit.first.pic;
  // A point outside hit_rect, an object with no first picture, or a picture that cannot be made
  // present is never on the picture.
  if (!PtInRect(at, &o->hit_rect) || pic == nullptr || !picture_present(pic)) return false;
  Rect whole;
  get_pic_rect(pic, &whole);
  // The picture's pixel (0, 0) is taken to sit at hit_rect's top-left, and PtInRect has already
  // kept x and y from going negative.
  const int32_t x = at.h - o->hit_rect.left, y = at.v - o->hit_rect.top;
  // The pixels are read row by row with whole.right as the row length, so a point right of or
  // below the picture is off it; a top byte of 255 marks a wholly masked pixel.
  return x < whole.right && y < whole.bottom && pic_pixels(pic)[y * whole.right + x] >> 24 != 255;
}

bool clipped_picture_rect(const Rect& at, const Rect* clip, Rect* source, Rect* dest) {
  // When the picture's Rect misses the repaint Rect, nothing is copied and source and dest are
  // left as they were.
  if (!rects_intersect(at, *clip)) return false;
  *dest = at;
  *source = {0, 0, int16_t(at.bottom - at.top), int16_t(at.right - at.left)};
  // Both Rects are cut in step, so the source stays the part of the picture that lands inside the
  // repaint Rect.
  clip_rect_pair(dest, source, *clip);
  // Only dest moves into pic coordinates, because the source is already in picture coordinates.
  offset_rect_by(dest, int16_t(-clip->left), int16_t(-clip->top));
  return true;
}

Rect picture_place(Handle picture, const Rect& at) {
  Rect own;
  get_pic_rect(picture, &own);
  Rect placed = at;
  // The rows and the columns are placed separately, so a picture can be centred on one side and
  // cut on the other.
  place_side(int16_t(own.bottom - own.top), &placed.top, &placed.bottom);
  place_side(int16_t(own.right - own.left), &placed.left, &placed.right);
  return placed;
}

void place_picture(Handle picture, const Rect& at, Handle pic, const Rect* clip, placing how) {
  const Rect placed = picture_place(picture, at);
  // An opaque picture smaller than its Rect sits on the face a button without a picture has.
  const bool opaque = how == placing::copy || how == placing::dimmed;
  // The two Rects are equal only when the picture covers the Rect on both sides. Otherwise the
  // whole Rect is filled before the picture is drawn, so the margins stay white, and this happens
  // even when the picture itself lies outside the repaint Rect.
  if (opaque && !(placed == at)) fill_strip(pic, clip, at, missing_picture_colour);
  Rect source, dest;
  // Every mode draws nothing when the placed picture misses the repaint Rect.
  if (!clipped_picture_rect(placed, clip, &source, &dest)) return;
  switch (how) {
    case placing::copy: clobber_pic(picture, &source, pic, &dest); break;
    case placing::dimmed: clobber_pic_blend(picture, &source, pic, &dest, dimmed_weight); break;
    // The masked modes leave the margins beside a smaller picture as they were.
    case placing::masked: clobber_pic_masked(picture, &source, pic, &dest); break;
    case placing::masked_dimmed: clobber_pic_masked_opacity(picture, &source, pic, &dest, dimmed_weight); break;
  }
}

void fill_strip(Handle pic, const Rect* clip, const Rect& strip, uint32_t colour) {
  Rect inside;
  // A strip wholly outside the repaint Rect leaves the pic untouched.
  if (strip_in_pic(clip, strip, &inside)) clobber_fill(pic, &inside, colour);
}

void tint_strip(Handle pic, const Rect* clip, const Rect& strip, uint32_t colour, int32_t weight) {
  Rect inside;
  // The tint moves the strip's pixels towards the colour by weight, a fraction of 65536.
  if (strip_in_pic(clip, strip, &inside)) tint_pic_rect(pic, &inside, colour, weight);
}

bool tile_background_into(Handle picture, const Rect& at) { return tile_into(palette_background, picture, at); }

bool tile_rect_program_background_into(Handle picture, const Rect& at) {
  return tile_into(rect_program_background, picture, at);
}

void draw_raised(const Rect& hit, Handle pic, const Rect* clip) {
  const int16_t* s = shadow_settings();
  // The drop shadow takes all three settings of row 0.
  soft_shadow(&hit, s[offset_h], s[offset_v], s[blur], shadow_strength, pic, clip, 0);
}

void draw_bevel(const Rect& hit, Handle pic, const Rect* clip) {
  const int16_t* s = bevel_settings();
  soft_bevel(&hit, s[offset_h], s[offset_v], s[blur], bevel_strength, pic, clip);
}

void draw_pressed(const Rect& hit, Handle pic, const Rect* clip, bool darken) {
  // The inner shadow takes only the blur of row 0 and none of its offsets.
  inner_shadow(&hit, shadow_settings()[blur], shadow_strength, pic, clip, 0);
  // The darkening tints towards black by 8192/65536, an eighth of the way.
  if (darken) tint_strip(pic, clip, hit, 0x000000, pressed_darkening);
}

void draw_frame(const Rect& hit, int16_t t, uint32_t colour, Handle pic, const Rect* clip) {
  const int16_t T = hit.top, L = hit.left, B = hit.bottom, R = hit.right;
  // The top and bottom strips run the full outer width, and the sides only span hit's height, so
  // the corners are filled once. For example, hit {10, 10, 20, 30} with t 2 gives {8, 8, 10, 32},
  // {20, 8, 22, 32}, {10, 8, 20, 10} and {10, 30, 20, 32}.
  const Rect strips[] = {{int16_t(T - t), int16_t(L - t), T, int16_t(R + t)},
                         {B, int16_t(L - t), int16_t(B + t), int16_t(R + t)},
                         {T, int16_t(L - t), B, L},
                         {T, R, B, int16_t(R + t)}};
  for (const Rect& strip : strips) fill_strip(pic, clip, strip, colour);
}
