// The rulers, guides and grid: their tables of procedures and their menu commands.
#pragma once

void install_rulers_guides_grid();

// The Grid menu's first item and the grid mode button: the display grid shown or hidden.
void toggle_display_grid();
