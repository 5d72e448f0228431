// The dialogs that come before a new model is made: the kind of primitive (612), its sizes and
// mesh detail (604 box, 605 cylinder, 606 sphere, 607 cone, 608 truncated cone) and the size of
// its view (603). Each answers true when confirmed and changes its in/out values only then;
// false when cancelled or when the dialog cannot be made.
#pragma once

#include <cstdint>

#include "shell/resource_ids.h"
#include "toolbox/types.h"

enum : int16_t {
  view_size_dialog_id = 603,
  box_size_dialog_id = 604,
  cylinder_size_dialog_id = 605,
  sphere_size_dialog_id = 606,
  cone_size_dialog_id = 607,
  frustum_size_dialog_id = 608,
  primitive_kind_dialog_id = 612,
  primitive_kind_menu_id = 36,
};

enum : int16_t { box_kind = 1, sphere_kind = 2, cylinder_kind = 3, cone_kind = 4, frustum_kind = 5 };

// The answers last confirmed, offered again for the rest of the run.
extern int16_t last_model_kind;
extern Fixed last_box_size[3];
extern Fixed last_cylinder_size[2];
extern Fixed last_sphere_size[1];
extern Fixed last_cone_size[2];
extern Fixed last_frustum_size[3];
extern int16_t last_mesh_detail;  // 1 coarse, 2 medium, 3 fine; shared by the round shapes
extern int16_t last_view_size[2];
// Back to the first values of a run.
void reset_new_model_answers();

bool primitive_kind_dialog(int16_t* kind);
// The sizes (16.16 model units, each 0.1 to 100.0) of the kind, and its detail except for the
// box, which has none (detail may then be null).
bool primitive_size_dialog(int16_t kind, Fixed* sizes, int16_t* detail);
bool view_size_dialog(int16_t* width, int16_t* height);

// The memory a view of width x height needs, as a figure and the item of string list 600 that
// names its unit (51 bytes, 52 thousands, 53 millions).
struct view_memory_figure {
  int32_t figure;
  int16_t unit_item;
};
view_memory_figure view_memory_estimate(int16_t width, int16_t height);
