// Building palettes from "R5PA" resources: windows made, placed, sized, titled and shown by
// palette number; controls bound by number; the start-up page chosen from the layout; and
// every damaged resource refused without reading past it.
#include "tests/palettes/palette_build_fixture.h"

#include "palettes/controls_by_number.h"

namespace {


TEST_F(PaletteBuild, NoPaletteResourceFailsWithoutAWindow) {
  // With no streams, the file holds no "R5PA" resource at all.
  write_streams({});
  EXPECT_FALSE(build());
  EXPECT_EQ(FrontWindow(), nullptr);
  EXPECT_TRUE(ring_is_empty(&palette_ring));
}

TEST_F(PaletteBuild, WindowsArePlacedTitledAndShownByPaletteNumber) {
  palette_record* tools = fixture_palette(1, "Tools", 60, 200);
  palette_record* brushes = fixture_palette(2, "Brushes", 150, 80);
  palette_record* hidden = fixture_palette(4, "Brush Looks", 90, 90);
  palette_record* controls = fixture_palette(5, "Controls", 200, 70);
  fixture_object(controls->objects, kind_slider, 1, {20, 20, 32, 120}, 7);
  fixture_object(controls->objects, kind_text, 2, {40, 20, 52, 120}, 50);
  write_palettes({tools, brushes, hidden, controls});
  // Only the top-left of each place is given, with bottom and right left at 0; the window size
  // comes from the palette.
  layout({{1, 0, 0, 1, 0, {30, 10, 0, 0}}, {2, 0, 0, 1, 0, place_a}, {4, 0, 0, 1, 0, {50, 50, 0, 0}},
          {5, 0, 0, 0, 0, {300, 300, 0, 0}}});
  ASSERT_TRUE(build());
  EXPECT_TRUE(diagnostics.empty());

  struct expected {
    int16_t number, definition, item;
    bool shown;
    const char* title;
  };
  const expected cases[] = {
      {1, paletteProc, 10, true, ""},
      {2, paletteZoomProc, 11, true, "Brushes:"},
      {4, paletteZoomProc, 0, false, "Brush Looks"},  // palettes 4, 6 and 7 start hidden
      {5, paletteProc, 13, false, "Controls"},        // its layout entry is not shown
  };
  for (const expected& e : cases) {
    palette_record* p = palette(e.number);
    ASSERT_NE(p, nullptr) << e.number;
    // The window is read as a WindowPeek to check its definition id and visibility.
    auto* peek = reinterpret_cast<WindowPeek>(p->window);
    EXPECT_EQ(peek->procID, e.definition) << e.number;
    EXPECT_EQ(bool(peek->visible), e.shown) << e.number;
    Str255 title;
    GetWTitle(p->window, title);
    // The title is a Pascal string: title[0] is its length.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(title + 1), title[0]), e.title);
    auto* object = static_cast<palette_window_object*>(window_record(p->window));
    ASSERT_NE(object, nullptr);
    EXPECT_TRUE(is_kind_of(object, palette_window_class));
    EXPECT_EQ(object->palette, p);
    EXPECT_EQ(object->menu_item, e.item);
    EXPECT_EQ(object->shown, e.shown ? 1 : 0);
  }
  // Placed at the layout's top-left, sized to the page.
  const Rect content = (**reinterpret_cast<WindowPeek>(palette(2)->window)->contRgn).rgnBBox;
  EXPECT_EQ(content.top, place_a.top);
  EXPECT_EQ(content.left, place_a.left);
  // A width of 150 and a height of 80 are palette 2's width and open height.
  EXPECT_EQ(content.right - content.left, 150);
  EXPECT_EQ(content.bottom - content.top, 80);
  // Controls bound by number; the slider with no owner edits its own value.
  palette_object* slider = palette_tables.slider_objects[7];
  ASSERT_NE(slider, nullptr);
  auto* dialog = static_cast<dialog_slider*>(slider->slider.dialog_slider);
  // With no owner bound, the dialog slider edits the object's own value field.
  EXPECT_EQ(dialog->value, &slider->slider.value);
  EXPECT_EQ(dialog->in_palette, 1);
  EXPECT_EQ(dialog->palette, slider);
  // The hit Rect's bottom of 32 becomes 34 in the draw Rect.
  EXPECT_EQ(slider->draw_rect.bottom, 34);  // the slider reaches 2 below its hit Rect
  EXPECT_EQ(unbound_slider_count, 1);
  EXPECT_NE(palette_tables.text_objects[50], nullptr);
}

TEST_F(PaletteBuild, APaletteMissingFromTheLayoutIsStillPlacedAndShown) {
  write_palettes({fixture_palette(2, "Brushes", 100, 60)});
  // An empty list still makes a layout: a header with a count of 0.
  layout({});
  ASSERT_TRUE(build());
  EXPECT_TRUE(reinterpret_cast<WindowPeek>(palette(2)->window)->visible);
}

TEST_F(PaletteBuild, ASecondObjectOfANumberIsReportedAndBound) {
  struct dup {
    int16_t kind;
    const char* message;
    // The span refers to the global table itself, so each pass sees the tables of its own build.
    std::span<palette_object*> table;
  };
  control_tables& t = palette_tables;
  const dup cases[] = {
      {kind_slider, "slider ptr duplication", t.slider_objects},
      {kind_text, "text object ptr duplication", t.text_objects},
      {kind_check_box, "check box ptr duplication", t.check_box_objects},
      {kind_rect_program, "rect program ptr duplication", t.rect_program_objects},
  };
  for (const dup& d : cases) {
    palette_record* p = fixture_palette(2, "Brushes", 200, 100);
    fixture_object(p->objects, d.kind, 1, {10, 10, 20, 100}, 5);
    fixture_object(p->objects, d.kind, 2, {30, 10, 40, 100}, 5);
    // write_palettes takes down the previous pass's palettes, so each case builds alone.
    write_palettes({p});
    ASSERT_TRUE(build()) << d.message;
    EXPECT_EQ(diagnostics, std::vector<std::string>{d.message});
    // Both objects carry number 5; the table keeps the second, id 2, and one diagnostic names the
    // duplication.
    ASSERT_NE(d.table[5], nullptr);
    EXPECT_EQ(d.table[5]->id, 2);
  }
}

// Pages of one palette are shown one at a time: a number bound on two of them is one control that
// both objects show, while a number on the base page and a page is a duplication.
TEST_F(PaletteBuild, ANumberOnTwoPagesOfAPaletteIsOneControl) {
  palette_record* p = fixture_palette(5, "Controls", 200, 100);
  // Pages 7 and 21 each hold check box 14. Page 7 also holds text 20, which the base page holds as
  // well.
  for (int16_t number : {7, 21}) {
    state_record* page = fixture_state(p, number, "Page", 200, 100);
    // state_number records which page the object belongs to.
    fixture_object(page->objects, kind_check_box, 1, {10, 10, 24, 100}, 14)->state_number = number;
    if (number == 7) fixture_object(page->objects, kind_text, 2, {40, 10, 52, 100}, 20)->state_number = number;
  }
  fixture_object(p->objects, kind_text, 3, {60, 10, 72, 100}, 20);
  write_palettes({p});
  // current_state 21 opens page 21, so the shown instance of check box 14 is the one on that page.
  layout({{5, 0, 0, 1, 21, place_a}});
  ASSERT_TRUE(build());
  EXPECT_EQ(diagnostics, std::vector<std::string>{"text object ptr duplication"});
  ASSERT_NE(palette_tables.text_objects[20], nullptr);
  // The base-page duplication is reported rather than linked, so the text has no second instance.
  EXPECT_EQ(palette_tables.text_objects[20]->next_instance, nullptr);

  palette_object* first = palette_tables.check_box_objects[14];
  ASSERT_NE(first, nullptr);
  ASSERT_NE(first->next_instance, nullptr);
  palette_object* second = first->next_instance;
  EXPECT_EQ(second->next_instance, nullptr);
  EXPECT_EQ(first->state_number, 7);
  EXPECT_EQ(shown_instance(first), second) << "the page shown is 21";
  // Setting the one control sets the state of both instances.
  set_check_box(14, 1, false);
  EXPECT_TRUE(first->check_box.state == 1 && second->check_box.state == 1);

  // Unbinding the first instance makes the second the table's entry; unbinding that one too leaves
  // the number unbound.
  unbind_control_object(first);
  EXPECT_EQ(palette_tables.check_box_objects[14], second);
  EXPECT_EQ(shown_instance(second), second);
  unbind_control_object(second);
  EXPECT_EQ(palette_tables.check_box_objects[14], nullptr);
}

TEST_F(PaletteBuild, ARadioIconOutsideEveryGroupFailsTheBuild) {
  palette_record* p = fixture_palette(2, "Brushes", 200, 100);
  // The group covers ids 3 and 4, so icon 3 belongs to it and icon 9 lies outside every group.
  fixture_group(p->radio_groups, 3, 2, 7);
  fixture_object(p->objects, kind_radio_button_icon, 3, {0, 0, 20, 20});
  fixture_object(p->objects, kind_radio_button_icon, 9, {0, 20, 20, 40});
  write_palettes({p});
  EXPECT_FALSE(build());
  EXPECT_EQ(diagnostics, std::vector<std::string>{"rb group not found for standard object"});
}

// The colour palette: pages chosen by radio group 3, whose icons are on the base page.
palette_record* colour_palette() {
  palette_record* p = fixture_palette(3, "Art Materials", 200, 150);
  // Group 3 covers icons 10 to 12 and starts with value 1.
  fixture_group(p->radio_groups, 10, 3, 3, radio_group_follows_zoom)->value = 1;
  for (int16_t k = 0; k < 3; ++k) {
    palette_object* tab = fixture_object(p->objects, kind_radio_button_icon, int16_t(10 + k), {0, int16_t(20 * k), 16, int16_t(20 * k + 20)});
    // The tab values are 0, 1 and 2, and the tab with value 1 (id 11) starts out selected.
    tab->radio_button_icon.value = k;
    tab->radio_button_icon.selected = k == 1;
  }
  // Page n is 100 + n wide and 60 + n high, so page 7 is 107 by 67.
  for (int16_t number : {1, 2, 7}) fixture_state(p, number, "Colour", int16_t(100 + number), int16_t(60 + number));
  return p;
}

TEST_F(PaletteBuild, TheColourPaletteOnPageSevenShowsItWithTheFirstTabChosen) {
  write_palettes({colour_palette()});
  layout({{3, 0, 0, 1, 7, place_a}});
  ASSERT_TRUE(build());
  palette_record* p = palette(3);
  EXPECT_EQ(p->current_state, 7);
  ASSERT_NE(p->current, nullptr);
  EXPECT_EQ(p->current->number, 7);
  EXPECT_EQ(p->window->portRect.right, 107);
  EXPECT_EQ(p->window->portRect.bottom, 67);
  radio_group_record* group = palette_tables.radio_group_by_number[3];
  // Although the group was stored with value 1 and tab 11 selected, opening page 7 leaves value 0
  // and tab 10 chosen.
  EXPECT_EQ(group->value, 0);
  EXPECT_EQ(group->chosen->id, 10);
  EXPECT_EQ(group->chosen->radio_button_icon.selected, 1);
  Str255 title;
  GetWTitle(p->window, title);
  // The title is the palette's name, a colon, then the page's name.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(title + 1), title[0]), "Art Materials:Colour");
}

TEST_F(PaletteBuild, ALayoutPageThatDoesNotExistOpensTheBasePage) {
  write_palettes({colour_palette()});
  layout({{3, 0, 0, 1, 5, place_a}});
  ASSERT_TRUE(build());
  palette_record* p = palette(3);
  EXPECT_EQ(p->current_state, 0);
  EXPECT_EQ(p->current, nullptr);
  // The window keeps the palette's own size of 200 by 150.
  EXPECT_EQ(p->window->portRect.right, 200);
  EXPECT_EQ(p->window->portRect.bottom, 150);
}

TEST_F(PaletteBuild, ATintedPushButtonIsMovedAnEighthTowardsRed) {
  button_pieces.left = pic(20, 4, 0x00404040);
  button_pieces.right = pic(20, 4, 0x00404040);
  button_pieces.middle = pic(20, 1, 0x00404040);
  button_pieces.button_height = 20;
  button_pieces.left_width = button_pieces.right_width = 4;
  palette_record* p = fixture_palette(2, "Brushes", 200, 100);
  fixture_object(p->objects, kind_push_button, 1, {10, 10, 30, 70}, 4)->push_button.tinted = 1;
  fixture_object(p->objects, kind_push_button, 2, {40, 10, 60, 70}, 5);
  write_palettes({p});
  ASSERT_TRUE(build());
  Handle tinted = palette_tables.push_button_objects[4]->push_button.face.pic;
  Handle plain = palette_tables.push_button_objects[5]->push_button.face.pic;
  EXPECT_EQ(at(plain, 5, 30) & 0xFFFFFF, 0x404040u);
  const uint32_t red = (at(tinted, 5, 30) >> 16) & 0xFF, green = (at(tinted, 5, 30) >> 8) & 0xFF;
  // With a start of 0x40 and a tolerance of 1 for rounding: red moves an eighth of the way up,
  // 0x40 + 0xBF / 8 = 0x57, and green an eighth down, 0x40 - 8 = 0x38.
  EXPECT_NEAR(int(red), 0x40 + (0xFF - 0x40) / 8, 1);
  EXPECT_NEAR(int(green), 0x40 - 0x40 / 8, 1);
  // The tinted button's shadow keeps id -1.
  EXPECT_EQ(palette_tables.push_button_objects[4]->push_button.shadow.id, -1);
}

TEST_F(PaletteBuild, PushButtonsNeedTheStandardPieces) {
  // button_pieces is emptied by each TearDown, so no pieces are loaded in this test.
  palette_record* p = fixture_palette(2, "Brushes", 200, 100);
  fixture_object(p->objects, kind_push_button, 1, {10, 10, 30, 70}, 4);
  write_palettes({p});
  EXPECT_FALSE(build());
  EXPECT_EQ(diagnostics, std::vector<std::string>{"standard button pieces haven't been loaded"});
}

// A palette of every part a stream can hold: groups, a drawer with things, objects, a page.
std::vector<uint8_t> every_part_stream() {
  palette_record* p = fixture_palette(2, "Brushes", 200, 100);
  fixture_group(p->radio_groups, 3, 2, 7);
  p->drawer_flag = 1;
  // The drawer and its thing are set up by hand; number -1 leaves the drawer unnumbered.
  p->drawer = fixture_record<drawer_record>();
  p->drawer->number = -1;
  ring_init(&p->drawer->things.head);
  auto* thing = fixture_record<thing_record>();
  thing->picture.id = -1;
  fixture_append(p->drawer->things, &thing->links);
  fixture_object(p->objects, kind_radio_button_icon, 3, {0, 0, 20, 20});
  fixture_object(p->objects, kind_text, 5, {30, 0, 40, 100}, 9);
  state_record* s = fixture_state(p, 1, "Page", 100, 50);
  fixture_object(s->objects, kind_check_box, 1, {0, 0, 10, 10}, 3);
  std::vector<uint8_t> stream;
  // Only the stream is kept; the records are freed here.
  write_palette_stream(p, &stream);
  dispose_palette_records(p);
  return stream;
}

TEST_F(PaletteBuild, AShortOrDamagedResourceFailsWithoutReadingPastIt) {
  const std::vector<uint8_t> whole = every_part_stream();
  // Each cut is a resource of exactly its length.
  for (size_t length = 0; length < whole.size(); length += 7) {
    write_streams({std::vector<uint8_t>(whole.begin(), whole.begin() + std::ptrdiff_t(length))});
    EXPECT_FALSE(build()) << length;
  }
  struct damage {
    size_t at;
    uint8_t value;
    const char* what;
  };
  // The first object follows the palette, group, drawer and thing records in the stream.
  const size_t first_object = stored_palette_size + stored_radio_group_size + stored_drawer_size + stored_thing_size;
  const damage cases[] = {
      {42 + 8, 0xFF, "a negative group count"},
      {32 + 8, 0x7F, "more states than the stream holds"},
      {first_object + 11, 27, "a kind above 26"},
      {first_object + 11, 0, "a kind of 0"},
  };
  for (const damage& d : cases) {
    // Each case damages one byte of a fresh copy, so each fault is tested alone.
    std::vector<uint8_t> damaged = whole;
    damaged[d.at] = d.value;
    write_streams({damaged});
    EXPECT_FALSE(build()) << d.what;
  }
  // The undamaged stream still builds, so each failure above came from its cut or its damage.
  write_streams({whole});
  EXPECT_TRUE(build());
}

}  // namespace
