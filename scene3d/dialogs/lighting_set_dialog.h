// The lighting-set dialogs: dialog 601 lists the stored lighting sets by name with a preview of
// the chosen one, and loads, saves or deletes a set; dialog 59 names a set being saved.
#pragma once

#include "toolbox/types.h"

// Dialog 601. Its effect is one of: nothing, a set loaded into the current scene, the current
// lighting saved, a set deleted; the caller rebuilds the shading and redraws.
void lighting_set_dialog();
// Dialog 59: the name field preset with name; true on OK with the typed name in name.
bool ask_lighting_set_name(Str255 name);
// The order of the list: true when a sorts after b. Characters compare as signed bytes (so a
// code above 127 comes before the ASCII ones); a name that begins another comes first.
bool lighting_set_name_after(ConstStr255Param a, ConstStr255Param b);
