// The map channel dialog (616): what texture one map channel of the selected object gets: none
// (the texture removed), a copy of an open document, an image file, a blank image of a size, or
// the current pattern or paper grain repeated. A choice whose source is not there is dimmed.
#pragma once

#include <cstdint>

#include "scene3d/dialogs/channel_texture.h"

enum : int16_t { map_channel_dialog_id = 616 };

// True when the channel's texture was removed or set; false without a current scene and a
// selected object, when the dialog cannot be made, when cancelled, or when nothing changed.
bool map_channel_dialog(int16_t channel, const texture_windows& windows);
