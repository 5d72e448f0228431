// Drawing the kinds of palette object: a fixture palette with one object of most kinds, looked
// at pixel by pixel on the headless screen and written out as a picture to look at.
#include "tests/palettes/object_kinds_fixture.h"
#include "toolbox/host/screen_ppm.h"

namespace {

constexpr uint32_t grey = 0x808080;
constexpr int16_t red_picture = 128, hidden_picture = 129, blue_picture = 130, yellow_picture = 131,
                  green_overlay = 132, mini_picture = 133;

bool darker(uint32_t pixel, uint32_t than) { return (pixel & 0xFF) < (than & 0xFF); }
bool lighter(uint32_t pixel, uint32_t than) { return (pixel & 0xFF) > (than & 0xFF); }

int dark_pixels(const palette_record* p, Rect r) {
  int n = 0;
  for (int v = r.top; v < r.bottom; ++v)
    for (int h = r.left; h < r.right; ++h) n += (ObjectKinds::pixel(p, v, h) & 0xFF) < 0x40;
  return n;
}

class ObjectDrawing : public ObjectKinds {
 protected:
  void SetUp() override {
    ObjectKinds::SetUp();
    button_pieces.left = pic(20, 4, 0x00505060);
    button_pieces.right = pic(20, 4, 0x00505060);
    button_pieces.middle = pic(20, 1, 0x00606070);
    button_pieces.shadow_left = pic8(28, 8, 0xC0);
    button_pieces.shadow_right = pic8(28, 8, 0xC0);
    button_pieces.shadow_middle = pic8(28, 1, 0xC0);
    button_pieces.button_height = 20;
    button_pieces.left_width = button_pieces.right_width = 4;
    button_pieces.shadow_left_width = button_pieces.shadow_right_width = 8;
    for (auto [id, title] : {std::pair{300, "\005Paint"}, {301, "\011Brushwork"}, {302, "\006Canvas"}}) {
      MenuHandle menu = NewMenu(int16_t(id), reinterpret_cast<const unsigned char*>(title));
      AppendMenu(menu, reinterpret_cast<const unsigned char*>("\003One;Two"));
      InsertMenu(menu, -1);
    }
  }

