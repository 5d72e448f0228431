// How the view is redrawn while the camera is dragged, by the 3D preference drag_draw_mode:
// 1-4 a fast preview, 5 a full render at every step, 6 a full render with the quick render
// procedure. The preview is not built yet, so modes 1-4 render fully at every step as 5 does.
#pragma once

#include "scene3d/scene_record.h"

class drag_display {
 public:
  explicit drag_display(scene_record* scene);
  // The view redrawn for the camera as it is now.
  void step();
  // The view redrawn in full after the release, the render procedure restored, and the band
  // tables of the selected object's texture marked again.
  void finish();

 private:
  scene_record* scene_;
  int16_t mode_;
};
