// Moving items between two libraries kept as resource files (brushes, papers, gradations,
// lighting): an item is a named resource, moved with the companions of its kind. A brush's
// picture ('PICT') brings its variants ('QJVG', each with the captured dab 'PPIC' and packed
// brush 'PBDF' of its id), and its icon ('QJBI') is removed or renamed with it but not copied,
// so that it is made anew; a gradation ('QJRA') brings its icon ('QJRI'), a lighting set
// ('LITE') its picture ('LITP'). Papers ('QJPG') have none.
#pragma once

#include <cstdint>

#include "toolbox/types.h"

// The library kinds of the mover, numbered as the drawers and commands that reach it know them.
enum mover_kind : int16_t {
  mover_brushes = 1,
  mover_papers = 2,
  mover_portfolios = 6,
  mover_gradations = 7,
  mover_lighting = 9,
  mover_patterns = 10,
  mover_image_hoses = 11,
};

constexpr int16_t longest_protected_brush_id = 31;  // brushes below 32 come with the program
enum : int16_t { protected_gradation_name = 339 };  // string list 1: kept in the preferences file
enum : int16_t { remove_brush_alert = 49, rename_brush_alert = 50 };

// The item type of a resource kind.
ResType mover_item_type(mover_kind kind);

// Removes the item of that name and its companions. A protected brush asks alert 49 first; the
// gradation named by item 339 of string list 1 stays in the preferences file. False when
// refused. The current resource file is kept.
bool delete_resource_item(mover_kind kind, short file, ConstStr255Param name);
// Copies the item of that name and its companions (at most 32 variants of a brush, each under a
// new id) into the destination, replacing an item of that name there, which keeps its id. The
// source is read whole before anything of the destination is removed. False when the source has
// no such item, the replaced item refused to go, or the destination could not take it.
bool copy_resource_item(mover_kind kind, short source, short destination, ConstStr255Param name);
// The item and its companions take the new name, ids kept; a protected brush asks alert 50
// first. False when there is no such item or it was refused.
bool rename_resource_item(mover_kind kind, short file, ConstStr255Param old_name, ConstStr255Param new_name);
