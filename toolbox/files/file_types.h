// Types and creators of files: from the registered file-type table by extension, or as
// SetFInfo last set them during this run.
#pragma once

#include <string>

#include "toolbox/types.h"

namespace files {

constexpr OSType kUnknownType = four_cc("????");

struct TypeAndCreator {
  OSType type;
  OSType creator;
};

TypeAndCreator file_type_of(const std::string& path);
void set_file_type(const std::string& path, TypeAndCreator value);
void forget_file_type(const std::string& path);  // the file was deleted

}  // namespace files
