// A palette in a window of the headless screen, with a draw procedure for flat colour
// rectangles that records every call and paints its object in pass 2.
#pragma once

#include <algorithm>
#include <vector>

#include "palettes/control_tables.h"
#include "palettes/palette_backgrounds.h"
#include "palettes/palette_repaint.h"
#include "palettes/palette_stored_form.h"
#include "tests/palettes/palettes_fixture.h"
#include "toolbox/host/headless.h"
#include "toolbox/host/host.h"
#include "toolbox/screen.h"
#include "toolbox/windows.h"
#include "toolbox/windows/window_list.h"

// One call to the draw procedure: the object's id, the pass and the clip Rect; == compares the
// four edges one by one so that EXPECT_EQ can compare vectors of calls.
struct draw_call {
  int16_t id, pass;
  Rect rect;
  bool operator==(const draw_call& o) const {
    return id == o.id && pass == o.pass && rect.top == o.rect.top && rect.left == o.rect.left &&
           rect.bottom == o.rect.bottom && rect.right == o.rect.right;
  }
};
// Every test that includes this header shares this vector, and SetUp empties it.
inline std::vector<draw_call> calls;

// Records the call; in pass 2 fills the part of its draw Rect that the pic holds with a colour
// made from its id.
inline void recording_draw(palette_object* object, Handle pic, const Rect* clip, int16_t pass) {
  // The call is recorded before the pass check, so every pass of every call appears.
  calls.push_back({object->id, pass, *clip});
  if (pass != 2) return;
  const Rect& d = object->draw_rect;
  // This is the part of draw_rect inside the clip, moved to the clip's origin: draw {0, 0, 300,
  // 300} with clip {150, 0, 300, 300} gives {0, 0, 150, 300}.
  const Rect inside = {int16_t(std::max(d.top, clip->top) - clip->top), int16_t(std::max(d.left, clip->left) - clip->left),
                       int16_t(std::min(d.bottom, clip->bottom) - clip->top),
                       int16_t(std::min(d.right, clip->right) - clip->left)};
  // An empty overlap is skipped; the colour repeats the id in three bytes, so id 2 paints
  // 0x020202.
  if (inside.top < inside.bottom && inside.left < inside.right) clobber_fill(pic, &inside, 0x00010101u * uint32_t(object->id));
}

class PaletteWindow : public PaletteTest {
 protected:
  void SetUp() override {
    PaletteTest::SetUp();
    ASSERT_TRUE(screen_open(640, 480));
    host_set(headless_host());
    InitGraf();
    InitWindows();
    calls.clear();
    // The tables and background are saved here and restored in TearDown; the cleared tables leave
    // only flat colour rectangles with a draw procedure.
    saved_tables_ = palette_tables;
    palette_tables = {};
    palette_tables.kind_draw_procs[kind_rect_flat_color] = recording_draw;
    saved_background_ = palette_background;
    palette_background = {};
    palette_ = reinterpret_cast<palette_record*>(NewPtrClear(sizeof(palette_record)));
    for (record_ring* ring : {&palette_->objects, &palette_->states, &palette_->radio_groups}) ring_init(&ring->head);
    palette_->width = 300;
    palette_->open_height = 300;
    // The content is 300 by 300 at screen (20, 20), so screen_at is given window coordinates plus
    // 20.
    const Rect bounds = {20, 20, 320, 320};
    palette_->window = NewCWindow(nullptr, &bounds, reinterpret_cast<const unsigned char*>("\x04Test"), true,
                                  plainDBox, in_front_of_all, false, 0);
  }
  void TearDown() override {
    // The window goes before the records that hold it, and the host is unset before the screen is
    // closed.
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
    object->hit_rect = draw;
    object->palette = palette_;
    ring_insert_after(ring.head.prev, &object->links);
    return object;
  }
  // Adds a state 200 wide and 150 high and makes it the shown page.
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
  // A row holds row_bytes / 4 pixels of 32 bits each; the top byte is masked off.
  static uint32_t screen_at(int v, int h) { return the_screen().pixels[v * (the_screen().row_bytes / 4) + h] & 0xFFFFFF; }

  palette_record* palette_ = nullptr;
  control_tables saved_tables_{};
  background_picture saved_background_{};
};

