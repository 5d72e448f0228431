/*
 * Runs the Apply Lighting dialog: a preview of the target area lit by the current lights, with
 * sliders, two colour swatches, the set list and library buttons. lighting_dialog resets the
 * file's single state and passes run_effect_dialog the install, item-hit, key and dispose
 * callbacks. Installing samples the image once into the sampled map, and each change reshades it
 * into the lit map through refresh_lighting_preview. Sliders write into state.values, which
 * take_slider_values copies into the current light and the global lighting, while loading a set
 * goes the other way through show_ambient and make_light_current. Clicks on the preview drag a
 * light's aim disc or heading handle, or add a light.
 */
#include "effects/lighting/lighting_dialog.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

#include "effects/effect_dialog.h"
#include "effects/effect_frame.h"
#include "effects/effect_neighbours.h"
#include "effects/slider_texts.h"
#include "effects/lighting/light_set_list.h"
#include "effects/lighting/light_sets.h"
#include "effects/lighting/lighting_shading.h"
#include "effects/lighting/spot_lights.h"
#include "imagestore/view/view_services.h"
#include "materials/paper_dialog_items.h"
#include "shell/dialog_helpers.h"
#include "shell/pixel_maps.h"
#include "shell/pstrings.h"
#include "shell/resource_ids.h"
#include "shell/sliders.h"
#include "toolbox/color_picker.h"
#include "toolbox/controls.h"
#include "toolbox/cursors.h"
#include "toolbox/events/events.h"
#include "toolbox/memory.h"
#include "toolbox/quickdraw.h"
#include "toolbox/resources.h"
#include "toolbox/windows.h"

