/*
 * The dropper's press, drag and release. A press records the image, the point and the shift state,
 * switches to the dropper cursor and picks at once. Each later drag step picks again only if the
 * mouse has moved. Release ends the drag. A pick maps the window point into the image. Without
 * shift it reads the colour composited through the layers, with the top byte cleared. With shift
 * it reads the stored pixel from get_pixel_wrapped as is. Either value goes to dropper_pick. One
 * file-level record carries this state from the press to the drag calls.
 */
#include "materials/dropper.h"

#include "imagestore/compositing/layer_compositing.h"
#include "imagestore/view/view_services.h"
#include "imagestore/view/view_transform.h"
#include "imagestore/windows/current_tool.h"
#include "imagestore/windows/document_window_neighbours.h"
#include "imagestore/windows/tool_registry.h"
#include "materials/current_colours.h"
#include "shell/resource_ids.h"
#include "toolbox/cursors.h"
#include "toolbox/quickdraw.h"
#include "toolbox/windows.h"

namespace {


// The image and shift state are set at the press and kept for the whole drag. last is the most
// recent picked point, local to the window. dragging is set only after the first pick.
struct dropper_state {
  image_record* image = nullptr;
  Point last = {0, 0};
  bool shift = false;
  bool dragging = false;
};
dropper_state dropper;

// The picture's colour loses its mask byte: the current colours hold plain 0x00RRGGBB.
void pick_at(Point local) {
  Point at;
  window_point_to_image_point(dropper.image, &local, &at);
  // With shift the pixel keeps its top byte, so dropper_pick can make its grey from it. Otherwise
  // the top byte is masked off.
  const uint32_t pixel = dropper.shift ? get_pixel_wrapped(dropper.image, at.h, at.v)
                                       : composite_pixel_at(dropper.image, at.h, at.v) & 0xFFFFFF;
  dropper_pick(pixel, dropper.shift);
}

constexpr tool_entry dropper_letter[] = {{dropper_tool, 'd', tool_window::document_or_model}};

bool dropper_click(EventRecord* event, image_record* image) {
  dropper_mouse_down(event, image);
  return true;
}

}  // namespace

void dropper_mouse_down(EventRecord* event, image_record* image) {
  dropper.image = image;
  // The port must be the image's window, so that later GetMouse calls report points local to it.
  SetPort(static_cast<WindowPtr>(image->window));
  dropper.last = event->where;
  dropper.shift = (event->modifiers & shiftKey) != 0;
  if (CursHandle cursor = GetCursor(dropper_cursor)) SetCursor(*cursor);
  // The pick comes before dragging is set, so a single click with no drag still picks once.
  pick_at(dropper.last);
  dropper.dragging = true;
}

bool dropper_dragging() { return dropper.dragging; }

void dropper_mouse_drag() {
  if (!dropper.dragging) return;
  // GetMouse answers in the current port's local coordinates, so the port is set again on every
  // step.
  SetPort(static_cast<WindowPtr>(dropper.image->window));
  Point mouse;
  GetMouse(&mouse);
  // When the mouse has not moved, there is no repeated pick, so each poll does not change and
  // redraw the colour again.
  if (mouse.h == dropper.last.h && mouse.v == dropper.last.v) return;
  dropper.last = mouse;
  pick_at(mouse);
}

void dropper_mouse_up() { dropper.dragging = false; }

void install_dropper() {
  register_tools(dropper_letter);
  register_document_tool(dropper_tool, {.click = dropper_click,
                                        .cursor = answers<int16_t{dropper_cursor}>,
                                        .picks = picks_behind::always});
  document_hooks.dropper_mouse_down = dropper_mouse_down;
  document_hooks.dropper = {dropper_dragging, dropper_mouse_drag, dropper_mouse_up};
}
