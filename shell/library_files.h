// Files of the program's libraries: choosing a library file or making a new one, creating a
// typed resource file, flushing a volume, and walking a folder tree for files of given types.
#pragma once

#include <cstdint>
#include <span>

#include "toolbox/files.h"
#include "toolbox/standard_file.h"

// The open dialog of libraries (the standard items and a New button) and its New button's id.
enum : int16_t { library_open_dialog = 1603, library_new_button = 1027 };

// Asks for a library file of the first or second type (0: none; neither: every file) with the
// prompt. New asks for a name with the save dialog instead, replaces a file of that name and
// creates an empty library of the first type and the creator. True with the file's name and
// volume (a working directory); false when cancelled.
bool choose_library_file(ConstStr255Param prompt, Str255 name, short* volume, OSType first_type,
                         OSType second_type, OSType creator);
// The same with up to three types, the first the type of a new library (empty: every file).
bool choose_library_file(ConstStr255Param prompt, Str255 name, short* volume, std::span<const OSType> types,
                         OSType creator);
// The open dialog's hook: New marks a new library and ends the dialog as cancelled.
uintptr_t library_dialog_hook(DialogPtr dialog, uint32_t message, uintptr_t command, intptr_t parameter,
                              void* data);

// A library the program keeps open: its resource file and the name and volume it was opened by.
struct library_file {
  short ref = -1;  // the open file, -1 when none
  Str255 file_name{};
  short volume = 0;
};
// Opens the file read/write, else read-only, and makes it the library's file, closing the one
// before unless it is the preferences file or the same file. False, with cannot_open_message,
// when it cannot be opened: the library stays as it was. The current resource file is unchanged.
bool open_library_file(library_file& library, ConstStr255Param name, short volume, int16_t cannot_open_message);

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