namespace {

constexpr int16_t dialog_id = 87;
constexpr int16_t preview_item = 3, intensity_item = 4, distance_item = 5, elevation_item = 6, spread_item = 7,
                  light_colour_item = 8, exposure_item = 9, ambient_item = 10, ambient_colour_item = 11,
                  save_item = 12, library_item = 15, mover_item = 16;
// band is the margin erased around the preview, where discs and handles reaching past the picture
// are drawn; it is wide enough for the heading handle, which sits handle_distance pixels from the
// aim point, together with its disc.
constexpr int16_t band = 18, handle_distance = 16;
constexpr int16_t message_list = 1, light_colour_prompt = 384, ambient_colour_prompt = 383;
// 16.16 fixed point, so one is 1.0 and 32768 is 0.5.
constexpr Fixed one = 65536;
constexpr float default_distance = 2.0f, default_spread = 1.5707964f, default_intensity = 1.0f;
constexpr uint32_t default_colour = 0xFFFFFFFF;

// Indexes slider_rows, state.values and state.sliders alike, so its order must match the order of
// slider_rows.
enum slider_index { intensity, distance, elevation, spread, exposure, ambient, slider_count };
struct slider_row {
  int16_t item, title;
  Fixed minimum, maximum, step;
  slider_formatter formatter;
};
// Columns are item, title string index, minimum, maximum, step and formatter, all in Fixed.
// Examples: distance runs from 6553 (about 0.1) to 10 in steps of about 0.1, intensity steps by
// 512 (1/128), and elevation's minimum 205888 / 180 is 1143 in integer division, about 0.0174.
const slider_row slider_rows[slider_count] = {
    {intensity_item, 41, 0, 2 * one, 512, format_two_decimals},
    {distance_item, 42, 6553, 10 * one, 6554, format_two_decimals},
    {elevation_item, 43, 205888 / 180, 102944, 655, format_slider_degrees},
    {spread_item, 44, 655, 205888, 655, format_slider_degrees},
    {exposure_item, 46, 0, 2 * one, 655, format_two_decimals},
    {ambient_item, 45, 0, one, 655, format_two_decimals},
};

// The dialog's only state, reset by lighting_dialog and by dispose. rows and columns give the
// preview's size in pixels; sampled holds the image's pixels and lit the shaded result. current
// may be null. heading is the current light's horizontal unit direction, kept apart because the
// light's x and y shrink by cos(elevation). ambient_colour is the ambient colour scaled so its
// brightest channel is 1, with the level kept in the ambient slider. The sliders write into values
// through the addresses given to install_item_slider.
struct lighting_dialog_state {
  DialogPtr dialog = nullptr;
  effect_target target{};
  Rect preview{};  // the lit picture, in the dialog
  int16_t rows = 0, columns = 0;
  PixMapHandle sampled = nullptr, lit = nullptr;
  spot_light* current = nullptr;
  float heading[2] = {1, 0};
  float ambient_colour[3] = {1, 1, 1};
  Fixed values[slider_count] = {};
  dialog_slider* sliders[slider_count] = {};
};
lighting_dialog_state state;

uint32_t* pixels_of(PixMapHandle map) { return reinterpret_cast<uint32_t*>((*map)->baseAddr); }

// The pixel block is freed before the map, and the caller's handle is cleared, so a second call
// does nothing.
void dispose_block(PixMapHandle& map) {
  if (map == nullptr) return;
  DisposePtr((*map)->baseAddr);
  (*map)->baseAddr = nullptr;
  DisposePixMap(map);
  map = nullptr;
}

float elevation_value() { return float(state.values[elevation]) / 65536.0f; }

// Rounds by adding 0.5 before truncation: 1.0 gives 65536 and 0.5 gives 32768.
Fixed slider_value(float value) { return Fixed(value * 65536.0f + 0.5f); }

// Before the sliders exist, the value is stored directly, and install_item_slider is later given
// its address. Afterwards it goes through set_slider_value, so the control shows it.
void set_slider(slider_index index, float value) {
  if (state.sliders[index] != nullptr) set_slider_value(state.sliders[index], slider_value(value));
  else state.values[index] = slider_value(value);
}

void invalidate_item(int16_t item) {
  Rect box = dialog_item_rect(state.dialog, item);
  InvalRect(&box);
}

// The watch cursor shows while the sampled pixels are shaded into lit, through the mask when the
// target asks for it. The preview is only invalidated, so the next update draws it.
void refresh_lighting_preview() {
  if (CursHandle watch = GetCursor(watch_cursor)) SetCursor(*watch);
  shade_preview_rows(pixels_of(state.sampled), pixels_of(state.lit), state.rows, state.columns,
                     state.target.through_mask);
  SetCursor(&arrow_cursor);
  invalidate_item(preview_item);
}

// The ambient slider shows the brightest ambient value; the colour is the rest.
void show_ambient() {
  const float most = std::max({lighting.ambient_red, lighting.ambient_green, lighting.ambient_blue});
  // Example: ambient (0.5, 0.25, 0) gives a slider value of 0.5 and a colour of (1, 0.5, 0).
  // All-zero ambient keeps the colour white, so raising the slider later gives grey light.
  if (most == 0) {
    std::fill(std::begin(state.ambient_colour), std::end(state.ambient_colour), 1.0f);
  } else {
    state.ambient_colour[0] = lighting.ambient_red / most;
    state.ambient_colour[1] = lighting.ambient_green / most;
    state.ambient_colour[2] = lighting.ambient_blue / most;
  }
  set_slider(ambient, most);
  set_slider(exposure, lighting.exposure);
}

// A null light leaves the sliders as they are and clears current. The elevation is asin of z,
// clamped so a value just past ±1 cannot give NaN. The heading is x and y divided by cos(e).
// Example: (0.6, 0, 0.8) gives e ≈ 0.927, cos 0.6 and heading (1, 0). When z is exactly 1, cos is
// 0 and the heading resets to (1, 0). Redrawing happens only while a dialog is set.
void make_light_current(spot_light* light) {
  if (light != nullptr) {
    set_slider(intensity, light->intensity);
    set_slider(distance, light->distance);
    const float e = std::asin(std::clamp(light->direction_z, -1.0f, 1.0f));
    set_slider(elevation, e);
    set_slider(spread, light->spread);
    if (light->direction_z == 1.0f) {
      state.heading[0] = 1;
      state.heading[1] = 0;
    } else {
      const float c = std::cos(e);
      state.heading[0] = light->direction_x / c;
      state.heading[1] = light->direction_y / c;
    }
  }
  state.current = light;
  if (state.dialog != nullptr) {
    invalidate_item(light_colour_item);
    refresh_lighting_preview();
  }
}

// Point holds v before h, so the row comes first, and adding 0.5 rounds the position.
Point aim_point(const spot_light* light) {
  return {int16_t(light->aim_row + 0.5f), int16_t(light->aim_column + 0.5f)};
}
// The handle sits handle_distance pixels from the aim point along the horizontal direction. With
// no horizontal part, the length is taken as 1, so the handle falls on the aim point.
Point handle_point(const spot_light* light) {
  float length = std::sqrt(light->direction_x * light->direction_x + light->direction_y * light->direction_y);
  if (length == 0) length = 1;
  return {int16_t(light->aim_row + handle_distance * light->direction_y / length + 0.5f),
          int16_t(light->aim_column + handle_distance * light->direction_x / length + 0.5f)};
}
// The aim disc is 7 pixels square and the handle disc 5, each centred on its point.
Rect aim_disc(Point p) { return {int16_t(p.v - 3), int16_t(p.h - 3), int16_t(p.v + 4), int16_t(p.h + 4)}; }
Rect handle_disc(Point p) { return {int16_t(p.v - 2), int16_t(p.h - 2), int16_t(p.v + 3), int16_t(p.h + 3)}; }

// Each drawing and hit test calls this first, so aim_row and aim_column follow the current preview
// rectangle.
void place_on_preview(spot_light* light) {
  place_light(light, state.preview);
  prepare_light(light);
}

// The bands around the preview are erased and the lit map is copied in with dithering. Then, for
// each light, a 3-pixel black line offset one pixel up and left serves as an outline under a
// coloured line, and both discs are painted in the light's colour and framed in black. Drawing
// happens at once rather than through invalidation, so drags can call this on every mouse move.
void draw_light_indicators() {
  Rect outer = state.preview;
  InsetRect(&outer, -band, -band);
  const Rect bands[] = {{outer.top, outer.left, state.preview.top, outer.right},
                        {state.preview.bottom, outer.left, outer.bottom, outer.right},
                        {state.preview.top, outer.left, state.preview.bottom, state.preview.left},
                        {state.preview.top, state.preview.right, state.preview.bottom, outer.right}};
  for (const Rect& r : bands) EraseRect(&r);
  CopyBits(reinterpret_cast<const BitMap*>(*state.lit), &state.dialog->portBits, &(*state.lit)->bounds,
           &state.preview, ditherCopy, nullptr);
  for (spot_light* light = first_light(); light != nullptr; light = next_light(light)) {
    place_on_preview(light);
    const Point aim = aim_point(light), handle = handle_point(light);
    const uint32_t colour = light->colour & 0x00FFFFFF;
    ForeColor(blackColor);
    PenSize(3, 3);
    MoveTo(int16_t(aim.h - 1), int16_t(aim.v - 1));
    LineTo(int16_t(handle.h - 1), int16_t(handle.v - 1));
    PenNormal();
    set_fore_rgb(colour);
    MoveTo(aim.h, aim.v);
    LineTo(handle.h, handle.v);
    // The colour is set again for each disc because the frame leaves the pen black.
    for (const Rect& disc : {aim_disc(aim), handle_disc(handle)}) {
      set_fore_rgb(colour);
      PaintOval(&disc);
      ForeColor(blackColor);
      FrameOval(&disc);
    }
  }
  ForeColor(blackColor);
}

void draw_swatch(int16_t item, uint32_t rgb) {
  Rect box = dialog_item_rect(state.dialog, item);
  ForeColor(blackColor);
  FrameRect(&box);
  InsetRect(&box, 1, 1);
  set_fore_rgb(rgb);
  PaintRect(&box);
  ForeColor(blackColor);
}

// Each channel is rounded to a byte and clamped, so 0.5 gives 128. Channels are packed as
// 0xRRGGBB.
uint32_t ambient_rgb() {
  auto byte = [](float c) { return uint32_t(std::clamp(c * 255.0f + 0.5f, 0.0f, 255.0f)); };
  return byte(state.ambient_colour[0]) << 16 | byte(state.ambient_colour[1]) << 8 | byte(state.ambient_colour[2]);
}

// The drawing procedure for the preview, both swatches and the set list; calls for any other
// dialog are ignored. The light swatch is white when no light is current.
void draw_lighting_item(DialogPtr dialog, int16_t item) {
  if (state.dialog != dialog) return;
  switch (item) {
    case preview_item: return draw_light_indicators();
    case light_colour_item:
      return draw_swatch(item, state.current != nullptr ? state.current->colour & 0x00FFFFFF : 0xFFFFFF);
    case ambient_colour_item: return draw_swatch(item, ambient_rgb());
    case light_set_list_item: return draw_light_set_list(dialog);
    default: return;
  }
}

// The heading handle follows the mouse until release; the light's horizontal direction is the
// heading at the elevation slider's angle.
void drag_heading(spot_light* light, Point from) {
  Point mouse = from, last = from;
  while (StillDown()) {
    GetMouse(&mouse);
    // Moves are ignored while the mouse is still, and at the starting point, so a plain click
    // keeps the heading. Example: an aim point at row 50, column 40 and the mouse at h 43, v 54
    // give heading (0.6, 0.8). With an elevation of 0.5 (cos ≈ 0.878), x becomes about 0.527 and y
    // about 0.702. Only x and y change here.
    if (mouse.h == last.h && mouse.v == last.v) continue;
    last = mouse;
    if (mouse.h == from.h && mouse.v == from.v) continue;
    place_on_preview(light);
    float hx = float(mouse.h) - light->aim_column, hy = float(mouse.v) - light->aim_row;
    float length = std::sqrt(hx * hx + hy * hy);
    if (length == 0) length = 1;
    state.heading[0] = hx / length;
    state.heading[1] = hy / length;
    const float c = std::cos(elevation_value());
    light->direction_x = c * state.heading[0];
    light->direction_y = c * state.heading[1];
    draw_light_indicators();
  }
}

// The mouse is held inside the preview's pixels and stored as a fraction of its size: the left
// edge is 0 and the last column is (width − 1) / width.
void drag_aim(spot_light* light, Point from) {
  Point mouse = from, last = from;
  const float width = float(state.preview.right - state.preview.left);
  const float height = float(state.preview.bottom - state.preview.top);
  while (StillDown()) {
    GetMouse(&mouse);
    if (mouse.h == last.h && mouse.v == last.v) continue;
    last = mouse;
    const int16_t h = std::clamp<int16_t>(mouse.h, state.preview.left, int16_t(state.preview.right - 1));
    const int16_t v = std::clamp<int16_t>(mouse.v, state.preview.top, int16_t(state.preview.bottom - 1));
    light->x = float(h - state.preview.left) / width;
    light->y = float(v - state.preview.top) / height;
    draw_light_indicators();
  }
}

// Each light's aim disc is tested before its handle, and the first light hit in ring order wins. A
// click on no disc inside the preview adds a light there, aimed along +x at the elevation slider's
// angle. Its distance, spread, intensity and colour come from the current light, or from the
// defaults when none is current. Its heading is then dragged, and it becomes current. A click
// outside the preview returns false.
bool click_preview(Point where) {
  for (spot_light* light = first_light(); light != nullptr; light = next_light(light)) {
    place_on_preview(light);
    const Rect aim = aim_disc(aim_point(light)), handle = handle_disc(handle_point(light));
    if (PtInRect(where, &aim)) {
      drag_aim(light, where);
    } else if (PtInRect(where, &handle)) {
      drag_heading(light, where);
    } else {
      continue;
    }
    make_light_current(light);
    return true;
  }
  if (!PtInRect(where, &state.preview)) return false;
  const spot_light* model = state.current;
  const float e = elevation_value();
  spot_light* light = new_light(float(where.h - state.preview.left) / float(state.preview.right - state.preview.left),
                                float(where.v - state.preview.top) / float(state.preview.bottom - state.preview.top),
                                model != nullptr ? model->distance : default_distance, std::cos(e), 0, std::sin(e),
                                model != nullptr ? model->spread : default_spread,
                                model != nullptr ? model->intensity : default_intensity,
                                model != nullptr ? model->colour : default_colour);
  if (light == nullptr) return false;
  drag_heading(light, where);
  make_light_current(light);
  return true;
}

bool pick_colour(int16_t prompt_item, const RGBColor& in, RGBColor* out) {
  Str255 prompt;
  GetIndString(prompt, message_list, prompt_item);
  *out = in;
  // out starts as the present colour, and the port is set back to the dialog, so later drawing
  // goes to it.
  const bool chosen = GetColor({0, 0}, prompt, &in, out);
  SetPort(state.dialog);
  return chosen;
}

void pick_light_colour() {
  spot_light* light = state.current;
  if (light == nullptr) return;
  // Byte channels widen by ×257 (255 becomes 65535) and narrow by integer division by 257, which
  // returns every byte unchanged. The new colour's top byte is zero.
  const RGBColor in{uint16_t(((light->colour >> 16) & 255) * 257), uint16_t(((light->colour >> 8) & 255) * 257),
                    uint16_t((light->colour & 255) * 257)};
  RGBColor out;
  if (!pick_colour(light_colour_prompt, in, &out)) return;
  light->colour = uint32_t(out.red / 257) << 16 | uint32_t(out.green / 257) << 8 | uint32_t(out.blue / 257);
  refresh_lighting_preview();
  invalidate_item(light_colour_item);
}

void pick_ambient_colour() {
  // Example: a colour of (1, 0.5, 0) at an ambient level of 0.8 sets the ambient light to (0.8,
  // 0.4, 0).
  const RGBColor in{uint16_t(state.ambient_colour[0] * 65535.0f), uint16_t(state.ambient_colour[1] * 65535.0f),
                    uint16_t(state.ambient_colour[2] * 65535.0f)};
  RGBColor out;
  if (!pick_colour(ambient_colour_prompt, in, &out)) return;
  state.ambient_colour[0] = out.red / 65535.0f;
  state.ambient_colour[1] = out.green / 65535.0f;
  state.ambient_colour[2] = out.blue / 65535.0f;
  const float level = float(state.values[ambient]) / 65536.0f;
  lighting.ambient_red = state.ambient_colour[0] * level;
  lighting.ambient_green = state.ambient_colour[1] * level;
  lighting.ambient_blue = state.ambient_colour[2] * level;
  refresh_lighting_preview();
  invalidate_item(ambient_colour_item);
}

// The sliders' values into the current light, the exposure and the ambient light.
void take_slider_values() {
  if (spot_light* light = state.current) {
    light->intensity = float(state.values[intensity]) / 65536.0f;
    light->distance = float(state.values[distance]) / 65536.0f;
    light->spread = float(state.values[spread]) / 65536.0f;
    const float e = elevation_value();
    // z = sin e, and x and y are the heading scaled by cos e, so a unit heading gives a unit
    // direction.
    light->direction_z = std::sin(e);
    light->direction_x = std::cos(e) * state.heading[0];
    light->direction_y = std::cos(e) * state.heading[1];
  }
  lighting.exposure = float(state.values[exposure]) / 65536.0f;
  const float level = float(state.values[ambient]) / 65536.0f;
  lighting.ambient_red = level * state.ambient_colour[0];
  lighting.ambient_green = level * state.ambient_colour[1];
  lighting.ambient_blue = level * state.ambient_colour[2];
}

// A set was loaded: the controls show it.
void show_loaded_set() {
  show_ambient();
  make_light_current(first_light());
  invalidate_item(light_colour_item);
  invalidate_item(ambient_colour_item);
}

// Every branch returns false. After a save, the list is rebuilt with the saved name selected and
// that set reloaded. After choosing a library or running the mover, the selection resets to the
// first set before the list is rebuilt.
bool lighting_item_hit(DialogPtr dialog, int16_t item) {
  Point where;
  GetMouse(&where);
  switch (item) {
    case preview_item:
      click_preview(where);
      return false;
    case light_colour_item:
      pick_light_colour();
      return false;
    case ambient_colour_item:
      pick_ambient_colour();
      return false;
    case save_item: {
      Str255 name;
      if (name_and_save_light_set(name) && build_light_set_list(dialog, name, 0)) show_loaded_set();
      return false;
    }
    case light_set_list_item:
      if (click_light_set_list(dialog, where)) show_loaded_set();
      return false;
    case library_item:
      if (choose_lighting_library()) {
        lighting_library.selected_set = 0;
        if (build_light_set_list(dialog, nullptr, 0)) show_loaded_set();
      }
      return false;
    case mover_item:
      effect_hooks.run_mover(9, light_set_type, lighting_library_type, lighting_library.ref);
      lighting_library.selected_set = 0;
      if (build_light_set_list(dialog, nullptr, 0)) show_loaded_set();
      return false;
    default:
      break;
  }
  // A click outside a slider's active part ends handling. After tracking, the values go into the
  // lighting and the preview is reshaded.
  for (int i = 0; i < slider_count; ++i) {
    if (slider_rows[i].item != item || state.sliders[i] == nullptr) continue;
    if (!slider_hit(where, state.sliders[i])) return false;
    track_slider(state.sliders[i], where);
    take_slider_values();
    refresh_lighting_preview();
  }
  return false;
}

bool lighting_key(DialogPtr, const EventRecord* event) {
  const char key = char(event->message & charCodeMask);
  // Only backspace (8) and delete (127) with a current light count. The light is disposed, and the
  // first remaining light, if any, becomes current.
  if ((key != 8 && key != 127) || state.current == nullptr) return false;
  dispose_light(state.current);
  state.current = nullptr;
  make_light_current(first_light());
  return false;
}

// The preview fitted into item 3 less its band, the item reduced to it and the band.
bool open_preview(DialogPtr dialog) {
  int16_t kind;
  Handle handle;
  Rect box;
  GetDialogItem(dialog, preview_item, &kind, &handle, &box);
  InsetRect(&box, band, band);
  const Rect& area = state.target.rect;
  // The result is (v rows, h columns). The preview is centred in the inset box, and the item grows
  // by band on each side so the bands are drawn too. The image is sampled only here.
  const Point size = fit_lighting_preview(int16_t(area.right - area.left), int16_t(area.bottom - area.top),
                                          int16_t(box.right - box.left), int16_t(box.bottom - box.top));
  state.columns = size.h;
  state.rows = size.v;
  const int16_t left = int16_t(box.left + (box.right - box.left - size.h) / 2);
  const int16_t top = int16_t(box.top + (box.bottom - box.top - size.v) / 2);
  state.preview = {top, left, int16_t(top + size.v), int16_t(left + size.h)};
  Rect outer = state.preview;
  InsetRect(&outer, -band, -band);
  SetDialogItem(dialog, preview_item, kind, reinterpret_cast<Handle>(draw_lighting_item), &outer);
  state.sampled = new_pixmap32(state.rows, state.columns);
  state.lit = new_pixmap32(state.rows, state.columns);
  if (state.sampled == nullptr || state.lit == nullptr) return false;
  sample_lighting_preview(state.target.image, area, pixels_of(state.sampled), state.rows, state.columns);
  return true;
}

// The dialog and preview come first so drawing has a target. Slider defaults are set before
// show_ambient and make_light_current overwrite them from the lighting and first light, and before
// the sliders take their addresses. Defaults: intensity 1, distance 2, elevation 32768 (0.5),
// spread 102944 (about 1.571). Titles are measured before install so layout uses the widest. The
// mover button is dimmed when its hook is still the default. The list opens at the remembered
// selection.
bool install_lighting_items(DialogPtr dialog) {
  state.dialog = dialog;
  state.current = first_light();
  if (!open_preview(dialog)) return false;
  for (int16_t item : {light_colour_item, ambient_colour_item, light_set_list_item}) {
    int16_t kind;
    Handle handle;
    Rect box;
    GetDialogItem(dialog, item, &kind, &handle, &box);
    SetDialogItem(dialog, item, kind, reinterpret_cast<Handle>(draw_lighting_item), &box);
  }
  state.values[intensity] = one;
  state.values[distance] = 2 * one;
  state.values[elevation] = 32768;
  state.values[spread] = 102944;
  state.heading[0] = 1;
  state.heading[1] = 0;
  show_ambient();
  make_light_current(state.current);
  widest_slider_title = 0;
  for (const slider_row& row : slider_rows) measure_slider_title(2, row.title, 3, 9);
  for (int i = 0; i < slider_count; ++i) {
    const slider_row& row = slider_rows[i];
    state.sliders[i] = install_item_slider(dialog, row.item, row.title, row.minimum, row.maximum, &state.values[i],
                                           row.step, row.formatter, nullptr);
    if (state.sliders[i] == nullptr) return false;
  }
  if (still_default(effect_hooks, &effect_neighbours::run_mover))
    HiliteControl(reinterpret_cast<ControlHandle>(dialog_item_handle(dialog, mover_item)), 255);
  if (build_light_set_list(dialog, nullptr, lighting_library.selected_set)) show_loaded_set();
  refresh_lighting_preview();
  return true;
}

void dispose_lighting_items(DialogPtr dialog) {
  // The list closes first, then the sliders go, then the maps; resetting state lets the next
  // dialog start empty.
  close_light_set_list();
  dispose_item_sliders(dialog);
  dispose_block(state.sampled);
  dispose_block(state.lit);
  state = {};
}

effect_kernel no_kernel() { return {nullptr, nullptr}; }

}  // namespace

