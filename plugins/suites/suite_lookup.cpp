/*
 * Keeps the served suites in one function-local list, searched by exact name. A suite's table is
 * allocated and filled the first time it is found and returned unchanged after that.
 */
#include "plugins/suites/suite_lookup.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "toolbox/memory.h"

namespace {
std::vector<served_suite*>& served() {
  static std::vector<served_suite*> suites;
  return suites;
}
}  // namespace

void serve_suite(served_suite* suite) {
  auto& suites = served();
  if (std::find(suites.begin(), suites.end(), suite) == suites.end()) suites.push_back(suite);
}

const void* find_suite(const char* name, int32_t version) {
  if (!name) return nullptr;
  for (served_suite* suite : served()) {
    if (std::strcmp(suite->name, name) != 0) continue;
    // The first name match decides: a version at or above its bound gets none, without looking
    // further.
    if (version >= suite->version_bound) return nullptr;
    if (!suite->table) {
      suite->table = NewPtr(Size(suite->table_size));
      // A failed allocation leaves table null, so a later lookup tries again.
      if (suite->table) suite->fill(suite->table);
    }
    return suite->table;
  }
  return nullptr;
}

ai_result acquire_suite(const char* name, int32_t version, const void** table) {
  if (!table) return AI_BAD_PARAMETER;
  *table = find_suite(name, version);
  return *table ? AI_NO_ERROR : AI_NO_SUITE;
}

ai_result release_suite(const char*, int32_t) { return AI_NO_ERROR; }

ai_result suite_stub() { return AI_NO_ERROR; }

void fill_with_stubs(void* table, size_t table_size) {
  const ai_reserved_slot stub = suite_stub;
  for (size_t at = 0; at + sizeof stub <= table_size; at += sizeof stub)
    std::memcpy(static_cast<char*>(table) + at, &stub, sizeof stub);
}
