// The front row of a drawer: choosing a thing that is not in front puts it there in place of
// the unpinned front thing used least recently.
#include "palettes/control_tables.h"
#include "palettes/controls_by_number.h"
#include "palettes/drawers.h"
#include "palettes/palette_repaint.h"
#include "palettes/record_walks.h"
#include "shell/messages.h"

namespace {

// Only an object that belongs to a palette is repainted; one whose palette is none is skipped.
void repaint_now(palette_object* object) {
  if (object->palette != nullptr) repaint_palette_rect(object->palette, &object->draw_rect);
}

// With always false, the object is repainted only while the palette shows its state, so a change
// to a drawer state or page not shown waits for that state's next drawing.
void repaint(palette_object* object, bool always) {
  if (always || (object->palette != nullptr && object->state_number == object->palette->current_state))
    repaint_now(object);
}

// An inside icon dimmed (its thing is in front, or disabled) or offered for a click again; the
// scrolled-out bit is kept.
void set_inside_look(palette_object* icon, bool dimmed) {
  auto& k = icon->radio_button_icon;
  // Only the top bit of look is kept; every other bit is replaced by the dimmed bit, e.g. 0x81
  // offered again becomes 0x80.
  k.look = uint8_t((k.look & 0x80) | (dimmed ? 0x01 : 0));
  k.raised = !dimmed;
  if (dimmed)
    icon->flags &= ~object_responds;
  else
    icon->flags |= object_responds;
}

// What the callers of take_front_button differ in: drawer_lru_insert passes the thing's own
// picture and leaves inside icons alone while the drawer is closed, without repainting hidden
// states; inside-icon choices pass everything true.
struct front_change {
  palette_object* inside_icon;  // the icon of the new thing, when the drawer is open
  Handle picture;               // what its front button shows
  int16_t picture_id;
  bool touch_inside;  // the inside icons change whether or not the drawer is open
  bool notify;
  bool repaint_always;
};

// The new thing T takes the front button of the victim V.
void take_front_button(thing_record* t, thing_record* v, drawer_record* d, const front_change& c) {
  // The victim's front button is reused for the new thing; a victim with no front button leaves
  // everything as it was.
  palette_object* b = v->front_object;
  if (b == nullptr) return;
  const bool inside = c.touch_inside || d->open;
  if (inside && v->inside_object != nullptr) {
    // The victim's inside icon is offered again only when its front button did not show the dimmed
    // bit, so a disabled thing stays dimmed after it leaves the front.
    set_inside_look(v->inside_object, b->radio_button_icon.look & 0x01);
    repaint(v->inside_object, c.repaint_always);
  }
  v->front = 0;
  if (inside && c.inside_icon != nullptr) {
    set_inside_look(c.inside_icon, true);
    repaint(c.inside_icon, c.repaint_always);
  }
  // The button keeps its radio value, so the new thing takes over the victim's front slot.
  b->radio_button_icon.picture = {c.picture, c.picture_id};
  t->front_object = b;
  t->front = 1;
  t->front_slot = b->radio_button_icon.value;
  t->age = 0;
  v->front_object = nullptr;
  v->front_slot = -1;
  radio_group_record* r = b->radio_button_icon.group;
  // The group's button chosen before is raised and unselected, so only one front button shows
  // chosen.
  if (r != nullptr && r->chosen != nullptr && r->chosen != b) {
    r->chosen->radio_button_icon.selected = 0;
    r->chosen->radio_button_icon.raised = 1;
    repaint(r->chosen, c.repaint_always);
  }
  auto& k = b->radio_button_icon;
  k.look = 0;
  k.raised = 0;
  k.selected = 1;
  b->flags |= object_responds;
  repaint(b, c.repaint_always);
  if (r != nullptr) {
    // The group's value and chosen button are set before the procedures are told, so the set
    // procedure gets the new slot.
    r->value = k.value;
    r->chosen = b;
  }
  if (c.notify) {
    if (r != nullptr && r->control != -1)
      if (value_set_proc set = table_entry(palette_tables.radio_set_procs, r->control)) set(r->value);
    if (drawer_choose_proc choose = table_entry(palette_tables.drawer_choose_procs, d->number)) choose(d, t);
  }
  // Runs after the front flags moved: the new thing, at this slot, gets age 0, and the victim, no
  // longer in front, keeps its age.
  age_front_things(d, k.value);
  // A drawer numbered outside 0 to drawer_slots - 1 keeps no entry in drawer_selection.
  if (d->number >= 0 && d->number < drawer_slots) palette_tables.drawer_selection[d->number] = t->number;
  if (d->open) sync_popup(d->title_id, false);
}

thing_record* thing_of_inside_icon(drawer_record* drawer, const palette_object* icon) {
  thing_record* thing =
      find_record<thing_record>(drawer->things, [icon](const thing_record* t) { return t->inside_object == icon; });
  if (thing == nullptr) debug_message("could not find icon");
  return thing;
}

front_change from_inside_icon(palette_object* icon) {
  return {icon, icon->radio_button_icon.picture.pic, icon->radio_button_icon.picture.id, true, true, true};
}

}  // namespace

// The strict > keeps the first of equal ages: with front ages 2, 5, 5 the first thing of age 5 is
// chosen; pinned things are passed over whatever their age.
thing_record* least_recent_front_thing(drawer_record* drawer) {
  thing_record* victim = nullptr;
  for_each_record<thing_record>(drawer->things, [&](thing_record* t) {
    if (t->front && !t->pinned && (victim == nullptr || t->age > victim->age)) victim = t;
  });
  return victim;
}

// E.g. front slots 0, 1, 2 with ages 0, 3, 1 and slot 1 chosen become ages 1, 0, 2.
void age_front_things(drawer_record* drawer, int16_t front_index) {
  for_each_record<thing_record>(drawer->things, [front_index](thing_record* t) {
    if (t->front) t->age = t->front_slot == front_index ? int16_t(0) : int16_t(t->age + 1);
  });
}

void drawer_lru_insert(palette_record*, thing_record* thing, drawer_record* drawer, bool notify) {
  if (thing->front) return;
  thing_record* victim = least_recent_front_thing(drawer);
  if (victim == nullptr) {
    debug_message("LRU failure");
    return;
  }
  take_front_button(thing, victim, drawer,
                    {thing->inside_object, thing->picture.pic, thing->picture.id, false, notify, false});
}

void choose_inside_thing(palette_record*, state_record*, palette_object* icon, drawer_record* drawer) {
  thing_record* thing = thing_of_inside_icon(drawer, icon);
  if (thing == nullptr) return;
  thing_record* victim = least_recent_front_thing(drawer);
  if (victim == nullptr) {
    debug_message("LRU failure");
    return;
  }
  take_front_button(thing, victim, drawer, from_inside_icon(icon));
}

void replace_front_thing(palette_record*, state_record*, palette_object* icon, drawer_record* drawer,
                         thing_record* victim) {
  thing_record* thing = thing_of_inside_icon(drawer, icon);
  if (thing == nullptr || victim == nullptr) return;
  take_front_button(thing, victim, drawer, from_inside_icon(icon));
}
