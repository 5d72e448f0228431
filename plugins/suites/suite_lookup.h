// The suites the host serves to Illustrator-style modules: tables of functions asked for by
// exact name and a version below the suite's bound. Each part that serves a suite adds it
// from its install step; a table is made the first time it is asked for and handed out
// unchanged from then on.
#pragma once

#include <cstddef>
#include <cstdint>

#include "plugins/plugin_interface.h"

struct served_suite {
  const char* name;
  int32_t version_bound;           // versions below it are served
  size_t table_size;               // bytes: a whole number of function pointers
  void (*fill)(void* table);       // writes the functions into a new table
  void* table = nullptr;           // made on first use, never freed
};

// Adds a suite to those served (a suite added twice is served once).
void serve_suite(served_suite* suite);
// The suite's table, made when it is first asked for; none for a name not served, a version at
// or above the bound, or a table that cannot be made now.
const void* find_suite(const char* name, int32_t version);

// The basic suite's two functions.
ai_result acquire_suite(const char* name, int32_t version, const void** table);
ai_result release_suite(const char* name, int32_t version);

// A slot that does nothing and answers 0.
ai_result suite_stub();
// Fills a table of the size with stubs.
void fill_with_stubs(void* table, size_t table_size);
