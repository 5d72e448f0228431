// Gradation libraries: resource files (type 'QJGZ') holding each gradation as a 'QJRA' resource
// and its 30 x 30 icon as a 'QJRI' of the same id and name. One is current; at start-up it is
// the preferences file, which this code never closes.
#pragma once

#include <cstdint>
#include <vector>

#include "shell/library_files.h"
#include "toolbox/types.h"

struct image_record;

constexpr OSType grad_library_file_type = 0x514A475A;  // 'QJGZ'

extern library_file grad_library;

// The file becomes the gradation library (open_library_file); message 314 when it cannot be opened.
bool open_grad_library(ConstStr255Param name, short volume);

// A usable copy of the library's gradation of that name (detached, the caller's); none when
// the library has none or it is damaged.
Handle find_library_gradation(ConstStr255Param name);
// The library's gradation of that name becomes current, with its stops for the stop form (the
// kind, angle and spiral copies are left as they are). False when the library has none.
bool reload_gradation_by_name(ConstStr255Param name);
// The library's gradation of that name becomes current with its geometry copies and, for the
// stop form, the editor's stops; the gradation's controls are redrawn. False, nothing changed,
// when the library has no usable one of that name.
bool select_gradation_named(ConstStr255Param name);

// The replace question about a gradation of that name: true replaces it.
using grad_replace_question = bool (*)(ConstStr255Param name);
enum class grad_store_result { stored, declined, not_written };
// Stores a copy of the gradation in the library under the name with a new id; a gradation of
// that name already there is replaced when `replace` agrees. Declined or not written (no
// library, a read-only one, a full disk), the library stays as it was.
grad_store_result store_library_gradation(Handle record, ConstStr255Param name, grad_replace_question replace);
// Whether the library has a gradation of that name.
bool library_has_gradation(ConstStr255Param name);

// A captured gradation from the document's rectangle: its left column going down when it is
// at least as high as wide, else its top row going right. The kind, order, angle and spiral
// come from the current gradation. None when memory is short or the rectangle empty.
Handle capture_gradation(image_record* document, const Rect& rect);

// An icon of the library's gradations: its resource id and name, and the icon itself (a 30 x 30
// pic detached from the file, the caller's).
struct grad_icon {
  short id;
  Str255 name;
  Handle icon;
};
// The library's icons in increasing order of id; icons that are not 30 x 30 pics are passed over.
std::vector<grad_icon> grad_library_icons();

// Icons for the library's gradations that have none (each drawn by its preview and resized to
// 30 x 30), and icons whose gradation is gone removed. The current gradation is the library's
// last one afterwards, as each is made current to draw it.
void make_grad_icons();
