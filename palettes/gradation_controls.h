// The gradation page of the art materials palette: its drawer, previews, dial and buttons.
#pragma once

// Enters the gradation controls' procedures in the control tables, and the drawer's services
// (opening it, bringing a gradation to its front row) in the gradations' neighbours.
void register_gradation_controls();
