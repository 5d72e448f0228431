/*
 * Keeps the Warp influences in a ring whose sentinel is a static node, and evaluates them.
 * add_warp_influence allocates each node zeroed, precomputes the squared and inverse radii used
 * per pixel, and links it before the sentinel, so the ring stays in drag order.
 * clear_warp_influences unlinks and frees every node. apply_influences walks the ring from the
 * front and hands each influence the point the earlier ones already moved.
 */
#include "effects/warp/warp_influences.h"

#include <cmath>

#include "toolbox/memory.h"

// The sentinel starts pointing at itself, so the ring is empty without any setup call.
ring_node warp_influences = {&warp_influences, &warp_influences};

warp_influence* add_warp_influence(double cu, double cv, double radius, double du, double dv, int16_t falloff) {
  auto* influence = reinterpret_cast<warp_influence*>(NewPtrClear(sizeof(warp_influence)));
  if (influence == nullptr) return nullptr;
  influence->falloff = falloff;
  influence->cu = cu;
  influence->cv = cv;
  influence->radius = radius;
  influence->radius2 = radius * radius;
  influence->inverse_radius = 1 / radius;
  influence->inverse_radius2 = 1 / influence->radius2;
  influence->du = du;
  influence->dv = dv;
  ring_insert_after(warp_influences.prev, &influence->links);
  return influence;
}

void clear_warp_influences() {
  while (warp_influences.next != &warp_influences) {
    ring_node* node = warp_influences.next;
    ring_remove(node);
    DisposePtr(reinterpret_cast<Ptr>(node));
  }
}

// t runs from 1 at the centre to 0 at the rim. Smooth is 3t² − 2t³, so t = 0.25 gives 0.156. Dome
// uses the squared ratio instead: at half the radius d2r is 0.25 and the weight is √0.75 ≈ 0.866.
// Any falloff other than linear or dome takes the smooth curve.
double warp_weight(int16_t falloff, double t, double d2r) {
  switch (falloff) {
    case warp_linear:
      return t;
    case warp_dome:
      return std::sqrt(1 - d2r);
    default:
      return 3 * t * t - 2 * t * t * t;
  }
}

bool influence_offset(const warp_influence& influence, double u, double v, double* du, double* dv) {
  const double eu = u - influence.cu, ev = v - influence.cv;
  const double d2 = eu * eu + ev * ev;
  if (d2 >= influence.radius2) return false;
  const double t = 1 - std::sqrt(d2) * influence.inverse_radius;
  const double w = warp_weight(influence.falloff, t, d2 * influence.inverse_radius2);
  *du = influence.du * w;
  *dv = influence.dv * w;
  return true;
}

bool apply_influences(double u, double v, double* moved_u, double* moved_v) {
  bool moved = false;
  for (ring_node* node = warp_influences.next; node != &warp_influences; node = node->next) {
    double du, dv;
    if (!influence_offset(*reinterpret_cast<warp_influence*>(node), u, v, &du, &dv)) continue;
    u += du;
    v += dv;
    moved = true;
  }
  *moved_u = u;
  *moved_v = v;
  return moved;
}
