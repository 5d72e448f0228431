// The registry of tools: the part that builds a tool registers it (its number, its letter and
// the window in front of which the letter offers it) from its install step, and the keys choose
// tools through the registry. A tool not registered has no letter yet.
#pragma once

#include <cstdint>
#include <span>

enum class tool_window : uint8_t {
  document_or_model,  // a document or a model window is current
  document_in_front,  // the current document's window is the active one
  model_in_front,     // a model window is the active one
};

struct tool_entry {
  int16_t tool;    // current_tool.h
  uint8_t letter;  // the key that chooses it, without modifiers
  tool_window window;
};

// Adds a part's tools, a table that lives as long as the program; registering the same table
// again changes nothing.
void register_tools(std::span<const tool_entry> tools);
// The registered tool of the letter; none when no tool has it.
const tool_entry* tool_of_letter(uint8_t letter);
