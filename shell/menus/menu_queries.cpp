/*
 * Answers the menus' questions about windows and textures by walking the Window Manager's window
 * list, the ring of window objects and the list of open scenes. menu_neighbours starts with every
 * procedure null, and each part built later installs its own.
 */
#include "shell/menus/menu_queries.h"

#include "imagestore/image/image_record.h"
#include "scene3d/scene_record.h"
#include "shell/main_loop/window_objects.h"

menu_neighbours_table menu_neighbours = {};

namespace {

bool is_open_document_window(WindowPtr window) {
  window_object* object = window_record(window);
  return object && is_kind_of(object, document_window_class);
}

}  // namespace

WindowPtr open_document_window() {
  // A document without a window, or one whose window object is not of the document class, gives
  // none.
  if (!current_document || !current_document->window) return nullptr;
  auto window = static_cast<WindowPtr>(current_document->window);
  return is_open_document_window(window) ? window : nullptr;
}

WindowPtr front_content_window() {
  // Walks from the front, passing over hidden windows and windows of other kinds.
  for (WindowPeek window = reinterpret_cast<WindowPeek>(FrontWindow()); window; window = window->nextWindow) {
    auto w = reinterpret_cast<WindowPtr>(window);
    if (window->visible && is_document_or_model_window(w)) return w;
  }
  return nullptr;
}

WindowPtr current_model_window() {
  scene_record* scene = current_scene();
  return scene ? reinterpret_cast<WindowPtr>(scene->window) : nullptr;
}

// The ring holds the most recently attached object first, so the walk from its end meets the
// documents in the order they were opened.
int16_t document_windows(WindowPtr* windows, int16_t max) {
  int16_t count = 0;
  if (!window_object_ring) return 0;
  // Stops at the ring head or once max windows are stored; objects without a window are not
  // counted.
  for (window_object* object = window_object_ring->prev; object != window_object_ring && count < max;
       object = object->prev) {
    if (object->window && is_kind_of(object, document_window_class)) windows[count++] = object->window;
  }
  return count;
}

texture_slot* texture_slot_of(const image_record* document) {
  // Scenes are searched in list order, each through all its slots, so a document used by two
  // scenes gives the first scene's slot.
  if (!document) return nullptr;
  for (ring_node* node = scene_list.next; node && node != &scene_list; node = node->next) {
    auto scene = reinterpret_cast<scene_record*>(node);
    for (texture_slot& slot : scene->texture_slots)
      if (slot.image == document) return &slot;
  }
  return nullptr;
}
