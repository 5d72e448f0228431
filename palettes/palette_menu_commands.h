// The Window menu's palette items: Arrange Palettes, and the items that show or hide each
// floating window that has one.
#pragma once

void register_palette_menu_commands();
