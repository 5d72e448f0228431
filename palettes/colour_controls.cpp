// The colour palette's controls: the swatches of the two colours, the hue ring, the hue bar and
// the saturation/lightness triangles with their markers, the read-outs, the RGB sliders, the
// colour-variability sliders and the choice of page. The colour state and its arithmetic are
// the current colours' own; these procedures connect them to the palette objects.
#include <algorithm>
#include <iterator>

#include "brush/brush_settings.h"
#include "brush/pen_store.h"
#include "materials/colour_palette_math.h"
#include "materials/current_colours.h"
#include "materials/gradations/gradation.h"
#include "materials/gradations/stop_editing.h"
#include "palettes/colour_controls.h"
#include "palettes/control_tables.h"
#include "palettes/controls_by_number.h"
#include "palettes/drawers.h"
#include "palettes/object_kind_parts.h"
#include "palettes/object_looks.h"
#include "palettes/palette_neighbours.h"
#include "palettes/palette_repaint.h"
#include "palettes/palette_windows.h"
#include "palettes/pics.h"
#include "shell/sliders.h"
#include "toolbox/events/events.h"
#include "toolbox/quickdraw.h"
#include "toolbox/resources.h"

namespace {

constexpr int16_t colour_palette = 3, view_group = 3;
constexpr int16_t hue_ring = 1, ring_triangle = 2, bar_triangle = 5, hue_bar = 6;
// A state above drawer_pages means an open drawer: state 103 is the drawer of page 3, as
// get_color_palette_view reads it.
constexpr int16_t ring_page = 1, drawer_pages = 100;
// Indices into string list 1: 160 to 162 give the HLS letters and 255 to 257 the RGB ones; only
// each string's first character is used.
constexpr int16_t label_list = 1, first_hls_label = 160, first_rgb_label = 255;

// --- Swatches.

colour_variability brush_variability() {
  // The three variations of the current pen method, as the swatches and the jittered primary
  // colour take them.
  return {current_pen_method.hue_variation, current_pen_method.saturation_variation,
          current_pen_method.lightness_variation};
}

struct pic_area {
  uint32_t* pixels;
  int16_t width, height;
};
// The pic is treated as width times height contiguous 32-bit pixels; fill_pic relies on this and
// adds no row padding.
pic_area area_of(Handle pic) {
  Rect whole;
  get_pic_rect(pic, &whole);
  return {pic_pixels(pic), whole.right, whole.bottom};
}

// colour is called once per pixel, not once per pic, so a varying colour source gives each pixel
// its own value.
void fill_pic(Handle pic, uint32_t (*colour)()) {
  const pic_area a = area_of(pic);
  for (int32_t i = 0; i < int32_t(a.width) * a.height; ++i) a.pixels[i] = colour();
}

// These draw procedures ignore the rect and fill the whole pic.
void fill_pic_primary_color(Handle pic, const Rect*) {
  fill_pic(pic, [] { return current_colors.primary; });
}
void fill_pic_varied_primary(Handle pic, const Rect*) {
  // Each pixel gets a fresh jitter, so the swatch shows the spread the three variations produce.
  fill_pic(pic, [] { return jitter_primary_color(brush_variability()); });
}
void fill_pic_white(Handle pic, const Rect*) {
  fill_pic(pic, [] { return uint32_t(0x00FFFFFF); });
}
void draw_primary_swatch(Handle pic, const Rect*) {
  const pic_area a = area_of(pic);
  fill_primary_swatch(a.pixels, a.width, a.width, a.height, brush_variability());
}
void draw_secondary_swatch(Handle pic, const Rect*) {
  const pic_area a = area_of(pic);
  fill_secondary_swatch(a.pixels, a.width, a.width, a.height);
}

bool click_primary_swatch(palette_object*, EventRecord*) {
  select_primary_color();
  return true;
}
bool click_secondary_swatch(palette_object*, EventRecord*) {
  select_secondary_color();
  return true;
}
bool toggle_rgb_readouts(palette_object*, EventRecord*) {
  // Flips the read-outs between their two modes and redraws them; format_colour_readout passes the
  // mode on.
  current_colors.rgb_readout_mode = !current_colors.rgb_readout_mode;
  redraw_color_readouts(false);
  return true;
}

// --- The hue ring, the hue bar and the triangles.

// Calls pick with the click point, then with the mouse while the button is down; after the
// release the gradation follows the colour.
template <class Pick>
void drag_colour(palette_object* o, Point first, Pick pick, bool test_before_first) {
  // The window's port is set first so that GetMouse returns points in this palette's local
  // coordinates.
  SetPort(o->palette->window);
  Point at = first;
  // With test_before_first, as the triangles use it, a click already released picks nothing; the
  // ring and the bar always pick the first point.
  if (!test_before_first || StillDown()) {
    for (;;) {
      // Only a pick that reports true calls stop_follows_current_color. The port is set again
      // afterwards, so the next GetMouse still reads this window.
      if (pick(at)) {
        stop_follows_current_color();
        SetPort(o->palette->window);
      }
      if (!StillDown()) break;
      GetMouse(&at);
    }
  }
  // Runs after every drag, including one that changed nothing.
  grad_follow_current_colors();
}

bool track_hue_ring(palette_object* o, EventRecord* event) {
  // The ring responds only where on_object_picture holds; the bar below takes any point in its hit
  // rect.
  if (!on_object_picture(o, event->where)) return false;
  const Rect ring = o->hit_rect;
  drag_colour(o, event->where, [&](Point at) { return set_chosen_hue(hue_ring_hue(ring, at)); }, false);
  return true;
}

bool track_hue_bar(palette_object* o, EventRecord* event) {
  if (!PtInRect(event->where, &o->hit_rect)) return false;
  const Rect bar = o->hit_rect;
  drag_colour(o, event->where, [&](Point at) { return set_chosen_hue(hue_bar_hue(bar, at)); }, false);
  return true;
}

// The triangle's rows and columns come from the object's first picture; a missing picture gives a
// 0 by 0 triangle.
colour_triangle triangle_of(palette_object* o) {
  Rect whole{};
  if (o->masked_24_bit.first.pic != nullptr && picture_present(o->masked_24_bit.first.pic))
    get_pic_rect(o->masked_24_bit.first.pic, &whole);
  return {whole.bottom, whole.right};
}

bool track_color_triangle(palette_object* o, EventRecord* event) {
  if (!on_object_picture(o, event->where)) return false;
  const colour_triangle t = triangle_of(o);
  const Rect place = o->hit_rect;
  drag_colour(o, event->where,
              [&](Point at) {
                // The point is made relative to one pixel inside the hit rect's corner: a click at
                // h 51 in a rect whose left is 40 gives column 10.
                return set_chosen_saturation_lightness(
                    triangle_pick(t, at.h - place.left - 1, at.v - place.top - 1));
              },
              true);
  return true;
}

// The marker (the object's second picture, at its third Rect) centred on a point.
void centre_marker(palette_object* o, Point centre) {
  Rect& marker = o->third_rect;
  const int16_t width = int16_t(marker.right - marker.left), height = int16_t(marker.bottom - marker.top);
  // The marker keeps its size and moves. Example: a 9-wide marker centred on h 60 gets left 56 and
  // right 65.
  marker.left = int16_t(centre.h - width / 2);
  marker.top = int16_t(centre.v - height / 2);
  marker.right = int16_t(marker.left + width);
  marker.bottom = int16_t(marker.top + height);
}

// The hue is the top byte of chosen_hls; place_triangle_marker takes the next two bytes.
uint8_t chosen_hue() { return uint8_t(*current_colors.chosen_hls >> 24); }

void place_hue_ring_marker(palette_object* o) { centre_marker(o, hue_ring_marker_centre(o->hit_rect, chosen_hue())); }

void place_hue_bar_marker(palette_object* o) {
  Rect& marker = o->third_rect;
  const int16_t width = int16_t(marker.right - marker.left), height = int16_t(marker.bottom - marker.top);
  marker.left = int16_t(hue_bar_marker_centre(o->hit_rect, chosen_hue()) - width / 2);
  marker.right = int16_t(marker.left + width);
  // The bar marker is centred horizontally on the hue, with its top 4 pixels above the bar's
  // bottom edge.
  marker.top = int16_t(o->hit_rect.bottom - 4);
  marker.bottom = int16_t(marker.top + height);
}

void place_triangle_marker(palette_object* o) {
  const uint32_t hls = *current_colors.chosen_hls;
  const Point at = triangle_marker(triangle_of(o), {uint8_t(hls >> 16), uint8_t(hls >> 8)});
  // Point is built as {v, h}: the marker offset is added to the hit rect's top and left.
  centre_marker(o, {int16_t(o->hit_rect.top + at.v), int16_t(o->hit_rect.left + at.h)});
}

// --- Sliders.

template <Fixed pen_method_record::*field>
void bind_variability(dialog_slider* slider) {
  // The slider's value points straight at the pen method field, so moving the slider writes the
  // variation itself.
  slider->value = &(current_pen_method.*field);
}

// A variability shown on three pages: a change redraws the other two sliders of the value and
// the primary swatches at once.
template <int16_t other_a, int16_t other_b>
void variability_changed() {
  sync_slider(other_a, true);
  sync_slider(other_b, true);
  redraw_color_swatches(true, true);
}

struct variability_slider {
  int16_t slider;
  slider_proc bind;
  void (*changed)();
};
constexpr variability_slider variability_sliders[] = {
    {2, bind_variability<&pen_method_record::hue_variation>, variability_changed<46, 49>},
    {3, bind_variability<&pen_method_record::saturation_variation>, variability_changed<47, 50>},
    {4, bind_variability<&pen_method_record::lightness_variation>, variability_changed<48, 51>},
    {46, bind_variability<&pen_method_record::hue_variation>, variability_changed<2, 49>},
    {47, bind_variability<&pen_method_record::saturation_variation>, variability_changed<3, 50>},
    {48, bind_variability<&pen_method_record::lightness_variation>, variability_changed<4, 51>},
    {49, bind_variability<&pen_method_record::hue_variation>, variability_changed<2, 46>},
    {50, bind_variability<&pen_method_record::saturation_variation>, variability_changed<3, 47>},
    {51, bind_variability<&pen_method_record::lightness_variation>, variability_changed<4, 48>},
};

template <Fixed current_colors_record::*value>
void bind_rgb(dialog_slider* slider) {
  // The RGB sliders write the current colours' slider fields directly; rgb_slider_changed handles
  // both live and final changes.
  slider->value = &(current_colors.*value);
}

struct rgb_slider {
  int16_t slider;
  slider_proc bind;
};
constexpr rgb_slider rgb_sliders[] = {{42, bind_rgb<&current_colors_record::red_slider>},
                                      {43, bind_rgb<&current_colors_record::green_slider>},
                                      {44, bind_rgb<&current_colors_record::blue_slider>}};

// A channel 0..255 in three characters.
void format_channel(Fixed value, unsigned char* text) {
  // A Fixed 16.16 value is rounded to the nearest integer: 127.5 (0x7F8000) plus 0x8000 gives
  // 0x800000, which shifts to 128.
  const int channel = (value + 32768) >> 16;
  text[0] = 3;
  // Leading zeros become spaces, but the units digit is always written: 7 shows as "  7" and 0 as
  // "  0".
  for (int i = 3, v = channel; i >= 1; --i, v /= 10) text[i] = i < 3 && v == 0 ? ' ' : char('0' + v % 10);
}

// --- Read-outs.

template <int16_t readout>
void format_colour_readout(unsigned char* text) {
  // Six initials, the HLS letters first and then the RGB letters; an empty string gives a space.
  char letters[6] = {};
  for (int16_t i = 0; i < 3; ++i) {
    Str255 label;
    GetIndString(label, label_list, int16_t(first_hls_label + i));
    letters[i] = label[0] > 0 ? char(label[1]) : ' ';
    GetIndString(label, label_list, int16_t(first_rgb_label + i));
    letters[i + 3] = label[0] > 0 ? char(label[1]) : ' ';
  }
  colour_readout_text(readout, current_colors.rgb_readout_mode != 0, *current_colors.chosen_hls,
                      *current_colors.chosen_edit, letters, text);
}

// The fold expression registers a separate instance for each read-out number, so each formatter
// knows its own number at compile time.
template <int16_t... readouts>
void register_readouts(std::integer_sequence<int16_t, readouts...>) {
  ((palette_tables.text_format_procs[readouts] = format_colour_readout<readouts>), ...);
}

// --- The page shown: tab 0 the colour view, the others the pages 2 to 5 the palette has.

constexpr int16_t last_tab_page = 5;

palette_record* colour_palette_record() { return table_entry(palette_tables.palette_by_number, colour_palette); }

void set_color_palette_view(int16_t n) {
  palette_record* palette = colour_palette_record();
  if (palette == nullptr) return;
  // An open drawer is closed before the page changes.
  if (palette->current_state > drawer_pages) close_shown_drawer(palette);
  // Tab 0 is the ring page; the other tabs map to pages through page_of_tab.
  redraw_control_set(palette, n == 0 ? ring_page : page_of_tab(palette, n), true);
}

int16_t get_color_palette_view() {
  palette_record* palette = colour_palette_record();
  if (palette == nullptr) return 0;
  // An open drawer shows the tab of its page.
  const int16_t s = palette->current_state > drawer_pages ? int16_t(palette->current_state - drawer_pages)
                                                           : palette->current_state;
  // The ring page and pages outside 2 to 5 give tab 0, and a negative tab_of_page is clamped to 0.
  return s <= ring_page || s > last_tab_page ? int16_t(0) : std::max<int16_t>(tab_of_page(palette, s), 0);
}

}  // namespace

