// The table behind volume references and directory ids: volumes, directory ids, working
// directories and the default directory, each naming a folder.
#pragma once

#include <string>
#include <string_view>

#include "toolbox/types.h"

namespace files {

struct Volume {
  short ref;          // the volume reference number, negative
  std::string name;   // the Mac name, without a colon
  std::string root;   // its folder
};

// A folder reached through the table: the volume it was reached from, its id and path.
struct Directory {
  const Volume* volume;
  long id;
  std::string path;
};

void ensure_file_manager();
const Volume* volume_at(int index);  // 0-based; nullptr past the end
const Volume* volume_by_ref(short ref);
const Volume* volume_by_name(std::string_view name);
const Volume* volume_of_path(const std::string& path);  // the innermost volume holding it
bool path_is_under(const std::string& path, const std::string& root);

constexpr short kRootVolumeRef = -1;
constexpr short kHomeVolumeRef = -2;

// The id of a folder on a volume (fsRtDirID for its root), given out the first time.
long directory_id(const Volume& volume, const std::string& path);

// The folder that (vRefNum, dirID) names: vRefNum 0 is the default, a working-directory
// number stands for its folder, a volume for its root; a non-zero dirID overrides.
OSErr find_directory(short vRefNum, long dirID, Directory* out);

// Working directories: numbers that stand for a (volume, directory) pair.
struct WorkingDirectory {
  short volume_ref;
  long dir_id;
  long owner;
};
OSErr open_working_directory(short vRefNum, long dirID, long owner, short* wd_ref);
OSErr close_working_directory(short wd_ref);
const WorkingDirectory* working_directory(short wd_ref);
short nth_working_directory(int n);  // from 1 among the open ones; 0 past the end
bool is_working_directory_ref(short ref);

// The default volume and directory: as the reference it was set with (a volume or a
// working directory) and the directory id.
struct DefaultDirectory {
  short ref;
  long dir_id;
};
DefaultDirectory default_directory();
OSErr set_default_directory(short vRefNum, long dirID);

// POSIX path helpers for normalised absolute paths.
std::string normalised_path(const std::string& path);  // absolute, symbolic links resolved
std::string parent_path(const std::string& path);
std::string leaf_name(const std::string& path);
std::string join_path(const std::string& folder, std::string_view disk_name);
bool is_directory(const std::string& path);

}  // namespace files
