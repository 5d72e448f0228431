// The lighting menu (menu 22) and the adding of a light from a click on the model.
#pragma once

#include "scene3d/scene_record.h"

enum : int16_t {
  lighting_item_sets = 1,
  lighting_item_save_set = 2,
  lighting_item_delete_light = 4,
  lighting_item_light_color = 5
};

void lighting_set_command();       // item 1: the lighting-set dialog
void save_lighting_set_command();  // item 2
void delete_current_light();       // item 4
void pick_light_color();           // item 5
// Runs an item of menu 22; false for an item that is not a lighting command.
bool do_lighting_menu_command(int16_t item);

// The light direction whose highlight falls on the point (px, py) of the unit disc: the
// direction whose mirror image about the sphere's normal there is the view direction.
vec3 direction_from_preview_point(const scene_record* scene, float px, float py);
// A new light, copied from the current one, whose highlight falls on the model at view pixel
// (row v, column h); nothing when the pixel shows no object or the lights are full.
void add_light_at_view_point(Point where);