void draw_color_wheel() {
  palette_record* palette = colour_palette_record();
  // Display mode 2 shows no triangle; mode 1 uses the bar's triangle and any other mode uses the
  // ring's.
  if (palette == nullptr || palette_neighbours.colour_display_mode() == 2) return;
  const int16_t triangle = palette_neighbours.colour_display_mode() == 1 ? bar_triangle : ring_triangle;
  palette_object* o = table_entry(palette_tables.masked_objects, triangle);
  if (o == nullptr || o->masked_24_bit.first.pic == nullptr || !picture_present(o->masked_24_bit.first.pic)) return;
  const pic_area a = area_of(o->masked_24_bit.first.pic);
  paint_colour_triangle(a.pixels, a.width, {a.height, a.width}, chosen_hue());
  // The pic is always repainted with the chosen hue, but the window is redrawn only while the
  // triangle's state is the one shown.
  if (palette->current_state == o->state_number) repaint_palette_rect(palette, &o->hit_rect);
}

void register_colour_controls() {
  control_tables& t = palette_tables;
  t.rect_program_draw_procs[4] = fill_pic_primary_color;
  t.rect_program_draw_procs[5] = fill_pic_varied_primary;
  // Primary swatches are drawn by five rect programs, but only 6, 18 and 21 respond to clicks; the
  // secondary swatches below follow the same pattern.
  for (int16_t n : {6, 10, 14, 18, 21}) t.rect_program_draw_procs[n] = draw_primary_swatch;
  for (int16_t n : {6, 18, 21}) t.rect_program_click_procs[n] = click_primary_swatch;
  for (int16_t n : {7, 11, 15, 19, 22}) t.rect_program_draw_procs[n] = draw_secondary_swatch;
  for (int16_t n : {7, 19, 22}) t.rect_program_click_procs[n] = click_secondary_swatch;
  for (int16_t n : {16, 20}) {
    t.rect_program_draw_procs[n] = fill_pic_white;
    t.rect_program_click_procs[n] = toggle_rgb_readouts;
  }
  t.masked_click_procs[hue_ring] = track_hue_ring;
  t.masked_sync_procs[hue_ring] = place_hue_ring_marker;
  t.masked_click_procs[hue_bar] = track_hue_bar;
  t.masked_sync_procs[hue_bar] = place_hue_bar_marker;
  for (int16_t n : {ring_triangle, bar_triangle}) {
    t.masked_click_procs[n] = track_color_triangle;
    t.masked_sync_procs[n] = place_triangle_marker;
  }
  for (const variability_slider& v : variability_sliders) {
    t.slider_bind_procs[v.slider] = v.bind;
    t.slider_live_procs[v.slider] = v.changed;
    // The same procedure serves live and final changes, so the other pages' sliders follow during
    // a drag.
    t.slider_changed_procs[v.slider] = v.changed;
    t.slider_format_procs[v.slider] = format_slider_percent;
  }
  for (const rgb_slider& s : rgb_sliders) {
    t.slider_bind_procs[s.slider] = s.bind;
    t.slider_format_procs[s.slider] = format_channel;
    t.slider_live_procs[s.slider] = rgb_slider_changed;
    t.slider_changed_procs[s.slider] = rgb_slider_changed;
  }
  // Read-outs 3 to 5, 8 to 13 and 53 to 55 all format through colour_readout_text with their own
  // number.
  register_readouts(std::integer_sequence<int16_t, 3, 4, 5, 8, 9, 10, 11, 12, 13, 53, 54, 55>{});
  // Radio group 3 chooses the page shown.
  t.radio_set_procs[view_group] = set_color_palette_view;
  t.radio_get_procs[view_group] = get_color_palette_view;
}
