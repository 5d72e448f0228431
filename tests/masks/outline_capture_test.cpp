// The outline capture in a document window: XOR dots for the captured points, at most 1,250
// points (the next is neither kept nor drawn), the bounds of what was kept; and the position
// read-outs redrawn only when the point changes.
#include "masks/outline_capture.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "imagestore/view/view_transform.h"
#include "masks/cursor_readouts.h"
#include "masks/frisket_install.h"
#include "masks/frisket_state.h"
#include "masks/scratch_frisket.h"
#include "tests/imagestore/document_windows_fixture.h"
#include "tests/masks/frisket_fixtures.h"
#include "toolbox/quickdraw.h"

namespace {

std::vector<std::pair<int16_t, bool>> readouts_synced;

class OutlineCapture : public DocumentWindowsTest {
 protected:
  void SetUp() override {
    DocumentWindowsTest::SetUp();
    install_friskets();
    image_ = open_document(60, 40);
    ASSERT_NE(image_, nullptr);
    settle();
    reset_scratch_frisket();
  }
  void TearDown() override {
    unmark_frisket_locked(scratch_frisket.shape);
    reset_scratch_frisket();
    DocumentWindowsTest::TearDown();
    frisket_hooks = {};
  }
  // The screen pixel under a point of the document window.
  uint32_t screen_at(int16_t h, int16_t v) {
    const Point g = global_of(current_document_window, {v, h});
    const screen_buffer& s = the_screen();
    return s.pixels[size_t(g.v) * s.width + g.h] & 0xFFFFFF;
  }
  // A window point of the image's pixel (x, y).
  frisket_point window_point(int16_t x, int16_t y) {
    const Fixed from[2] = {px(x + 0.5), px(y + 0.5)};
    Fixed to[2];
    image_to_window_fixed(image_, from, to);
    return {to[0], to[1]};
  }
  // Where the capture draws the dot of a window point: rounded to whole pixels.
  static Point whole(frisket_point w) { return {int16_t((w.y + 32768) >> 16), int16_t((w.x + 32768) >> 16)}; }

  image_record* image_ = nullptr;
};

TEST_F(OutlineCapture, TheCaptureKeepsAndDrawsAtMost1250Points) {
  const frisket_point first = window_point(5, 5), a = window_point(6, 5), b = window_point(7, 5);
  const frisket_point beyond = window_point(30, 20);
  const uint32_t paper = screen_at(whole(first).h, whole(first).v);
  const uint32_t beyond_before = screen_at(whole(beyond).h, whole(beyond).v);

  add_capture_point(first, 1);
  EXPECT_EQ(captured_point_count(), 0) << "no capture started";
  begin_outline_capture(first, 0x10000);
  EXPECT_NE(screen_at(whole(first).h, whole(first).v), paper) << "the first point's XOR dot";
  for (int i = 1; i < scratch_frisket_points; ++i) add_capture_point(i % 2 ? a : b, uint32_t(i));
  ASSERT_EQ(captured_point_count(), scratch_frisket_points);
  add_capture_point(beyond, 77);
  EXPECT_EQ(captured_point_count(), scratch_frisket_points);
  EXPECT_EQ(screen_at(whole(beyond).h, whole(beyond).v), beyond_before) << "nothing drawn for point 1,251";

  const frisket_shape* f = scratch_frisket.shape;
  EXPECT_EQ(f->bounds.min.first, px(5.5));
  EXPECT_EQ(f->bounds.max.first, px(7.5));
  EXPECT_EQ(f->bounds.max.second, px(5.5));
  EXPECT_EQ(frisket_points(f)[1].x, px(6.5));
  EXPECT_EQ(reinterpret_cast<const uint32_t*>(*scratch_frisket.values)[0], 0x10000u);
  EXPECT_TRUE(f->flags & frisket_locked);
}

TEST_F(OutlineCapture, TheReadoutsAreRedrawnOnlyWhenThePointChanges) {
  readouts_synced.clear();
  frisket_hooks.sync_text_readout = [](int16_t n, bool now) { readouts_synced.emplace_back(n, now); };
  GrafPtr port = reinterpret_cast<GrafPtr>(current_document_window);
  SetPort(port);
  set_cursor_readout_point({px(3), px(4)});
  set_cursor_readout_point({px(3), px(4)});
  set_cursor_readout_point({px(3), px(5)});
  const std::vector<std::pair<int16_t, bool>> both = {{45, true}, {46, true}};
  std::vector<std::pair<int16_t, bool>> expected = both;
  expected.insert(expected.end(), both.begin(), both.end());
  EXPECT_EQ(readouts_synced, expected);
  GrafPtr now;
  GetPort(&now);
  EXPECT_EQ(now, port);
}

}  // namespace
