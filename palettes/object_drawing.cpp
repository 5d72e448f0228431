// The draw procedures of the kinds that are composed off screen: pictures, shadows, bevels,
// grooves, rails, dividers and flat colours (passes 1 and 2), with the third-pass work of the
// sliders, push buttons, quickdraw rects and scroll bars.
#include <algorithm>

#include "palettes/control_tables.h"
#include "palettes/object_kind_parts.h"
#include "palettes/object_looks.h"
#include "palettes/pics.h"
#include "palettes/soft_shadows.h"
#include "shell/rects.h"
#include "shell/settings_dialogs/preference_dialogs.h"
#include "shell/sliders.h"
#include "shell/ui_font.h"
#include "toolbox/controls.h"
#include "toolbox/quickdraw.h"

namespace {

// Draws the picture-based kinds. Each draw procedure takes a pass number: passes 1 and 2 compose
// into the off-screen pic within clip, and pass 3 draws in the window. Each procedure first checks
// its draw Rect against clip, then acts only on the passes its kind uses. Bevels, raised edges and
// shadows go under faces in pass 1. Pictures, strips and tints go in pass 2. Control procs from
// the palette tables, names and native controls go in pass 3. wide_bevel_extra widens a
// wide-bevelled quickdraw rect's bevel on the right.
constexpr int16_t wide_bevel_extra = 16;

// clip must point to a Rect.
bool meets(const Rect& r, const Rect* clip) { return rects_intersect(r, *clip); }

// Both helpers choose the dimmed variant of a placing when dimmed is true.
placing copy_look(bool dimmed) { return dimmed ? placing::dimmed : placing::copy; }
placing masked_look(bool dimmed) { return dimmed ? placing::masked_dimmed : placing::masked; }

// Used in pass 1, so that the bevel lies under the face drawn in pass 2.
void bevel_if_flagged(const palette_object* o, Handle pic, const Rect* clip) {
  if (o->flags & object_bevel_first_pass) draw_bevel(o->hit_rect, pic, clip);
}

// One strip of a groove or raised edge: a row from x0 to x1 (exclusive) or a column from y0
// to y1, moved towards black or white.
struct edge_strip {
  // True for a one-pixel row, false for a one-pixel column.
  bool row;
  int16_t at_from, at_offset;  // the row or column: T, L, B or R (as 0 to 3) plus an offset
  // The strip's two ends along its length, each a side of the hit Rect plus an offset. The end is
  // exclusive.
  int16_t from_side, from_offset, to_side, to_offset;
  // True tints towards white, false towards black.
  bool white;
  // True uses groove_weight, false uses half_groove_weight.
  bool full_weight;
};
// These values follow the order that side_of tests. Any value above side_b reads the right side.
enum : int16_t { side_t, side_l, side_b, side_r };

int16_t side_of(const Rect& r, int16_t side) {
  switch (side) {
    case side_t: return r.top;
    case side_l: return r.left;
    case side_b: return r.bottom;
    default: return r.right;
  }
}

// Each strip resolves to a one-pixel Rect. For example, {true, side_t, 1, side_l, 1, side_r, -3}
// on a hit Rect of top 10, left 20, bottom 50, right 80 gives the row {11, 21, 12, 77}.
template <size_t n>
void tint_edges(const edge_strip (&strips)[n], const Rect& hit, Handle pic, const Rect* clip) {
  for (const edge_strip& s : strips) {
    const int16_t at = int16_t(side_of(hit, s.at_from) + s.at_offset);
    const int16_t from = int16_t(side_of(hit, s.from_side) + s.from_offset);
    const int16_t to = int16_t(side_of(hit, s.to_side) + s.to_offset);
    const Rect strip = s.row ? Rect{at, from, int16_t(at + 1), to} : Rect{from, at, to, int16_t(at + 1)};
    tint_strip(pic, clip, strip, s.white ? 0xFFFFFF : 0x000000, s.full_weight ? groove_weight : half_groove_weight);
  }
}

// The drawer outline's groove, four rings of strips.
constexpr edge_strip groove_strips[] = {
    {true, side_t, 0, side_l, 0, side_r, -4, false, false},   {true, side_t, 0, side_r, -4, side_r, 0, true, false},
    {false, side_l, 0, side_t, 1, side_b, -4, false, false},  {false, side_l, 0, side_b, -4, side_b, -1, true, false},
    {true, side_b, -1, side_l, 0, side_r, 0, true, false},    {false, side_r, -1, side_t, 1, side_b, -1, true, false},
    {true, side_t, 1, side_l, 1, side_r, -3, false, true},    {true, side_t, 1, side_r, -3, side_r, -1, true, true},
    {false, side_l, 1, side_t, 2, side_b, -3, false, true},   {false, side_l, 1, side_b, -3, side_b, -2, true, true},
    {true, side_b, -2, side_l, 1, side_r, -1, true, true},    {false, side_r, -2, side_t, 2, side_b, -2, true, true},
    {true, side_t, 2, side_l, 2, side_r, -3, true, true},     {false, side_l, 2, side_t, 3, side_b, -3, true, true},
    {true, side_b, -3, side_l, 2, side_r, -2, false, true},   {false, side_r, -3, side_t, 2, side_b, -3, false, true},
    {true, side_t, 3, side_l, 3, side_r, -4, true, false},    {false, side_l, 3, side_t, 4, side_b, -4, true, false},
    {true, side_b, -4, side_l, 3, side_r, -3, false, false},  {false, side_r, -4, side_t, 3, side_b, -4, false, false},
};
// The drawer inline's raised edge.
constexpr edge_strip inline_strips[] = {
    {true, side_t, 0, side_l, 0, side_r, -1, true, true},     {false, side_l, 0, side_t, 1, side_b, -1, true, true},
    {true, side_b, -1, side_l, 0, side_r, 0, false, true},    {false, side_r, -1, side_t, 0, side_b, -1, false, true},
    {true, side_t, 1, side_l, 1, side_r, -2, true, false},    {false, side_l, 1, side_t, 2, side_b, -2, true, false},
    {true, side_b, -2, side_l, 1, side_r, -1, false, false},  {false, side_r, -2, side_t, 1, side_b, -2, false, false},
};

// --- Kinds.

void draw_masked_24_bit(palette_object* o, Handle pic, const Rect* clip, int16_t pass) {
  // Pass 3 calls the control's draw proc only for objects flagged for the third pass. Pass 2
  // places the first picture masked, over the background when flagged, then the second into the
  // third Rect when flagged, and then the third at its own place with third_picture_opacity. A
  // picture that is not present ends the draw at that point.
  auto& k = o->masked_24_bit;
  if (!meets(o->draw_rect, clip)) return;
  if (pass == 3) {
    if (o->flags & object_third_pass)
      if (object_proc draw = table_entry(palette_tables.masked_draw_procs, k.control)) draw(o);
    return;
  }
  if (pass != 2 || !meets(o->hit_rect, clip)) return;
  if (!picture_present(k.first.pic)) return;
  if (o->flags & object_background_shows) tile_background_into(k.first.pic, o->hit_rect);
  place_picture(k.first.pic, o->hit_rect, pic, clip, placing::masked);
  if ((o->flags & object_second_picture_drawn) && meets(o->third_rect, clip)) {
    if (!picture_present(k.second.pic)) return;
    place_picture(k.second.pic, o->third_rect, pic, clip, placing::masked);
  }
  if (k.third.pic != nullptr && meets(k.third_place, clip)) {
    if (!picture_present(k.third.pic)) return;
    Rect source, dest;
    if (clipped_picture_rect(picture_place(k.third.pic, k.third_place), clip, &source, &dest))
      clobber_pic_masked_opacity(k.third.pic, &source, pic, &dest, third_picture_opacity);
  }
}

// Bit 0x80 of look hides the icon in every pass, and bit 0x01 dims the picture. The selection
// frame's width is the low byte of the group's flags, or 0 without a group. The pin mark is a
// 2-by-2 square two pixels below the icon, centred. For example, left 10 and right 30 give columns
// 19 and 20.
void draw_radio_button_icon(palette_object* o, Handle pic, const Rect* clip, int16_t pass) {
  auto& k = o->radio_button_icon;
  if ((k.look & 0x80) || !meets(o->draw_rect, clip)) return;
  const Rect& hit = o->hit_rect;
  if (pass == 1) {
    if (k.raised) draw_raised(hit, pic, clip);
    bevel_if_flagged(o, pic, clip);
    return;
  }
  if (pass != 2) return;
  if (k.picture.pic != nullptr) {
    if (!picture_present(k.picture.pic)) return;
    place_picture(k.picture.pic, hit, pic, clip, copy_look(k.look & 0x01));
  } else {
    fill_strip(pic, clip, hit, missing_picture_colour);
  }
  if (k.pressed) draw_pressed(hit, pic, clip, true);
  if (k.selected) {
    const int16_t t = k.group ? int16_t(k.group->flags & 0xFF) : 0;
    draw_frame(hit, t, palette_interface.highlight_colour, pic, clip);
  }
  if (o->flags & object_pin_mark) {
    const int16_t middle = int16_t((hit.left + hit.right) / 2);
    fill_strip(pic, clip, {int16_t(hit.bottom + 2), int16_t(middle - 1), int16_t(hit.bottom + 4), int16_t(middle + 1)},
               0x00FF00);
  }
}

// Shades pass 1 only, under the faces drawn in pass 2. The shadow picture must be present.
void draw_shaped_shadow(palette_object* o, Handle pic, const Rect* clip, int16_t pass) {
  if (pass != 1 || !meets(o->draw_rect, clip) || !meets(o->hit_rect, clip)) return;
  Handle shadow = o->shaped_shadow.shadow.pic;
  if (!picture_present(shadow, 1)) return;
  Rect source, dest;
  if (clipped_picture_rect(picture_place(shadow, o->hit_rect), clip, &source, &dest))
    clobber_shade(shadow, &source, pic, &dest, 65536);
}

// A dark column on the left edge and a light one on the right, at divider_weight.
void draw_vert_divider(palette_object* o, Handle pic, const Rect* clip, int16_t pass) {
  const Rect& r = o->hit_rect;
  if (pass != 2 || !meets(o->draw_rect, clip)) return;
  tint_strip(pic, clip, {r.top, r.left, r.bottom, int16_t(r.left + 1)}, 0x000000, divider_weight);
  tint_strip(pic, clip, {r.top, int16_t(r.right - 1), r.bottom, r.right}, 0xFFFFFF, divider_weight);
}

// A dark top row and a light bottom row.
void draw_horiz_divider(palette_object* o, Handle pic, const Rect* clip, int16_t pass) {
  const Rect& r = o->hit_rect;
  if (pass != 2 || !meets(o->draw_rect, clip)) return;
  tint_strip(pic, clip, {r.top, r.left, int16_t(r.top + 1), r.right}, 0x000000, divider_weight);
  tint_strip(pic, clip, {int16_t(r.bottom - 1), r.left, r.bottom, r.right}, 0xFFFFFF, divider_weight);
}

// Pass 1 gives the raised look and the flagged bevel. Pass 2 picks the face and overlay by state.
// When the background is tiled into the face and the tint flag is set, the face is tinted before
// it is placed. The frame is drawn only when there is no on overlay.
void draw_two_state_button(palette_object* o, Handle pic, const Rect* clip, int16_t pass) {
  auto& k = o->two_state_button;
  const Rect& hit = o->hit_rect;
  if (!meets(o->draw_rect, clip)) return;
  if (pass == 1) {
    if (k.raised) draw_raised(hit, pic, clip);
    bevel_if_flagged(o, pic, clip);
    return;
  }
  if (pass != 2) return;
  Handle face = k.state ? k.on.pic : k.off.pic;
  if (face != nullptr) {
    if (!picture_present(face)) return;
    if ((o->flags & object_background_shows) && tile_background_into(face, hit) &&
        (o->flags & object_background_tinted)) {
      Rect source, dest;
      if (clipped_picture_rect(picture_place(face, hit), clip, &source, &dest))
        tint_pic_rect(face, &source, background_tint_colour, background_tint_weight);
    }
    place_picture(face, hit, pic, clip, copy_look(k.dimmed));
  } else {
    fill_strip(pic, clip, hit, missing_picture_colour);
  }
  Handle overlay = k.state ? k.on_overlay.pic : k.off_overlay.pic;
  if (overlay != nullptr) {
    if (!picture_present(overlay)) return;
    place_picture(overlay, hit, pic, clip, placing::masked);
  }
  if (k.pressed) draw_pressed(hit, pic, clip, false);
  if (k.framed && k.on_overlay.pic == nullptr) draw_frame(hit, k.frame_width, two_state_frame_colour, pic, clip);
}

// With object_on_rect_program_background, the picture is placed in pass 1 over the tiled
// background. Otherwise, in pass 2, the control's proc renders into the picture's visible source
// Rect before it is placed. Control -1 or an absent picture shows missing_picture_colour.
void draw_rect_program(palette_object* o, Handle pic, const Rect* clip, int16_t pass) {
  auto& k = o->rect_program;
  const Rect& hit = o->hit_rect;
  if (!meets(o->draw_rect, clip)) return;
  const bool on_background = o->flags & object_on_rect_program_background;
  if (pass == 1) {
    if (k.raised) draw_raised(hit, pic, clip);
    bevel_if_flagged(o, pic, clip);
    if (!on_background) return;
    if (picture_present(k.picture.pic) && tile_rect_program_background_into(k.picture.pic, hit))
      place_picture(k.picture.pic, hit, pic, clip, copy_look(k.dimmed));
    else
      fill_strip(pic, clip, hit, missing_picture_colour);
    return;
  }
  if (pass != 2 || on_background) return;
  if (k.control == -1 || !picture_present(k.picture.pic)) {
    fill_strip(pic, clip, hit, missing_picture_colour);
    return;
  }
  Rect source, dest;
  if (!clipped_picture_rect(picture_place(k.picture.pic, hit), clip, &source, &dest)) return;
  if (picture_draw_proc render = table_entry(palette_tables.rect_program_draw_procs, k.control))
    render(k.picture.pic, &source);
  place_picture(k.picture.pic, hit, pic, clip, copy_look(k.dimmed));
}

// Pass 1 bevels the groove, and pass 3 brings the bound dialog slider's thumb up to date.
void draw_slider(palette_object* o, Handle pic, const Rect* clip, int16_t pass) {
  if (!meets(o->draw_rect, clip)) return;
  if (pass == 1) draw_bevel(o->hit_rect, pic, clip);
  // A slider that no owner bound to a setting shows its empty groove only.
  if (pass == 3 && o->slider.dialog_slider != nullptr && slider_is_bound(o))
    sync_slider_thumb(static_cast<dialog_slider*>(o->slider.dialog_slider));
}

void draw_drawer_outline(palette_object* o, Handle pic, const Rect* clip, int16_t pass) {
  if (pass == 2 && meets(o->draw_rect, clip)) tint_edges(groove_strips, o->hit_rect, pic, clip);
}

void draw_drawer_inline(palette_object* o, Handle pic, const Rect* clip, int16_t pass) {
  if (pass == 2 && meets(o->draw_rect, clip)) tint_edges(inline_strips, o->hit_rect, pic, clip);
}

// The name is centred across the hit Rect. For example, a width of 60 with a string 30 wide gives
// x = left + 15. A dark copy one pixel right and one lower lies under the white one. The
// foreground is left black.
void draw_push_button_name(palette_object* o) {
  const Rect& r = o->hit_rect;
  use_ui_font();
  TextMode(srcOr);
  const int16_t x = int16_t(r.left + (r.right - r.left - StringWidth(o->name)) / 2);
  const RGBColor dark = {0x4040, 0x4040, 0x4040}, white = {0xFFFF, 0xFFFF, 0xFFFF}, black = {0, 0, 0};
  RGBForeColor(&dark);
  MoveTo(int16_t(x + 1), int16_t(r.bottom - 6));
  DrawString(o->name);
  RGBForeColor(&white);
  MoveTo(x, int16_t(r.bottom - 7));
  DrawString(o->name);
  RGBForeColor(&black);
}

// The pass-1 shadow is shaded from the third Rect, and only in the normal look while enabled. The
// face is masked and dimmed when disabled. The name is drawn in pass 3.
void draw_push_button(palette_object* o, Handle pic, const Rect* clip, int16_t pass) {
  auto& k = o->push_button;
  if (!meets(o->draw_rect, clip)) return;
  if (pass == 1 && k.normal_look && !k.disabled && k.shadow.pic != nullptr) {
    Rect source, dest;
    if (clipped_picture_rect(o->third_rect, clip, &source, &dest))
      clobber_shade(k.shadow.pic, &source, pic, &dest, shadow_strength);
  } else if (pass == 2 && picture_present(k.face.pic)) {
    place_picture(k.face.pic, o->hit_rect, pic, clip, masked_look(k.disabled));
  } else if (pass == 3) {
    draw_push_button_name(o);
  }
}

// Four one-pixel columns from the left edge, in the listed colours.
void draw_vertical_rail(palette_object* o, Handle pic, const Rect* clip, int16_t pass) {
  const Rect& r = o->hit_rect;
  if (pass != 2 || !meets(o->draw_rect, clip)) return;
  const uint32_t colours[] = {0x808080, 0xFFFFFF, 0x808080, 0x000000};
  for (int16_t i = 0; i < 4; ++i)
    fill_strip(pic, clip, {r.top, int16_t(r.left + i), r.bottom, int16_t(r.left + i + 1)}, colours[i]);
}

// Row i is inset 3 - i on each side. With left 10 and right 50, row 0 spans 13 to 47 and row 3
// spans 10 to 50.
void draw_horizontal_rail(palette_object* o, Handle pic, const Rect* clip, int16_t pass) {
  const Rect& r = o->hit_rect;
  if (pass != 2 || !meets(o->draw_rect, clip)) return;
  const uint32_t colours[] = {0x808080, 0xFFFFFF, 0x808080, 0x000000};
  for (int16_t i = 0; i < 4; ++i)
    fill_strip(pic, clip, {int16_t(r.top + i), int16_t(r.left + 3 - i), int16_t(r.top + i + 1), int16_t(r.right - 3 + i)},
               colours[i]);
}

void draw_top_shadow(palette_object* o, Handle pic, const Rect* clip, int16_t pass) {
  if (pass == 2 && meets(o->draw_rect, clip)) top_edge_shadow(&o->hit_rect, shadow_strength, pic, clip);
}

void draw_left_shadow(palette_object* o, Handle pic, const Rect* clip, int16_t pass) {
  if (pass == 2 && meets(o->draw_rect, clip)) left_edge_shadow(&o->hit_rect, shadow_strength, pic, clip);
}

// A picture that is not present draws nothing, not even the pressed look.
void draw_mini_button(palette_object* o, Handle pic, const Rect* clip, int16_t pass) {
  auto& k = o->mini_button;
  if (pass != 2 || !meets(o->draw_rect, clip) || !picture_present(k.picture.pic)) return;
  place_picture(k.picture.pic, o->hit_rect, pic, clip, copy_look(k.disabled));
  if (k.pressed) draw_pressed(o->hit_rect, pic, clip, true);
}

// Fills in pass 1 when object_flat_color_first_pass is set, else in pass 2. Disabled with a split,
// the part left of the split takes hilite_colour and the rest keeps colour. A narrow slider's sets
// get their split from the thumb's middle column.
void draw_rect_flat_color(palette_object* o, Handle pic, const Rect* clip, int16_t pass) {
  auto& k = o->rect_flat_color;
  const Rect& r = o->hit_rect;
  if (!meets(o->draw_rect, clip)) return;
  if (pass == 1) bevel_if_flagged(o, pic, clip);
  const int16_t fill_pass = (o->flags & object_flat_color_first_pass) ? 1 : 2;
  if (pass != fill_pass) return;
  if (!(o->flags & object_disabled)) {
    fill_strip(pic, clip, r, k.colour);
  } else if (k.split == -1) {
    fill_strip(pic, clip, r, k.hilite_colour);
  } else {
    fill_strip(pic, clip, {r.top, r.left, r.bottom, k.split}, k.hilite_colour);
    fill_strip(pic, clip, {r.top, k.split, r.bottom, r.right}, k.colour);
  }
}

void draw_rect_picture(palette_object* o, Handle pic, const Rect* clip, int16_t pass) {
  if (!meets(o->draw_rect, clip)) return;
  if (pass == 1) bevel_if_flagged(o, pic, clip);
  if (pass == 2 && picture_present(o->rect_picture.picture.pic))
    place_picture(o->rect_picture.picture.pic, o->hit_rect, pic, clip, placing::copy);
}

// The bevel may be widened on the right by wide_bevel_extra. The control's proc draws in pass 3
// and receives the clip.
void draw_quickdraw_rect(palette_object* o, Handle pic, const Rect* clip, int16_t pass) {
  if (!meets(o->draw_rect, clip)) return;
  if (pass == 1 && (o->flags & object_bevel_first_pass)) {
    Rect bevelled = o->hit_rect;
    if (o->flags & object_wide_bevel) bevelled.right = int16_t(bevelled.right + wide_bevel_extra);
    draw_bevel(bevelled, pic, clip);
  }
  if (pass == 3 && meets(o->hit_rect, clip))
    if (rect_draw_proc draw = table_entry(palette_tables.quickdraw_rect_draw_procs, o->quickdraw_rect.control))
      draw(o, clip);
}

// The native control is drawn in the window in pass 3, so the pic goes unused.
void draw_scroll_bar(palette_object* o, Handle, const Rect* clip, int16_t pass) {
  if (pass == 3 && meets(o->hit_rect, clip) && o->scroll_bar.native != nullptr) Draw1Control(o->scroll_bar.native);
}

}  // namespace

