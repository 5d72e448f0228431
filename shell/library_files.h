// Files of the program's libraries: creating a typed resource file, flushing a volume, and
// walking a folder tree for files of given types.
#pragma once

#include <cstdint>

#include "toolbox/files.h"

// Creates an empty resource file of that name on the volume (a volume or working-directory
// reference) with the type and creator. Errors are left for the caller's open to report.
void create_typed_file(ConstStr255Param name, short volume, OSType type, OSType creator);
// Writes what is cached of the volume's files to the disk.
void flush_volume(short volume);

// Called for each file found: its name, a working-directory reference of its folder, its
// catalog information, and the caller's reference value.
using scan_folder_proc = void (*)(ConstStr255Param name, short volume, CInfoPBRec* info, intptr_t reference);
// Constrains how many sub-folders of one folder are visited.
constexpr int max_scanned_subfolders = 199;

// Reports every file of one of the types in the folder and then, folder by folder in the order
// met, in its sub-folders (at most 199 a folder). Command-period stops the walk quietly.
void scan_folder(short volume, long folder, int16_t type_count, const OSType* types, scan_folder_proc procedure,
                 intptr_t reference);
