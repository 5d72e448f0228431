// How the account's files name a table and a waiting entry.
#pragma once

#include <cstddef>
#include <span>
#include <type_traits>

#include "shell/procedure_tables.h"
#include "shell/startup/hook_account.h"

template <typename T>
constexpr hook_table table(const T& procedures, const char* name) {
  static_assert(sizeof(T) % sizeof(void*) == 0, "a table of procedures holds pointers only");
  return {name, &procedures, &default_table<T>, sizeof(T)};
}

// An entry that waits, by its table's variable and its member's name.
#define WAITING(table, member, what) \
  { #table, #member, offsetof(std::remove_reference_t<decltype(table)>, member), what }

// The menus' and the layer tree's part of the account.
std::span<const hook_table> menu_and_layer_tables();
std::span<const waiting_entry> menu_and_layer_waiting();
