/*
 * Runs the Warp dialog, where drags in a preview add influences and OK resamples the target
 * through all of them. The dialog's state lives in one file-scope record: the preview's pixel map,
 * the frame that letterboxes the target's rect into the preview, and a grid holding, for every
 * preview pixel, the frame point it shows. Each new influence moves the grid points, and the
 * preview is redrawn by looking the target up at those points. On OK the undo copy is saved before
 * apply_warp, which refuses to run without it, and the influences are cleared however the dialog
 * ends.
 */
#include "effects/warp/warp_dialog.h"

#include <algorithm>
#include <cmath>

#include "effects/effect_dialog.h"
#include "effects/effect_neighbours.h"
#include "effects/item_pixel_map.h"
#include "effects/run_memory.h"
#include "effects/scratch_grid.h"
#include "effects/warp/warp_influences.h"
#include "imagestore/pixels/pixel_rows.h"
#include "imagestore/sampling/bilinear.h"
#include "imagestore/tiles/tile_store.h"
#include "imagestore/undo/undo_store.h"
#include "imagestore/view/view_neighbours.h"
#include "imagestore/view/view_services.h"
#include "masks/frisket_records.h"
#include "materials/paper_dialog_items.h"
#include "shell/menu_command_registry.h"
#include "shell/messages.h"
#include "shell/progress.h"
#include "shell/resource_ids.h"
#include "toolbox/controls.h"
#include "toolbox/events/events.h"
#include "toolbox/memory.h"
#include "toolbox/quickdraw.h"
#include "toolbox/resources.h"

warp_settings warp = {0.5, warp_smooth};

