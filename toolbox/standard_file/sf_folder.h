// The folder a file dialog shows: its entries (folders and the files that pass the type list
// and the filter), sorted by name, and replies for its files.
#pragma once

#include <string>
#include <vector>

#include "toolbox/files/directories.h"
#include "toolbox/standard_file.h"

struct sf_entry {
  std::string name;  // the Mac name, at most 63 characters
  bool folder;
};

struct sf_listing {
  FileFilterProcPtr filter;
  int16_t num_types;  // <= 0: every file
  const OSType* types;
};

// The folders and the listed files of the folder, folders first, each group by name
// without regard to case; hidden (dot) entries and names too long for a reply are left out.
std::vector<sf_entry> read_folder(const files::Directory& folder, const sf_listing& listing);
// The folder of a POSIX path, when it is one.
bool folder_of_path(const std::string& path, files::Directory* out);
// Fills the reply for the name in the folder: a working directory of the folder, the file's
// type ('????' for a file that does not exist yet). False when the name does not fit.
bool make_reply(const files::Directory& folder, const std::string& name, SFReply* reply);
