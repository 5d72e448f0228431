// The GTK 3 host: one top-level window that shows the screen one to one and resizes the
// screen with itself.
#pragma once

#include <string>

#include "toolbox/host/host.h"

// Opens the window at the screen's size; none with the reason when there is no display.
const host_ops* gtk_host_open(const char* title, std::string* error);
void gtk_host_close();
