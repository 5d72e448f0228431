// Opening and closing drawers: the drawer state and its pieces, the grid of icons, scrolling,
// the title pop-up, refreshing from the library and choosing from the pop-up, and opening that
// stops part-way.
#include <set>

#include "palettes/control_tables.h"
#include "palettes/controls_by_number.h"
#include "materials/libraries/library_drawers.h"
#include "palettes/drawer_filling.h"
#include "palettes/palette_places.h"
#include "palettes/pics.h"
#include "palettes/palette_windows.h"
#include "tests/palettes/drawer_fixture.h"
#include "imagestore/tiles/tile_store.h"
#include "toolbox/controls.h"
#include "toolbox/memory.h"
#include "toolbox/menus.h"

namespace {

using Drawers = DrawerPalette;

struct drawer_object_rects {
  palette_object* object;
  Rect hit, draw;
};

TEST_F(Drawers, OpeningBuildsTheDrawerStateAndClosingGivesBackExactlyTheOutline) {
  palette_record* p = build_media();
  state_record* page = p->current;
  ASSERT_NE(page, nullptr);
  std::vector<drawer_object_rects> before;
  for (palette_object* o : objects_of(page->objects)) before.push_back({o, o->hit_rect, o->draw_rect});
  ASSERT_EQ(before.size(), 6u);
  const int16_t states = p->states.count;

  build_drawer(p, false);
  drawer_record* d = papers_drawer();
  EXPECT_TRUE(diagnostics.empty()) << diagnostics.front();
  EXPECT_EQ(d->open, 1);
  EXPECT_EQ(p->current_state, 101);
  EXPECT_EQ(d->return_page, 1);
  EXPECT_EQ(d->outline_count, 6);
  // Six things in rows of four: two rows, no scroll bar.
  EXPECT_EQ(d->rows_shown, 2);
  EXPECT_EQ(d->height, pitch * 2 + 33);
  EXPECT_EQ(p->current->open_height, d->height + under_outline.bottom + 4);
  EXPECT_EQ(p->window->portRect.bottom, p->current->open_height);
  EXPECT_TRUE(objects_of(page->objects).empty());
  // Outline 1-6, icons 7-12, background 13, rails 14-16, library button 17, title pop-up 18,
  // the shadows last.
  std::vector<int16_t> kinds;
  for (palette_object* o : objects_of(p->current->objects)) kinds.push_back(o->kind);
  EXPECT_EQ(kinds, (std::vector<int16_t>{kind_rect_program, kind_vertical_rail, kind_vertical_rail, kind_horizontal_rail,
                                         kind_push_button, kind_popup, kind_drawer_outline, kind_two_state_button,
                                         kind_radio_button_icon, kind_radio_button_icon, kind_radio_button_icon,
                                         kind_radio_button_icon, kind_radio_button_icon, kind_radio_button_icon,
                                         kind_radio_button_icon, kind_radio_button_icon, kind_radio_button_icon,
                                         kind_radio_button_icon, kind_top_shadow, kind_left_shadow}));
  EXPECT_EQ(object_with_id(p->current->objects, 13)->kind, kind_rect_program);
  EXPECT_EQ(object_with_id(p->current->objects, 18)->kind, kind_popup);
  // Thing 1 is in front: its inside icon is dimmed and takes no click; thing 5 sits in the
  // first column of the second row up, on the bottom and right edges of its cell.
  palette_object* first = thing(1)->inside_object;
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->id, 7);
  EXPECT_EQ(first->radio_button_icon.look, 1);
  EXPECT_EQ(first->flags & object_responds, 0u);
  palette_object* fifth = thing(5)->inside_object;
  palette_object* sixth = thing(6)->inside_object;
  EXPECT_EQ(fifth->radio_button_icon.look, 0);
  EXPECT_NE(fifth->flags & object_responds, 0u);
  EXPECT_EQ(fifth->radio_button_icon.value, 4);
  EXPECT_EQ(fifth->hit_rect.top, under_outline.bottom + pitch - 32);
  EXPECT_EQ(fifth->hit_rect.left, under_outline.left + 4 + pitch - 32);
  EXPECT_EQ(thing(5)->inside_rect.top, fifth->hit_rect.top);
  EXPECT_EQ(d->inside_group->button_count, 6);
  EXPECT_EQ(d->inside_group->value, -1);
  EXPECT_EQ(d->inside_group->first_button, 7);
  // The library button sits right of the pop-up, 44 wide.
  palette_object* library = object_with_id(p->current->objects, 17);
  EXPECT_EQ(library->hit_rect.right - library->hit_rect.left, 44);
  EXPECT_EQ(library->hit_rect.right, under_outline.right - 14);
  EXPECT_EQ(library->push_button.control, library_button);
  EXPECT_EQ(palette_tables.popup_objects[title_popup], object_with_id(p->current->objects, 18));
  repaint_whole(p);
  shot("open_drawer.ppm");
  // The icons show their things' colours (the left shadow darkens the first column).
  EXPECT_EQ(pixel(p, sixth->hit_rect.top + 16, sixth->hit_rect.left + 16), thing_colour(6));

