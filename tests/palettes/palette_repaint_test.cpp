// Palette repaint: what is painted and in which order, the halving of large rectangles, the
// background's phase, and the copy to the screen.
#include "palettes/palette_repaint.h"

#include "palettes/control_tables.h"
#include "palettes/palette_backgrounds.h"
#include "palettes/palette_stored_form.h"
#include "tests/palettes/palettes_fixture.h"
#include "toolbox/host/headless.h"
#include "toolbox/host/host.h"
#include "toolbox/screen.h"
#include "toolbox/windows.h"
#include "toolbox/windows/window_list.h"

namespace {

struct draw_call {
  int16_t id, pass;
  Rect rect;
  bool operator==(const draw_call& o) const {
    return id == o.id && pass == o.pass && rect.top == o.rect.top && rect.left == o.rect.left &&
           rect.bottom == o.rect.bottom && rect.right == o.rect.right;
  }
};
std::vector<draw_call> calls;

// Records the call; in pass 2 fills the part of its draw Rect that the pic holds with a colour
// made from its id.
void recording_draw(palette_object* object, Handle pic, const Rect* clip, int16_t pass) {
  calls.push_back({object->id, pass, *clip});
  if (pass != 2) return;
  const Rect& d = object->draw_rect;
  const Rect inside = {int16_t(std::max(d.top, clip->top) - clip->top), int16_t(std::max(d.left, clip->left) - clip->left),
                       int16_t(std::min(d.bottom, clip->bottom) - clip->top),
                       int16_t(std::min(d.right, clip->right) - clip->left)};
  if (inside.top < inside.bottom && inside.left < inside.right) clobber_fill(pic, &inside, 0x00010101u * uint32_t(object->id));
}

class PaletteRepaint : public PaletteTest {
 protected:
  void SetUp() override {
    PaletteTest::SetUp();
    ASSERT_TRUE(screen_open(640, 480));
    host_set(headless_host());
    InitGraf();
    InitWindows();
    calls.clear();
    saved_tables_ = palette_tables;
    palette_tables = {};
    palette_tables.kind_draw_procs[kind_rect_flat_color] = recording_draw;
    saved_background_ = palette_background;
    palette_background = {};
    palette_ = reinterpret_cast<palette_record*>(NewPtrClear(sizeof(palette_record)));
    for (record_ring* ring : {&palette_->objects, &palette_->states, &palette_->radio_groups}) ring_init(&ring->head);
    palette_->width = 300;
    palette_->open_height = 300;
    const Rect bounds = {20, 20, 320, 320};
    palette_->window = NewCWindow(nullptr, &bounds, reinterpret_cast<const unsigned char*>("\x04Test"), true,
                                  plainDBox, in_front_of_all, false, 0);
  }
  void TearDown() override {
    DisposeWindow(palette_->window);
    dispose_palette_records(palette_);
    palette_tables = saved_tables_;
    palette_background = saved_background_;
    host_set(nullptr);
    screen_close();
    PaletteTest::TearDown();
  }
  palette_object* add_object(record_ring& ring, int16_t id, Rect draw, int16_t kind = kind_rect_flat_color) {
    palette_object* object = reinterpret_cast<palette_object*>(NewPtrClear(sizeof(palette_object)));
    object->id = id;
    object->kind = kind;
    object->draw_rect = draw;
    ring_insert_after(ring.head.prev, &object->links);
    return object;
  }
  state_record* show_state(int16_t number) {
    state_record* state = reinterpret_cast<state_record*>(NewPtrClear(sizeof(state_record)));
    for (record_ring* ring : {&state->objects, &state->radio_groups}) ring_init(&ring->head);
    state->number = number;
    state->width = 200;
    state->open_height = 150;
    ring_insert_after(palette_->states.head.prev, &state->links);
    palette_->current_state = number;
    palette_->current = state;
    return state;
  }
  static uint32_t screen_at(int v, int h) { return the_screen().pixels[v * (the_screen().row_bytes / 4) + h] & 0xFFFFFF; }

