// Reading a plug-in module's file without loading it: the module is a shared object (ELF, of
// this machine's kind) whose resources sit in a section of their own, ".plugin_resources", in
// the small directory format of plugin_resources.h. The file is read as bytes; every offset and
// size in it is checked against the file, and nothing of it is mapped or run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// What the host learns of a module before it loads it.
struct module_image {
  std::vector<uint8_t> resources;    // the ".plugin_resources" section; empty when there is none
  std::vector<std::string> exports;  // the functions the module defines and exports
};

// Modules larger than this are refused unread.
constexpr size_t max_module_file_bytes = 64u << 20;

// The module's resources and exports from the bytes of its file; false for a file that is not
// a shared object of this machine or whose tables do not fit in it.
bool parse_module_image(std::span<const uint8_t> file, module_image* image);
// The same, reading the file at the path first; false when it cannot be read or is too large.
bool read_module_file(const std::string& path, module_image* image);
// Whether the module exports a function of that name.
bool module_exports(const module_image& image, const char* name);