  tear_down_drawer(p, false);
  EXPECT_EQ(d->open, 0);
  EXPECT_EQ(p->current_state, 1);
  EXPECT_EQ(p->current, page);
  EXPECT_EQ(p->states.count, states);
  EXPECT_EQ(p->window->portRect.bottom, 110);
  const std::vector<palette_object*> back = objects_of(page->objects);
  ASSERT_EQ(back.size(), before.size());
  for (const drawer_object_rects& s : before) {
    EXPECT_NE(std::find(back.begin(), back.end(), s.object), back.end());
    EXPECT_EQ(s.object->state, page);
    EXPECT_EQ(s.object->state_number, 1);
    EXPECT_TRUE(EqualRect(&s.object->hit_rect, &s.hit)) << s.object->id;
    EXPECT_TRUE(EqualRect(&s.object->draw_rect, &s.draw)) << s.object->id;
  }
  EXPECT_EQ(thing(5)->inside_object, nullptr);
  EXPECT_EQ(palette_tables.popup_objects[title_popup], nullptr);
  EXPECT_EQ(GetMenuHandle(1000 + papers), nullptr);
  EXPECT_EQ(object_with_id(page->objects, 3)->radio_button_icon.group, d->front_group);
  EXPECT_EQ(ring_count(&page->radio_groups.head), 1);
}

// The grid by thing count: none gives an empty drawer 33 high; a full grid has no scroll bar;
// one more thing adds the bar, at its maximum, with the rows above scrolled out.
TEST_F(Drawers, TheGridFollowsTheThingCount) {
  const struct {
    int16_t things;
    int16_t rows, height;
    bool scroll_bar;
  } cases[] = {{0, 0, 33, false}, {8, 2, pitch * 2 + 33, false}, {9, 2, pitch * 2 + 40, true}};
  for (const auto& c : cases) {
    drawer_shape shape;
    shape.things = c.things;
    palette_record* p = build_media(shape);
    build_drawer(p, false);
    drawer_record* d = papers_drawer();
    ASSERT_EQ(d->open, 1) << c.things;
    EXPECT_EQ(d->rows_shown, c.rows) << c.things;
    EXPECT_EQ(d->height, c.height) << c.things;
    EXPECT_EQ(d->inside_group->button_count, c.things);
    palette_object* bar = palette_tables.scroll_bar_objects[papers + 5];
    EXPECT_EQ(bar != nullptr, c.scroll_bar) << c.things;
    if (bar != nullptr) {
      EXPECT_EQ(GetControlMaximum(bar->scroll_bar.native), 1);
      EXPECT_EQ(GetControlValue(bar->scroll_bar.native), 1);
      EXPECT_EQ(thing(9)->inside_object->radio_button_icon.look & 0x80, 0x80);
      EXPECT_EQ(thing(5)->inside_object->radio_button_icon.look & 0x80, 0);
    }
    int icons = 0;
    for (palette_object* o : objects_of(p->current->objects))
      icons += o->kind == kind_radio_button_icon && o->id > d->outline_count;
    EXPECT_EQ(icons, c.things);
    tear_down_drawer(p, false);
    EXPECT_EQ(palette_tables.scroll_bar_objects[papers + 5], nullptr);
  }
}

