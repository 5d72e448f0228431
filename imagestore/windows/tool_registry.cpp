/*
 * Keeps tool letter tables and each tool's work in a single registry, built on first use and
 * shared by all callers. Letter tables are kept as spans in the order they were registered, so
 * tool_of_letter returns the first matching entry of the earliest table. Work is stored by tool
 * number 1 to 12. Slot 0 is never written, so its defaults are what an out-of-range number reads.
 */
#include "imagestore/windows/tool_registry.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

constexpr int16_t tool_count = 12;  // tools are numbered from 1

struct registry {
  std::vector<std::span<const tool_entry>> letter_tables;
  std::array<document_tool, tool_count + 1> document_work{};
  std::array<model_tool, tool_count + 1> model_work{};
};

registry& tools() {
  static registry the_registry;
  return the_registry;
}

bool numbered(int16_t tool) { return tool >= 1 && tool <= tool_count; }

}  // namespace

void register_tools(std::span<const tool_entry> letters) {
  auto& tables = tools().letter_tables;
  // Tables are compared by address and length, not by content, so an equal table at another
  // address is added again.
  const bool known = std::any_of(tables.begin(), tables.end(), [&](std::span<const tool_entry> table) {
    return table.data() == letters.data() && table.size() == letters.size();
  });
  if (!known) tables.push_back(letters);
}

const tool_entry* tool_of_letter(uint8_t letter) {
  for (std::span<const tool_entry> table : tools().letter_tables)
    for (const tool_entry& entry : table)
      if (entry.letter == letter) return &entry;
  return nullptr;
}

void register_document_tool(int16_t tool, const document_tool& work) {
  if (numbered(tool)) tools().document_work[tool] = work;
}

void register_model_tool(int16_t tool, const model_tool& work) {
  if (numbered(tool)) tools().model_work[tool] = work;
}

const document_tool& document_tool_of(int16_t tool) {
  return tools().document_work[numbered(tool) ? tool : 0];
}

const model_tool& model_tool_of(int16_t tool) { return tools().model_work[numbered(tool) ? tool : 0]; }

// Replacing the registry drops only the spans. The tables they point to are not owned here.
void clear_tool_registry() { tools() = registry{}; }
