// Naming a captured paper (dialog 98): the name and the width of the cross-fade that makes it
// tile without a seam.
#pragma once

#include <cstdint>

#include "toolbox/types.h"

constexpr int16_t paper_name_dialog_id = 98;

// name: in the default, out the typed name; fade: in and out, 0 to 100 pixels. True when
// confirmed with a name of fewer than 32 characters.
bool paper_name_dialog(StringPtr name, int16_t* fade);
