// The palette log: the palettes in memory as text, one record a line with its address, for
// reading what a compile built.
#pragma once

#include <string>

std::string palette_log();
// Writes the log to the file ("palette.log" in the developer's folder); false when it cannot.
bool write_palette_log(const std::string& path);