// Enters each of these kinds' draw procedure in the draw table.
void register_picture_kinds() {
  kind_draw_proc* draw = palette_tables.kind_draw_procs;
  draw[kind_masked_24_bit] = draw_masked_24_bit;
  draw[kind_radio_button_icon] = draw_radio_button_icon;
  draw[kind_shaped_shadow] = draw_shaped_shadow;
  draw[kind_vert_divider] = draw_vert_divider;
  draw[kind_horiz_divider] = draw_horiz_divider;
  draw[kind_two_state_button] = draw_two_state_button;
  draw[kind_rect_program] = draw_rect_program;
  draw[kind_slider] = draw_slider;
  draw[kind_drawer_outline] = draw_drawer_outline;
  draw[kind_push_button] = draw_push_button;
  draw[kind_vertical_rail] = draw_vertical_rail;
  draw[kind_top_shadow] = draw_top_shadow;
  draw[kind_left_shadow] = draw_left_shadow;
  draw[kind_drawer_inline] = draw_drawer_inline;
  draw[kind_mini_button] = draw_mini_button;
  draw[kind_rect_flat_color] = draw_rect_flat_color;
  draw[kind_rect_picture] = draw_rect_picture;
  draw[kind_quickdraw_rect] = draw_quickdraw_rect;
  draw[kind_scroll_bar] = draw_scroll_bar;
  draw[kind_horizontal_rail] = draw_horizontal_rail;
}
