#include "materials/install_materials.h"

#include "materials/colour_sets/install_colour_sets.h"
#include "materials/dropper.h"
#include "materials/paper.h"
#include "materials/paper_commands.h"
#include "scene3d/scene_hooks.h"

void install_materials() {
  install_paper_commands();
  install_dropper();
  install_colour_sets();
  scene_hooks.paper_size = [](int16_t* height, int16_t* width) {
    *height = current_paper.grain ? current_paper.height : 0;
    *width = current_paper.grain ? current_paper.width : 0;
  };
  scene_hooks.paper_row = paper_grain_row32;
}
