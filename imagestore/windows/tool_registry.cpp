#include "imagestore/windows/tool_registry.h"

#include <algorithm>
#include <vector>

namespace {
std::vector<std::span<const tool_entry>>& tool_tables() {
  static std::vector<std::span<const tool_entry>> tables;
  return tables;
}
}  // namespace

void register_tools(std::span<const tool_entry> tools) {
  auto& tables = tool_tables();
  const bool known = std::any_of(tables.begin(), tables.end(), [&](std::span<const tool_entry> table) {
    return table.data() == tools.data() && table.size() == tools.size();
  });
  if (!known) tables.push_back(tools);
}

const tool_entry* tool_of_letter(uint8_t letter) {
  for (std::span<const tool_entry> table : tool_tables())
    for (const tool_entry& entry : table)
      if (entry.letter == letter) return &entry;
  return nullptr;
}
