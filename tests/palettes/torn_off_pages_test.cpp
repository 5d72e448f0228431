// Torn-off pages: a page of a palette in a window of its own, its objects moved up by the
// selector strip and back, the colour palette's page of its display mode, the pages that the
// layout opens torn off at start-up, and putting a page back through its close box.
#include "palettes/torn_off_pages.h"

#include "shell/sliders.h"
#include "tests/palettes/object_kinds_fixture.h"
#include "toolbox/host/screen_ppm.h"

namespace {

class TornOffPages : public ObjectKinds {
 protected:
  // "Brushes" (palette 2) with tabs for pages 1 and 2 on its base page; page 2 "Papers" holds
  // one object of each kind whose places move.
  palette_record* brushes(int16_t closed_height = 0) {
    palette_record* p = fixture_palette(2, "Brushes", 200, 200);
    fixture_group(p->radio_groups, 1, 2, 4, radio_group_follows_zoom);
    for (int16_t i = 0; i < 2; ++i) {
      auto tab = fixture_object(p->objects, kind_radio_button_icon, int16_t(1 + i), {4, int16_t(4 + 30 * i), 24, int16_t(30 + 30 * i)});
      tab->radio_button_icon.value = i;
      tab->radio_button_icon.selected = i == 0;
    }
    fixture_state(p, 1, "Oils", 200, 160);
    state_record* page = fixture_state(p, 2, "Papers", 180, 156);
    page->closed_height = int16_t(closed_height);
    auto flat = fixture_object(page->objects, kind_rect_flat_color, 10, {60, 10, 80, 50});
    flat->second_rect = {61, 11, 62, 12};
    flat->third_rect = {63, 13, 64, 14};
    fixture_object(page->objects, kind_scroll_bar, 11, {60, 160, 150, 176}, 5);
    auto popup = fixture_object(page->objects, kind_popup, 12, {90, 10, 108, 100}, 6);
    popup->popup.popup.popup_rect = {90, 40, 108, 100};
    popup->popup.popup.label_rect = {90, 10, 108, 38};
    fixture_object(page->objects, kind_slider, 13, {120, 10, 140, 150}, 7);
    return p;
  }
};

TEST_F(TornOffPages, APageTornOffTakesItsObjectsUpByTheStripAndComesBackOnClosing) {
  palette_record* parent = build_shown(brushes(), {100, 40});
  const Rect place = {200, 300, 0, 0};
  new_palette_window(parent, 2, &place);
  palette_record* torn = torn_off_palette(2, 2);
  ASSERT_NE(torn, nullptr);
  EXPECT_EQ(torn->number, -2);
  EXPECT_EQ(torn->run_time_window, 1);
  EXPECT_EQ(find_palette_state(parent, 2), nullptr);
  EXPECT_EQ(parent->states.count, 1);
  Str255 title;
  GetWTitle(torn->window, title);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(title + 1), title[0]), "Brushes:Papers");
  // Its content at the place, as wide as the page and the strip less high; no zoom box.
  EXPECT_EQ(origin(torn).v, 200);
  EXPECT_EQ(origin(torn).h, 300);
  EXPECT_EQ(torn->window->portRect.bottom, 100);
  EXPECT_EQ(torn->window->portRect.right, 180);
  EXPECT_EQ(reinterpret_cast<WindowPeek>(torn->window)->procID, paletteProc);
  state_record* page = torn->current;
  palette_object* flat = object(torn, 10, page);
  EXPECT_EQ(flat->hit_rect.top, 4);
  EXPECT_EQ(flat->draw_rect.bottom, 24);
  EXPECT_EQ(flat->second_rect.top, 5);
  EXPECT_EQ(flat->third_rect.top, 7);
  EXPECT_EQ(flat->palette, torn);
  ControlHandle bar = object(torn, 11, page)->scroll_bar.native;
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ((**bar).contrlOwner, torn->window);
  EXPECT_EQ((**bar).contrlHilite, 255);  // its maximum is 0
  EXPECT_EQ((**bar).contrlRect.top, 4);
  palette_object* popup = object(torn, 12, page);
  EXPECT_EQ(popup->popup.popup.popup_rect.top, 34);
  EXPECT_EQ(popup->popup.popup.label_rect.top, 34);
  EXPECT_EQ(popup->popup.popup.dialog, torn->window);
  auto* slider = static_cast<dialog_slider*>(object(torn, 13, page)->slider.dialog_slider);
  ASSERT_NE(slider, nullptr);
  EXPECT_EQ(slider->dialog, torn->window);
  const int16_t slider_top = slider->whole.top;
  repaint_whole(parent);
  repaint_whole(torn);
  write_screen_ppm((std::string(TARNWICK_BINARY_DIR) + "/torn_off_page.ppm").c_str());

  // A second tear-off of the same page does nothing.
  new_palette_window(parent, 2, &place);
  int torn_count = 0;
  for (ring_node* node = palette_ring.next; node != &palette_ring; node = node->next)
    torn_count += reinterpret_cast<palette_record*>(node)->number < 0;
  EXPECT_EQ(torn_count, 1);

  // The tab was flattened by the one who tore it off; closing puts the page back and the tab up.
  palette_object* tab = object(parent, 2);
  tab->radio_button_icon.raised = 0;
  tab->radio_button_icon.look = 1;
  tab->flags &= ~uint32_t(object_responds);
  window_object* window = window_record(torn->window);
  window->close(window);
  EXPECT_EQ(torn_off_palette(2, 2), nullptr);
  page = find_palette_state(parent, 2);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(parent->states.count, 2);
  EXPECT_EQ(page->open_height, 156);
  flat = object(parent, 10, page);
  EXPECT_EQ(flat->hit_rect.top, 60);
  EXPECT_EQ(flat->palette, parent);
  bar = object(parent, 11, page)->scroll_bar.native;
  EXPECT_EQ((**bar).contrlOwner, parent->window);
  EXPECT_EQ((**bar).contrlVis, 0);
  EXPECT_EQ(slider->whole.top, slider_top + 56);
  EXPECT_EQ((std::vector<int>{tab->radio_button_icon.raised, tab->radio_button_icon.look, tab->radio_button_icon.selected}),
            (std::vector<int>{1, 0, 0}));
  EXPECT_TRUE(tab->flags & object_responds);
}

