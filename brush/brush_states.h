// Brush states: each end of the stylus keeps its own tool and brush. A state is a block of
// brush_state_size bytes, in memory only: the tool (i16), the selection tool's sub-mode (i16),
// the brush library's volume (i16), then the library's, the brush's and the variant's names,
// 64 bytes each, length-prefixed, at most 63 characters.
#pragma once

#include <cstdint>

#include "toolbox/types.h"

// The current tool and brush into the state.
void save_brush_state(Ptr state);
// The state's tool chosen again and, for the painting tool, its brush restored by its names
// (no message when one is missing).
void restore_brush_state(Ptr state);
// The eraser end's first state: the painting tool with the brush and variant that string list
// 29 names in the open library.
void preset_eraser_brush_state(Ptr state);

// A stored library name as it is opened now: an old default name (string list 3, item 1 or 30)
// becomes the current one (item 2 or 31), compared without regard to case; then the name gets
// the brush library's extension.
void library_name_for_restore(Str255 name);
// Opens the library when it is not the open one (message 198 when it cannot be, and false),
// then makes the brush current (the library's first when it has none of that name: message 199
// and false) and its variant (string list 16's rows of old brush and variant names tried once
// each; none: message 344, false, and the first variant). Messages only when report is set.
bool restore_brush_by_names(ConstStr255Param library, short volume, ConstStr255Param brush,
                            ConstStr255Param variant, bool report);
