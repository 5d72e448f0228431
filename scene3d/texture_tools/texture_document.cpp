/*
 * Makes a texture document current for the model tools, first placing its window directly behind
 * the current model window.
 */
#include "imagestore/image/image_record.h"
#include "imagestore/windows/document_windows.h"
#include "scene3d/texture_tools/model_texture_tools.h"
#include "scene3d/windows/model_windows.h"
#include "toolbox/windows.h"

bool make_texture_current(image_record* texture) {
  WindowPtr window = static_cast<WindowPtr>(texture->window);
  if (window == nullptr) return false;
  if (texture == current_document) return true;
  // The window is reordered only when it is not already the next one behind the model window.
  if (current_model_window &&
      reinterpret_cast<WindowPeek>(current_model_window)->nextWindow != reinterpret_cast<WindowPeek>(window))
    SendBehind(window, current_model_window);
  set_current_document(texture, window);
  return current_document == texture;
}
