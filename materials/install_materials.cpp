/*
 * Registers Canvas > Set Paper Colour, which is enabled only with a current document. It installs
 * the paper commands, the dropper and the colour sets, and gives the scene its paper hooks.
 */
#include "materials/install_materials.h"

#include "imagestore/image/image_record.h"
#include "materials/colour_sets/install_colour_sets.h"
#include "materials/current_colours.h"
#include "materials/dropper.h"
#include "materials/paper.h"
#include "materials/paper_commands.h"
#include "scene3d/scene_hooks.h"
#include "shell/menu_command_registry.h"
#include "shell/resource_ids.h"

namespace {

constexpr int16_t set_paper_colour_item = 4;

// Canvas > Set Paper Colour: the current document's paper takes the primary colour, which
// later cleared or added canvas shows.
void set_paper_colour(int16_t, EventModifiers) { current_document->paper_colour = current_colors.primary; }

constexpr menu_command_entry material_commands[] = {
    {canvas_menu, set_paper_colour_item, set_paper_colour_item, has_current_document, set_paper_colour},
};

}  // namespace

void install_materials() {
  register_menu_commands(material_commands);
  install_paper_commands();
  install_dropper();
  install_colour_sets();
  // Without grain, the scene is told the paper measures 0 by 0.
  scene_hooks.paper_size = [](int16_t* height, int16_t* width) {
    *height = current_paper.grain ? current_paper.height : 0;
    *width = current_paper.grain ? current_paper.width : 0;
  };
  scene_hooks.paper_row = paper_grain_row32;
}
