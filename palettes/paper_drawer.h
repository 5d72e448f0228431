// The paper drawer (drawer 6) and the papers page's controls: the drawer shows the open paper
// library's icons (made first for papers without one) and chooses a paper at scale 1.0 without
// inversion; the swatch, the name and grain size, the scale slider, the inversion box and the
// button that opens another paper library.
#pragma once

#include <cstdint>

#include "toolbox/types.h"

// Enters the drawer's and the controls' procedures in the control tables, the paper commands'
// show_new_paper and the library mover's refresh of the drawer.
void register_paper_drawer_controls();
// Makes the missing icons of the open library (and replaces misnamed ones) from its papers at the
// current scale and inversion; removes icons whose paper is gone.
void make_paper_icons();
// The thing of that name becomes the chosen paper, brought into the front row when hidden;
// message 299 when the drawer has none.
void select_paper_in_drawer(ConstStr255Param name);
// Lists the open library into the drawer again (after a paper was stored or moved).
void paper_library_command();
// Redraws the swatch, the read-outs and the slider of the current paper.
void refresh_paper_controls();
