// Warp (Effects > Surface): the user pushes the content of the document or floater by hand,
// dragging in a preview of the whole target; on OK the same pushes are applied at full size.
#pragma once

#include <cstdint>

#include "effects/effect_frame.h"

constexpr int16_t warp_item = 8;       // menu 170
constexpr int16_t warp_undo_name = 113;  // string list 17

struct warp_settings {
  double strength;  // at least 0.001
  int16_t falloff;
};
extern warp_settings warp;  // 0.5, smooth; kept for the run, also through Cancel

// Where the target is shown in the preview item of pw x ph pixels, aspect kept and centred: its
// u (left to right) and v (bottom to top) spans, one unit the item's width.
struct warp_frame {
  double umin, umax, ku;
  double vmin, vmax, kv;
  double unit;  // one preview pixel
};
warp_frame fit_warp_frame(int16_t pw, int16_t ph, int16_t width, int16_t height);

// The influences applied to every pixel of the target's rectangle, resampled bilinearly from
// the pixels as they were; false when nothing came of it (no memory: message 11; no undo record:
// message 249; cancelled).
bool apply_warp(const effect_target& target, const warp_frame& frame);

// Saves the target for undo, applies the influences and finishes: a floater's friskets give way
// to its new mask, models using the document are re-rendered; false when nothing came of it.
bool warp_target(const effect_target& target, const warp_frame& frame);

void warp_dialog();
void install_warp();
