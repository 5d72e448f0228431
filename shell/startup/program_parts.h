// Start-up's own part of the connections: its table (the menu bar, the resource byte order),
// quitting and closing, the main loop's services and the clipboard; then the pen input and the
// launch document, which start-up runs later in its order.
#pragma once

// Installs start-up's own procedures and the others' procedures into start-up's own tables.
void install_startup();
// After the tablet driver is open: the pen sample queue and the stroke buffer (their failure
// ends the program after message 11).
void start_pen_input();
// The launch document named on the command line, opened as a dropped file is.
void open_launch_document();
