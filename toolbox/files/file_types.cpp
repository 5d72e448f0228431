/*
 * Answers a file's type and creator. A value set during the run for that exact path string wins.
 * Otherwise the extension is compared, ignoring case, against the table from register_file_types,
 * and the first matching row is used. With no match both are the unknown type.
 */
#include "toolbox/files/file_types.h"

#include <unordered_map>
#include <vector>

#include "toolbox/files.h"
#include "toolbox/files/names.h"

namespace files {
namespace {

struct Registered {
  std::string extension;
  TypeAndCreator value;
};

std::vector<Registered>& registered_types() {
  static std::vector<Registered> rows;
  return rows;
}

// Set by SetFInfo, by path, for the run: the disk keeps no type.
std::unordered_map<std::string, TypeAndCreator>& set_types() {
  static std::unordered_map<std::string, TypeAndCreator> types;
  return types;
}

}  // namespace

TypeAndCreator file_type_of(const std::string& path) {
  auto set = set_types().find(path);
  if (set != set_types().end()) return set->second;
  std::string leaf = path.substr(path.rfind('/') + 1);
  size_t dot = leaf.rfind('.');
  // dot > 0 gives ".profile" no extension, while "a.TXT" matches a row registered as "txt".
  if (dot != std::string::npos && dot > 0) {
    std::string_view extension = std::string_view(leaf).substr(dot + 1);
    for (const Registered& row : registered_types()) {
      if (same_mac_name(row.extension, extension)) return row.value;
    }
  }
  return TypeAndCreator{kUnknownType, kUnknownType};
}

void set_file_type(const std::string& path, TypeAndCreator value) { set_types()[path] = value; }

void forget_file_type(const std::string& path) { set_types().erase(path); }

}  // namespace files

void register_file_types(const FileTypeRow* table, int count) {
  auto& rows = files::registered_types();
  // Each registration replaces the previous table, and rows with a zero type or no extension are
  // dropped.
  rows.clear();
  for (int i = 0; i < count; ++i) {
    if (table[i].type == 0 || table[i].extension == nullptr || table[i].extension[0] == '\0') continue;
    rows.push_back({table[i].extension, {table[i].type, table[i].creator}});
  }
}
