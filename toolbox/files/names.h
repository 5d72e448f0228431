// Names of the File Manager: length-prefixed strings, and Mac names against names on disk.
#pragma once

#include <string>
#include <string_view>

#include "toolbox/types.h"

namespace files {

std::string from_pascal(ConstStr255Param s);  // an empty text for nullptr
void to_pascal(std::string_view text, StringPtr out, size_t capacity = 255);

// ':' separates a Mac path, '/' a POSIX one: a Mac name's '/' is ':' on disk and back.
std::string mac_to_disk_name(std::string_view mac);
std::string disk_to_mac_name(std::string_view disk);

// True when a Mac name can stand on disk as one entry: not empty, no NUL, not "." or "..".
bool valid_mac_name(std::string_view mac);

// Case-insensitive comparison as the toolbox makes it for volume and file names.
bool same_mac_name(std::string_view a, std::string_view b);

}  // namespace files
