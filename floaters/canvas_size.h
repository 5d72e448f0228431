// Canvas > Canvas Size and the floater palette's canvas-size button: margins asked for in
// dialog 163 and added round the canvas of the current document, or round the current image
// floater or the floaters of the current group when one floats.
#pragma once

#include <cstdint>

#include "floaters/canvas_resize.h"
#include "imagestore/image/image_record.h"
#include "toolbox/dialogs.h"

enum class canvas_target : uint8_t { canvas, floater, group };

void canvas_size();
// The same from the floater palette: only with a selection and a current item.
void canvas_size_button();
// Dialog 163 for a target of height x width; true with the margins when confirmed. The dialog
// stays open until every new side is 1 to 32,767 pixels; a floater may lose rows and columns
// at its bottom and right, the canvas and a group only grow.
bool canvas_size_dialog(canvas_target target, int16_t height, int16_t width, canvas_margins* margins);
// Whether the dialog takes the margins.
bool canvas_margins_acceptable(canvas_target target, int16_t height, int16_t width, const canvas_margins& margins);
// The user-item procedure of items 21 and 23: an etched frame titled by the item that follows.
void canvas_dialog_user_item(DialogPtr dialog, int16_t item);
