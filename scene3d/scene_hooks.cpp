/*
 * Holds the installed hook table; two wrappers forward to its entries.
 */
#include "scene3d/scene_hooks.h"

scene_hooks_table scene_hooks{};

bool scene_ensure_memory(Size bytes) { return scene_hooks.ensure_memory(bytes); }

void scene_beep() {
  scene_hooks.beep();
}
