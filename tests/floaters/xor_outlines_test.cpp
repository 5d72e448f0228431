// The selection tools' XOR feedback on the headless screen: each outline drawn twice leaves the
// screen as it was.
#include <vector>

#include "floaters/floater_adjuster.h"
#include "floaters/floater_records.h"
#include "floaters/marquee_drawing.h"
#include "masks/oval_marquee.h"
#include "tests/imagestore/document_windows_fixture.h"

namespace {

class XorOutlines : public DocumentWindowsTest {
 protected:
  static std::vector<uint32_t> screen_now() {
    const screen_buffer& s = the_screen();
    return std::vector<uint32_t>(s.pixels, s.pixels + size_t(s.width) * size_t(s.height));
  }
};

// settle runs before the baseline, so the comparisons are made against a fully drawn screen. Each
// outline is drawn once and checked to have changed the screen, then drawn again and checked to
// have put it back.
TEST_F(XorOutlines, EachDrawnTwiceLeavesTheScreenAsItWas) {
  image_record* image = open_document(120, 90);
  ASSERT_NE(image, nullptr);
  settle();
  const std::vector<uint32_t> before = screen_now();
  image->header.bounds = {10, 12, 60, 80};
  marquee = {};

  draw_marquee_step(false);
  EXPECT_NE(screen_now(), before) << "the rubber band drew nothing";
  draw_marquee_step(true);
  EXPECT_EQ(screen_now(), before);

  xor_oval_marquee(&image->header.bounds, 0);
  EXPECT_NE(screen_now(), before) << "the oval drew nothing";
  xor_oval_marquee(nullptr, 1);
  EXPECT_EQ(screen_now(), before);

  // This floater is never linked into the document, so it is released here directly.
  image_record* floater = new_floater_record(30, 40);
  ASSERT_NE(floater, nullptr);
  floater->header.bounds = {20, 30, 50, 70};
  draw_drag_outline(&floater->header);
  EXPECT_NE(screen_now(), before) << "the drag outline drew nothing";
  draw_drag_outline(&floater->header);
  EXPECT_EQ(screen_now(), before);
  release_image_record(&floater->header);
}

}  // namespace
