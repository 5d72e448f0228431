// The frisket palette (palette 6): its page choice, radio group 18.
#pragma once

// Enters the page choice's procedures in the control tables.
void register_frisket_palette_controls();
