// The floater palette's controls of the layer items: the object list and its scroll bar, the
// composite method's pop-up, the opacity and feather sliders, the mask and visibility modes,
// the outline and drop-with-mask switches and the floater buttons; and the palette side of
// the floater controls (the values shown, the buttons enabled, the list redrawn).
#pragma once

// Enters the procedures in the control tables and the palette's services in the floaters'.
void register_layer_controls();