// Scrolling moves the icons by whole rows: the arrows one row, the page parts two; at either
// end nothing moves and nothing is repainted.
TEST_F(Drawers, ScrollStepsMoveTheIconsByRowsAndStopAtTheEnds) {
  drawer_shape shape;
  shape.things = 16;  // four rows of four, two shown
  palette_record* p = build_media(shape);
  build_drawer(p, false);
  ControlHandle bar = palette_tables.scroll_bar_objects[papers + 5]->scroll_bar.native;
  ASSERT_EQ(GetControlMaximum(bar), 2);
  static int repaints;
  palette_tables.kind_draw_procs[kind_top_shadow] = [](palette_object*, Handle, const Rect*, int16_t pass) {
    repaints += pass == 1;
  };
  const int16_t bottom_row_top = thing(1)->inside_object->hit_rect.top;
  const struct {
    int16_t part, value, rows_moved;
  } steps[] = {{21, 2, 0}, {23, 2, 0}, {20, 1, 1}, {22, 0, 2}, {20, 0, 2}, {22, 0, 2}, {23, 2, 0}, {21, 2, 0}};
  for (const auto& step : steps) {
    repaints = 0;
    const int16_t before = GetControlValue(bar);
    scroll_drawer_rows(bar, step.part);
    EXPECT_EQ(GetControlValue(bar), step.value) << step.part;
    EXPECT_EQ(thing(1)->inside_object->hit_rect.top, bottom_row_top + pitch * step.rows_moved) << step.part;
    EXPECT_EQ(repaints > 0, before != step.value) << step.part;
  }
  // At the maximum the bottom rows are shown, the rows above scrolled out; at 0 the top rows.
  EXPECT_EQ(thing(1)->inside_object->radio_button_icon.look & 0x80, 0);
  EXPECT_EQ(thing(9)->inside_object->radio_button_icon.look & 0x80, 0x80);
  scroll_drawer_rows(bar, 22);
  EXPECT_EQ(thing(1)->inside_object->radio_button_icon.look & 0x80, 0x80);
  EXPECT_EQ(thing(13)->inside_object->radio_button_icon.look & 0x80, 0);
  // The front row does not scroll.
  EXPECT_EQ(object_with_id(p->current->objects, 3)->hit_rect.top, 66);
  palette_tables.kind_draw_procs[kind_top_shadow] = nullptr;
  repaint_whole(p);
  shot("scrolled_drawer.ppm");
}

// The title pop-up lists every thing, the front ones too, dims the disabled ones and takes the
// chosen thing's place; it shrinks to its menu but never grows.
TEST_F(Drawers, TheTitlePopUpListsTheThingsAndNeverGrows) {
  drawer_shape shape;
  shape.bits = drawer_titled;
  palette_record* p = build_media(shape);
  thing(5)->disabled = 1;
  build_drawer(p, false);
  palette_object* popup = palette_tables.popup_objects[title_popup];
  ASSERT_NE(popup, nullptr);
  MenuHandle menu = popup->popup.popup.menu;
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(CountMenuItems(menu), 6);
  Str255 text;
  GetMenuItemText(menu, 2, text);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(text + 1), text[0]), "Paper 2");
  EXPECT_FALSE((**menu).enableFlags & (1u << 5));
  EXPECT_EQ(palette_tables.drawer_selection[papers], 1);
  EXPECT_EQ(*popup->popup.popup.value, 1);
  CalcMenuSize(menu);
  const int16_t menu_width = std::max<int16_t>(int16_t((**menu).menuWidth + 2), 22);
  const int16_t room = int16_t(under_outline.right - 14 - (under_outline.left + 8));
  EXPECT_EQ(popup->hit_rect.right - popup->hit_rect.left, std::min(menu_width, room));
  EXPECT_LE(popup->hit_rect.right, under_outline.right - 14);
  tear_down_drawer(p, false);
}

TEST_F(Drawers, ADrawerWithoutFrontSlotsOrWithAStrangeOutlineDoesNotOpen) {
  drawer_shape shape;
  palette_record* p = build_media(shape);
  papers_drawer()->front_slots = 0;
  build_drawer(p, false);
  EXPECT_EQ(diagnostics, std::vector<std::string>{"no drawer to open"});
  EXPECT_EQ(p->current_state, 1);
  papers_drawer()->front_slots = 4;
  diagnostics.clear();
  object_with_id(p->current->objects, 2)->kind = kind_slider;
  const int16_t states = p->states.count;
  build_drawer(p, false);
  EXPECT_EQ(diagnostics, std::vector<std::string>{"illegal drawer object"});
  EXPECT_EQ(p->states.count, states);
  EXPECT_EQ(p->current_state, 1);
  object_with_id(p->current->objects, 2)->kind = kind_two_state_button;
  // The base page has no drawer of its own.
  diagnostics.clear();
  build_drawer(p, true);
  EXPECT_EQ(diagnostics, std::vector<std::string>{"no drawer to open"});
}

