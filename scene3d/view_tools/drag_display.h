// How the view is redrawn while the camera is dragged, by the 3D preference drag_draw_mode:
// 1-4 a wireframe preview (1 thin white lines, 2 thin lines grey by depth, 3 anti-aliased
// lines, 4 anti-aliased lines grey by depth), 5 a full render at every step, 6 a full render
// with the quick render procedure.
#pragma once

#include "scene3d/scene_record.h"

class drag_display {
 public:
  explicit drag_display(scene_record* scene);
  // The view redrawn for the camera as it is now.
  void step();
  // The preview ended, the view redrawn in full after the release, the render procedure
  // restored, and the band tables of the selected object's texture marked again.
  void finish();

 private:
  scene_record* scene_;
  int16_t mode_;
};
