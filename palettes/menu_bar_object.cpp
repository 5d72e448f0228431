// A palette's menu bar: up to five menu headings drawn like the program's own menu bar, each
// opening its menu under it. While a menu is open the mouse may slide sideways along the bar:
// leaving the heading's column closes the menu and opens the neighbour's.
#include <algorithm>
#include <cstring>
#include <vector>

#include "palettes/control_tables.h"
#include "palettes/object_kind_parts.h"
#include "palettes/palette_repaint.h"
#include "palettes/record_walks.h"
#include "shell/dialog_helpers.h"
#include "shell/main_loop/event_loop.h"
#include "shell/numeric_items.h"
#include "shell/rects.h"
#include "shell/ui_font.h"
#include "toolbox/host/script_resolvers.h"
#include "toolbox/menus.h"
#include "toolbox/quickdraw.h"
#include "toolbox/resources.h"
#include "toolbox/windows.h"

namespace {

constexpr int16_t most_headings = 5;
// Our toolbox draws its menu bar in black on white.
constexpr RGBColor menu_colour = {0xFFFF, 0xFFFF, 0xFFFF}, menu_text_colour = {0, 0, 0};
constexpr ResType menu_resource_type = four_cc("MENU");

// A heading's pixel offset: its menu resource's name read as a number, 0 when it is none.
int16_t heading_offset(int16_t menu_id) {
  SetResLoad(false);
  Handle resource = GetResource(menu_resource_type, menu_id);
  SetResLoad(true);
  if (resource == nullptr) return 0;
  short id = 0;
  ResType type = 0;
  Str255 name = {0};
  GetResInfo(resource, &id, &type, name);
  double value = 0.0;
  if (name[0] == 0 || !parse_real_in_range(name, &value, 1.0, 0.0)) return 0;
  return int16_t(value);
}

// The heading's title in the current font, shortened with an ellipsis to pitch - 2 unless it
// is the last heading.
void heading_title(MenuHandle menu, int16_t pitch, bool last, Str255 title) {
  std::memcpy(title, (**menu).menuData, size_t((**menu).menuData[0]) + 1);
  if (!last && StringWidth(title) >= pitch - 2) truncate_with_ellipsis(title, int16_t(pitch - 2));
}

int16_t heading_count(const palette_object* o) { return std::clamp<int16_t>(o->menu_bar.heading_count, 0, most_headings); }

void restore_port_text(RgnHandle clip) {
  if (clip != nullptr) {
    SetClip(clip);
    DisposeRgn(clip);
  }
  TextFont(systemFont);
  TextSize(12);
  RGBForeColor(&menu_text_colour);
}

void draw_menu_bar(palette_object* o, Handle, const Rect* clip, int16_t pass) {
  if (pass != 3 || !rects_intersect(o->draw_rect, *clip)) return;
  const auto& k = o->menu_bar;
  const Rect& d = o->draw_rect;
  RgnHandle saved = NewRgn();
  if (saved != nullptr) GetClip(saved);
  RGBForeColor(&menu_colour);
  PaintRect(&d);
  RGBForeColor(&menu_text_colour);
  MoveTo(d.left, int16_t(d.bottom - 1));
  LineTo(int16_t(d.right - 1), int16_t(d.bottom - 1));
  use_ui_font();
  const int16_t count = heading_count(o);
  int16_t x = int16_t(d.left + k.heading_offset);
  for (int16_t i = 0; i < count; ++i, x = int16_t(x + k.heading_pitch)) {
    MenuHandle menu = GetMenuHandle(k.headings[i]);
    if (menu == nullptr) continue;
    const int16_t at = int16_t(x + heading_offset(k.headings[i]));
    Str255 title;
    heading_title(menu, k.heading_pitch, i == count - 1, title);
    const Rect title_clip = {d.top, at, d.bottom, int16_t(at + k.heading_pitch)};
    ClipRect(&title_clip);
    MoveTo(at, int16_t(d.bottom - 4));
    DrawString(title);
  }
  restore_port_text(saved);
}

// --- Clicks.

// What the menu-tracking hook watches: the region the mouse may move in (global), the last
// point it saw, and whether the mouse left the region.
struct slide_watch {
  Rect column, below;
  Point last;
  bool left;
};
slide_watch watch;

Boolean watch_slide(Point global_mouse) {
  watch.last = global_mouse;
  if (PtInRect(global_mouse, &watch.column) || PtInRect(global_mouse, &watch.below)) return false;
  watch.left = true;
  return true;
}

// The number of headings: up to the last id whose menu exists.
int16_t present_headings(const palette_object* o) {
  int16_t n = 0;
  for (int16_t i = 0; i < most_headings; ++i)
    if (GetMenuHandle(o->menu_bar.headings[i]) != nullptr) n = int16_t(i + 1);
  return n;
}

Rect to_global(Rect r) {
  Point top_left = {r.top, r.left}, bottom_right = {r.bottom, r.right};
  LocalToGlobal(&top_left);
  LocalToGlobal(&bottom_right);
  return {top_left.v, top_left.h, bottom_right.v, bottom_right.h};
}

void repaint_pending_update(palette_object* o) {
  WindowPtr window = o->palette->window;
  RgnHandle update = reinterpret_cast<WindowPeek>(window)->updateRgn;
  if (update == nullptr || EmptyRgn(update)) return;
  const Rect visible = (**window->visRgn).rgnBBox;
  repaint_palette_rect(o->palette, &visible);
}

// The rectangle the open heading i inverts, in the palette's coordinates, measured in the
// interface font.
Rect heading_rect(const palette_object* o, int16_t i, MenuHandle menu) {
  const auto& k = o->menu_bar;
  const Rect& d = o->draw_rect;
  Str255 title;
  heading_title(menu, k.heading_pitch, i == heading_count(o) - 1, title);
  const int16_t x = int16_t(k.heading_pitch * i + k.heading_offset + d.left + heading_offset(k.headings[i]));
  return {d.top, int16_t(x - 2), int16_t(d.bottom - 1), int16_t(x + StringWidth(title) + 2)};
}

bool click_menu_bar(palette_object* o, EventRecord* event) {
  const auto& k = o->menu_bar;
  if (k.heading_pitch <= 0 || o->palette == nullptr || o->palette->window == nullptr) return false;
  SetPort(o->palette->window);
  repaint_pending_update(o);
  const int16_t headings = present_headings(o);
  if (headings == 0) return false;
  const Rect& d = o->draw_rect;
  const Rect screen = (**GetMainDevice()).gdRect;  // global already
  Point previous = event->where;
  const int16_t first_heading = int16_t(d.left + k.heading_offset);  // where drawing puts the first title
  int16_t i = int16_t((previous.h - first_heading) / k.heading_pitch);
  if (previous.h < first_heading) i = -1;
  int32_t chosen = 0;
  Rect heading = {0, 0, 0, 0};
  bool inverted = false;
  use_ui_font();
  while (i >= 0 && i < headings) {
    MenuHandle menu = GetMenuHandle(k.headings[i]);
    if (menu == nullptr) break;
    const int16_t offset = heading_offset(k.headings[i]);
    heading = heading_rect(o, i, menu);
    InvertRect(&heading);
    inverted = true;
    const bool last = i == headings - 1;
    const int16_t next_offset = last ? int16_t(0) : heading_offset(k.headings[i + 1]);
    const Rect global_heading = to_global(heading), global_draw = to_global(d);
    watch.column = {screen.top, i == 0 ? screen.left : global_heading.left, int16_t(global_draw.bottom + 1),
                    last ? screen.right
                         : int16_t(global_heading.left + 2 + k.heading_pitch - 1 - offset + next_offset)};
    watch.below = {global_draw.bottom, screen.left, screen.bottom, screen.right};
    watch.left = false;
    watch.last = {0, 0};
    set_menu_tracking_hook(watch_slide);
    chosen = PopUpMenuSelect(menu, global_draw.bottom, int16_t(global_heading.left + 1), 1);
    set_menu_tracking_hook(nullptr);
    TextFont(systemFont);
    TextSize(12);
    SetPort(o->palette->window);
    use_ui_font();
    // The mouse left the heading's region: the next heading opens while the button is held; a
    // button let go there chooses nothing.
    if (!watch.left || !StillDown()) break;
    Point last_point = watch.last;
    GlobalToLocal(&last_point);
    i = int16_t(last_point.h < previous.h ? i - 1 : i + 1);
    InvertRect(&heading);
    inverted = false;
    const int16_t new_offset = i >= 0 && i < most_headings ? heading_offset(k.headings[i]) : int16_t(0);
    // The middle of the heading now open, measured from the bar's left as its titles are.
    previous.h = int16_t(std::clamp<int32_t>(first_heading + k.heading_pitch * i + k.heading_pitch / 2 + new_offset,
                                             d.left - 1, d.right - 2));
  }
  if (inverted) InvertRect(&heading);
  TextFont(systemFont);
  TextSize(12);
  if ((chosen & 0xFFFF) != 0)
    installed_main_loop_services().do_menu_command(chosen, event->modifiers);
  return true;
}

// --- The headings a script's menu command presses.

bool window_shown(WindowPtr window) {
  return window != nullptr && reinterpret_cast<WindowPeek>(window)->visible != 0;
}

void add_headings(palette_object* o, std::vector<script_menu_heading>* headings) {
  if (o->kind != kind_menu_bar || o->menu_bar.heading_pitch <= 0) return;
  SetPort(o->palette->window);
  use_ui_font();
  const Rect global_bar = to_global(o->draw_rect);
  for (int16_t i = 0; i < present_headings(o); ++i) {
    MenuHandle menu = GetMenuHandle(o->menu_bar.headings[i]);
    if (menu == nullptr) continue;
    const Rect heading = to_global(heading_rect(o, i, menu));
    headings->push_back({o->menu_bar.headings[i], heading, {global_bar.bottom, int16_t(heading.left + 1)}});
  }
  TextFont(systemFont);
  TextSize(12);
}

// The headings of the menu bars on the shown pages of the shown palettes.
void shown_menu_headings(std::vector<script_menu_heading>* headings) {
  if (!palette_ring_made()) return;
  GrafPtr saved_port;
  GetPort(&saved_port);
  for (ring_node* node = palette_ring.next; node != &palette_ring; node = node->next) {
    palette_record* palette = reinterpret_cast<palette_record*>(node);
    if (!window_shown(palette->window)) continue;
    auto visit = [&](palette_object* o) { add_headings(o, headings); };
    for_each_record<palette_object>(palette->objects, visit);
    if (palette->current != nullptr) for_each_record<palette_object>(palette->current->objects, visit);
  }
  SetPort(saved_port);
}

}  // namespace

void register_menu_bar_kind() {
  palette_tables.kind_draw_procs[kind_menu_bar] = draw_menu_bar;
  palette_tables.kind_track_procs[kind_menu_bar] = click_menu_bar;
  the_script_resolvers().palette_menu_headings = shown_menu_headings;
}