namespace {

constexpr int16_t dialog_id = 148;
constexpr int16_t preview_item = 3, strength_item = 4, first_falloff_item = 5;
constexpr int16_t strength_title = 2;
constexpr int16_t message_list = 1, message_no_memory = 11, message_no_undo = 249, warping_message = 274;
constexpr double least_strength = 0.001;
constexpr uint32_t white = 0x00FFFFFFu;
// grid_margin is added to the grid's size when checking free memory; purging tiles is tried only
// when they can cover the shortfall less purge_slack.
constexpr Size grid_margin = 128000, purge_slack = 64000;

struct grid_point {
  float u, v;
};

struct warp_dialog_state {
  image_record* image = nullptr;
  Rect rect{};
  warp_frame frame{};
  item_pixel_map preview;
  grid_point* grid = nullptr;  // a point of the unwarped frame for every preview pixel
  Fixed strength_value = 0;
  dialog_slider* strength_slider = nullptr;
} state;

int16_t rect_width(const Rect& r) { return int16_t(r.right - r.left); }
int16_t rect_height(const Rect& r) { return int16_t(r.bottom - r.top); }

bool inside_frame(const warp_frame& f, double u, double v) {
  return u >= f.umin && u < f.umax && v >= f.vmin && v < f.vmax;
}

// The preview point of a local pixel, in the frame.
void frame_point(Point where, double* u, double* v) {
  const Rect& box = state.preview.box;
  *u = (where.h - box.left) * state.frame.unit;
  *v = (box.bottom - where.v) * state.frame.unit;
}

bool make_warp_grid() {
  const int16_t pw = state.preview.width(), ph = state.preview.height();
  // 8 bytes per pixel, the two floats of a grid_point.
  const Size need = Size(8) * pw * ph + grid_margin;
  const Size free_now = FreeMem();
  if (free_now < need) {
    const Size shortfall = need - free_now;
    // When purgeable tile memory is too small, the grid fails rather than purging in vain.
    if (Size(tile_free_bytes()) < shortfall - purge_slack) return false;
    purge_tiles(shortfall);
  }
  state.grid = reinterpret_cast<grid_point*>(NewPtr(Size(sizeof(grid_point)) * pw * ph));
  if (state.grid == nullptr) return false;
  for (int16_t j = 0; j < ph; ++j)
    for (int16_t i = 0; i < pw; ++i)
      state.grid[int32_t(j) * pw + i] = {float((i + 0.5) * state.frame.unit), float((ph - j - 0.5) * state.frame.unit)};
  return true;
}

// A new influence moves every grid point inside it: the same as composing the whole ring,
// since the new influence is the last one.
void add_influence_to_grid(const warp_influence& influence) {
  const int32_t count = int32_t(state.preview.width()) * state.preview.height();
  for (int32_t k = 0; k < count; ++k) {
    double du, dv;
    grid_point& g = state.grid[k];
    // Points outside the influence's reach are left alone.
    if (!influence_offset(influence, g.u, g.v, &du, &dv)) continue;
    g.u = float(g.u + du);
    g.v = float(g.v + dv);
  }
}

uint32_t target_pixel_at(double u, double v) {
  const warp_frame& f = state.frame;
  const int16_t w = rect_width(state.rect), h = rect_height(state.rect);
  // Frame coordinates become a column and a row of the rect, each clamped to the last one.
  const int16_t column = int16_t(std::min<int32_t>(int32_t((u - f.umin) * w / f.ku), w - 1));
  // v runs upwards, so rows are counted down from vmax.
  const int16_t row = int16_t(std::min<int32_t>(int32_t((f.vmax - v) * h / f.kv), h - 1));
  return get_pixel_wrapped(state.image, int16_t(state.rect.left + column), int16_t(state.rect.top + row));
}

void draw_warp_preview() {
  const item_pixel_map& map = state.preview;
  if (map.map == nullptr || state.grid == nullptr) return;
  const int16_t pw = map.width(), ph = map.height();
  for (int16_t j = 0; j < ph; ++j) {
    uint32_t* row = map.row(j);
    for (int16_t i = 0; i < pw; ++i) {
      const grid_point& g = state.grid[int32_t(j) * pw + i];
      // Grid points that have left the frame show white.
      row[i] = inside_frame(state.frame, g.u, g.v) ? target_pixel_at(g.u, g.v) : white;
    }
  }
  show_item_pixel_map(map);
}

void warp_user_item(DialogPtr, int16_t item) {
  if (item == preview_item) draw_warp_preview();
}

void show_falloff(DialogPtr dialog) {
  // The three falloff buttons follow one another from first_falloff_item; only the one for
  // warp.falloff is turned on.
  for (int16_t kind = 0; kind < 3; ++kind) {
    int16_t item_kind;
    Handle handle;
    Rect box;
    GetDialogItem(dialog, int16_t(first_falloff_item + kind), &item_kind, &handle, &box);
    SetControlValue(reinterpret_cast<ControlHandle>(handle), kind == warp.falloff);
  }
}

bool install_warp_items(DialogPtr dialog) {
  // Influences left from an earlier use are dropped before the grid is built from the unwarped
  // frame.
  clear_warp_influences();
  if (!open_item_pixel_map(&state.preview, dialog, preview_item)) return false;
  int16_t kind;
  Handle handle;
  Rect box;
  GetDialogItem(dialog, preview_item, &kind, &handle, &box);
  SetDialogItem(dialog, preview_item, kind, reinterpret_cast<Handle>(warp_user_item), &box);
  state.frame = fit_warp_frame(state.preview.width(), state.preview.height(), rect_width(state.rect),
                               rect_height(state.rect));
  // The slider edits a 16.16 copy of the strength, from 0 to 1.0 in steps of 256.
  state.strength_value = Fixed(std::lround(warp.strength * 65536.0));
  widest_slider_title = 0;
  measure_slider_title(2, strength_title, 3, 9);
  state.strength_slider = install_item_slider(dialog, strength_item, strength_title, 0, 65536, &state.strength_value,
                                              256, format_slider_percent, nullptr);
  if (state.strength_slider == nullptr) return false;
  show_falloff(dialog);
  // Comes last, since the grid needs the frame fitted above.
  return make_warp_grid();
}

void dispose_warp_items(DialogPtr dialog) {
  dispose_item_sliders(dialog);
  close_item_pixel_map(&state.preview);
  if (state.grid != nullptr) DisposePtr(reinterpret_cast<Ptr>(state.grid));
  state.grid = nullptr;
  state.strength_slider = nullptr;
}

Rect circle_around(Point centre, int16_t radius) {
  // The bounding box of a circle with that radius, one pixel wider and taller so the centre pixel
  // sits in the middle.
  return {int16_t(centre.v - radius), int16_t(centre.h - radius), int16_t(centre.v + radius + 1),
          int16_t(centre.h + radius + 1)};
}

// A drag in the preview: a grey circle of the influence's reach follows the pointer; on release
// the influence joins the ring and the grid.
void drag_influence(DialogPtr dialog) {
  SetPort(dialog);
  Point start;
  GetMouse(&start);
  double us, vs;
  frame_point(start, &us, &vs);
  PenState pen;
  GetPenState(&pen);
  // XOR mode: framing the same oval twice erases it, so each move frames the old circle again
  // before drawing the new one.
  PenMode(patXor);
  PenPat(&qd.gray);
  Point now = start;
  Rect shown{};
  bool drawn = false;
  double radius_pixels = 0;
  do {
    GetMouse(&now);
    // The circle's radius is the drag length divided by the strength: a 20-pixel drag at strength
    // 0.5 gives 40.
    const double rp = std::hypot(double(now.h - start.h), double(now.v - start.v)) / warp.strength;
    const Rect circle = circle_around(now, int16_t(std::lround(rp)));
    // The box is unchanged, so nothing is redrawn; right needs no check, since it follows from
    // left and the height.
    if (drawn && circle.top == shown.top && circle.left == shown.left && circle.bottom == shown.bottom) continue;
    if (drawn) FrameOval(&shown);
    FrameOval(&circle);
    shown = circle;
    drawn = true;
    radius_pixels = rp;
  } while (StillDown());
  if (drawn) FrameOval(&shown);
  SetPenState(&pen);
  GetMouse(&now);
  // Measured again from the final mouse position, because the loop does not update radius_pixels
  // when the circle's box stays the same.
  radius_pixels = std::hypot(double(now.h - start.h), double(now.v - start.v)) / warp.strength;
  const double radius = radius_pixels * state.frame.unit;
  // A click without a drag adds nothing.
  if (radius == 0) return;
  double u, v;
  frame_point(now, &u, &v);
  const warp_influence* influence =
      add_warp_influence(u, v, radius, (us - u) * warp.strength, (vs - v) * warp.strength, warp.falloff);
  if (influence == nullptr) return;
  add_influence_to_grid(*influence);
  draw_warp_preview();
}

bool warp_item_hit(DialogPtr dialog, int16_t item) {
  if (item == preview_item) {
    drag_influence(dialog);
  } else if (item == strength_item) {
    track_item_slider(state.strength_slider);
    // Never below 0.001, so the division by strength in drag_influence stays finite.
    warp.strength = std::max(state.strength_value / 65536.0, least_strength);
  } else if (item >= first_falloff_item && item < first_falloff_item + 3) {
    warp.falloff = int16_t(item - first_falloff_item);
    show_falloff(dialog);
  }
  return false;
}

// No per-row kernel: the result is applied by warp_target after the dialog closes.
effect_kernel no_kernel() { return {nullptr, nullptr}; }

// Frees every frisket shape in the floater's ring, leaving the ring empty, then reports the
// floater's whole area as a changed mask.
void finish_floater_mask(image_record* floater) {
  ring_node* ring = &floater->frisket_ring;
  while (ring->next != ring) {
    ring_node* node = ring->next;
    ring_remove(node);
    free_frisket_shape(frisket_of(node));
  }
  effect_hooks.mask_changed(floater, {0, 0, floater->height, floater->width});
}

}  // namespace

