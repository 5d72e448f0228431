// File Manager: volumes, directories and files of the toolbox over POSIX folders and files.
//
// Volume references and directory ids map onto folders. The root "/" is volume -1, named
// "Root"; the program's folder (TARNWICK_HOME) is volume -2, named "Tarnwick". Directory id 2
// is a volume's root folder and 1 its parent; every other folder gets an id the first time it
// is seen, kept for the run. The default volume and directory start as the working directory.
#pragma once

#include <string>

#include "toolbox/types.h"

enum : long { fsRtParID = 1, fsRtDirID = 2 };

// The POSIX path of the object that (vRefNum, dirID, name) names: name may be empty (the
// directory itself), a leaf name, a partial pathname (":a:b") or a full one ("Volume:a:b");
// ':' inside a Mac name maps to '/' on disk and back. Windows-form paths ("C:\\dir\\file")
// are translated. Returns noErr, nsvErr, dirNFErr, bdNamErr.
OSErr resolve_file_path(short vRefNum, long dirID, ConstStr255Param name, std::string* path);

// Sets up the volume table afresh: the program's folder (home; empty for none) and the
// default directory. The first File Manager call does this from TARNWICK_HOME and the
// working directory when nothing has.
void init_file_manager(const std::string& home, const std::string& default_directory);