// Opening that runs out of memory at any point leaves the palette as it was: no drawer state,
// the outline on its page, every block given back.
TEST_F(Drawers, OpeningThatStopsForMemoryLeavesNothingBehind) {
  drawer_shape shape;
  shape.things = 9;
  palette_record* p = build_media(shape);
  state_record* page = p->current;
  const Size budget = heap_budget();
  const int16_t states = p->states.count;
  // The tile buffers and purgeable blocks that could make room are given back first: then
  // every attempt meets its budget.
  purge_tiles(tile_free_bytes());
  PurgeMem(heap_budget());
  std::set<std::string> stops;
  // Steps smaller than any record, so that no stop between two records is stepped over.
  for (Size room = 0; room < 400000; room += 256) {
    const Size in_use = heap_bytes_in_use();
    heap_budget_set(in_use + room);
    diagnostics.clear();
    build_drawer(p, false);
    heap_budget_set(budget);
    if (papers_drawer()->open) break;
    ASSERT_FALSE(diagnostics.empty());
    stops.insert(diagnostics.front());
    EXPECT_EQ(p->states.count, states) << room;
    EXPECT_EQ(p->current, page) << room;
    EXPECT_EQ(ring_count(&page->objects.head), 6) << room;
    EXPECT_EQ(ring_count(&page->radio_groups.head), 1) << room;
    EXPECT_EQ(heap_bytes_in_use(), in_use) << room << " " << diagnostics.front();
  }
  // It stopped at the state, the background, the rails, the scroll bar, the library button's
  // pics, the inside group and the icons.
  EXPECT_GE(stops.size(), 8u);
  ASSERT_EQ(papers_drawer()->open, 1);
  tear_down_drawer(p, false);
}

// The drawer button opens and closes it; closing by other means sets the button off.
TEST_F(Drawers, TheDrawerButtonOpensAndClosesTheDrawer) {
  palette_record* p = build_media();
  palette_object* button = object_with_id(p->current->objects, 2);
  ASSERT_EQ(palette_tables.two_state_objects[drawer_button], button);
  EXPECT_TRUE(press(button, {70, 170}, {{70, 170}}));
  EXPECT_EQ(p->current_state, 101);
  EXPECT_EQ(button->two_state_button.state, 1);
  press(button, {70, 170}, {{70, 170}});
  EXPECT_EQ(p->current_state, 1);
  EXPECT_EQ(button->two_state_button.state, 0);
  set_two_state_button(drawer_button, 1, false);
  drawer_toggle_changed(drawer_button, 1);
  zoom_palette(p);  // the zoom box closes the drawer, then returns to the base page
  EXPECT_EQ(p->current_state, 0);
  EXPECT_EQ(papers_drawer()->open, 0);
  EXPECT_EQ(button->two_state_button.state, 0);
}

struct drawer_library_calls {
  int attach = 0;
  int16_t state = -1;
  int choose = 0;
  int16_t chosen = 0;
};
drawer_library_calls library_seen;

TEST_F(Drawers, RefreshingFillsTheDrawerAndRebuildsItOnlyWhenItIsShownOpen) {
  palette_record* p = build_media();
  library_seen = {};
  palette_tables.drawer_attach_procs[papers] = [](drawer_record*, palette_record*, state_record* state, const void*) {
    ++library_seen.attach;
    library_seen.state = state ? state->number : int16_t(0);
  };
  state_record* page = p->current;
  palette_object* button = object_with_id(page->objects, 2);
  refresh_drawer(papers);
  EXPECT_EQ(library_seen.attach, 1);
  EXPECT_EQ(library_seen.state, 1);
  EXPECT_EQ(papers_drawer()->open, 0);
  EXPECT_EQ(button->two_state_button.state, 0);
  build_drawer(p, false);
  refresh_drawer(papers);
  EXPECT_EQ(library_seen.attach, 2);
  EXPECT_EQ(library_seen.state, 101);
  EXPECT_EQ(papers_drawer()->open, 1);
  EXPECT_EQ(p->current_state, 101);
  EXPECT_EQ(button->two_state_button.state, 1);
  diagnostics.clear();
  refresh_drawer(9);
  EXPECT_EQ(diagnostics, std::vector<std::string>{"Can't find drawer"});
  // Without an attach procedure the drawer is rebuilt as it is.
  palette_tables.drawer_attach_procs[papers] = nullptr;
  refresh_drawer(papers);
  EXPECT_EQ(papers_drawer()->open, 1);
  tear_down_drawer(p, false);
}

