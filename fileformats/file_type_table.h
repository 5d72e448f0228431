// The program's file kinds: each Mac file type with the extension its files have on disk.
// Start-up registers the table with the File Manager (register_file_types), which then gives
// every file its type by its extension. The open and save dialogs' filter texts are strings
// 4097 + 2i of the program's string table, row i's extension string 4096 + 2i.
#pragma once

#include "toolbox/files.h"

constexpr int file_type_count = 46;
extern const FileTypeRow program_file_types[file_type_count];

void register_program_file_types();
