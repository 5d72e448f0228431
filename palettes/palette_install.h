// The palettes' part of start-up: the control tables made and filled by their owners, the
// palette window class, and the by-number operations given to the parts that wait for them.
// Runs before the palette layout, the backgrounds and the palettes themselves.
#pragma once

void install_palettes();
