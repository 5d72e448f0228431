#pragma once

#include "shell/main_loop/event_loop.h"

// Registers the text tool (its letter, its click and cursor in documents), its typing, caret
// and the ends of text entry that the other parts ask for.
void install_text_tool(main_loop_services* services);
