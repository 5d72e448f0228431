// The window and document commands: fitting the zoom to the screen, the window title, the wet
// layer switched with and without undo, the rectangle editor's checks and the frisket question.
#include "shell/window_commands/window_commands.h"

#include <string>

#include "floaters/marquee_tables.h"
#include "imagestore/undo/undo_store.h"
#include "imagestore/view/view_transform.h"
#include "scene3d/render/render_procs.h"
#include "scene3d/scene.h"
#include "scene3d/scene_hooks.h"
#include "shell/rings.h"
#include "tests/imagestore/document_windows_fixture.h"
#include "toolbox/quickdraw/devices.h"

namespace {

std::string text_of(const unsigned char* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }
struct pstring {
  Str255 bytes;
  explicit pstring(const std::string& text) {
    bytes[0] = uint8_t(text.size());
    std::copy(text.begin(), text.end(), bytes + 1);
  }
};

TEST(FitScreenLevel, ChoosesTheLargestLevelThatLeavesRoomForTheFrame) {
  const screen_room room = {1024, 748, 20};
  int16_t level = 0;
  int32_t width = 0, height = 0;
  ASSERT_TRUE(fit_screen_level(100, 100, room, &level, &width, &height));
  EXPECT_EQ(level, 5);  // 20 + 600 + 35 fits 748; at 8 times, 855 does not
  EXPECT_EQ(width, 600);
  EXPECT_EQ(height, 600);

  ASSERT_TRUE(fit_screen_level(1009, 10, room, &level, &width, &height));  // 1009 + 15 = 1024 exactly
  EXPECT_EQ(level, 0);

  // Too large even at -8: no level, and the size at -8 (a twelfth).
  EXPECT_FALSE(fit_screen_level(30000, 30000, room, &level, &width, &height));
  EXPECT_EQ(width, 2500);
  EXPECT_EQ(height, 2500);
}

TEST(WindowTitle, FillsTheFormatWithNameAndZoomInTheFormatsOrder) {
  struct {
    const char *format, *channel, *title;
  } cases[] = {
      {"%s @ %s", "", "Untitled-1 @ 200%"},
      {"~%s: %s", "", "200%: Untitled-1"},        // "~": the zoom first
      {"%s @ %s", "Bump", "Bump:Untitled-1 @ 200%"},  // a texture names its channel first
      {"%s", "", "Untitled-1"},                     // a format with one place takes the name
      {"100%% %d %s", "", "100%% %d Untitled-1"},   // nothing but %s is special
  };
  const pstring name("Untitled-1"), zoom("200%");
  for (const auto& c : cases) {
    Str255 title;
    format_window_title(pstring(c.format).bytes, name.bytes, zoom.bytes, pstring(c.channel).bytes, title);
    EXPECT_EQ(text_of(title), c.title) << c.format;
  }
  // A long name is cut at 255 characters, never written past the title.
  const pstring long_name(std::string(250, 'x'));
  Str255 title;
  format_window_title(pstring("%s @ %s").bytes, long_name.bytes, zoom.bytes, pstring("Reflection").bytes, title);
  EXPECT_EQ(title[0], 255);
}

TEST(EditedRect, SizeAndCornerModesAndTheImageBounds) {
  struct {
    int16_t top, left, third, fourth;
    bool size_mode;
    rect_check expected;
  } cases[] = {
      {10, 20, 30, 40, true, rect_check::accepted},        // 10, 20 .. 40, 60
      {10, 20, 30, 0, true, rect_check::accepted},         // a width of 0 is a size
      {10, 20, 40, 20, false, rect_check::stays},          // corners of no width
      {10, 20, 9, 60, false, rect_check::stays},           // bottom above top
      {10, 20, 99, 199, false, rect_check::accepted},      // up to the side less the tolerance
      {10, 20, 100, 150, false, rect_check::outside_image},
      {50, 0, 60, 10, true, rect_check::outside_image},   // 50 + 60 below the image
  };
  for (const auto& c : cases) {
    Rect result = {};
    EXPECT_EQ(check_edited_rect(c.top, c.left, c.third, c.fourth, c.size_mode, 100, 200, 1, &result), c.expected)
        << c.top << " " << c.left << " " << c.third << " " << c.fourth;
  }
  Rect result = {};
  ASSERT_EQ(check_edited_rect(10, 20, 30, 40, true, 100, 200, 1, &result), rect_check::accepted);
  EXPECT_EQ(result.bottom, 40);
  EXPECT_EQ(result.right, 60);
  EXPECT_EQ(marquee_slop_for_zoom(-8), 12);
  EXPECT_EQ(marquee_slop_for_zoom(-1), 2);
  EXPECT_EQ(marquee_slop_for_zoom(0), 1);
  EXPECT_EQ(marquee_slop_for_zoom(8), 1);
}

class WindowCommands : public DocumentWindowsTest {
 protected:
  void SetUp() override {
    DocumentWindowsTest::SetUp();
    install_window_commands();
  }
  static std::string title_of(WindowPtr window) {
    Str255 title;
    GetWTitle(window, title);
    return text_of(title);
  }
};

TEST_F(WindowCommands, TheTitleNamesTheZoomAndFollowsIt) {
  image_record* image = open_document(50, 30);
  WindowPtr window = static_cast<WindowPtr>(image->window);
  EXPECT_EQ(title_of(window), "Untitled-1 @ 100%");
  set_zoom(2, nullptr);
  EXPECT_EQ(title_of(window), "Untitled-1 @ 300%");
  set_zoom(-8, nullptr);
  EXPECT_EQ(title_of(window), "Untitled-1 @ 8%");
  // Frozen (while the palette compiler renames the documents it reads), the title stays.
  window_titles_frozen = true;
  set_zoom(0, nullptr);
  window_titles_frozen = false;
  EXPECT_EQ(title_of(window), "Untitled-1 @ 8%");
}

// A model file's texture opened in its window: the title names the map channel it paints.
TEST_F(WindowCommands, AModelsTextureIsTitledWithItsChannel) {
  image_record* image = open_document(50, 30);
  static const unsigned char model_name[] = "\x05Model";
  ASSERT_EQ(new_scene(10, 8, 20, 16, 0, 0, 0, model_name), scene_made);
  scene_record* scene = current_scene();
  scene->object_count = 1;
  for (int channel = 0; channel < map_channels; ++channel) scene->objects[1].channel_slot[channel] = -1;
  scene->objects[1].channel_slot[channel_bump] = 0;
  scene->texture_slots[0].image = image;
  scene_hooks.set_texture_window_title(image);
  EXPECT_EQ(title_of(static_cast<WindowPtr>(image->window)), "Bump:Untitled-1 @ 100%");
  scene->texture_slots[0].image = nullptr;
  dispose_scene_record(scene);
  set_current_scene(nullptr);
  scene_hooks = {};
}

TEST_F(WindowCommands, ZoomToFitSizesTheWindowForTheLevelChosen) {
  image_record* image = open_document(100, 60);
  WindowPtr window = static_cast<WindowPtr>(image->window);
  zoom_to_fit_screen();
  const Rect screen = (**GetMainDevice()).gdRect;
  const screen_room room = {int16_t(screen.right - screen.left), int16_t(screen.bottom - GetMBarHeight()),
                            GetMBarHeight()};
  int16_t level = 0;
  int32_t width = 0, height = 0;
  ASSERT_TRUE(fit_screen_level(100, 60, room, &level, &width, &height));
  EXPECT_EQ(image->zoom_index, level);
  EXPECT_EQ(window->portRect.right - window->portRect.left, width + scroll_bar_strip);
  EXPECT_EQ(window->portRect.bottom - window->portRect.top, height + scroll_bar_strip);
  const Rect content = content_of(window);
  EXPECT_GE(content.top, GetMBarHeight());
  EXPECT_LE(content.bottom, screen.bottom);
}

TEST_F(WindowCommands, ATurnedViewIsMeasuredByItsTurnedExtent) {
  image_record* image = open_document(100, 40);
  image->view_rotated = 1;
  image->view_angle = full_turn / 4;
  int32_t width = 0, height = 0;
  unzoomed_view_extent(image, &width, &height);
  EXPECT_EQ(width, 40);  // a quarter turn swaps the sides
  EXPECT_EQ(height, 100);
  image->view_angle = full_turn / 2;
  unzoomed_view_extent(image, &width, &height);
  EXPECT_EQ(width, 100);
  EXPECT_EQ(height, 40);
}

TEST_F(WindowCommands, TheWetLayerIsMadeAndRemovedAsUndoSteps) {
  image_record* image = open_document(50, 30);
  set_second_layer(image, true, true);
  EXPECT_TRUE(image->wet_on);
  EXPECT_NE(image->wet_grid.slots, nullptr);
  ASSERT_NE(newest_undo_record(image), nullptr);
  EXPECT_EQ(newest_undo_record(image)->kind, undo_wet_layer);
  undo_last(false);
  EXPECT_FALSE(image->wet_on);

  set_second_layer(image, true, false);
  set_second_layer(image, false, true);
  EXPECT_FALSE(image->wet_on);
  undo_last(false);  // the layer comes back, still empty
  EXPECT_TRUE(image->wet_on);
  EXPECT_FALSE(image->wet_shown);
  EXPECT_NE(image->wet_grid.slots, nullptr);
  redo_last();
  EXPECT_FALSE(image->wet_on);
  set_second_layer(image, true, false);
  set_second_layer(image, false, false);  // without undo the layer's memory goes
  EXPECT_EQ(image->wet_grid.slots, nullptr);
}

TEST_F(WindowCommands, AWetLayerWithoutMemoryReportsAndStaysOff) {
  image_record* image = open_document(50, 30);
  image->width = image->height = 30000;  // far more tiles than the pool holds
  alerts_quiet = false;                  // the message goes to the test's presenter
  set_second_layer(image, true, false);
  image->width = 50;
  image->height = 30;
  EXPECT_FALSE(image->wet_on);
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages.back(), no_image_memory_message);
}

TEST_F(WindowCommands, FrisketsAreHiddenWhenTheyExistAndAreNotDrawn) {
  image_record* image = open_document(50, 30);
  EXPECT_FALSE(friskets_hidden(image));  // none
  ring_node frisket;
  ring_insert_after(&image->frisket_ring, &frisket);
  struct {
    uint8_t first, second;
    bool hidden;
  } cases[] = {{0, 0, true}, {1, 0, false}, {1, 1, true}, {0, 1, true}};
  for (const auto& c : cases) {
    image->frisket_bytes[0] = c.first;
    image->frisket_bytes[1] = c.second;
    EXPECT_EQ(friskets_hidden(image), c.hidden) << int(c.first) << " " << int(c.second);
  }
  ring_remove(&frisket);
  EXPECT_FALSE(friskets_hidden(nullptr));
}

}  // namespace
