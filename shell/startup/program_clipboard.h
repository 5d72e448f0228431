// The clipboard conversion callback: the host clipboard's image becomes the scrap's picture and
// a scrap picture goes back out as an image; it also carries the notices that the program goes
// to the back or comes to the front.
#pragma once

#include <cstdint>

#include "toolbox/types.h"

// Selectors and arguments as the toolbox's clipboard callback names them (toolbox/events).
Boolean clipboard_convert_proc(intptr_t selector, intptr_t argument_2, intptr_t argument_3, intptr_t argument_4,
                               intptr_t argument_5, intptr_t argument_6, intptr_t argument_7);

// Installs the callback and the scrap's bridge to the host clipboard, and the internal
// clipboard's seams in the main loop, the quit and the menus.
void install_program_clipboard();
