// Registers the library mover's menu items (Brushes, Papers, Objects, Colour, Patterns and Image
// Hose), the pattern commands of the Patterns menu, Command-Shift-L and the lighting dialog's
// mover button.
#pragma once

void install_library_mover_commands();