TEST_F(Drawers, ChoosingFromThePopUpChoosesTheThing) {
  palette_record* p = build_media();
  library_seen = {};
  palette_tables.drawer_choose_procs[papers] = [](drawer_record*, thing_record* t) {
    ++library_seen.choose;
    library_seen.chosen = t->number;
  };
  drawer_record* d = papers_drawer();
  // Thing 1 is in front and chosen already: nothing.
  palette_tables.drawer_selection[papers] = 1;
  select_drawer_thing(papers);
  EXPECT_EQ(library_seen.choose, 0);
  // Thing 3 is in front: its button becomes the chosen one.
  palette_tables.drawer_selection[papers] = 3;
  select_drawer_thing(papers);
  EXPECT_EQ(library_seen.chosen, 3);
  EXPECT_EQ(d->front_group->chosen, thing(3)->front_object);
  EXPECT_EQ(d->front_group->value, 2);
  EXPECT_EQ(thing(1)->front_object->radio_button_icon.selected, 0);
  // Thing 6 comes to the front from the open drawer, in place of the oldest unpinned thing.
  build_drawer(p, false);
  palette_tables.drawer_selection[papers] = 6;
  select_drawer_thing(papers);
  EXPECT_EQ(library_seen.chosen, 6);
  EXPECT_EQ(thing(6)->front, 1);
  EXPECT_EQ(thing(6)->inside_object->radio_button_icon.look & 0x01, 1);
  palette_tables.drawer_selection[papers] = 40;
  diagnostics.clear();
  select_drawer_thing(papers);
  EXPECT_EQ(diagnostics, std::vector<std::string>{"thing not found in popup"});
  tear_down_drawer(p, false);
}

// What the library commands ask: the mover's Done opens the drawer of its kind filled afresh
// (a drawer no library fills yet stays as it is); a pattern is chosen by name, brought into the
// front row when hidden, message 299 when the pattern drawer has none of that name.
TEST_F(Drawers, TheLibraryCommandsOpenADrawerRebuiltAndChooseAThingByName) {
  palette_record* p = build_media();
  palette_tables.drawer_attach_procs[papers] = nullptr;  // as a drawer no library fills
  library_seen = {};
  library_drawer_neighbours.open_library_drawer(papers);
  EXPECT_EQ(papers_drawer()->open, 0);
  EXPECT_EQ(library_seen.attach, 0);
  palette_tables.drawer_attach_procs[papers] = [](drawer_record*, palette_record*, state_record* state, const void*) {
    ++library_seen.attach;
    library_seen.state = state ? state->number : int16_t(0);
  };
  palette_tables.drawer_choose_procs[papers] = [](drawer_record*, thing_record* t) { library_seen.chosen = t->number; };
  library_drawer_neighbours.open_library_drawer(papers);
  EXPECT_EQ(library_seen.attach, 1);
  EXPECT_EQ(papers_drawer()->open, 1);
  EXPECT_EQ(p->current_state, 101);
  library_drawer_neighbours.open_library_drawer(papers);  // open already: filled and built again
  EXPECT_EQ(library_seen.attach, 2);
  EXPECT_EQ(library_seen.state, 101);
  EXPECT_EQ(papers_drawer()->open, 1);
  EXPECT_EQ(thing(6)->front, 0);
  EXPECT_TRUE(select_drawer_thing_named(papers, reinterpret_cast<const unsigned char*>("\x07Paper 6")));
  EXPECT_EQ(library_seen.chosen, 6);
  EXPECT_EQ(thing(6)->front, 1);
  EXPECT_FALSE(select_drawer_thing_named(papers, reinterpret_cast<const unsigned char*>("\x07Paper 9")));
  EXPECT_TRUE(messages.empty());
  library_drawer_neighbours.select_pattern_in_drawer(reinterpret_cast<const unsigned char*>("\x07Paper 6"));
  EXPECT_EQ(messages, std::vector<int16_t>{299});  // this palette has no pattern drawer
  tear_down_drawer(p, false);
}

