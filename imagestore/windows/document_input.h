// The document windows' clicks, cursors and keys: the current tool's work, the space-bar
// modifiers, the background dropper, and the program's keyboard shortcuts.
#pragma once

#include <cstdint>

#include "shell/main_loop/window_objects.h"
#include "shell/resource_ids.h"
#include "toolbox/events/events.h"

struct image_record;

// Alerts and the message of the painting checks.
enum : int16_t {
  brush_changed_alert = 3,
  no_clone_source_alert = 30,
  wet_layer_item_alert = 130,
  no_image_hose_alert = 136,
  mask_method_message = 301,
};
constexpr int16_t text_entry_capacity = 200;

void document_click(window_object* object, EventRecord* event);
// The checks of the brush against the document before a stroke starts in its window or on a
// model whose texture it is (each shows its alert); false when one stops the click.
bool painting_allowed(image_record* image);
void document_adjust_cursor(window_object* object, EventRecord* event);
// The painting cursor of the preferences' index (1 to 33); another index leaves the cursor.
void set_tool_cursor();
extern int16_t painting_cursor_index;
// The key handler for keys that do not go to the menus.
void image_key_shortcuts(EventRecord* event);
// The space bar is held (key code 49).
bool space_bar_down();
extern uint8_t developer_flag;
