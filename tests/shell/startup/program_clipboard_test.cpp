/*
 * Drives clipboard_convert_proc through its selectors against a headless host: a host bitmap
 * becomes a scrap picture and comes back as an image, a size query updates the scrap's count and
 * size, and suspend and resume set main_loop.in_front. Each test starts a fresh headless host so
 * the host clipboard is empty, and TearDown clears the scrap bridge and the scrap state so nothing
 * carries over to the next test.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "shell/main_loop/event_loop.h"
#include "shell/main_loop/window_objects.h"
#include "shell/startup/program_clipboard.h"
#include "toolbox/events/events.h"
#include "toolbox/host/headless.h"
#include "toolbox/memory.h"
#include "toolbox/scrap.h"

namespace {

class ProgramClipboard : public ::testing::Test {
 protected:
  void SetUp() override {
    host_set(headless_host());  // afresh: an empty clipboard
    set_main_loop_services(&services_);
    ASSERT_TRUE(make_window_object_ring());
  }
  void TearDown() override {
    dispose_window_object_ring();
    set_scrap_bridge(nullptr);
    scrap_reset();
    host_set(nullptr);
  }
  void put_host_image(int16_t width, int16_t height) {
    host_image image;
    image.width = width;
    image.height = height;
    // Each pixel is 0x102030 plus its index, so a pixel's place can be checked after the round
    // trip: pixel 4 is 0x102034.
    for (int32_t i = 0; i < width * height; ++i) image.pixels.push_back(0x102030u + uint32_t(i));
    host_current()->set_clipboard_image(image);
  }
  // Passes 0 as the third argument and the size pointer as an integer. The callee writes through
  // it either an error such as noTypeErr or the picture's byte count.
  static Boolean call(intptr_t selector, intptr_t a2, intptr_t a4, intptr_t a5, intptr_t a6, int32_t* size) {
    return clipboard_convert_proc(selector, a2, 0, a4, a5, a6, reinterpret_cast<intptr_t>(size));
  }
  main_loop_services services_ = {};
};

// Reads two bytes with memcpy, in the machine's own byte order, without needing an aligned
// address.
int16_t get16(const uint8_t* p) {
  int16_t v;
  std::memcpy(&v, p, 2);
  return v;
}

TEST_F(ProgramClipboard, AHostBitmapBecomesAScrapPicture) {
  int32_t size = 0;
  EXPECT_FALSE(call(clipboard_to_scrap_selector, clipboard_bitmap_format, 0, 0, 0, &size));
  EXPECT_EQ(size, noTypeErr) << "an empty clipboard";

  put_host_image(3, 2);
  EXPECT_TRUE(call(clipboard_to_scrap_selector, clipboard_bitmap_format, 0, 0, 0, &size));
  EXPECT_EQ(size, 74) << "a size query: stride 12, 50 + 2 x 12";
  Handle picture = NewHandle(0);
  // Given a handle, the same call fills it with the picture. The picture's first word is its size,
  // and its frame holds the height and width.
  ASSERT_TRUE(call(clipboard_to_scrap_selector, clipboard_bitmap_format, reinterpret_cast<intptr_t>(picture), 0, 0, &size));
  ASSERT_EQ(GetHandleSize(picture), 74);
  const auto* bytes = reinterpret_cast<const uint8_t*>(*picture);
  EXPECT_EQ(get16(bytes), 74);
  EXPECT_EQ(get16(bytes + 6), 2);  // frame bottom: the height
  EXPECT_EQ(get16(bytes + 8), 3);  // frame right: the width
  // The same picture handle is refused for the other format.
  EXPECT_FALSE(call(clipboard_to_scrap_selector, clipboard_dib_format, reinterpret_cast<intptr_t>(picture), 0, 0, &size));

  // Out again: TEXT cannot go, the picture comes back as the same image.
  host_set(headless_host());
  // The host was replaced just above, so the image read back below can only have come from this
  // from-scrap call; length is the picture's 74 bytes.
  int32_t length = 74;
  EXPECT_FALSE(call(clipboard_from_scrap_selector, 0, 0, intptr_t(four_cc("TEXT")), reinterpret_cast<intptr_t>(*picture), &length));
  ASSERT_TRUE(call(clipboard_from_scrap_selector, 0, 0, intptr_t(four_cc("PICT")), reinterpret_cast<intptr_t>(*picture), &length));
  host_image back;
  ASSERT_TRUE(host_current()->clipboard_image(&back));
  EXPECT_EQ(back.width, 3);
  EXPECT_EQ(back.height, 2);
  // Only the low 24 bits are compared.
  EXPECT_EQ(back.pixels[4] & 0xFFFFFFu, 0x102034u);
  DisposeHandle(picture);
}

TEST_F(ProgramClipboard, ASizeQueryCountsAChangedHostBitmapOnly) {
  const int16_t before = InfoScrap()->scrapCount;
  // A format other than the bitmap answers false, and the bitmap format answers true even while
  // the host holds no image.
  EXPECT_FALSE(clipboard_convert_proc(clipboard_size_selector, 13, 0, 0, 0, 0, 0));
  EXPECT_TRUE(clipboard_convert_proc(clipboard_size_selector, clipboard_bitmap_format, 0, 0, 0, 0, 0));
  EXPECT_EQ(InfoScrap()->scrapCount, before) << "no bitmap on the host clipboard";
  put_host_image(1, 1);
  EXPECT_TRUE(clipboard_convert_proc(clipboard_size_selector, clipboard_bitmap_format, 0, 0, 0, 0, 0));
  EXPECT_NE(InfoScrap()->scrapCount, before);
  // A 1 by 1 image has a stride of 4, so 50 + 4 = 54.
  EXPECT_EQ(InfoScrap()->scrapSize, 54);
}

TEST_F(ProgramClipboard, TheProgramGoesToTheBackAndComesToTheFront) {
  // Both calls answer false yet still set in_front: suspend sets it to 0, and resume, given 1,
  // sets it to 1.
  EXPECT_FALSE(clipboard_convert_proc(clipboard_suspend_selector, 0, 0, 0, 0, 0, 0));
  EXPECT_EQ(main_loop.in_front, 0);
  EXPECT_FALSE(clipboard_convert_proc(clipboard_resume_selector, 1, 0, 0, 0, 0, 0));
  EXPECT_EQ(main_loop.in_front, 1);
}
}  // namespace
