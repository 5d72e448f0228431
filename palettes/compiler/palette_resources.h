// Writing the palettes' looks back into the program's resource file (the current resource
// file when these run): the two backgrounds, their factory defaults and the standard button
// pieces; and the one way the palette code adds a resource.
#pragma once

#include <cstdint>

#include "toolbox/types.h"

// Adds the handle to the current resource file under the name, or without a name when the
// name is refused; when that fails too, shows "AddResource error %d\n type '%4c', id %d" and
// answers false.
bool add_resource_checked(Handle handle, ResType type, int16_t id, ConstStr255Param name);
// Puts the handle in place of the current file's resource of that type and id (added first,
// so a failed add keeps the old one), writes it and detaches it: the handle stays the caller's.
bool replace_resource_checked(Handle handle, ResType type, int16_t id, ConstStr255Param name);

// Replace "R5BP" 0 (or 7) by the background held in memory; nothing when there is none or no
// memory for the copy. A resource that cannot be added leaves the old one in place.
void save_palette_background();
void save_rect_program_background();
// Copy the factory backgrounds "R5BP" 1000 (1007) over 0 (7); false when the default is
// missing, and nothing changes.
constexpr int16_t default_palette_background_id = 1000, default_rect_program_background_id = 1007;
bool restore_palette_background();
bool restore_rect_program_background();
// Replace the seven piece resources by the pieces held, once all seven exist.
void write_std_button_pieces();
