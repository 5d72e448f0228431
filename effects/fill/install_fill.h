// The fill and mask commands wired in: the paint bucket, Effects > Fill, the Mask submenu, the
// colour blur, Canvas > Edit Mask, and their keys.
#pragma once

void install_fill_and_mask_commands();
