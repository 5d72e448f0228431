/*
 * Finds a port's top-left in global coordinates by converting its local (0,0) with LocalToGlobal,
 * switching the current port and restoring it afterwards. Frame-relative places subtract the
 * window manager port's origin, and frame_point_to_global adds it back.
 */
#include "scene3d/dialogs/window_position.h"

#include "toolbox/quickdraw.h"

namespace {

Point port_origin(GrafPtr port) {
  GrafPtr saved;
  GetPort(&saved);
  SetPort(port);
  Point origin = {0, 0};
  LocalToGlobal(&origin);
  SetPort(saved);
  return origin;
}

}  // namespace

void window_content_origin(WindowPtr window, int16_t* h, int16_t* v, uint8_t global) {
  const Point frame = global ? Point{0, 0} : port_origin(GetWMgrPort());
  const Point origin = port_origin(window);
  *h = int16_t(origin.h - frame.h);
  *v = int16_t(origin.v - frame.v);
}

void frame_point_to_global(int16_t h, int16_t v, int16_t* gh, int16_t* gv, uint8_t global) {
  const Point frame = global ? Point{0, 0} : port_origin(GetWMgrPort());
  *gh = int16_t(h + frame.h);
  *gv = int16_t(v + frame.v);
}
