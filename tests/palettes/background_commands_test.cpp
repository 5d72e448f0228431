// The interface preferences' background pictures: made from the paper into the program's
// resource file and shown by every palette at once, or refused with the program's message
// when no picture can be made.
#include "palettes/background_commands.h"

#include "brush/clone_source.h"
#include "materials/paper.h"
#include "palettes/palette_backgrounds.h"
#include "tests/palettes/object_kinds_fixture.h"

namespace {

std::vector<int16_t> messages_shown;

class BackgroundCommands : public ObjectKinds {
 protected:
  void SetUp() override {
    ObjectKinds::SetUp();
    saved_paper_ = current_paper;
    saved_clone_ = clone_source_image;
    clone_source_image = nullptr;
    messages_shown.clear();
    set_message_presenter(&recorder);
    // A paper of two rows whose grain runs 0, 255, 64 across.
    current_paper.width = 3;
    current_paper.height = 2;
    current_paper.stride = grain_stride(3);
    current_paper.origin_v = current_paper.origin_h = 0;
    current_paper.grain = NewHandleClear(2 * current_paper.stride);
    for (int32_t k = 0; k < 2 * current_paper.stride; ++k) {
      const int32_t column = (k % current_paper.stride) % 3;
      (*current_paper.grain)[k] = char(uint8_t(column == 0 ? 0 : column == 1 ? 255 : 64));
    }
    // A background of the test's own, which the commands may free.
    original_ = new_pic8(8, 8);
    std::memset(pic8_pixels(original_), 0x80, 64);
    palette_background.picture = original_;
  }
  void TearDown() override {
    DisposeHandle(current_paper.grain);
    current_paper = saved_paper_;
    clone_source_image = saved_clone_;
    DisposeHandle(palette_background.picture);
    palette_background.picture = nullptr;
    ObjectKinds::TearDown();
  }
  static inline const message_presenter recorder = {
      [](int16_t n) -> int16_t {
        messages_shown.push_back(n);
        return 1;
      },
      [](const char*) {},
  };
  current_paper_record saved_paper_{};
  image_record* saved_clone_ = nullptr;
  Handle original_ = nullptr;
};

TEST_F(BackgroundCommands, ThePapersGrainBecomesEveryPalettesBackground) {
  palette_record* p = build_shown(fixture_palette(2, "Looks", 60, 40));
  EXPECT_EQ(pixel(p, 0, 1), 0x808080u);
  ASSERT_TRUE(make_palette_background(background_source::grey_paper));
  EXPECT_EQ(palette_background.grey, 1);
  EXPECT_EQ(palette_background.colour2, 0xFFFFFFu);
  Handle stored = Get1Resource(background_resource_type, palette_background_id);
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(GetHandleSize(stored), background_header_size + 3 * 2);
  // Repainted at once: the grain tiled from the window's corner.
  EXPECT_EQ(pixel(p, 0, 0), 0x000000u);
  EXPECT_EQ(pixel(p, 0, 1), 0xFFFFFFu);
  EXPECT_EQ(pixel(p, 1, 3), 0x000000u);
  EXPECT_TRUE(messages_shown.empty());
}

TEST_F(BackgroundCommands, WithoutAPictureMessageElevenAndNothingReplaced) {
  build_shown(fixture_palette(2, "Looks", 60, 40));
  EXPECT_FALSE(clone_source_wraps());
  EXPECT_FALSE(make_palette_background(background_source::clone_source));
  EXPECT_EQ(messages_shown, std::vector<int16_t>{11});
  EXPECT_EQ(palette_background.picture, original_);
  EXPECT_EQ(Get1Resource(background_resource_type, palette_background_id), nullptr);
}

}  // namespace
