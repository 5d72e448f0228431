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

// A plug-in asked for a service the host does not give: the error of item n with the code,
// followed by "<name> is not implemented". Both answer the code '!IMP'.
OSType callback_not_implemented(int16_t n, OSType code, const char* name);
// Item 3 of string list 27 with the word "CALLBACK" for its "%s", reported as item 8 with '!IMP'.
OSType report_unimplemented_callback();
OSType not_implemented_code();
