// The projection settings dialog (614): while it is up, clicks and drags in the model window
// move the texture of one map channel, make it larger or smaller about the clicked point, or
// turn a planar projection to face the surface. Every step shows at once; Cancel puts every
// texture slot of the scene back as it was.
#pragma once

#include <cstdint>

enum : int16_t { projection_settings_dialog_id = 614 };

// Runs the dialog for the channel (0-4). Nothing happens without a current scene, when the
// selected object has no texture slot or UV set on the channel, or when its slot uses the
// mesh's own (u,v).
void projection_settings_dialog(int16_t channel);
