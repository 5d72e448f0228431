// The brush's part of start-up: its engines (methods, bristles, point patterns, the captured
// dab, image hoses, the wet layer, the dither noise) and its procedures in the tables of the
// document windows, the friskets and its own (the painting tool's stroke, the clone source, the
// menus it keeps up to date).
#pragma once

void install_brush();
