// The program's file kinds: each Mac file type with the extension its files have on disk.
// Start-up registers the table with the File Manager (register_file_types), which then gives
// every file its type by its extension. The open and save dialogs' filter texts are strings
// 4097 + 2i of the program's string table, row i's extension string 4096 + 2i.
#pragma once

#include "toolbox/files.h"

constexpr int file_type_count = 46;
extern const FileTypeRow program_file_types[file_type_count];

void register_program_file_types();

// Gives a file name (length-prefixed) the extension of its type's row. A name without a "."
// gets "." and the extension. With force false a name with a non-empty extension stays;
// otherwise an extension that differs from the row's (its first three characters, small
// letters a-z taken as capitals) gets "." and the row's extension appended behind it. False when
// the type has no row or the name stays.
bool extension_for_file_type(Str255 name, OSType type, bool force);
