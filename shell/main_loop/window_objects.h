// Window objects: the record behind every program window, reached through the window's
// reference value. The event loop, the menu dispatcher and the other subsystems never switch
// on the kind of a window: they call one of the object's handler slots. Every object is on one
// ring whose order is the program's window order: floating windows first, then models and
// documents, the most recently attached first.
#pragma once

#include <cstdint>

#include "toolbox/dialogs.h"
#include "toolbox/events/events.h"
#include "toolbox/types.h"
#include "toolbox/windows.h"

// Class bits; an object carries the bits of its class and of all its ancestors.
using window_class = uint32_t;
enum : window_class {
  base_class = 1,
  plain_window_class = 2,
  floating_window_class = 4,
  document_window_class = 8,
  model_window_class = 16,
  modeless_dialog_class = 32,
  colour_set_window_class = 0x20000,
  palette_window_class = 0x80000000,
};

// mouse_region's answers.
enum : int16_t { no_mouse_region = 0, mouse_outside_region = 1, mouse_inside_region = 2 };

struct window_object {
  window_object* next;  // ring links, laid out as a ring_node
  window_object* prev;
  window_class class_bits;

  // The five list procedures.
  void (*insert_after)(window_object* self, window_object* after, window_object* node);
  void (*unlink)(window_object* self, window_object* node);
  void (*list_init)(window_object* self, window_object* head);
  bool (*list_is_empty)(window_object* self, window_object* head);
  int16_t (*list_count)(window_object* self, window_object* head);

  WindowPtr window;
  SRefCon previous_ref;  // the reference value before the object took it
  uint8_t shown;         // shown by the program's own account
  uint8_t wants_idle;

  // The thirteen handler slots, in this order.
  void (*attach)(window_object* self, WindowPtr window);
  void (*detach)(window_object* self);
  int16_t (*idle)(window_object* self, EventRecord* event);  // answers the sleep it wants
  void (*update)(window_object* self, EventRecord* event);  // between BeginUpdate and EndUpdate
  void (*activate)(window_object* self, EventRecord* event);  // modifiers bit 0: becoming active
  void (*click)(window_object* self, EventRecord* event);  // the point already local
  void (*mouse_up)(window_object* self, EventRecord* event);
  void (*adjust_cursor)(window_object* self, EventRecord* event);
  // Puts the object's cursor region (local) into region and answers no_mouse_region,
  // mouse_outside_region or mouse_inside_region.
  int16_t (*mouse_region)(window_object* self, Point local, bool under_mouse, RgnHandle region);
  void (*close)(window_object* self);
  void (*drag)(window_object* self, EventRecord* event);
  void (*grow)(window_object* self, EventRecord* event);
  void (*zoom)(window_object* self, bool zoom_out);
};

// Class 4 and its descendants.
struct floating_window_object : window_object {
  int16_t menu_item;   // the window's item in the Window menu; 0 or less: none
  uint8_t keep_shown;  // to be shown: its item is checked and show_palettes shows it again
  void (*show_hide)(window_object* self, bool show);  // leaves shown as it is
  void (*toggle)(window_object* self);                 // the Window-menu choice of the window
};

// Class 32 and its descendants.
struct modeless_dialog_object : floating_window_object {
  void (*item_hit)(window_object* self, int16_t item, EventRecord* event);
};

// The slots a document or model window brings (all but attach and detach), registered by the
// code that makes those windows; until then such a window has the plain window's defaults.
struct window_handlers {
  int16_t (*idle)(window_object*, EventRecord*);
  void (*update)(window_object*, EventRecord*);
  void (*activate)(window_object*, EventRecord*);
  void (*click)(window_object*, EventRecord*);
  void (*mouse_up)(window_object*, EventRecord*);
  void (*adjust_cursor)(window_object*, EventRecord*);
  int16_t (*mouse_region)(window_object*, Point, bool, RgnHandle);
  void (*close)(window_object*);
  void (*drag)(window_object*, EventRecord*);
  void (*grow)(window_object*, EventRecord*);
  void (*zoom)(window_object*, bool);
};
void set_document_window_handlers(const window_handlers* handlers);
void set_model_window_handlers(const window_handlers* handlers);
// Palette windows take update, click, adjust_cursor, close, drag and zoom from the palette code.
void set_palette_window_handlers(const window_handlers* handlers);

// The texts of the Window menu's first item (string list 1).
enum : int16_t { hide_palettes_text = 193, show_palettes_text = 194 };

extern window_object* window_object_ring;  // the sentinel
extern window_object* mouse_up_object;     // took the last content click
extern uint8_t palettes_hidden;

// Makes the ring's sentinel; false when memory is short.
bool make_window_object_ring();
void dispose_window_object_ring();

// Sets the class bits to 0, then runs the initialiser of that one class bit (each runs its
// parent's first); any other bit leaves the object with no bits and no slots. The object must
// have the size of its kind's record.
void init_class(window_object* object, window_class bit);
bool is_kind_of(const window_object* object, window_class bits);

// The object of a program window, or none for none, a dialog or system window, a reference
// value below 256, or an object that drives another window.
window_object* window_record(WindowPtr window);
bool is_document_or_model_window(WindowPtr window);
bool is_floating_window(WindowPtr window);
bool is_model_window(WindowPtr window);
// The last floating window in front of the first document or model window; new documents
// and models go behind it.
WindowPtr lowest_floating_window();

// Moves the object behind the ring's first object (first when it is alone).
void move_to_second_place(window_object* object);
void bring_object_window_to_front(WindowPtr window);
// A document or model window's drag: its outline follows the mouse over the desktop, with the
// arrow cursor, and the window moves where the button comes up.
void drag_window_outline(WindowPtr window, Point where);
void hilite_floating_windows(bool hilite);

// The Window menu's first item, and the floating windows as a group.
void hide_palettes();
void show_palettes();
void update_palettes_item_text();
void end_palettes_hidden();
void hide_visible_floating_windows();
void show_visible_floating_windows();

// Default slots, for classes that replace some and keep the rest.
void attach_window(window_object* self, WindowPtr window);
void detach_window(window_object* self);
void default_drag(window_object* self, EventRecord* event);

// The user-item procedure of a pop-up box in a modeless dialog: the dialog's pop-ups are listed
// from the object's previous reference value, since the object holds the window's own.
void draw_modeless_dialog_popup(DialogPtr dialog, int16_t item);
