// The portfolio drawer: its items, filled like the other library drawers, are dragged from the
// drawer into the current document, where each lands as a floater centred on the pointer (one
// undoable step); a floater the adjuster drags onto the drawer is stored in the portfolio. The
// library button (25) opens another portfolio.
#include "palettes/portfolio_drawer.h"

#include "floaters/floater_neighbours.h"
#include "imagestore/image/image_record.h"
#include "imagestore/view/view_transform.h"
#include "imagestore/windows/document_windows.h"
#include "materials/libraries/item_libraries.h"
#include "materials/libraries/library_commands.h"
#include "materials/libraries/library_container.h"
#include "materials/libraries/portfolio_items.h"
#include "palettes/control_tables.h"
#include "palettes/drawer_filling.h"
#include "palettes/drawers.h"
#include "toolbox/memory.h"
#include "toolbox/quickdraw.h"
#include "toolbox/windows.h"

namespace {

constexpr int16_t portfolio_drawer = 9, portfolio_library_button = 25;

// The dragged item's size in window pixels, from the drag's start to its drop.
struct {
  int16_t height, width;
} portfolio_drag_size;

int16_t length_at_zoom(int16_t length, int16_t zoom_index) {
  const int32_t step = zoom_step(zoom_index);
  if (zoom_index > 0) return int16_t(length * step);
  if (zoom_index < 0) return int16_t((length + step / 2) / step);
  return length;
}

// Runs with the window's port current, the port before restored after.
template <class Work>
void in_port_of(WindowPtr window, Work work) {
  GrafPtr saved = nullptr;
  GetPort(&saved);
  SetPort(reinterpret_cast<GrafPtr>(window));
  work();
  SetPort(saved);
}

// A drag needs a current document and an item of the portfolio; it may end anywhere over the
// document's window.
bool drag_portfolio_thing(palette_object*, drawer_record*, thing_record* thing, drawer_drag* drag) {
  if (current_document == nullptr || current_document_window == nullptr || portfolio_library == nullptr) return false;
  OSType type = 0;
  Handle body = read_record_at(portfolio_library, thing_reference<record_position>(thing), &type);
  if (body == nullptr) return false;
  const bool floater = type == floater_record_type && GetHandleSize(body) >= Size(flot_name + 64);
  const int16_t height = floater ? body_i16(*body, flot_height) : int16_t(0);
  const int16_t width = floater ? body_i16(*body, flot_width) : int16_t(0);
  DisposeHandle(body);
  if (!floater) return false;
  const int16_t zoom = current_document->zoom_index;
  portfolio_drag_size = {length_at_zoom(height, zoom), length_at_zoom(width, zoom)};
  Rect area = reinterpret_cast<GrafPtr>(current_document_window)->portRect;
  in_port_of(current_document_window, [&area] {
    Point corners[2] = {{area.top, area.left}, {area.bottom, area.right}};
    for (Point& p : corners) LocalToGlobal(&p);
    area = {corners[0].v, corners[0].h, corners[1].v, corners[1].h};
  });
  RgnHandle region = NewRgn();
  if (region == nullptr) return false;
  RectRgn(region, &area);
  *drag = {portfolio_drag_size.height, portfolio_drag_size.width, region, false, false};
  return true;
}

void drop_portfolio_thing(Point global, palette_object*, drawer_record*, thing_record* thing) {
  if (current_document == nullptr || current_document_window == nullptr) return;
  Point local = global;
  in_port_of(current_document_window, [&local] { GlobalToLocal(&local); });
  local.v = int16_t(local.v - portfolio_drag_size.height / 2);
  local.h = int16_t(local.h - portfolio_drag_size.width / 2);
  Point image_point{};
  window_point_to_image_point(current_document, &local, &image_point);
  place_portfolio_item(image_point, thing->name, thing_reference<record_position>(thing));
}

// The adjuster's drop target: the shown portfolio drawer while the portfolio may be written.
bool portfolio_drop_area(Point global, Point* local, GrafPtr* port) {
  if (portfolio_library == nullptr || portfolio_library->read_only) return false;
  WindowPtr window = nullptr;
  Rect area{};
  if (!drawer_area_shown(portfolio_drawer, &window, &area)) return false;
  Point point = global;
  in_port_of(window, [&point] { GlobalToLocal(&point); });
  if (!PtInRect(point, &area)) return false;
  *local = point;
  *port = reinterpret_cast<GrafPtr>(window);
  return true;
}

void open_portfolio_drawer() { open_drawer(portfolio_drawer); }

}  // namespace

void register_portfolio_drawer_controls() {
  control_tables& t = palette_tables;
  t.drawer_drag_procs[portfolio_drawer] = drag_portfolio_thing;
  t.drawer_drop_procs[portfolio_drawer] = drop_portfolio_thing;
  t.push_button_action_procs[portfolio_library_button] = [] {
    open_portfolio_button();
    open_portfolio_drawer();
  };
  floater_hooks.portfolio_drop_area = portfolio_drop_area;
  floater_hooks.open_portfolio_drawer = open_portfolio_drawer;
}
