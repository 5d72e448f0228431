// The defaults of the tables of procedures through which the program's parts reach parts built
// after them. Every entry starts at a default that does what "that part is not there yet" means,
// so a call never finds an empty entry; its owner installs the real procedure at start-up.
// What must be dimmed or refused while an entry waits asks still_default.
#pragma once

// An entry that does nothing with what it is given.
inline constexpr auto does_nothing = [](auto...) {};
// An entry that answers one value (of the entry's own result type) whatever it is given.
template <auto value>
inline constexpr auto answers = [](auto...) { return value; };
// An entry that answers no record.
template <typename T>
inline constexpr auto answers_none = [](auto...) -> T* { return nullptr; };

// A table with every entry at its default.
template <typename Table>
inline const Table default_table{};

// Whether the entry of the table is still at its default: its owner has not installed it.
template <typename Table, typename Entry>
bool still_default(const Table& table, Entry Table::*entry) {
  return table.*entry == default_table<Table>.*entry;
}
