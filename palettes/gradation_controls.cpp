// The gradation page's controls: the gradation drawer (drawer 7) filled from the gradation
// library, its front row (radio group 28), the preview that spins and the strip of the ramp
// (rect programs 1 and 2), the angle dial (masked object 3) with its read-out (6), the name
// (69), the kind and order (radio groups 2 and 1), and the library and save buttons (22, 42).
#include "palettes/gradation_controls.h"

#include <utility>
#include <vector>

#include "effects/fill/fill_palette.h"
#include "materials/gradations/grad_angle_dial.h"
#include "materials/gradations/grad_commands.h"
#include "materials/gradations/grad_library.h"
#include "materials/gradations/grad_previews.h"
#include "materials/gradations/gradation.h"
#include "materials/gradations/gradation_neighbours.h"
#include "palettes/control_tables.h"
#include "palettes/controls_by_number.h"
#include "palettes/drawer_filling.h"
#include "palettes/drawers.h"
#include "palettes/object_looks.h"
#include "palettes/pics.h"
#include "shell/messages.h"
#include "toolbox/events/events.h"
#include "toolbox/memory.h"
#include "toolbox/quickdraw.h"

namespace {

constexpr int16_t gradation_drawer = 7;
constexpr int16_t library_button = 22, save_button = 42;
constexpr int16_t not_in_drawer_message = 300;

// The icons the drawer's things show, and those of the fill before, which the icons of an open
// drawer show until it is built again.
std::vector<Handle> drawer_icons, retired_icons;

void select_grad_thing(drawer_record*, thing_record* thing) { select_gradation_named(thing->name); }

// The library's icons (made first for gradations that have none) become the drawer's things;
// the chosen one becomes the current gradation, the fill source staying as it was.
void fill_grad_drawer(drawer_record* drawer, palette_record* palette, state_record* state, const void* saved) {
  make_grad_icons();
  const std::vector<grad_icon> icons = grad_library_icons();
  std::vector<drawer_item> items;
  items.reserve(icons.size());
  for (const grad_icon& icon : icons) items.push_back({icon.name, icon.icon, {}});
  thing_record* chosen = fill_drawer_things(drawer, palette, state, saved, items);
  for (Handle icon : retired_icons) DisposeHandle(icon);
  retired_icons = std::move(drawer_icons);
  drawer_icons.clear();
  for (const grad_icon& icon : icons) drawer_icons.push_back(icon.icon);
  if (chosen == nullptr) return;
  const int16_t source = get_fill_source();
  select_grad_thing(drawer, chosen);
  set_fill_source(source);
  sync_radio_group(fill_source_group, false);
  sync_rect_program(fill_source_preview_program, false);
}

drawer_record* gradation_drawer_record() { return table_entry(palette_tables.drawer_by_number, gradation_drawer); }

// The front-row slot of the current gradation's thing; 0 when it is not in front.
int16_t grad_thing_index() {
  drawer_record* drawer = gradation_drawer_record();
  if (drawer == nullptr) return 0;
  const thing_record* thing = drawer_thing_named(drawer, current_gradation.name);
  return thing != nullptr && thing->front ? thing->front_slot : int16_t(0);
}

void show_grad_in_drawer(ConstStr255Param name) {
  drawer_record* drawer = gradation_drawer_record();
  if (drawer == nullptr) return;
  thing_record* thing = drawer_thing_named(drawer, name);
  if (thing == nullptr) {
    report_error(not_in_drawer_message);
    return;
  }
  if (thing->front)
    sync_radio_group(grad_front_row_group, true);
  else
    drawer_lru_insert(nullptr, thing, drawer, false);
}

// --- The angle dial.

bool click_grad_dial(palette_object* o, EventRecord* event) {
  if (!on_object_picture(o, event->where)) return false;
  SetPort(o->palette->window);
  track_grad_angle(o->hit_rect, event->where, (event->modifiers & cmdKey) != 0);
  return true;
}

// The marker (the dial's second picture, at its third Rect) centred where the angle points.
void place_grad_dial_marker(palette_object* o) {
  const Point centre = place_grad_angle_marker(o->hit_rect);
  Rect& marker = o->third_rect;
  const int16_t width = int16_t(marker.right - marker.left), height = int16_t(marker.bottom - marker.top);
  marker.left = int16_t(centre.h - width / 2);
  marker.top = int16_t(centre.v - height / 2);
  marker.right = int16_t(marker.left + width);
  marker.bottom = int16_t(marker.top + height);
}

}  // namespace

void register_gradation_controls() {
  control_tables& t = palette_tables;
  t.drawer_attach_procs[gradation_drawer] = fill_grad_drawer;
  t.drawer_choose_procs[gradation_drawer] = select_grad_thing;
  t.radio_get_procs[grad_front_row_group] = grad_thing_index;
  t.radio_get_procs[grad_order_group] = get_grad_order;
  t.radio_set_procs[grad_order_group] = set_grad_order;
  t.radio_get_procs[grad_kind_group] = get_grad_kind;
  t.radio_set_procs[grad_kind_group] = set_grad_kind;
  t.rect_program_draw_procs[grad_preview_program] = [](Handle pic, const Rect*) { draw_grad_preview(pic); };
  t.rect_program_click_procs[grad_preview_program] = [](palette_object*, EventRecord*) {
    spin_grad_preview();
    return true;
  };
  t.rect_program_draw_procs[grad_strip_program] = [](Handle pic, const Rect*) { draw_grad_strip(pic); };
  t.masked_click_procs[grad_angle_dial] = click_grad_dial;
  t.masked_sync_procs[grad_angle_dial] = place_grad_dial_marker;
  t.text_format_procs[grad_angle_readout] = format_grad_angle;
  t.text_format_procs[grad_name_readout] = format_grad_name;
  t.push_button_action_procs[library_button] = choose_grad_library;
  t.push_button_action_procs[save_button] = save_gradation_command;
  gradation_neighbours.open_gradation_drawer = [] { open_drawer(gradation_drawer); };
  gradation_neighbours.show_gradation_in_drawer = show_grad_in_drawer;
}
