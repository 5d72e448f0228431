// The image-file browser behind the open dialog's Browse button: every image file of a folder as
// a grid of cells, each with the file's preview picture, its name, and its size and kind. A
// double click or OK chooses the selected file; Cancel goes back to the open dialog.
#pragma once

#include <cstdint>

#include "toolbox/types.h"

constexpr int16_t image_browser_dialog_id = 61;

// A cell's data: the file's type and the size its probe gave, then its name (length first).
struct browser_cell_header {
  OSType type;
  int16_t width;
  int16_t height;
  uint8_t unused[4];
};
constexpr int32_t browser_cell_header_bytes = 12;

// Shows the image files of the volume's folder (only native files when native_only); true with
// the chosen file's name in name (empty when the chosen cell holds none), false when cancelled.
bool image_browser_dialog(int16_t volume, Str255 name, bool native_only);

// Whether name a sorts after name b: byte by byte as signed bytes, a name that begins the other
// first.
bool compare_browser_names(ConstStr255Param a, ConstStr255Param b);
// The type, width and height of the named file of the volume's folder, its size from the size
// probe of its kind (0 x 0 without one); false for a file that is no image kind.
bool probe_browser_file(browser_cell_header* header, OSType type, ConstStr255Param name, int16_t volume);
