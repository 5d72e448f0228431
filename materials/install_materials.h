// The materials' part of start-up: the paper commands, the dropper, and the paper grain that a
// model's paper texture repeats.
#pragma once

void install_materials();
