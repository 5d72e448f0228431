// Tracking a press on a radio button icon until its release, then acting by where it ended: on
// the icon, in the window off it, or outside the window with an outline being dragged.
#include "palettes/radio_icon_clicks.h"

#include <cstdlib>

#include "palettes/control_tables.h"
#include "palettes/controls_by_number.h"
#include "palettes/drawers.h"
#include "palettes/palette_neighbours.h"
#include "palettes/palette_repaint.h"
#include "palettes/palette_windows.h"
#include "palettes/record_walks.h"
#include "palettes/torn_off_pages.h"
#include "toolbox/quickdraw.h"
#include "toolbox/windows.h"

namespace {

constexpr int16_t tool_group = 22, colour_palette = 3;
// outline_title_bar extends the dragged outline upwards in xor_drag_outline. The tear-off values
// place a torn-off page's outline and its two screen probes relative to the pointer.
constexpr int16_t outline_title_bar = 12, tear_off_top_above = 35, tear_off_probe_above = 45, tear_off_probe_in = 5;

// The last release of any radio button icon, for double clicks.
uint32_t last_release_ticks;
// Set at every release, taken or not. With last_release_ticks it decides whether the next press is
// a double click.
Point last_release_point;

// on: the pointer is over the icon. off: it is in the window but off the icon. outside: it is out
// of the window with an armed drag.
enum class press_state { on, off, outside };

struct click_context {
  drawer_record* drawer;
  bool inside;  // an icon of the open drawer
  bool front;   // a button of the drawer's front row
};

// In a drawer state (state_number at least drawer_state_base) the drawer comes from that page;
// otherwise from the object's state or the palette. Icons numbered above outline_count are inside.
// Front buttons are ids 3 .. front_slots + 2; for example, front_slots 4 gives 3..6.
click_context context_of(const palette_object* o) {
  palette_record* palette = o->palette;
  click_context c{};
  const bool in_drawer_state = o->state_number >= drawer_state_base;
  if (in_drawer_state)
    c.drawer = drawer_of_page(palette, int16_t(o->state_number - drawer_state_base));
  else
    c.drawer = o->state != nullptr ? o->state->drawer : palette->drawer;
  if (c.drawer != nullptr) {
    c.inside = in_drawer_state && o->id > c.drawer->outline_count;
    c.front = !c.inside && o->id > 2 && o->id < c.drawer->front_slots + 3;
  }
  return c;
}

// Matches a thing by the object it shows, either among the inside icons or in the front row.
thing_record* thing_shown_by(drawer_record* drawer, const palette_object* icon, bool inside) {
  return find_record<thing_record>(drawer->things, [icon, inside](const thing_record* t) {
    return (inside ? t->inside_object : t->front_object) == icon;
  });
}

// Bounds pinning in track_radio_icon.
int16_t pinned_count(drawer_record* drawer) {
  int16_t n = 0;
  for_each_record<thing_record>(drawer->things, [&n](const thing_record* t) { n = int16_t(n + (t->pinned ? 1 : 0)); });
  return n;
}

// What a drag out of the window makes of the press.
struct drag_plan {
  bool armed;  // an outline follows the mouse outside the window
  drawer_drag drag;
  thing_record* thing;
  int16_t page;  // the page a tab tears off
};

// False when the click ends untaken: a tab whose page is not there, an icon no thing owns.
bool plan_drag(palette_object* o, const click_context& c, drag_plan* plan) {
  auto& k = o->radio_button_icon;
  *plan = {};
  palette_record* palette = o->palette;
  if (c.drawer == nullptr) {
    // Outside drawers, only groups flagged radio_group_follows_zoom (page tabs) can be dragged
    // off.
    if (!(k.group->flags & radio_group_follows_zoom)) return true;
    int16_t s = page_of_tab(palette, k.value);
    // On the colour palette, tab 0's page depends on the colour display mode: 1 gives page 6, 2
    // gives 7, any other gives 1. This only tests that the page exists; plan->page stays
    // page_of_tab's.
    if (palette->number == colour_palette && k.value == 0) {
      const int16_t mode = palette_neighbours.colour_display_mode();
      s = mode == 1 ? 6 : mode == 2 ? 7 : 1;
    }
    const state_record* page = find_palette_state(palette, s);
    if (page == nullptr) return false;
    plan->page = page_of_tab(palette, k.value);
    // The outline has the page's height less the selector strip, and both drag flags are true.
    plan->drag = {int16_t(page_height(page->closed, page->closed_height, page->open_height) - selector_strip_height),
                  page->width, nullptr, true, true};
    // The tab that is already selected does not tear off.
    plan->armed = !k.selected;
    return true;
  }
  // A drawer drags only with both its begin-drag and its drop procedure.
  const int16_t n = c.drawer->number;
  drawer_begin_drag_proc begin = table_entry(palette_tables.drawer_drag_procs, n);
  // Missing either procedure, or an icon neither inside nor in the front row, means no drag but an
  // ordinary click.
  if (begin == nullptr || table_entry(palette_tables.drawer_drop_procs, n) == nullptr || !(c.inside || c.front))
    return true;
  plan->thing = thing_shown_by(c.drawer, o, c.inside);
  if (plan->thing == nullptr) return false;
  if (!begin(o, c.drawer, plan->thing, &plan->drag)) {
    // The begin procedure may have made a region before refusing, so it is freed here.
    if (plan->drag.drop_region != nullptr) DisposeRgn(plan->drag.drop_region);
    plan->drag = {};
    return true;
  }
  // A selected icon whose drag keeps it dimmed does not arm.
  plan->armed = !k.selected || !plan->drag.keep_dimmed;
  return true;
}

void repaint(palette_object* o) { repaint_palette_rect(o->palette, &o->draw_rect); }

// The look of a press on the icon (on) or off it in the window.
void show_look(palette_object* o, bool chosen, bool on, const drag_plan& plan) {
  auto& k = o->radio_button_icon;
  // A chosen icon keeps its raised flag; only an unchosen one follows the press.
  if (!chosen) k.raised = !on;
  k.pressed = on;
  // Undoes the look 1 set when the pointer left the window.
  if (plan.drag.keep_dimmed) k.look = 0;
  repaint(o);
}

Rect centred_rect(Point at, int16_t height, int16_t width) {
  // For example, at (v 100, h 50) with 32 x 20, the rect is top 84, left 40, bottom 116, right 60.
  const int16_t top = int16_t(at.v - height / 2), left = int16_t(at.h - width / 2);
  return {top, left, int16_t(top + height), int16_t(left + width)};
}

void draw_feedback(const drawer_record* drawer, WindowPtr window, const Rect* rect) {
  // Every draw is paired with a second one at the same rect to erase it, whether through the
  // drawer's feedback procedure or the XOR frame.
  if (drawer_feedback_proc feedback = table_entry(palette_tables.drawer_feedback_procs, drawer->number))
    feedback(window, rect);
  else
    xor_drag_frame(window, rect);
}

// An XOR figure that is drawn at most once at a time and knows where.
struct xor_mark {
  // Keeps the drawn rect, so the erasing XOR uses exactly the same figure, and the point, so
  // redraws are skipped while the pointer stays still.
  bool shown = false;
  Rect rect{};
  Point at{};
};

// The chosen icon's release: the group takes it, or a chosen icon's press or page goes on.
void choose_icon(palette_object* o, const click_context& c, bool chosen, bool double_click) {
  auto& k = o->radio_button_icon;
  radio_group_record* group = k.group;
  palette_record* palette = o->palette;
  const int16_t control = group->control;
  if (c.front) age_front_things(c.drawer, k.value);
  k.pressed = 0;
  k.selected = 1;
  repaint(o);
  value_set_proc set = table_entry(palette_tables.radio_set_procs, control);
  // A new choice unselects and raises the previous icon, records this one, then calls the group's
  // set procedure or, for an unowned page group, shows the tab's page.
  if (!chosen) {
    if (palette_object* old = group->chosen; old != nullptr && old != o) {
      old->radio_button_icon.selected = 0;
      old->radio_button_icon.raised = 1;
      repaint(old);
    }
    group->chosen = o;
    group->value = k.value;
    if (set != nullptr) {
      set(k.value);
    } else if (group->flags & radio_group_follows_zoom) {
      // A page group that no owner follows shows the tab's page.
      close_shown_drawer(palette);
      redraw_control_set(palette, page_of_tab(palette, k.value), true);
    }
    if (c.front)
      if (thing_record* thing = thing_shown_by(c.drawer, o, false)) {
        if (drawer_choose_proc choose = table_entry(palette_tables.drawer_choose_procs, c.drawer->number))
          choose(c.drawer, thing);
        if (c.drawer->number >= 0 && c.drawer->number < drawer_slots)
          palette_tables.drawer_selection[c.drawer->number] = thing->number;
        if (c.drawer->open) sync_popup(c.drawer->title_id, false);
      }
    return;
  }
  // Re-pressing the chosen icon: a non-page group, or a page group without a set procedure, gets
  // the press procedure. A page group set again repeats the set on page 0, else it returns to page
  // 0, closing the drawer.
  if (!(group->flags & radio_group_follows_zoom) || set == nullptr) {
    if (value_set_proc press = table_entry(palette_tables.radio_press_procs, control)) press(k.value);
  } else if (palette->current_state == 0) {
    set(k.value);
  } else {
    close_shown_drawer(palette);
    redraw_control_set(palette, 0, true);
  }
  // The double-click procedure runs after the single-click handling above.
  if (double_click)
    if (value_set_proc twice = table_entry(palette_tables.radio_double_click_procs, control)) twice(k.value);
}

}  // namespace

