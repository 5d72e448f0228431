// The account of the tables of procedures through which the program's parts reach each other:
// every table that start-up fills, and the entries of them that wait for a part of the program
// not built yet, each with what it waits for. After install_program every other entry is
// installed; a waiting entry is still at its default, and whatever would reach it is dimmed or
// refused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

struct hook_table {
  const char* name;
  const void* address;
  const void* defaults;  // the same table with every entry at its default
  size_t size;           // a whole number of pointers
};

struct waiting_entry {
  const char* table;
  const char* entry;
  size_t offset;
  const char* waits_for;
};

std::span<const hook_table> hook_tables();
std::span<const waiting_entry> waiting_entries();

// A tool with no work registered in one kind of window, and why: the part that builds it is not
// there yet, or the tool does not act in that kind of window. Every other tool has its work
// registered in documents and on models after install_program.
struct tool_without_work {
  int16_t tool;
  bool on_models;
  const char* reason;
};
std::span<const tool_without_work> tools_without_work();