  // The fixture: one palette of 300 x 230 with most kinds.
  palette_record* build_fixture() {
    palette_record* p = fixture_palette(2, "Looks", 300, 230);
    auto flat = fixture_object(p->objects, kind_rect_flat_color, 1, {10, 10, 30, 60});
    flat->rect_flat_color = {0xCC3333, 0x3333CC, -1};
    auto split = fixture_object(p->objects, kind_rect_flat_color, 2, {10, 70, 30, 120});
    split->flags |= object_disabled | object_bevel_first_pass;
    split->rect_flat_color = {0x33CC33, 0x3333CC, 95};
    fixture_object(p->objects, kind_vertical_rail, 3, {10, 130, 60, 134});
    fixture_object(p->objects, kind_horizontal_rail, 4, {76, 10, 80, 120});
    fixture_group(p->radio_groups, 5, 2, -1, 2);
    auto icon = fixture_object(p->objects, kind_radio_button_icon, 5, {40, 10, 60, 40});
    icon->radio_button_icon = {{nullptr, red_picture}, 0, 1, 0, 0, 0, nullptr};
    icon->flags |= object_pin_mark;
    auto hidden = fixture_object(p->objects, kind_radio_button_icon, 6, {40, 50, 60, 80});
    hidden->radio_button_icon = {{nullptr, hidden_picture}, 1, 0, 0x80, 0, 1, nullptr};
    auto plain = fixture_object(p->objects, kind_two_state_button, 7, {90, 10, 110, 40});
    plain->two_state_button = {{nullptr, blue_picture}, {nullptr, yellow_picture}, {nullptr, -1}, {nullptr, -1},
                               0, 1, 0, 0, 0, 2, 11};
    auto overlaid = fixture_object(p->objects, kind_two_state_button, 8, {90, 60, 110, 90});
    overlaid->two_state_button = {{nullptr, blue_picture}, {nullptr, yellow_picture}, {nullptr, -1},
                                  {nullptr, green_overlay}, 1, 1, 0, 0, 0, 2, 12};
    auto text = fixture_object(p->objects, kind_text, 9, {120, 10, 130, 100});
    std::memcpy(text->name, "\005Grain", 6);
    auto box = fixture_object(p->objects, kind_check_box, 10, {140, 10, 152, 100}, 3);
    std::memcpy(box->name, "\003Wet", 4);
    box->check_box.state = 1;
    fixture_object(p->objects, kind_drawer_outline, 13, {10, 150, 60, 250});
    fixture_object(p->objects, kind_drawer_inline, 14, {70, 150, 100, 250});
    fixture_object(p->objects, kind_vert_divider, 15, {110, 150, 150, 152});
    fixture_object(p->objects, kind_horiz_divider, 16, {156, 150, 158, 250});
    auto mini = fixture_object(p->objects, kind_mini_button, 17, {120, 200, 136, 216});
    mini->mini_button = {{nullptr, mini_picture}, 0, 1, -1};
    auto menus = fixture_object(p->objects, kind_menu_bar, 19, {200, 10, 218, 190});
    menus->menu_bar = {4, 60, 3, {300, 301, 302, -1, -1}, 0, 0};
    auto button = fixture_object(p->objects, kind_push_button, 20, {170, 200, 190, 270}, 4);
    button->third_rect = {174, 204, 198, 278};
    std::memcpy(button->name, "\005Apply", 6);
    fixture_object(p->objects, kind_top_shadow, 21, {104, 200, 112, 280});
    fixture_object(p->objects, kind_left_shadow, 22, {20, 270, 60, 278});
    auto masked = fixture_object(p->objects, kind_masked_24_bit, 23, {160, 110, 180, 140});
    masked->masked_24_bit.first.id = green_overlay;
    masked->masked_24_bit.third.id = yellow_picture;
    masked->masked_24_bit.third_place = {160, 145, 180, 175};
    masked->draw_rect = {160, 110, 180, 175};
    return build_shown(p, {60, 40}, [] {
      add_picture(red_picture, 20, 30, 0xE02020);
      add_picture(hidden_picture, 20, 30, 0x20E020);
      add_picture(blue_picture, 20, 30, 0x2020E0);
      add_picture(yellow_picture, 20, 30, 0xE0E020);
      add_picture(green_overlay, 20, 30, 0x20E020, 6);
      add_picture(mini_picture, 16, 16, 0xE0A020);
    });
  }
};

TEST_F(ObjectDrawing, EachKindDrawsItsLookInItsPasses) {
  palette_record* p = build_fixture();
  // Flat colours, whole and split while disabled.
  EXPECT_EQ(pixel(p, 20, 30), 0xCC3333u);
  EXPECT_EQ(pixel(p, 20, 80), 0x3333CCu);
  EXPECT_EQ(pixel(p, 20, 110), 0x33CC33u);
  // Rails: their rows and columns of grey, white and black.
  EXPECT_EQ(pixel(p, 30, 131), 0xFFFFFFu);
  EXPECT_EQ(pixel(p, 30, 133), 0x000000u);
  EXPECT_EQ(pixel(p, 77, 12), 0xFFFFFFu);
  EXPECT_EQ(pixel(p, 77, 11), grey);
  EXPECT_EQ(pixel(p, 79, 10), 0x000000u);
  // The chosen icon: its picture, a frame two pixels wide in the frame colour, the pin mark.
  EXPECT_EQ(pixel(p, 50, 25), 0xE02020u);
  EXPECT_EQ(pixel(p, 38, 25), 0xFF0000u);
  EXPECT_EQ(pixel(p, 50, 41), 0xFF0000u);
  EXPECT_EQ(pixel(p, 62, 24), 0x00FF00u);
  EXPECT_EQ(pixel(p, 63, 25), 0x00FF00u);
  // An icon scrolled out of view draws nothing, not even its shadow.
  EXPECT_EQ(pixel(p, 50, 65), grey);
  EXPECT_EQ(pixel(p, 61, 82), grey);
  // A raised button casts its shadow; its overlay shows through its mask.
  EXPECT_EQ(pixel(p, 100, 25), 0x2020E0u);
  EXPECT_TRUE(darker(pixel(p, 111, 42), grey));
  EXPECT_EQ(pixel(p, 100, 75), 0x20E020u);
  EXPECT_EQ(pixel(p, 92, 62), 0xE0E020u);
  // Texts and check boxes are drawn in the window.
  EXPECT_GT(dark_pixels(p, {120, 10, 130, 100}), 10);
  EXPECT_EQ(pixel(p, 140, 10), 0x000000u);
  EXPECT_EQ(pixel(p, 145, 15), 0x000000u);  // the cross
  EXPECT_EQ(pixel(p, 141, 12), 0xD2D2D2u);
  // The groove: dark at the top left, light at the bottom right; the inline edge the other way.
  EXPECT_TRUE(darker(pixel(p, 10, 160), grey));
  EXPECT_TRUE(lighter(pixel(p, 59, 200), grey));
  EXPECT_TRUE(lighter(pixel(p, 70, 160), grey));
  EXPECT_TRUE(darker(pixel(p, 99, 160), grey));
  EXPECT_TRUE(darker(pixel(p, 120, 150), grey));
  EXPECT_TRUE(lighter(pixel(p, 120, 151), grey));
  EXPECT_TRUE(darker(pixel(p, 156, 200), grey));
  // The pressed mini button is darker than its picture.
  EXPECT_TRUE(darker(pixel(p, 134, 214), 0xE0A020));
  // The menu bar: the toolbox's menu colours and its headings.
  EXPECT_EQ(pixel(p, 201, 180), 0xFFFFFFu);
  EXPECT_EQ(pixel(p, 217, 100), 0x000000u);
  EXPECT_GT(dark_pixels(p, {201, 14, 216, 60}), 10);
  // A masked picture keeps its shape; its third picture shows the background through it.
  EXPECT_EQ(pixel(p, 170, 125), 0x20E020u);
  EXPECT_EQ(pixel(p, 161, 111), grey);
  const uint32_t third = pixel(p, 170, 160) >> 16;
  EXPECT_GT(third, 0x80u);
  EXPECT_LT(third, 0xE0u);
  // The push button's face and its name in white.
  EXPECT_EQ(pixel(p, 172, 202), 0x505060u);
  write_screen_ppm((std::string(TARNWICK_BINARY_DIR) + "/palette_kinds.ppm").c_str());
}

TEST_F(ObjectDrawing, APictureThatCannotBeLoadedEndsItsObjectsDrawing) {
  palette_record* p = fixture_palette(2, "Looks", 100, 100);
  auto icon = fixture_object(p->objects, kind_radio_button_icon, 5, {10, 10, 30, 40});
  icon->radio_button_icon = {{nullptr, red_picture}, 0, 1, 0, 0, 0, nullptr};
  fixture_group(p->radio_groups, 5, 1, -1, 2);
  // A block too short for the pixels its header names.
  p = build_shown(p, {60, 40}, [] {
    Handle h = NewHandleClear(pic_header_size + 16);
    reinterpret_cast<int16_t*>(*h)[2] = 20;
    reinterpret_cast<int16_t*>(*h)[3] = 30;
    const unsigned char no_name[1] = {0};
    AddResource(h, four_cc("R5PC"), red_picture, no_name);
  });
  EXPECT_EQ(pixel(p, 20, 20), grey);
  EXPECT_EQ(pixel(p, 9, 20), grey);  // nor its frame
}

// Buttons whose pictures are not their size: a smaller one is centred on a white face, a larger
// one shows its top-left part, and neither reports a mismatch.
TEST_F(ObjectDrawing, APictureOfAnotherSizeIsCentredOrCutToItsButton) {
  palette_record* p = fixture_palette(2, "Looks", 120, 80);
  fixture_group(p->radio_groups, 5, 2, -1, 2);
  auto small = fixture_object(p->objects, kind_radio_button_icon, 5, {10, 10, 42, 42});
  small->radio_button_icon = {{nullptr, red_picture}, 0, 0, 0, 0, 0, nullptr};
  auto large = fixture_object(p->objects, kind_radio_button_icon, 6, {10, 60, 42, 92});
  large->radio_button_icon = {{nullptr, blue_picture}, 0, 0, 0, 0, 1, nullptr};
  auto rect = fixture_object(p->objects, kind_rect_picture, 7, {50, 10, 70, 50});
  rect->rect_picture.picture.id = yellow_picture;
  p = build_shown(p, {60, 40}, [] {
    add_picture(red_picture, 30, 30, 0xE02020);
    add_picture(yellow_picture, 10, 20, 0xE0E020);
    // The larger picture: its top-left 32 x 32 blue, the rest green.
    Handle h = NewHandle(pic_header_size + 40 * 40 * 4);
    auto* header = reinterpret_cast<int16_t*>(*h);
    header[0] = header[1] = 0;
    header[2] = header[3] = 40;
    auto* pixels = reinterpret_cast<uint32_t*>(*h + pic_header_size);
    for (int r = 0; r < 40; ++r)
      for (int c = 0; c < 40; ++c) pixels[r * 40 + c] = r < 32 && c < 32 ? 0x2020E0u : 0x20E020u;
    const unsigned char no_name[1] = {0};
    AddResource(h, four_cc("R5PC"), blue_picture, no_name);
  });
  EXPECT_TRUE(diagnostics.empty()) << diagnostics.front();
  // 30 x 30 in 32 x 32: one white pixel round it.
  EXPECT_EQ(pixel(p, 10, 26), 0xFFFFFFu);
  EXPECT_EQ(pixel(p, 26, 10), 0xFFFFFFu);
  EXPECT_EQ(pixel(p, 41, 41), 0xFFFFFFu);
  EXPECT_EQ(pixel(p, 11, 11), 0xE02020u);
  EXPECT_EQ(pixel(p, 40, 40), 0xE02020u);
  // 40 x 40 in 32 x 32: its first 32 rows and columns.
  EXPECT_EQ(pixel(p, 10, 60), 0x2020E0u);
  EXPECT_EQ(pixel(p, 41, 91), 0x2020E0u);
  // 10 x 20 in 20 x 40: centred on both sides.
  EXPECT_EQ(pixel(p, 54, 19), 0xFFFFFFu);
  EXPECT_EQ(pixel(p, 55, 20), 0xE0E020u);
  EXPECT_EQ(pixel(p, 64, 39), 0xE0E020u);
  EXPECT_EQ(pixel(p, 65, 40), 0xFFFFFFu);
}

TEST_F(ObjectDrawing, TextBaselinesAndNarrowSliderSteps) {
  for (auto [height, below] : {std::pair{8, 8}, {10, 8}, {9, 7}, {12, 7}})
    EXPECT_EQ(text_baseline_offset(int16_t(height)), below) << height;
  button_pieces.slider_rows = 20;
  palette_object slider{};
  slider.kind = kind_narrow_slider;
  struct step_case {
    int16_t rail, positions, step;
  };
  for (step_case c : {step_case{100, 5, 20}, {100, 1, 0}, {20, 5, 0}, {10, 3, 0}, {101, 3, 40}}) {
    slider.hit_rect = {0, 0, c.rail, 10};
    slider.narrow_slider.state_count = c.positions;
    slider.narrow_slider.value = 2;
    EXPECT_EQ(narrow_slider_step(&slider), c.step) << c.rail << " " << c.positions;
    EXPECT_EQ(narrow_slider_thumb_offset(&slider), c.step == 0 ? 0 : std::min(2, c.positions - 1) * c.step);
  }
}

}  // namespace

