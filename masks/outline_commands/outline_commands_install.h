// Installs the frisket outline commands (menu 26 items 3 and 5) and the mask tracing into the
// brush strokes and the effects that change a mask.
#pragma once

void install_frisket_outline_commands();
