/*
 * Builds the about dialog: dialog 14 centred at half height, its two text items filled from the
 * first string of lists 152 and 153, and its version item turned into a user item that draws a
 * length-prefixed string kept here. make_version_string must run before that item is first drawn,
 * because draw_version_string only reads version_text.
 */
#include "shell/about_dialog.h"

#include <cstdio>
#include <cstring>

#include "shell/dialog_helpers.h"
#include "toolbox/quickdraw.h"
#include "toolbox/resources.h"
#include "toolbox/windows.h"

namespace {
constexpr int16_t about_dialog_id = 14;
constexpr int16_t first_line_item = 2, second_line_item = 3, version_item = 5;
constexpr int16_t first_line_text = 152, second_line_text = 153;
constexpr int16_t version_font = 21, version_size = 14;

// Length byte then text, as DrawString expects; filled by make_version_string.
Str255 version_text;

void set_item_text(DialogPtr dialog, int16_t item, ConstStr255Param text) {
  int16_t kind;
  Handle handle;
  Rect box;
  GetDialogItem(dialog, item, &kind, &handle, &box);
  if (handle) SetDialogItemText(handle, text);
}
}  // namespace

void make_version_string() {
  char text[256];
  std::snprintf(text, sizeof text, "%s%s %s%s", "1.0", ".2", "", "");
  const size_t length = std::strlen(text);
  // snprintf into 256 bytes leaves at most 255 characters, so the length always fits the length
  // byte.
  version_text[0] = uint8_t(length);
  std::memcpy(version_text + 1, text, length);
}

void draw_version_string(DialogPtr dialog, int16_t item) {
  int16_t kind;
  Handle handle;
  Rect box;
  GetDialogItem(dialog, item, &kind, &handle, &box);
  MoveTo(box.left, box.bottom);
  TextFont(version_font);
  TextSize(version_size);
  PenPat(&qd.white);
  ForeColor(whiteColor);
  DrawString(version_text);
  // Pen, foreground colour, font 0 and size 12 are put back so later drawing in the dialog's port
  // starts from the usual state.
  PenNormal();
  ForeColor(blackColor);
  TextFont(0);
  TextSize(12);
}

DialogPtr new_about_dialog() {
  DialogPtr dialog = new_dialog_centred_half(about_dialog_id, nullptr, in_front_of_all);
  if (!dialog) return nullptr;
  Str255 line;
  GetIndString(line, 1, first_line_text);
  set_item_text(dialog, first_line_item, line);
  GetIndString(line, 1, second_line_text);
  set_item_text(dialog, second_line_item, line);
  make_version_string();
  int16_t kind;
  Handle handle;
  Rect box;
  GetDialogItem(dialog, version_item, &kind, &handle, &box);
  // The procedure's address goes where a user item's handle is kept, so the dialog calls it to
  // draw the version line.
  SetDialogItem(dialog, version_item, kind, reinterpret_cast<Handle>(draw_version_string), &box);
  return dialog;
}