TEST_F(TornOffPages, AFoldingPageGetsAZoomBoxAndTheColourPaletteTearsOffItsModesPage) {
  palette_record* parent = build_shown(brushes(80), {100, 40});
  const Rect place = {200, 300, 0, 0};
  new_palette_window(parent, 2, &place);
  palette_record* torn = torn_off_palette(2, 2);
  ASSERT_NE(torn, nullptr);
  EXPECT_EQ(reinterpret_cast<WindowPeek>(torn->window)->procID, paletteZoomProc);
  EXPECT_EQ(torn->current->closed_height, 80 - 56);
  reattach_palette_state(torn);
  EXPECT_EQ(find_palette_state(parent, 2)->closed_height, 80);

  palette_record* colours = fixture_palette(3, "Colors", 200, 200);
  fixture_group(colours->radio_groups, 1, 1, 3, 0);
  fixture_object(colours->objects, kind_radio_button_icon, 1, {4, 4, 24, 30})->radio_button_icon.selected = 1;
  for (int16_t s : {1, 6, 7}) fixture_state(colours, s, s == 7 ? "Mixer" : "Wheel", 200, 160);
  colours = build_shown(colours, {100, 300});
  palette_neighbours.colour_display_mode = [] { return int16_t(2); };
  new_palette_window(colours, 1, &place);
  torn = torn_off_palette(3, 7);
  ASSERT_NE(torn, nullptr);
  EXPECT_NE(find_palette_state(colours, 1), nullptr);
  palette_object* tab = object(colours, 1);
  tab->radio_button_icon.look = 1;
  tab->radio_button_icon.raised = 0;
  reattach_palette_state(torn);
  EXPECT_EQ(tab->radio_button_icon.look, 0);  // state 7 comes back to the tab of state 1
  EXPECT_EQ(tab->radio_button_icon.raised, 1);
}

TEST_F(TornOffPages, PagesTheLayoutShowsOnTheirOwnOpenTornOffAtStartUp) {
  palette_record* p = brushes();
  write_palettes({p});
  layout({{2, 0, 0, 1, 0, {100, 40, 0, 0}}, {-2, 2, 0, 1, 0, {300, 320, 0, 0}, 1}});
  ASSERT_TRUE(build());
  palette_record* parent = palette(2);
  palette_record* torn = torn_off_palette(2, 2);
  ASSERT_NE(torn, nullptr);
  EXPECT_EQ(origin(torn).v, 300);
  EXPECT_EQ(origin(torn).h, 320);
  EXPECT_EQ(object(parent, 2)->radio_button_icon.raised, 0);
  EXPECT_EQ(object(parent, 2)->radio_button_icon.look & 0x01, 1);
  EXPECT_EQ(object(parent, 1)->radio_button_icon.look, 0);
  EXPECT_EQ(diagnostics, std::vector<std::string>{});
}

TEST_F(TornOffPages, AWindowThatCannotBeMadeLeavesThePageInItsPalette) {
  palette_record* parent = build_shown(brushes(), {100, 40});
  const Size budget = heap_budget();
  // Room for the torn-off record, none for its window.
  heap_budget_set(heap_bytes_in_use() + Size(sizeof(palette_record)) + 64);
  const Rect place = {200, 300, 0, 0};
  new_palette_window(parent, 2, &place);
  heap_budget_set(budget);
  EXPECT_EQ(torn_off_palette(2, 2), nullptr);
  ASSERT_NE(find_palette_state(parent, 2), nullptr);
  EXPECT_EQ(object(parent, 10, find_palette_state(parent, 2))->hit_rect.top, 60);
  EXPECT_EQ(diagnostics, std::vector<std::string>{"no memory for palette window"});
  // With memory again it tears off.
  new_palette_window(parent, 2, &place);
  EXPECT_NE(torn_off_palette(2, 2), nullptr);
}

}  // namespace
