// The previewing open dialog (template 1620): the get-file dialog over the image kinds with a
// pane that shows the selected file's preview picture from its folder's preview file, and
// beside it the image's size, its memory and its kind. Typing a path and pressing Return
// opens it as in every get-file dialog.
#pragma once

#include <cstdint>

#include "imagestore/image/image_record.h"
#include "toolbox/types.h"

constexpr int16_t image_open_dialog_id = 1620;

// Kilobytes an image of this size takes in memory, as the dialog shows them.
int32_t image_memory_kb(int32_t height, int32_t width);

// Asks for an image file of one of types with prompt; false when cancelled. The chosen file's
// folder (as a working directory) and name go to chosen.
bool image_open_dialog(ConstStr255Param prompt, const OSType* types, int16_t type_count, image_name_info* chosen);