warp_frame fit_warp_frame(int16_t pw, int16_t ph, int16_t width, int16_t height) {
  warp_frame f{};
  f.unit = 1.0 / pw;
  int32_t shown_w = pw, shown_h = ph;
  // Letterbox: a rect that is wider in proportion fills the preview's width, a taller one fills
  // its height. Example: a 200 by 150 preview and a 400 by 100 rect give a shown height of 50 and
  // a top of 50, so umin 0, ku 1, vmax 0.5 and kv 0.25.
  if (int32_t(width) * ph > int32_t(height) * pw) shown_h = int32_t(pw) * height / width;
  else if (int32_t(width) * ph < int32_t(height) * pw) shown_w = int32_t(ph) * width / height;
  const int32_t left = (pw - shown_w + 1) / 2, top = (ph - shown_h + 1) / 2;
  f.umin = left * f.unit;
  f.ku = shown_w * f.unit;
  f.umax = f.umin + f.ku;
  f.vmax = (ph - top) * f.unit;
  f.kv = shown_h * f.unit;
  f.vmin = f.vmax - f.kv;
  return f;
}

bool apply_warp(const effect_target& target, const warp_frame& f) {
  image_record* image = target.image;
  const Rect& rect = target.rect;
  const int16_t w = rect_width(rect), h = rect_height(rect);
  undo_record* newest = newest_undo_record(target.document);
  // Requires the warp's undo record to be the newest, so save_effect_for_undo must run first;
  // undo_last below relies on that record.
  if (newest == nullptr || newest->menu_name_id != warp_undo_name) {
    report_error(message_no_undo);
    return false;
  }
  // An empty rect changes nothing and counts as success.
  if (w <= 0 || h <= 0) return true;
  // The result goes to the scratch grid first, so that every sample reads the untouched target.
  scratch_grid scratch(image, w, h);
  run_memory memory;
  // One row buffer is used both to read the target row and to build the result row.
  uint32_t* row = scratch.made() ? memory.take<uint32_t>(w) : nullptr;
  if (row == nullptr) {
    undo_last(true);
    report_error(message_no_memory);
    return false;
  }
  Str255 text;
  GetIndString(text, message_list, warping_message);
  begin_progress(text);
  for (int16_t r = 0; r < h; ++r) {
    read_pixel_row(&image->image_grid, int16_t(rect.top + r), rect.left, w, row);
    const double v = f.vmax - r * f.kv / h;
    for (int16_t i = 0; i < w; ++i) {
      double mu, mv;
      // A pixel that no influence reaches keeps the value just read.
      if (!apply_influences(f.umin + i * f.ku / w, v, &mu, &mv)) continue;
      if (!inside_frame(f, mu, mv)) {
        // A floating target gets all four bytes 255; otherwise the top byte is kept and the colour
        // turns white.
        row[i] = target.floating ? 0xFFFFFFFFu : (row[i] & 0xFF000000u) | white;
        continue;
      }
      // The frame point becomes 16.16 image coordinates, offset by the rect and by half a pixel
      // (0x8000) for the sample position.
      const Fixed x = Fixed((mu - f.umin) * w / f.ku * 65536 + 0.5) + Fixed(rect.left) * 65536 + 0x8000;
      const Fixed y = Fixed((f.vmax - mv) * h / f.kv * 65536 + 0.5) + Fixed(rect.top) * 65536 + 0x8000;
      const uint32_t sample = sample_bilinear_argb(image, x, y);
      // Only a floating target takes the sample's top byte.
      row[i] = target.floating ? sample : (row[i] & 0xFF000000u) | (sample & 0x00FFFFFFu);
    }
    write_pixel_row(scratch.grid(), r, 0, w, row);
    // Cancelling undoes back to the saved copy, so the target is as it was before.
    if (update_progress(uint16_t(int32_t(r) * 65536 / h))) {
      end_progress();
      undo_last(true);
      progress.cancelled = 0;
      return false;
    }
  }
  end_progress();
  // Copied back only after every row is done, so no sample has read an already warped pixel.
  for (int16_t r = 0; r < h; ++r) {
    read_pixel_row(scratch.grid(), r, 0, w, row);
    write_pixel_row(&image->image_grid, int16_t(rect.top + r), rect.left, w, row);
  }
  return true;
}

