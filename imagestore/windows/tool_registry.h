// The registry of tools. The part that builds a tool registers it from its install step: its
// letter (the key that chooses it, and the window in front of which the letter offers it), and
// its work in document windows and in model windows (the click, the cursor, the digit keys). The
// windows' click, cursor and key handlers read the registry; a tool with no work registered in
// either kind of window is not built yet and cannot be chosen.
#pragma once

#include <cstdint>
#include <span>

#include "shell/procedure_tables.h"
#include "toolbox/events/events.h"
#include "toolbox/types.h"

struct image_record;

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

// Adds a part's tool letters, a table that lives as long as the program; registering the same
// table again changes nothing.
void register_tools(std::span<const tool_entry> tools);
// The registered tool of the letter; none when no tool has it.
const tool_entry* tool_of_letter(uint8_t letter);

// When a click with the tool in a window behind the current one picks a colour there.
enum class picks_behind : uint8_t { never, with_command, always };

// Command without Shift: the modifiers with which the painting tools pick a colour.
inline bool command_alone(EventModifiers modifiers) { return (modifiers & cmdKey) && !(modifiers & shiftKey); }

// A cursor procedure's answer that leaves the cursor to the tool's own code.
constexpr int16_t tool_sets_own_cursor = -1;

// What a tool does in the current document's window (the event point local to the window).
struct document_tool {
  // The click in the content: true when the mouse is then followed from the window's idle slots.
  // Unset: the tool does nothing in documents.
  bool (*click)(EventRecord* event, image_record* image) = answers<false>;
  // The cursor resource over the content with these modifiers, or tool_sets_own_cursor.
  int16_t (*cursor)(EventModifiers modifiers) = answers<tool_sets_own_cursor>;
  // A digit key, as a 16.16 fraction from 0.1 to 1 (0 is 1). Unset: digits do nothing.
  void (*digit)(Fixed value) = does_nothing;
  picks_behind picks = picks_behind::never;
};

// What a tool does in the current model window (the event point local to the window).
struct model_tool {
  bool (*click)(EventRecord* event) = answers<false>;
  int16_t (*cursor)(EventModifiers modifiers) = answers<tool_sets_own_cursor>;
  picks_behind picks = picks_behind::never;
};

// Sets the tool's work in one kind of window; a later registration replaces an earlier one.
void register_document_tool(int16_t tool, const document_tool& work);
void register_model_tool(int16_t tool, const model_tool& work);
// The tool's registered work, or the defaults (which do nothing) when none is.
const document_tool& document_tool_of(int16_t tool);
const model_tool& model_tool_of(int16_t tool);
// Forgets every registration, letters and work (a fresh start for tests of the handlers).
void clear_tool_registry();
