/*
 * Defines the shared hook table, every entry starting at its default.
 */
#include "effects/effect_neighbours.h"

effect_neighbours effect_hooks{};
