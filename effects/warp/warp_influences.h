// The influences of Warp: each drag in the preview adds a circle that moves content from where
// the drag began toward where it ended, fading toward its rim. Positions are in the warp frame:
// u grows to the right and v upward, one unit the preview's width.
#pragma once

#include <cstdint>

#include "shell/rings.h"

enum warp_falloff : int16_t { warp_linear = 0, warp_smooth = 1, warp_dome = 2 };

struct warp_influence {
  ring_node links;
  int16_t falloff;
  double cu, cv;
  double radius, radius2, inverse_radius, inverse_radius2;
  double du, dv;
};

// The ring of influences in drag order; empty at first.
extern ring_node warp_influences;

// A new influence at the end of the ring, or none when memory is short (the drag is ignored).
warp_influence* add_warp_influence(double cu, double cv, double radius, double du, double dv, int16_t falloff);
void clear_warp_influences();

// The influence's weighted offset at (u, v); false when the point lies outside its circle.
bool influence_offset(const warp_influence& influence, double u, double v, double* du, double* dv);
// The point moved by every influence in order, each evaluated where the ones before left it;
// false when none reached it.
bool apply_influences(double u, double v, double* moved_u, double* moved_v);

// The weight of a falloff at t = 1 - distance / radius (d2r = distance² / radius²).
double warp_weight(int16_t falloff, double t, double d2r);
