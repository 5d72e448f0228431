// The point information dialog (613): what one pixel of the model view shows, the surface point
// and normal there, the texel of the current map channel, and the colour texture with the extent
// of it that the view shows. Clicks in the model window while it is open show other pixels.
#pragma once

#include <array>
#include <cstdint>

#include "scene3d/scene_record.h"
#include "toolbox/types.h"

enum : int16_t { point_info_dialog_id = 613 };
// String list 500: item 7's text on the background and with no map channel chosen.
enum : int16_t { point_info_strings = 500, point_info_background_text = 56, point_info_no_channel_text = 57 };

// The texts of items 2 .. 15 (index 0 is item 2) for view pixel (row v, column h) of the
// current scene: "---" where a value does not apply.
using point_info_texts = std::array<Str255, 14>;
void fill_point_info(const scene_record* scene, Point pixel, point_info_texts* texts);

// The dialog for the pixel under where (local to the model window, inside the view); it stays
// until item 1, Return or Enter.
void point_info_dialog(Point where);
