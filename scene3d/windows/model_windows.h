// Model windows: the window of each open model, driven through a model_window object (class 16)
// whose content is the model's rendered view at the view's size. Making, bringing to the front,
// making current and closing them, and choosing the current document or model after a window
// opened or went away.
#pragma once

#include <cstdint>

#include "scene3d/scene_record.h"
#include "shell/main_loop/window_objects.h"
#include "shell/procedure_tables.h"
#include "toolbox/cursors.h"
#include "toolbox/events/events.h"

struct model_window : window_object {
  scene_record* scene;
};

// The default corner of a new model window, from the frame's client origin.
constexpr int16_t model_window_default_top = 40, model_window_default_left = 250;
// String list 1: the window's first title and the message when its object cannot be had.
enum : int16_t { model_window_title_text = 6, model_window_no_memory_message = 11 };

extern WindowPtr current_model_window;

// What the model windows ask of parts of the program built beside or after them (the tools'
// work on a model is in the tool registry). An entry left at its default is not built yet: the
// pick it serves does nothing, and a panel it refreshes is not there.
struct model_window_neighbours {
  // The colour pick that the dropper and Command with the painting tool start on a model (the
  // click point local to the model window): true while the pick follows the mouse.
  bool (*pick_color_on_model)(EventRecord* event) = answers<false>;
  void (*track_color_pick_on_model)() = does_nothing;
  void (*end_color_pick_on_model)() = does_nothing;
  bool (*model_color_pick_active)() = answers<false>;
  // The brush cursor of tool 4. Empty: the arrow.
  void (*set_tool_cursor)() = [] { SetCursor(&arrow_cursor); };
  // The tool palette's buttons: enables items 0..11 of the tool group as enabled says.
  void (*set_tool_buttons)(const bool enabled[12]) = does_nothing;
  // The Window menu rebuilt after a window came or went.
  void (*rebuild_window_menu)() = does_nothing;
};
extern model_window_neighbours model_window_hooks;

// Installs the class-16 slots with the window objects and the model windows' procedures in the
// scene code's and the renderer's hook tables; call once at start-up.
void install_model_windows();

// Lets the Close command of a model's texture document ask first and take the texture off its
// models before the image goes.
void install_texture_documents();

// The window and object of a new scene (new_scene calls it through the scene hooks): at (top,
// left) of the frame's client area when position_given is 1 and the window would lie wholly on
// the desktop, else at the default corner. False when it cannot be made (with message 11 when the
// object cannot be had).
bool open_model_window(scene_record* scene, uint8_t position_given, int16_t top, int16_t left);
// The window's object detached and freed, the window disposed, the globals that named it cleared.
void dispose_model_window(scene_record* scene);
// Makes the model window the front document window and its scene the current scene.
void bring_model_window_to_front(WindowPtr window);
// bring_model_window_to_front, then the panels that show the current scene refreshed.
void select_model(WindowPtr window);
// Closes the current model: the plug-in that made it is told first (scene hooks), then its
// texture documents go (each may ask to save), its window and its scene. False when there is
// no current model window.
bool close_model_window();
// After a window was closed or opened, makes the front document or model current.
void select_front_window();
WindowPtr front_document_or_model_window();
// Enables and dims the tool buttons for the kind of the front document window.
void update_tool_palette_for_window();
bool model_color_pick_active();

// The class-16 handler slots.
const window_handlers& model_window_slots();