  palette_record* palette_ = nullptr;
  control_tables saved_tables_{};
  background_picture saved_background_{};
};

TEST_F(PaletteRepaint, PassesRunInOrderBasePageFirst) {
  add_object(palette_->objects, 1, {0, 0, 100, 100});
  state_record* state = show_state(1);
  add_object(state->objects, 2, {50, 50, 120, 150});
  add_object(palette_->objects, 3, {0, 0, 10, 10}, kind_horiz_divider);  // a kind without a procedure
  const Rect rect = {0, 0, 500, 500};
  repaint_palette_rect(palette_, &rect);
  const Rect page = {0, 0, 150, 200};  // cut to the shown state's size
  EXPECT_EQ(calls, (std::vector<draw_call>{{1, 1, page}, {2, 1, page}, {1, 2, page}, {2, 2, page}, {1, 3, page},
                                           {2, 3, page}}));
  // The state's object is drawn over the base page's: window (60, 60) is at screen (80, 80).
  EXPECT_EQ(screen_at(20 + 60, 20 + 60), 0x020202u);
  EXPECT_EQ(screen_at(20 + 10, 20 + 10), 0x010101u);
  GrafPtr port = nullptr;
  GetPort(&port);
  EXPECT_EQ(port, palette_->window);
}

TEST_F(PaletteRepaint, LargeRectanglesArePaintedInHalves) {
  add_object(palette_->objects, 1, {0, 0, 300, 300});
  const Rect whole = {0, 0, 300, 300};
  repaint_palette_rect(palette_, &whole);
  const std::vector<draw_call> expected = {{1, 1, {0, 0, 150, 300}},   {1, 2, {0, 0, 150, 300}},
                                           {1, 3, {0, 0, 150, 300}},   {1, 1, {150, 0, 300, 300}},
                                           {1, 2, {150, 0, 300, 300}}, {1, 3, {150, 0, 300, 300}}};
  EXPECT_EQ(calls, expected);
  EXPECT_EQ(screen_at(20 + 299, 20 + 299), 0x010101u);
  // A repaint inside a repaint gives its rectangle up instead of halving it without end.
  ASSERT_NE(get_quick_pic(1, 1), nullptr);
  calls.clear();
  repaint_palette_rect(palette_, &whole);
  EXPECT_TRUE(calls.empty());
  release_quick_pic();
}

TEST_F(PaletteRepaint, NothingForAHiddenWindowOrAnotherPage) {
  add_object(palette_->objects, 1, {0, 0, 300, 300});
  const Rect outside = {300, 0, 400, 100};
  repaint_palette_rect(palette_, &outside);
  palette_->current_state = 4;  // a page whose state record is missing
  const Rect inside = {0, 0, 10, 10};
  repaint_palette_rect(palette_, &inside);
  palette_->current_state = 0;
  HideWindow(palette_->window);
  repaint_palette_rect(palette_, &inside);
  repaint_palette_rect_pass1(palette_, &inside);
  EXPECT_TRUE(calls.empty());
}

TEST_F(PaletteRepaint, TheBackgroundKeepsItsPhaseAndPassOneStandsAlone) {
  Handle grey = new_pic8(16, 16);
  for (int i = 0; i < 256; ++i) pic8_pixels(grey)[i] = uint8_t(i);
  palette_background = {grey, 1, 0, 0xFFFFFF};
  const Rect rect = {10, 20, 30, 60};
  repaint_palette_rect_pass1(palette_, &rect);
  // Window (10, 20) shows row 10, column 20 mod 16 = 4 of the background.
  EXPECT_EQ(screen_at(20 + 10, 20 + 20), 0x010101u * (10 * 16 + 4));
  EXPECT_EQ(screen_at(20 + 29, 20 + 59), 0x010101u * ((29 % 16) * 16 + 59 % 16));
  DisposeHandle(grey);
  palette_background = {};
}

}  // namespace
