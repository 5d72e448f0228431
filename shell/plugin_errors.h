// Errors of plug-ins: a format of string list 25 filled with the plug-in's four-character
// result code, shown in the program's message alert.
#pragma once

#include <cstdint>

#include "toolbox/types.h"

// While set, plug-in errors only beep.
extern bool plugin_errors_quiet;

// Item n of string list 25 with its four "%c" filled by the code's characters in reading order,
// then extra (none or empty: nothing) appended as it stands. The alert's answer; 1 when quiet.
int16_t report_plugin_error(int16_t n, OSType code, const char* extra);
