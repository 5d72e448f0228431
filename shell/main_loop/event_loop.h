// The main event loop: one pass waits for the next event with the sleep and the mouse region
// that the window objects ask for, hands the event to the menu dispatcher, the document key
// handler or the slot of the window object that owns its window, and spends the time between
// events on idle work.
#pragma once

#include <cstdint>

#include "shell/procedure_tables.h"
#include "toolbox/events/events.h"
#include "toolbox/menus.h"
#include "toolbox/windows.h"

struct main_loop_state {
  uint32_t idle_sleep;       // ticks for the next wait
  uint32_t wait_start_tick;  // when the last wait began
  uint32_t wait_sleep;       // the sleep handed to it
  uint32_t last_input_tick;
  uint8_t idle_flag;  // no input for a while, or in the background
  uint8_t was_input;
  uint8_t in_front;
  uint8_t quitting;
  RgnHandle mouse_region;
  RgnHandle claimed_region;  // collects the regions the objects claim
  Point last_mouse_point;    // global
  uint32_t last_mouse_down_time;
  uint32_t last_mouse_up_time;
  uint8_t click_from_dialog;  // a floating window's click slot runs for a dialog's filter
  uint8_t tip_in_use;  // the stylus's tip, not its eraser, is in use
  Ptr tip_brush_state;
  Ptr eraser_brush_state;
};
extern main_loop_state main_loop;

// The program's parts that the loop hands work to, installed by the code that builds them;
// one not installed does nothing and answers no (a key for the document key handler is then
// ignored, and there is no window, no modal state and no change).
struct main_loop_services {
  // Ends with HiliteMenu(0). Not installed: there is no command, only the title unhighlighted.
  void (*do_menu_command)(int32_t choice, EventModifiers modifiers) = [](int32_t, EventModifiers) {
    HiliteMenu(0);
  };
  void (*adjust_menus)() = does_nothing;
  void (*set_undo_items)() = does_nothing;
  void (*check_scrap_changed)() = does_nothing;  // imports a changed clipboard
  void (*export_clipboard)() = does_nothing;     // when the program owns the clipboard
  void (*image_key_shortcuts)(EventRecord* event) = does_nothing;
  // The stylus's ends: which end is in use, and the brush settings saved and restored.
  bool (*eraser_end_in_use)() = answers<false>;
  void (*save_brush_state)(Ptr state) = does_nothing;
  void (*restore_brush_state)(Ptr state) = does_nothing;
  // A drag started in a document window is running: its updates wait.
  bool (*any_modal_state)() = answers<false>;
  // The document and model windows: the current ones and the one that commands address (none
  // when there is none).
  WindowPtr (*current_document_window)() = answers_none<GrafPort>;
  WindowPtr (*current_model_window)() = answers_none<GrafPort>;
  WindowPtr (*active_content_window)() = answers_none<GrafPort>;
  void (*draw_window_mode_buttons)(WindowPtr window) = does_nothing;
  void (*update_tool_palette_for_window)() = does_nothing;
  // A colour pick on a model follows the mouse: document updates wait too.
  bool (*model_color_pick_active)() = answers<false>;
  // The current document's idle display: its selection outline animated a step and the cursor
  // position read-out of the measuring tool; answers the sleep it asks (100: nothing animated).
  int16_t (*document_cursor_idle)() = answers<int16_t{100}>;
  // The text tool's caret blinks.
  void (*text_tool_idle)() = does_nothing;
  // The preferences keep dirty tiles from being written back at idle time.
  bool (*tile_write_back_off)() = answers<false>;
  // What an effect preview is made from (the paper, the current colours), noted before a click
  // in a palette while a dialog is up; true when the click changed it.
  void (*note_preview_inputs)() = does_nothing;
  bool (*preview_inputs_changed)() = answers<false>;
};
void set_main_loop_services(const main_loop_services* services);
// The installed services, for code outside the loop that calls them.
const main_loop_services& installed_main_loop_services();
// Brings the menus in line with the program's state, once the menus are installed.
void adjust_program_menus();

// A brush state block of the stylus switch.
constexpr Size brush_state_size = 198;
// Idle work sleeps at most this long; the idle flag comes after this many ticks without input.
constexpr uint32_t idle_work_sleep = 30;
constexpr uint32_t idle_after_ticks = 150;
// String list 1's message when the tile store failed to write in the background.
constexpr int16_t tile_write_failed_message = 75;

// Makes the mouse region and its collecting region and puts the loop's state at its start;
// false when memory is short. main_loop_end frees them.
bool main_loop_start();
void main_loop_end();

// Runs passes until leave_main_loop is set (the quit path, once the program may end).
void main_event_loop();
extern bool leave_main_loop;
// One pass: an event (or a null event) taken and dispatched, or idle work done.
void main_loop_pass();

void do_mouse_down(EventRecord* event, bool change_focus);
// Handles mouse events already queued, for code that tracks the mouse outside the loop.
void drain_mouse_events();
void compute_mouse_region(Point global);
int16_t idle_adjust_cursor(EventRecord* event);
void resume_application(bool import_clipboard);
void suspend_application();
// The stylus was turned over: each end keeps its own brush settings.
void switch_stylus_end();
// The host's request to paint a window: its update slot between BeginUpdate and EndUpdate.
void repaint_window(WindowPtr window);
bool is_double_click(const EventRecord* event);
