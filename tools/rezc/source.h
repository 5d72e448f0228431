// Reading one YAML resource source: values checked as they are taken, the first error kept
// with the file and line it came from.
#pragma once

#include <yaml-cpp/yaml.h>

#include <cstdint>
#include <string>
#include <vector>

#include "toolbox/types.h"

using Bytes = std::vector<uint8_t>;

struct Source {
  std::string file;    // the YAML file, for messages
  std::string folder;  // where files that it names are looked for
  std::string error;   // the first error: "file:line: message"

  // Records the error (the first one only) and returns false.
  bool fail(const YAML::Node& at, const std::string& message);

  // A required (`key` present) or optional (`fallback` used when absent) integer in [min, max].
  bool integer(const YAML::Node& map, const char* key, long min, long max, long* out);
  bool integer_or(const YAML::Node& map, const char* key, long min, long max, long fallback, long* out);
  bool integer_value(const YAML::Node& node, long min, long max, long* out);
  bool number_value(const YAML::Node& node, double* out);
  bool boolean_or(const YAML::Node& map, const char* key, bool fallback, bool* out);
  // Text in the toolbox's character set (Mac Roman), from the YAML's UTF-8.
  bool text(const YAML::Node& map, const char* key, std::string* out);
  bool text_or(const YAML::Node& map, const char* key, const std::string& fallback, std::string* out);
  bool text_value(const YAML::Node& node, std::string* out);
  // A length-prefixed string appended to `out`.
  bool pascal_value(const YAML::Node& node, Bytes* out);
  bool pascal_string(const YAML::Node& map, const char* key, const std::string& fallback, Bytes* out);
  // A rectangle [top, left, bottom, right] appended as four 16-bit values.
  bool rect(const YAML::Node& map, const char* key, Bytes* out);
  // A sequence under `key`.
  bool sequence(const YAML::Node& map, const char* key, YAML::Node* out);
};

void append_pascal(Bytes& out, const std::string& text);

// The entry of a table of named things (each with a `name` member) that the scalar names.
template <typename Entry, size_t count>
const Entry* find_named(const Entry (&table)[count], const YAML::Node& node) {
  if (!node || !node.IsScalar()) return nullptr;
  for (const Entry& entry : table)
    if (node.Scalar() == entry.name) return &entry;
  return nullptr;
}
