// The event loop's view of the document and model windows, the preferences and the materials,
// installed at start-up into the loop's services; the model windows that quitting closes, their
// brush cursor and their place in the Window menu.
#pragma once

#include "shell/main_loop/event_loop.h"

void install_window_services(main_loop_services* services);
