// What the menus ask of the program's state: the document and model windows, read from the
// window list and the window objects, and the state that parts built after the menus answer
// through menu_neighbours.
#pragma once

#include <cstdint>

#include "toolbox/windows.h"

struct image_record;
struct scene_record;

// The current document's window, when it has one that is open.
WindowPtr open_document_window();
// The frontmost visible document or model window; none when no such window is open.
WindowPtr front_content_window();
// The current scene's window.
WindowPtr current_model_window();

// The windows of documents, in the order they were opened, at most max.
constexpr int16_t max_listed_documents = 256;
int16_t document_windows(WindowPtr* windows, int16_t max);

// Whether the document is the texture of some object of an open scene: the first such slot,
// in scene order and slot order.
struct texture_slot* texture_slot_of(const image_record* document);

struct selection_state {
  bool any;       // there is a selection
  bool rect;      // it is a rectangle
  bool floating;  // it floats
};

// Answers from parts built after the menus; each owner installs its procedure. Until then the
// answer is the one noted, which is the state of a program without that part.
struct menu_neighbours_table {
  // The document's selection. Unset: none.
  selection_state (*selection_state_of)(image_record* document);
  // With a floating selection: the selected groups and image floaters. Unset: none.
  void (*selection_summary)(image_record* document, int16_t* groups, int16_t* image_floaters);
  // The document has friskets that are hidden. Unset: false.
  bool (*friskets_hidden)(image_record* document);
  // The internal clipboard: empty, an image floater, or a group (a layer group, or a floater
  // that is a group item). Unset: empty.
  int16_t (*clipboard_contents)();
  // Acquisition can be used: a scanner source manager and no source open. Unset: false.
  bool (*twain_available)();
  // The variants of the current brush. Unset: 0.
  int16_t (*brush_variant_count)();
  // Filter plug-ins found, and the id of their last category menu (60 to 79). Unset: none.
  int16_t (*filter_plugin_count)();
  int16_t (*last_filter_category)();
  // The display grid's shown and snap switches. Unset: off.
  bool (*grid_shown)();
  bool (*grid_snap)();
  // Checks the colour menu's item of the colour display mode. Unset: no check.
  void (*check_color_mode_menu)();
  // Enables or disables the two zoom pop-ups of the palettes. Unset: there are none.
  void (*enable_zoom_popups)(bool enable);
  // Arrange Palettes (Window item 2). Unset: the item is dimmed.
  void (*arrange_palettes)();
  // Asks everything that may refuse before the program ends: true when it may end. Unset: Quit
  // cannot be chosen.
  bool (*quit_application)();
};
enum : int16_t { clipboard_empty = 0, clipboard_image = 1, clipboard_group = 2 };
extern menu_neighbours_table menu_neighbours;