namespace {

// The lowest row (from the palette's top) with ink between the columns and above the row.
int lowest_ink_row(const palette_record* p, int top, int bottom, int left, int right) {
  int lowest = -1;
  for (int v = top; v < bottom; ++v)
    for (int h = left; h < right; ++h)
      if ((ObjectKinds::pixel(p, v, h) & 0xFF) < 0x40) lowest = v;
  return lowest;
}

class PopupAndMenuBarText : public ObjectKinds {};

TEST_F(PopupAndMenuBarText, ABoxUnderEighteenPixelsDrawsItsItemTwoLowerInTheInterfaceFont) {
  MenuHandle menu = NewMenu(310, reinterpret_cast<const unsigned char*>("\004Size"));
  AppendMenu(menu, reinterpret_cast<const unsigned char*>("\004None"));
  palette_record* p = fixture_palette(2, "Looks", 200, 100);
  auto tall = fixture_object(p->objects, kind_popup, 1, {10, 10, 30, 110}, 8);
  tall->popup.popup.popup_rect = {10, 10, 30, 110};
  auto low = fixture_object(p->objects, kind_popup, 2, {50, 10, 67, 110}, 9);
  low->popup.popup.popup_rect = {50, 10, 67, 110};
  p = build_shown(p);
  static int16_t chosen = 1;
  for (int16_t id : {1, 2}) {
    dialog_popup& popup = object(p, id)->popup.popup;
    popup.menu = menu;
    popup.value = &chosen;
    popup.enabled = 1;
  }
  repaint_whole(p);
  // Above the frame and the shadow: the text's lowest row from the box's bottom.
  const int tall_gap = 30 - lowest_ink_row(p, 12, 27, 14, 106);
  const int low_gap = 67 - lowest_ink_row(p, 52, 64, 14, 106);
  EXPECT_EQ(tall_gap - low_gap, 2);
  DisposeMenu(menu);
}

TEST_F(PopupAndMenuBarText, AHeadingWiderThanItsPitchEndsInAnEllipsisUnlessItIsTheLast) {
  for (auto [id, title] : {std::pair{320, "\005Paint"}, {321, "\021Brushwork Brushes"}}) {
    MenuHandle menu = NewMenu(int16_t(id), reinterpret_cast<const unsigned char*>(title));
    InsertMenu(menu, -1);
  }
  palette_record* p = fixture_palette(2, "Looks", 250, 60);
  auto shortened = fixture_object(p->objects, kind_menu_bar, 1, {0, 0, 18, 250});
  shortened->menu_bar = {4, 50, 3, {321, 320, 320, -1, -1}, 0, 0};
  auto last = fixture_object(p->objects, kind_menu_bar, 2, {30, 0, 48, 250});
  last->menu_bar = {4, 50, 1, {321, -1, -1, -1, -1}, 0, 0};
  p = build_shown(p);
  // The shortened heading keeps clear of the next one's first two columns; the last is cut
  // only by its pitch.
  EXPECT_LT(lowest_ink_row(p, 2, 16, 4 + 48, 4 + 50), 0);
  EXPECT_GE(lowest_ink_row(p, 32, 46, 4 + 44, 4 + 50), 0);
  EXPECT_LT(lowest_ink_row(p, 32, 46, 4 + 50, 4 + 60), 0);
}

}  // namespace
