// The current tool, a number from 1 to 12: 1 magnifier, 2 grabber, 3 view rotation, 4 painting,
// 5 dropper, 6 selection, 7 floater adjuster, 8 paint bucket, 9 and 12 model tools, 10 text,
// 11 frisket drawing.
#pragma once

#include <cstdint>

#include "toolbox/events/events.h"

enum : int16_t {
  magnifier_tool = 1,
  grabber_tool = 2,
  rotation_tool = 3,
  painting_tool = 4,
  dropper_tool = 5,
  selection_tool = 6,
  adjuster_tool = 7,
  bucket_tool = 8,
  model_tool_9 = 9,
  text_tool = 10,
  frisket_tool = 11,
  model_tool_12 = 12,
};

extern int16_t current_tool;  // 4 at start

// Whether the tool's work is built: its click (or its whole tool) is installed.
bool tool_is_built(int16_t tool);
// The tool that a click in the current document or model window works with: the space bar turns
// any tool but the text tool into a view tool (Command the magnifier, Option the rotation tool,
// else the grabber).
int16_t acting_tool(EventModifiers modifiers);
// Makes the tool current; a tool not built yet is refused (false).
bool select_tool(int16_t tool);
// Leaves the current tool and enters tool, stores it and adjusts the menus.
void set_current_tool(int16_t tool);
