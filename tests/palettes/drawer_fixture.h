// A palette with a drawer, built on the headless screen: palette 4 "Media" has tabs for its two
// pages on its base page; page 1 "Papers" holds the drawer of papers (drawer 6) with its
// outline, its button (two-state 14) and a front row of four icons; the things are coloured
// squares of 32 x 32, the first four in front with the first chosen.
#pragma once

#include <string>
#include <vector>

#include "palettes/drawers.h"
#include "palettes/record_walks.h"
#include "tests/palettes/object_kinds_fixture.h"
#include "toolbox/host/screen_ppm.h"

struct drawer_shape {
  int16_t things = 6;
  int16_t front_slots = 4;
  int16_t max_rows = 2;
  uint8_t bits = drawer_titled | drawer_has_library;
};

class DrawerPalette : public ObjectKinds {
 public:
  static constexpr int16_t media = 4, papers = 6, drawer_button = 14, title_popup = 14, library_button = 20;
  static constexpr int16_t front_group_control = 38, tab_group_control = 31, pitch = 36;  // numbers no owner fills
  static constexpr Rect outline = {60, 4, 104, 196};
  static constexpr Rect under_outline = {80, 6, 102, 194};  // the open area starts at its bottom

 protected:
  // Each thing's colour steps by a fixed amount per number: thing 1 is 0x203040 + 0x181008 =
  // 0x384848, and things 1 to 6 each get a different colour, so pixel checks can tell which thing
  // an icon shows.
  static uint32_t thing_colour(int16_t n) { return 0x00203040u + 0x00181008u * uint32_t(n); }

  // Builds only the records; nothing is placed on the screen until build_shown. The base page gets
  // two tabs with values 0 and 1, the first selected and the other raised, to match the two-button
  // tab group made just before.
  palette_record* media_palette(const drawer_shape& shape) {
    palette_record* p = fixture_palette(media, "Media", 200, 56);
    fixture_group(p->radio_groups, 1, 2, tab_group_control, radio_group_follows_zoom);
    for (int16_t i = 0; i < 2; ++i) {
      palette_object* tab =
          fixture_object(p->objects, kind_radio_button_icon, int16_t(1 + i), {8, int16_t(8 + 40 * i), 40, int16_t(40 + 40 * i)});
      tab->radio_button_icon.value = i;
      tab->radio_button_icon.selected = i == 0;
      tab->radio_button_icon.raised = i != 0;
      tab->radio_button_icon.picture.id = int16_t(600 + i);
    }
    // Page 1 is flagged as holding a drawer; the drawer state it opens into is number 101, set
    // below.
    state_record* page = fixture_state(p, 1, "Papers", 200, 110);
    page->drawer_flag = 1;
    auto* d = fixture_record<drawer_record>();
    ring_init(&d->things.head);
    d->number = papers;
    d->front_slots = shape.front_slots;
    d->rows_shown = d->max_rows = shape.max_rows;
    d->icon_pitch = pitch;
    d->bits = shape.bits;
    // The first outline rectangle lies inside the outline object's rect {60, 4, 104, 196}; the
    // second is under_outline.
    d->outline_rects[0] = {62, 6, 80, 194};
    d->outline_rects[1] = under_outline;
    d->state_number = 101;
    d->library_id = library_button;
    d->title_id = title_popup;
    // Things are numbered from 1. The first front_slots things take slots 0 upward, the rest get
    // slot -1. Each thing's age equals its number, and picture ids start at 501 to match the
    // pictures build_media adds.
    for (int16_t n = 1; n <= shape.things; ++n) {
      auto* t = fixture_record<thing_record>();
      t->drawer_number = papers;
      t->number = n;
      t->front = n <= shape.front_slots;
      t->front_slot = t->front ? int16_t(n - 1) : int16_t(-1);
      t->age = n;
      t->picture.id = int16_t(500 + n);
      const std::string name = "Paper " + std::to_string(n);
      t->name[0] = uint8_t(name.size());
      std::memcpy(t->name + 1, name.data(), name.size());
      fixture_append(d->things, &t->links);
    }
    // Once every thing is appended, the ring's count is set to the number of things.
    d->things.count = shape.things;
    page->drawer = d;
    fixture_object(page->objects, kind_drawer_outline, 1, outline);
    fixture_object(page->objects, kind_two_state_button, 2, {66, 160, 90, 190}, drawer_button);
    fixture_group(page->radio_groups, 3, shape.front_slots, front_group_control);
    // Front icons sit one pitch (36) apart and reuse the first things' picture ids, so front slot
    // i shows thing i + 1 and value i.
    for (int16_t i = 0; i < shape.front_slots; ++i) {
      palette_object* icon = fixture_object(page->objects, kind_radio_button_icon, int16_t(3 + i),
                                            {66, int16_t(10 + 36 * i), 98, int16_t(42 + 36 * i)});
      icon->radio_button_icon.value = i;
      icon->radio_button_icon.selected = i == 0;
      icon->radio_button_icon.raised = i != 0;
      icon->radio_button_icon.picture.id = int16_t(501 + i);
    }
    // Page 2 holds only a flat rectangle: a page without a drawer to switch to.
    state_record* other = fixture_state(p, 2, "Grains", 200, 100);
    fixture_object(other->objects, kind_rect_flat_color, 1, {60, 10, 90, 190});
    return p;
  }

  // The palette built at (60, 40) and showing its drawer's page.
  palette_record* build_media(const drawer_shape& shape = {}) {
    // The lambda supplies one 32 x 32 picture per thing (ids 501 upward) plus the two tab
    // pictures, 600 and 601.
    palette_record* p = build_shown(media_palette(shape), {60, 40}, [&shape] {
      for (int16_t n = 1; n <= shape.things; ++n) add_picture(int16_t(500 + n), 32, 32, thing_colour(n));
      add_picture(600, 32, 32, 0x00C08040);
      add_picture(601, 32, 32, 0x004080C0);
    });
    // Shows page 1 and repaints, so the drawer's page is current when the tests start.
    redraw_control_set(p, 1, false);
    repaint_whole(p);
    return p;
  }

  // Looks the drawer up by its number in the control tables; the tests call it only after
  // building.
  static drawer_record* papers_drawer() { return palette_tables.drawer_by_number[papers]; }
  // Searches the drawer's ring by thing number rather than by position, so it still finds a thing
  // after the front row changes.
  static thing_record* thing(int16_t n) {
    return find_record<thing_record>(papers_drawer()->things, [n](const thing_record* t) { return t->number == n; });
  }
  static std::vector<palette_object*> objects_of(const record_ring& ring) {
    std::vector<palette_object*> out;
    for_each_record<palette_object>(ring, [&out](palette_object* o) { out.push_back(o); });
    return out;
  }
  static palette_object* object_with_id(const record_ring& ring, int16_t id) {
    return find_record<palette_object>(ring, [id](const palette_object* o) { return o->id == id; });
  }
  // Writes the headless screen as a PPM image under the given name in the build directory.
  static void shot(const char* name) { write_screen_ppm((std::string(TARNWICK_BINARY_DIR) + "/" + name).c_str()); }
};
