// The six mode buttons in the scroll-bar strips of a document window: three along the bottom
// (frisket paint mode, frisket view mode, document information) and three down the right (the
// model's texture display, the grid, mask editing); and the clicks outside the content.
#include "imagestore/view/view_neighbours.h"
#include "imagestore/view/view_services.h"
#include "imagestore/windows/document_window_neighbours.h"
#include "imagestore/windows/document_windows.h"
#include "imagestore/windows/scroll_bars.h"
#include "shell/main_loop/event_loop.h"
#include "shell/resource_ids.h"
#include "toolbox/controls.h"
#include "toolbox/menus.h"
#include "toolbox/memory.h"
#include "toolbox/quickdraw.h"
#include "toolbox/quickdraw/geometry.h"
#include "toolbox/quickdraw/pictures/pictures.h"
#include "toolbox/quickdraw/shapes.h"
#include "toolbox/resources.h"

namespace {

enum : int16_t {
  frisket_paint_picture = 20,  // + the mode, 0 to 2
  frisket_view_picture = 23,   // + the mode
  information_picture = 26,
  grid_picture = 28,
  mask_off_picture = 29,
  mask_on_picture = 30,
  texture_display_picture = 31,
};
constexpr int16_t button_count = 6;

// Button n (1 to 3 along the bottom, 4 to 6 down the right) of a port rectangle.
Rect mode_button_rect(const Rect& port, int16_t n) {
  if (n <= 3) {
    const int16_t left = int16_t(port.left + 1 + 17 * (n - 1));
    return Rect{int16_t(port.bottom - 14), left, port.bottom, int16_t(left + 16)};
  }
  const int16_t top = int16_t(port.top + 15 * (n - 4));
  return Rect{top, int16_t(port.right - 14), int16_t(top + 14), port.right};
}

// The layer item (or the image itself) whose mask the mask-editing button shows.
image_record* mask_editing_target(image_record* image) {
  cruiser* item = image->current_item;
  return item && item->kind == cruiser_image ? reinterpret_cast<image_record*>(item) : image;
}

int16_t frisket_mode(image_record* image, int16_t which) {
  return document_hooks.frisket_mode_of(image, which);
}

int16_t picture_of_button(image_record* image, int16_t n) {
  switch (n) {
    case 1: return int16_t(frisket_paint_picture + frisket_mode(image, 0));
    case 2: return int16_t(frisket_view_picture + frisket_mode(image, 1));
    case 3: return information_picture;
    case 4: return texture_display_picture;
    case 5: return grid_picture;
    default: return mask_editing_target(image)->mask_editing ? mask_on_picture : mask_off_picture;
  }
}

void draw_picture_resource(int16_t id, const Rect& where) {
  Handle picture = GetResource(four_cc("PICT"), id);
  if (!picture) return;
  HLock(picture);
  DrawPicture(reinterpret_cast<PicHandle>(picture), &where);
  HUnlock(picture);
}

}  // namespace

void toggle_mask_editing(WindowPtr window, image_record* image) {
  image_record* target = mask_editing_target(image);
  target->mask_editing = !target->mask_editing;
  if (MenuHandle menu = GetMenuHandle(canvas_menu)) CheckItem(menu, edit_mask_item, target->mask_editing);
  // Mask editing shows the mask alone: the grid goes off with it.
  bool transparent = false;
  if (target->mask_editing && view_hooks.grid_shown(&transparent)) {
    view_hooks.grid_off();
    invalidate_all_documents();
  }
  SetPort(window);
  InvalRect(&image->visible_image_rect);
  adjust_program_menus();
  draw_window_mode_buttons(window);
}

void draw_window_mode_buttons(WindowPtr window) {
  if (full_screen && window == full_screen_window) return;
  image_record* image = document_of_window(window);
  if (!image) return;
  GrafPtr saved;
  GetPort(&saved);
  SetPort(window);
  const Rect port = window->portRect;
  const Rect bottom_strip = {int16_t(port.bottom - scroll_bar_strip), port.left, port.bottom, port.right};
  const Rect right_strip = {port.top, int16_t(port.right - scroll_bar_strip), port.bottom, port.right};
  if (!reinterpret_cast<WindowPeek>(window)->hilited) {
    EraseRect(&bottom_strip);
    EraseRect(&right_strip);
    DrawGrowIcon(window);
    SetPort(saved);
    return;
  }
  ForeColor(blackColor);
  PenNormal();
  DrawGrowIcon(window);
  DrawControls(window);
  const short saved_file = CurResFile();
  for (int16_t n = 1; n <= button_count; ++n) {
    const Rect button = mode_button_rect(port, n);
    // The separator: left of a bottom button, under a right one.
    if (n <= 3) {
      MoveTo(int16_t(button.left - 1), button.top);
      LineTo(int16_t(button.left - 1), int16_t(button.bottom - 1));
    } else {
      MoveTo(button.left, button.bottom);
      LineTo(int16_t(button.right - 1), button.bottom);
    }
    draw_picture_resource(picture_of_button(image, n), button);
  }
  UseResFile(saved_file);
  SetPort(saved);
}

void document_frame_click(EventRecord* event) {
  WindowPtr window = current_document_window;
  image_record* image = document_of_window(window);
  if (!image) return;
  const Rect port = window->portRect;
  int16_t hit = 0;
  for (int16_t n = 1; n <= button_count && !hit; ++n) {
    const Rect button = mode_button_rect(port, n);
    if (PtInRect(event->where, &button)) hit = n;
  }
  switch (hit) {
    case 1:
    case 2:
      document_hooks.frisket_mode_popup(int16_t(hit - 1));
      return;
    case 3:
      document_hooks.draw_info_readout();
      return;
    case 4:
      return;  // the texture display switch of the current model: no models yet
    case 5:
      if (!still_default(document_hooks, &document_window_neighbours::toggle_grid)) {
        document_hooks.toggle_grid();
        invalidate_all_documents();
      }
      return;
    case 6:
      toggle_mask_editing(window, image);
      return;
    default:
      scroll_bar_click(window, event);
  }
}