// Returns (v rows, h columns). A wider image takes the full box width with rows rounded to keep
// the aspect. Example: 400 × 300 into box width 120 gives (200 + 120 × 300) / 400 = 90 rows.
// Otherwise the box height is used with columns scaled the same way. Each side is at least 1, and
// a non-positive size gives 1 × 1.
Point fit_lighting_preview(int16_t width, int16_t height, int16_t box_width, int16_t box_height) {
  if (width <= 0 || height <= 0) return {1, 1};
  if (width > height)
    return {int16_t(std::max<int32_t>(1, (width / 2 + int32_t(box_width) * height) / width)), box_width};
  return {box_height, int16_t(std::max<int32_t>(1, (height / 2 + int32_t(box_height) * width) / height))};
}

// Nearest-pixel sampling with rounding, so the first and last rows and columns land on the area's
// edges, and a single row or column takes the middle. Example: height 300, rows 90, row 89 gives
// (44 + 89 × 299) / 89 = 299.
void sample_lighting_preview(image_record* image, const Rect& area, uint32_t* pixels, int16_t rows,
                             int16_t columns) {
  const int32_t width = area.right - area.left, height = area.bottom - area.top;
  for (int32_t i = 0; i < rows; ++i) {
    const int32_t v = rows > 1 ? ((rows - 1) / 2 + i * (height - 1)) / (rows - 1) : (height - 1) / 2;
    for (int32_t j = 0; j < columns; ++j) {
      const int32_t h = columns > 1 ? ((columns - 1) / 2 + j * (width - 1)) / (columns - 1) : (width - 1) / 2;
      pixels[i * columns + j] = get_pixel_wrapped(image, int16_t(area.left + h), int16_t(area.top + v));
    }
  }
}

bool lighting_dialog(const effect_target& target) {
  // Resetting state here means nothing from an earlier run survives; the key handler is set after
  // the aggregate is built.
  state = {};
  state.target = target;
  effect_dialog dialog{dialog_id, 0, install_lighting_items, lighting_item_hit, no_kernel,
                       dispose_lighting_items, &lighting, sizeof lighting};
  dialog.key = lighting_key;
  return run_effect_dialog(dialog, target);
}
