// The library mover: one modal dialog (45) with two libraries of one kind side by side, whose
// named items are copied, removed and renamed between them; either side can be opened, closed,
// or (the right one) made a new empty library. The left side starts with the library the
// program uses. At the end the kind's drawer is opened, rebuilt from the program's library.
#pragma once

#include <cstdint>

#include "materials/libraries/library_container.h"
#include "materials/libraries/mover_resource_items.h"
#include "toolbox/dialogs.h"
#include "toolbox/lists.h"

constexpr int16_t mover_dialog_id = 45, rename_item_dialog_id = 46, brush_picture_dialog_id = 48;
enum : int16_t { no_picture_selection_alert = 47 };

// The library the program uses of a kind: a resource file (reference, -1 for none) or a
// container (none when not open), its volume and file name.
struct mover_library {
  short ref;
  short volume;
  const unsigned char* name;
  library_container* container;
};

// One side of the dialog.
struct mover_side {
  short ref = -1;  // -1: closed; a container side is 1 while open
  library_container* container = nullptr;
  short volume = 0;
  Str63 name = {};
  ListHandle list = nullptr;
};

enum : int16_t { mover_left = 0, mover_right = 1 };

struct mover_state {
  mover_kind kind = mover_brushes;
  ResType item_type = 0;
  OSType file_type = 0;
  bool container = false;
  mover_library program = {-1, 0, nullptr, nullptr};
  mover_side sides[2];
  // At most one cell of the two lists is selected.
  bool has_selection = false;
  int16_t selected_side = mover_left;
  Cell selected_cell = {0, 0};
  DialogPtr dialog = nullptr;
};
extern mover_state mover;

// The program's library of the kind, as the mover's left side starts with it.
mover_library program_library_of(mover_kind kind);
// Runs the dialog until Done for the kind over the program's library of it.
void run_mover(mover_kind kind);

// --- The pieces of the dialog, for its item drawing and for tests.

// The selected item's name (empty without a selection).
void mover_selected_name(Str255 name);
// After a list was rebuilt: the right list's selected cell, else the left's, is the selection.
void sync_mover_selection();
// The side's list made anew in the rectangle from its library (empty while it is closed).
void build_side_list(int16_t side, const Rect& rect);
// Opens the file on the side, as the open button does after the file was chosen: message 148
// when the other side shows it. False when the side stays closed.
bool open_mover_side(int16_t side, ConstStr255Param name, short volume);
// Closes the side (the program's own library is only updated) and flushes its volume.
void close_mover_side(int16_t side);
// A new empty library of that name made and opened on the right side; refused with message 148
// over a file that is open (the program's library, the left side).
bool new_mover_library(ConstStr255Param name, short volume);
// The selected item copied to the other side, removed from its side, renamed.
void copy_mover_selection();
void remove_mover_selection();
bool rename_mover_selection(ConstStr255Param new_name);
// After the brush mover: the current brush that the program's library no longer has gives way
// to the library's first brush; one it still has is loaded again when a copy replaced its
// variants. The brush drawer, the Variants pop-up and the palette's title show it.
void follow_current_brush();
// Before the gradation mover shows the program's library (the preferences file): every
// gradation gets its icon ('QJRI'), which the preview draws and a copy brings along. The
// current gradation, its geometry and stops stay as they were.
void make_program_gradation_icons();

// The preview (item 13) and name (item 14) of the selected item.
void draw_mover_preview(DialogPtr dialog, const Rect& box);
void draw_mover_name(DialogPtr dialog, const Rect& box);
// Dialog 48 over a brush's present picture and the new one; item 1 makes the new one the
// brush's picture (its icon to be made anew). The picture is consumed.
bool set_brush_picture(short file, ConstStr255Param name, Handle picture);