// Where a drop lands on a drawer: its outline while its page is shown, and the grid under it
// while it is open; nowhere while another page is shown or for a drawer that is not there.
TEST_F(Drawers, TheDrawersAreaIsItsOutlineAndTheOpenGridWhileItsPageIsShown) {
  palette_record* p = build_media();
  WindowPtr window = nullptr;
  Rect area{};
  ASSERT_TRUE(drawer_area_shown(papers, &window, &area));
  EXPECT_EQ(window, p->window);
  EXPECT_TRUE(EqualRect(&area, &papers_drawer()->outline_rects[0]));
  build_drawer(p, false);
  ASSERT_TRUE(drawer_area_shown(papers, &window, &area));
  EXPECT_EQ(area.top, papers_drawer()->outline_rects[0].top);
  EXPECT_EQ(area.bottom, papers_drawer()->outline_rects[1].bottom + papers_drawer()->height);
  EXPECT_GT(papers_drawer()->height, 0);
  tear_down_drawer(p, false);
  redraw_control_set(p, 2, false);
  EXPECT_FALSE(drawer_area_shown(papers, &window, &area));
  EXPECT_FALSE(drawer_area_shown(9, &window, &area));
}

}  // namespace

namespace {

// A palette's own drawer takes every object of the palette into the drawer state; those that
// are not part of the outline move down under the open drawer and come back up on closing.
TEST_F(Drawers, APalettesOwnDrawerTakesEveryObjectAlong) {
  palette_record* p = fixture_palette(2, "Brushes", 200, 110);
  p->drawer_flag = 1;
  auto* d = fixture_record<drawer_record>();
  ring_init(&d->things.head);
  d->number = 2;
  d->front_slots = 3;
  d->rows_shown = d->max_rows = 1;
  d->icon_pitch = pitch;
  d->outline_rects[0] = {62, 6, 80, 194};
  d->outline_rects[1] = under_outline;
  d->state_number = 100;
  d->library_id = d->title_id = -1;
  for (int16_t n = 1; n <= 4; ++n) {
    auto* t = fixture_record<thing_record>();
    t->number = n;
    t->front = n <= 3;
    t->front_slot = t->front ? int16_t(n - 1) : int16_t(-1);
    t->picture.id = int16_t(500 + n);
    fixture_append(d->things, &t->links);
  }
  d->things.count = 4;
  p->drawer = d;
  fixture_object(p->objects, kind_drawer_outline, 1, outline);
  fixture_object(p->objects, kind_two_state_button, 2, {66, 160, 90, 190}, 11);
  fixture_group(p->radio_groups, 3, 3, front_group_control);
  for (int16_t i = 0; i < 3; ++i) {
    palette_object* icon = fixture_object(p->objects, kind_radio_button_icon, int16_t(3 + i),
                                          {66, int16_t(10 + 36 * i), 98, int16_t(42 + 36 * i)});
    icon->radio_button_icon.value = i;
    icon->radio_button_icon.selected = i == 0;
  }
  fixture_object(p->objects, kind_rect_flat_color, 6, {20, 150, 50, 190});
  palette_record* built = build_shown(p, {60, 40}, [] {
    for (int16_t n = 1; n <= 4; ++n) add_picture(int16_t(500 + n), 32, 32, thing_colour(n));
  });
  palette_object* flat = object(built, 6);
  ASSERT_NE(flat, nullptr);
  palette_object* button = palette_tables.two_state_objects[11];
  ASSERT_NE(button, nullptr);
  set_two_state_button(11, 1, false);
  drawer_toggle_changed(11, 1);
  drawer_record* own = palette_tables.drawer_by_number[2];
  ASSERT_EQ(own->open, 1);
  EXPECT_EQ(built->current_state, 100);
  EXPECT_TRUE(objects_of(built->objects).empty());
  // Four things in rows of three need two rows: one shows, with a scroll bar.
  EXPECT_EQ(own->height, pitch + 40);
  EXPECT_EQ(built->current->open_height, own->height + 110);
  EXPECT_EQ(flat->hit_rect.top, 20 + own->height);
  EXPECT_EQ(flat->state_number, 100);
  EXPECT_EQ(object_with_id(built->current->objects, 3)->hit_rect.top, 66);
  drawer_toggle_changed(11, 0);
  EXPECT_EQ(built->current_state, 0);
  EXPECT_EQ(objects_of(built->objects).size(), 6u);
  EXPECT_EQ(flat->hit_rect.top, 20);
  EXPECT_EQ(flat->state_number, 0);
  EXPECT_EQ(flat->state, nullptr);
}

}  // namespace

