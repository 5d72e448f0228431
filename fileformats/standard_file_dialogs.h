// The standard get-file and put-file dialogs for settings, library, model and plug-in files
// (images have a dialog of their own). Both stand at the same place, take and give zero-
// terminated names, and leave the chosen file's volume (a working directory of its folder) in
// chosen_file_volume. The get-file dialog lists the files of up to three types (a first 0: every
// type) and of the creator (0: any).
#pragma once

#include <cstdint>

#include "toolbox/files.h"

extern OSType file_filter_types[3];
extern OSType file_filter_creator;
extern int16_t chosen_file_volume;

// A chosen name holds at most 63 characters and its terminator.
constexpr int chosen_name_size = 64;

// The prompt, then the chosen name into name (chosen_name_size bytes); false (name untouched)
// when cancelled.
bool get_file_dialog(const char* prompt, char* name);
// The same for a file to write, offering the default name.
bool put_file_dialog(const char* prompt, char* name, const char* default_name);
// True hides the file: another creator than a set one, or a type that none of the set types is.
Boolean file_filter(CInfoPBPtr info);
