// The screen key chooses the stored palette layout of the screen's size.
#include <gtest/gtest.h>

#include "palettes/palette_places.h"
#include "shell/startup/app_start.h"

namespace {

TEST(PaletteLayoutKey, ScreenSizesGiveTheirLayoutIds) {
  struct {
    Rect screen;
    int16_t id;
  } cases[] = {{{0, 0, 768, 1024}, 1026}, {{0, 0, 400, 640}, 402}, {{0, 0, 480, 640}, 642}, {{22, 0, 622, 800}, 802}};
  for (const auto& c : cases) EXPECT_EQ(palette_layout_id(screen_key_for(c.screen)), c.id) << c.id;
}

}  // namespace