// Filling a drawer from a library: the front row comes back as the palette places kept it when
// that record fits the library, else the first items fill it and the first is chosen.
namespace {

using DrawerFilling = DrawerPalette;

struct drawer_filling_case {
  const char* what;
  std::vector<layout_front_slot> saved;  // none: no record
  std::vector<int16_t> front;            // thing number in each slot
  int16_t chosen;  // the slot of the chosen thing
};

TEST_F(DrawerFilling, TheKeptFrontRowComesBackOnlyWhenItFitsTheLibrary) {
  const drawer_filling_case cases[] = {
      {"no record", {}, {1, 2, 3, 4}, 0},
      {"kept", {{3, 0, 0}, {1, 1, 1}, {5, 0, 0}, {2, 0, 0}}, {3, 1, 5, 2}, 1},
      {"an item twice", {{1, 1, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, {1, 2, 3, 4}, 0},
      {"an item beyond the library", {{1, 0, 0}, {2, 1, 0}, {9, 0, 0}, {3, 0, 0}}, {1, 2, 3, 4}, 0},
      {"none chosen", {{4, 0, 0}, {3, 0, 0}, {2, 0, 0}, {1, 0, 0}}, {1, 2, 3, 4}, 0},
  };
  palette_record* p = build_media();
  drawer_record* d = papers_drawer();
  std::vector<Handle> icons;
  std::vector<std::string> names;
  for (int16_t n = 1; n <= 5; ++n) {
    icons.push_back(new_pic(30, 30));
    names.push_back(std::string(1, char(6)) + "Item " + char('0' + n));
  }
  std::vector<drawer_item> items;
  for (size_t i = 0; i < icons.size(); ++i)
    items.push_back({reinterpret_cast<const unsigned char*>(names[i].data()), icons[i], {uint8_t(i)}});
  for (const drawer_filling_case& c : cases) {
    std::vector<layout_front_slot> saved = c.saved;
    saved.resize(layout_front_slots);
    thing_record* chosen = fill_drawer_things(d, p, p->current, c.saved.empty() ? nullptr : saved.data(), items);
    ASSERT_NE(chosen, nullptr) << c.what;
    EXPECT_EQ(d->things.count, 5) << c.what;
    EXPECT_EQ(chosen->number, c.front[size_t(c.chosen)]) << c.what;
    EXPECT_EQ(palette_tables.drawer_selection[papers], chosen->number) << c.what;
    for (int16_t slot = 0; slot < 4; ++slot) {
      thing_record* shown = thing(c.front[size_t(slot)]);
      ASSERT_NE(shown, nullptr) << c.what;
      EXPECT_EQ(shown->front_slot, slot) << c.what;
      ASSERT_NE(shown->front_object, nullptr) << c.what;
      EXPECT_EQ(shown->front_object->radio_button_icon.picture.pic, icons[size_t(shown->number - 1)]) << c.what;
      EXPECT_EQ(shown->front_object->radio_button_icon.selected, shown == chosen) << c.what;
      EXPECT_EQ(shown->library_ref[0], shown->number - 1) << c.what;
    }
    EXPECT_EQ(drawer_thing_named(d, reinterpret_cast<const unsigned char*>(names[4].data()))->number, 5) << c.what;
  }
  // The kept record pins what it pinned.
  std::vector<layout_front_slot> pinned = {{3, 0, 0}, {1, 1, 1}, {5, 0, 0}, {2, 0, 0}};
  pinned.resize(layout_front_slots);
  fill_drawer_things(d, p, p->current, pinned.data(), items);
  EXPECT_EQ(thing(1)->pinned, 1);
  EXPECT_EQ(thing(3)->pinned, 0);
  // An empty library leaves the row empty and nothing to choose.
  EXPECT_EQ(fill_drawer_things(d, p, p->current, nullptr, {}), nullptr);
  EXPECT_EQ(d->things.count, 0);
  for (Handle icon : icons) DisposeHandle(icon);
}

}  // namespace