bool warp_target(const effect_target& target, const warp_frame& frame) {
  // The colours change is recorded with the undo copy, and apply_warp checks that this record is
  // the newest.
  if (!save_effect_for_undo(target, warp_undo_name, effect_changes::colours) || !apply_warp(target, frame))
    return false;
  if (target.floating) finish_floater_mask(target.image);
  view_hooks.refresh_scene_rect(target.document, nullptr);
  finish_effect(target);
  return true;
}

void warp_dialog() {
  image_record* document = current_document;
  if (document == nullptr || !current_shape_made_floaters(document)) return;
  effect_target target;
  if (!choose_effect_target(&target)) return;
  state.image = target.image;
  state.rect = target.rect;
  warp_settings unused = warp;  // the frame's Cancel puts nothing back: strength and falloff stay
  effect_dialog dialog{dialog_id, 0, install_warp_items, warp_item_hit, no_kernel, dispose_warp_items, &unused,
                       sizeof unused};
  const bool ok = run_effect_dialog(dialog, target);
  // Copied before the state is cleared, for warp_target to use after the dialog.
  const warp_frame frame = state.frame;
  state.image = nullptr;
  if (!ok) {
    clear_warp_influences();
    return;
  }
  warp_target(target, frame);
  clear_warp_influences();
}

namespace {
// Registers the Warp item of the surface menu, enabled when there is a current document; the
// handler ignores its arguments.
constexpr menu_command_entry warp_entry[] = {
    {surface_menu, warp_item, warp_item, has_current_document, [](int16_t, EventModifiers) { warp_dialog(); },
     command_kind::effect},
};
}  // namespace

void install_warp() { register_menu_commands(warp_entry); }
