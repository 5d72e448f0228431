// Open files: the access paths behind file reference numbers.
#pragma once

#include <sys/types.h>

namespace files {

// True when some access path is open on the file with this device and inode.
bool file_is_open(dev_t device, ino_t inode);

}  // namespace files