void xor_drag_outline(GrafPtr screen, WindowPtr window, const Rect* rect) {
  // Drawn in the screen port so the outline can cross window borders. For example, rect (100, 50,
  // 200, 150) is framed at (87, 49, 202, 152). The window port is made current again after.
  SetPort(screen);
  PenNormal();
  PenMode(patXor);
  PenPat(&qd.gray);
  const Rect outline = {int16_t(rect->top - 1 - outline_title_bar), int16_t(rect->left - 1), int16_t(rect->bottom + 2),
                        int16_t(rect->right + 2)};
  FrameRect(&outline);
  PenNormal();
  SetPort(window);
}

// Leaves the window port current.
void xor_drag_frame(WindowPtr window, const Rect* rect) {
  SetPort(window);
  PenNormal();
  PenMode(patXor);
  PenPat(&qd.gray);
  FrameRect(rect);
  PenNormal();
}

bool track_radio_icon(palette_object* o, EventRecord* event) {
  auto& k = o->radio_button_icon;
  palette_record* palette = o->palette;
  // Dimmed icons (look not 0), icons without a group, and palettes without a window are not
  // tracked.
  if (k.look != 0 || k.group == nullptr || palette == nullptr || palette->window == nullptr) return false;
  radio_group_record* group = k.group;
  // chosen means the icon already holds its group's value.
  const bool chosen = k.value == group->value;
  const click_context c = context_of(o);
  // The front thing and the pin count are read once, before tracking.
  thing_record* front_thing = c.front ? thing_shown_by(c.drawer, o, false) : nullptr;
  const int16_t pinned = c.front ? pinned_count(c.drawer) : int16_t(0);
  WindowPtr window = palette->window;
  SetPort(window);
  press_state state = press_state::on;
  uint32_t t0 = TickCount();
  if (!chosen) k.raised = 0;
  k.pressed = 1;
  repaint(o);

  drag_plan plan{};
  if (!plan_drag(o, c, &plan)) return false;
  GrafPtr screen = GetWMgrPort();
  RgnHandle saved_clip = nullptr;
  // While armed, the screen port's clip is opened to the whole main screen so the outline can be
  // drawn anywhere; the saved clip is restored after the loop.
  if (plan.armed) {
    SetPort(screen);
    saved_clip = NewRgn();
    if (saved_clip != nullptr) GetClip(saved_clip);
    ClipRect(&(**GetMainDevice()).gdRect);
    SetPort(window);
  }
  // A double click needs the press within radio_double_click_ticks of the last release and within
  // the slop in both directions.
  const bool double_click = event->when - last_release_ticks < radio_double_click_ticks &&
                            std::abs(event->where.h - last_release_point.h) <= radio_double_click_slop &&
                            std::abs(event->where.v - last_release_point.v) <= radio_double_click_slop;

  xor_mark outline, frame;
  bool pin_toggled = false;
  Point p = event->where, g = p;
  const int16_t icon_height = int16_t(o->hit_rect.bottom - o->hit_rect.top);
  const int16_t icon_width = int16_t(o->hit_rect.right - o->hit_rect.left);
  while (StillDown()) {
    SetPort(window);
    // p is in window coordinates, g the same point in global coordinates.
    GetMouse(&p);
    g = p;
    LocalToGlobal(&g);
    const bool on_icon = PtInRect(p, &o->hit_rect);
    // Holding tool icons 5 or 6 past tool_early_ticks ends tracking as a release on the icon.
    if (group->control == tool_group && (k.value == 5 || k.value == 6) && TickCount() - t0 > tool_early_ticks &&
        on_icon)
      break;
    // Not armed, or inside the window: only the on and off states apply, and an outline left from
    // outside is erased.
    if (!plan.armed || PtInRect(p, &window->portRect)) {
      if (outline.shown) {
        xor_drag_outline(screen, window, &outline.rect);
        outline.shown = false;
      }
      if (!on_icon) {
        if (state == press_state::on) {
          state = press_state::off;
          show_look(o, chosen, false, plan);
        }
        // Inside icons drag a frame of the icon's size centred on the pointer, redrawn only when
        // the point moves.
        if (c.inside && !(frame.shown && frame.at.h == p.h && frame.at.v == p.v)) {
          if (frame.shown) draw_feedback(c.drawer, window, &frame.rect);
          frame = {true, centred_rect(p, icon_height, icon_width), p};
          draw_feedback(c.drawer, window, &frame.rect);
        }
      } else if (state == press_state::on) {
        // A long press on a front icon toggles its pin once per press. A new pin is refused once
        // front_slots - 1 are pinned (with 4 slots, at most 3), so one slot stays unpinned;
        // unpinning is always allowed.
        if (front_thing != nullptr && !pin_toggled && TickCount() - t0 > pin_press_ticks &&
            (pinned < c.drawer->front_slots - 1 || front_thing->pinned)) {
          pin_toggled = true;
          front_thing->pinned = !front_thing->pinned;
          if (front_thing->pinned)
            o->flags |= object_pin_mark;
          else
            o->flags &= ~object_pin_mark;
          repaint(o);
        }
      } else {
        if (frame.shown) {
          draw_feedback(c.drawer, window, &frame.rect);
          frame.shown = false;
        }
        state = press_state::on;
        show_look(o, chosen, true, plan);
        // Returning to the icon restarts the pin timer.
        t0 = TickCount();
      }
      continue;
    }
    // On first leaving the window, the frame is erased, the press look dropped, and the icon
    // dimmed when the drag keeps it so.
    if (state != press_state::outside) {
      if (frame.shown) {
        draw_feedback(c.drawer, window, &frame.rect);
        frame.shown = false;
      }
      state = press_state::outside;
      if (!chosen) k.raised = 0;
      k.pressed = 0;
      if (plan.drag.keep_dimmed) k.look = 1;
      repaint(o);
    }
    // Skips erasing and redrawing while the global point is unchanged.
    if (outline.shown && outline.at.h == g.h && outline.at.v == g.v) continue;
    if (outline.shown) {
      xor_drag_outline(screen, window, &outline.rect);
      outline.shown = false;
    }
    const int16_t height = plan.drag.height, width = plan.drag.width;
    if (!plan.drag.to_palette) {
      // Drawer drags show an outline only while the pointer is within the drop region.
      if (plan.drag.drop_region != nullptr && PtInRgn(g, plan.drag.drop_region))
        outline = {true, centred_rect(g, height, width), g};
    } else {
      // A torn-off page's outline is centred horizontally with its top tear_off_top_above above
      // the pointer. It appears only while a probe above either top corner lies on the main
      // screen.
      const int16_t x = int16_t(g.h - width / 2), probe_v = int16_t(g.v - tear_off_probe_above);
      const Rect& screen_rect = (**GetMainDevice()).gdRect;
      const Point probes[] = {{probe_v, int16_t(x + tear_off_probe_in)}, {probe_v, int16_t(x + width - tear_off_probe_in)}};
      if (PtInRect(probes[0], &screen_rect) || PtInRect(probes[1], &screen_rect)) {
        const int16_t top = int16_t(g.v - tear_off_top_above);
        outline = {true, {top, x, int16_t(top + height), int16_t(x + width)}, g};
      }
    }
    if (outline.shown) xor_drag_outline(screen, window, &outline.rect);
  }

  last_release_ticks = TickCount();
  last_release_point = p;
  // Read before the erasing below, since the outcome depends on what was showing at release.
  const bool frame_was_shown = frame.shown, outline_was_shown = outline.shown;
  if (frame.shown) draw_feedback(c.drawer, window, &frame.rect);
  if (outline.shown) xor_drag_outline(screen, window, &outline.rect);
  // The drag region is freed for every outcome.
  if (plan.drag.drop_region != nullptr) DisposeRgn(plan.drag.drop_region);
  if (saved_clip != nullptr) {
    SetPort(screen);
    SetClip(saved_clip);
    DisposeRgn(saved_clip);
  }
  SetPort(window);

  switch (state) {
    case press_state::off:
      // A release off the icon with the frame shown puts the inside thing in place of the unpinned
      // front thing under the frame's point.
      if (c.inside && frame_was_shown) {
        thing_record* victim = find_record<thing_record>(c.drawer->things, [&frame](const thing_record* t) {
          return t->front && !t->pinned && t->front_object != nullptr && PtInRect(frame.at, &t->front_object->hit_rect);
        });
        if (victim != nullptr) replace_front_thing(palette, o->state, o, c.drawer, victim);
      }
      return false;
    case press_state::on:
      // Releasing an inside icon on itself chooses that thing, and returns false.
      if (c.inside) {
        k.pressed = 0;
        choose_inside_thing(palette, o->state, o, c.drawer);
        return false;
      }
      // The only path that returns true.
      choose_icon(o, c, chosen, double_click);
      return true;
    case press_state::outside:
      // Released outside with no outline showing: nothing is dropped and the released look is
      // restored.
      if (!outline_was_shown) {
        show_look(o, chosen, false, plan);
        return false;
      }
      if (c.drawer != nullptr) {
        // The drop procedure gets the global point and the thing found by plan_drag.
        if (drawer_drop_proc drop = table_entry(palette_tables.drawer_drop_procs, c.drawer->number))
          drop(g, o, c.drawer, plan.thing);
        if (!plan.drag.keep_dimmed && !chosen) {
          k.raised = 1;
          repaint(o);
        }
      } else {
        // A torn-off tab becomes a new palette window at the outline's rect.
        new_palette_window(palette, plan.page, &outline.rect);
      }
      return false;
  }
  return false;
}
