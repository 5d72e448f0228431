// Palettes with controls of every kind, built from "R5PA" streams with their pictures as "R5PC"
// resources of the scratch file, and presses of the headless host's mouse on them.
#pragma once

#include <vector>

#include "palettes/object_kinds.h"
#include "palettes/palette_backgrounds.h"
#include "palettes/palette_repaint.h"
#include "tests/palettes/palette_build_fixture.h"
#include "toolbox/events/events.h"

class ObjectKinds : public PaletteBuild {
 public:
  // The screen's pixel at a point of the palette window.
  static uint32_t pixel(const palette_record* p, int v, int h) {
    const Point o = origin(p);
    return the_screen().pixels[(o.v + v) * (the_screen().row_bytes / 4) + o.h + h] & 0xFFFFFF;
  }
  static Point origin(const palette_record* p) {
    const Rect content = (**reinterpret_cast<WindowPeek>(p->window)->contRgn).rgnBBox;
    return {content.top, content.left};
  }

 protected:
  void SetUp() override {
    PaletteBuild::SetUp();
    saved_background_ = palette_background;
    palette_background = {pic8(8, 8, 0x80), 1, 0, 0xFFFFFF};
  }
  void TearDown() override {
    palette_background = saved_background_;
    PaletteBuild::TearDown();
  }

  // A picture resource of one colour; the mask byte 255 (transparent) outside the inset.
  static void add_picture(int16_t id, int16_t rows, int16_t cols, uint32_t colour, int16_t inset = 0) {
    Handle h = NewHandle(pic_header_size + Size(rows) * cols * 4);
    auto* header = reinterpret_cast<int16_t*>(*h);
    header[0] = header[1] = 0;
    header[2] = rows;
    header[3] = cols;
    auto* pixels = reinterpret_cast<uint32_t*>(*h + pic_header_size);
    for (int16_t r = 0; r < rows; ++r)
      for (int16_t c = 0; c < cols; ++c) {
        const bool inside = r >= inset && c >= inset && r < rows - inset && c < cols - inset;
        pixels[r * cols + c] = colour | (inside ? 0u : 0xFF000000u);
      }
    const unsigned char no_name[1] = {0};
    AddResource(h, four_cc("R5PC"), id, no_name);
  }

  // The palette written, its pictures added by `pictures`, built at the place and shown whole.
  template <class Pictures>
  palette_record* build_shown(palette_record* p, Point at, Pictures pictures) {
    const int16_t number = p->number;
    write_palettes({p});
    pictures();
    layout({{number, 0, 0, 1, 0, {at.v, at.h, 0, 0}}});
    EXPECT_TRUE(build());
    palette_record* built = palette(number);
    ShowHide(built->window, true);
    repaint_whole(built);
    return built;
  }
  palette_record* build_shown(palette_record* p, Point at = {60, 40}) {
    return build_shown(p, at, [] {});
  }
  static void repaint_whole(palette_record* p) {
    const Rect whole = p->window->portRect;
    repaint_palette_rect(p, &whole);
  }


  // A press on the object at a point of its window, the mouse then moving through the points
  // and released at the last; the answer of its click procedure.
  static bool press(palette_object* object, Point at, std::vector<Point> then) {
    palette_record* p = object->palette;
    const Point o = origin(p);
    auto global = [o](Point local) { return Point{int16_t(local.v + o.v), int16_t(local.h + o.h)}; };
    headless_push_input({host_input_kind::mouse_down, global(at), 0, 0, 0, 0, 0, {}});
    for (size_t i = 0; i < then.size(); ++i) {
      const host_input_kind kind = i + 1 == then.size() ? host_input_kind::mouse_up : host_input_kind::mouse_moved;
      headless_push_input({kind, global(then[i]), 0, 0, 0, 0, 0, {}});
    }
    EventRecord event{};
    while (!GetNextEvent(mDownMask, &event)) {
    }
    SetPort(p->window);
    GlobalToLocal(&event.where);
    const bool taken = palette_tables.kind_track_procs[object->kind](object, &event);
    FlushEvents(everyEvent, 0);
    return taken;
  }

  // The built object of that id on the base page or the page.
  static palette_object* object(palette_record* p, int16_t id, state_record* state = nullptr) {
    record_ring& ring = state ? state->objects : p->objects;
    for (ring_node* node = ring.head.next; node != &ring.head; node = node->next)
      if (reinterpret_cast<palette_object*>(node)->id == id) return reinterpret_cast<palette_object*>(node);
    return nullptr;
  }

 private:
  background_picture saved_background_{};
};
