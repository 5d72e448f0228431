// The object a (volume, directory, name) triple names, with what the toolbox reports of it.
#pragma once

#include <string>

#include "toolbox/files/directories.h"
#include "toolbox/types.h"

namespace files {

struct Location {
  std::string path;
  const Volume* volume;  // the volume it was reached on
  long parent_id;        // fsRtParID for a volume's root
  std::string mac_name;  // the volume's name for its root
};

// What is known of a path reached on a volume (nullptr: the innermost volume holding it).
Location location_of_path(const std::string& path, const Volume* on);
OSErr locate(short vRefNum, long dirID, ConstStr255Param name, Location* out);

// The folder that (vRefNum, dirID, name) names; an empty name gives the directory itself.
OSErr locate_directory(short vRefNum, long dirID, ConstStr255Param name, Directory* out);

// A call's result, also left in the block's ioResult.
template <typename Block>
OSErr finish(Block* pb, OSErr err) {
  pb->ioResult = err;
  return err;
}

// The result code of a failed POSIX call.
OSErr posix_error(int error);

}  // namespace files
