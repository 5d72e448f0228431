// The drawers of the pattern and nozzle libraries and their pages' controls.
#pragma once

// Enters the drawers' fill and choose procedures and the pattern controls' procedures in the
// control tables, and the procedures the library commands ask of the drawers.
void register_library_drawer_controls();
// Start-up, once the palettes are built: the pattern and nozzle pages show the items chosen
// while their drawers were filled.
void refresh_library_drawer_controls();
