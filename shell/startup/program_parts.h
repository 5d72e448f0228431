// Connects the parts of the program that were built apart: the menus and their services, the
// resource byte order, document windows with the painting tool and the save question, the
// floaters, the File commands, the model files and the pen input.
#pragma once

// Installs every connection that start-up makes before the subsystems start.
void install_program_parts();
// After the tablet driver is open: the pen sample queue and the stroke buffer (their failure
// ends the program after message 11).
void start_pen_input();
// The launch document named on the command line, opened as a dropped file is.
void open_launch_document();
