// The drawers of the pattern and nozzle libraries and the pattern page's controls.
#pragma once

// Enters the drawers' fill and choose procedures and the pattern controls' procedures in the
// control tables.
void register_library_drawer_controls();
// Start-up, once the palettes are built: the pattern page shows the pattern chosen while its
// drawer was filled.
void refresh_pattern_controls();
