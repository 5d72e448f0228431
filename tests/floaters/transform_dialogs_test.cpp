// The modeless loops of Rotate and Distort on the headless screen: Escape leaves the item and
// the screen as they were, a typed angle applies with Return, an angle beyond a full turn is
// refused.
#include <vector>

#include "floaters/floater_fields.h"
#include "floaters/floater_records.h"
#include "floaters/transforms/distort_command.h"
#include "floaters/transforms/rotate_command.h"
#include "imagestore/layers/layer_items.h"
#include "imagestore/layers/layer_neighbours.h"
#include "tests/imagestore/document_windows_fixture.h"

namespace {

// Opens a 200-by-150 document holding one selected floater, 30 rows by 40 columns, as its current
// item. The document is marked floating and its bounds copy the floater's, which is what the
// Rotate and Distort loops act on.
class TransformDialogs : public DocumentWindowsTest {
 protected:
  void SetUp() override {
    DocumentWindowsTest::SetUp();
    // Saved so TearDown can restore the layer hooks that SetUp overrides.
    saved_layer_hooks = layer_neighbours;
    layer_neighbours.release_image_item = release_image_record;  // the document frees its floaters
    document = open_document(200, 150);
    ASSERT_NE(document, nullptr);
    document->undo_off = 1;  // the undo of the transforms is tested with the undo store
    floater = new_floater_record(30, 40);
    ASSERT_NE(floater, nullptr);
    floater->header.bounds = {20, 30, 50, 70};
    floater->header.selected = 1;
    floater->opacity = 65535;
    ring_insert_after(document->header.children.prev, &floater->header.links);
    document->current_item = &floater->header;
    // The Escape test later checks that these copied bounds come through unchanged.
    document->header.bounds = floater->header.bounds;
    document->header.selected = 1;
    floating_of(document) = 1;
    settle();
  }
  void TearDown() override {
    DocumentWindowsTest::TearDown();
    layer_neighbours = saved_layer_hooks;
  }
  static std::vector<uint32_t> screen_now() {
    const screen_buffer& s = the_screen();
    return std::vector<uint32_t>(s.pixels, s.pixels + size_t(s.width) * size_t(s.height));
  }
  // Queues a key-down and key-up pair per character before the dialog is called, so the modeless
  // loop reads them as typed input.
  static void type_keys(const char* keys) {
    for (const char* k = keys; *k; ++k) {
      push(host_input_kind::key_down, {0, 0}, 0, uint8_t(*k));
      push(host_input_kind::key_up, {0, 0}, 0, uint8_t(*k));
    }
  }
  image_record* document = nullptr;
  image_record* floater = nullptr;
  layer_item_neighbours saved_layer_hooks;
};

constexpr char escape_key[] = "\x1b";

TEST_F(TransformDialogs, EscapeLeavesTheItemAndTheScreenAsTheyWere) {
  const std::vector<uint32_t> before = screen_now();
  type_keys(escape_key);
  rotate_dialog();
  settle();
  EXPECT_EQ(document->current_item, &floater->header);
  EXPECT_EQ(document->header.bounds, (Rect{20, 30, 50, 70}));
  EXPECT_EQ(screen_now(), before) << "the rotation's outline was not erased";

  distort_smooth = 1;
  distort_method = 1;
  type_keys(escape_key);
  distort_track();
  settle();
  EXPECT_EQ(document->current_item, &floater->header);
  EXPECT_EQ(screen_now(), before) << "the distortion's outline was not erased";
  EXPECT_EQ(distort_smooth, 1) << "a cancel keeps the remembered settings";
  // The remembered distort settings are globals, so they are reset to zero here for the tests that
  // follow.
  distort_smooth = distort_method = 0;
}

TEST_F(TransformDialogs, TypedThreeHundredSeventyIsRefusedAndTwoHundredSeventyTurnsByMinusNinety) {
  // The queued 370 with Return is refused and leaves the loop open. The Escape queued after it
  // then closes the loop with the floater still current.
  type_keys("370\r");
  type_keys(escape_key);
  rotate_dialog();
  settle();
  EXPECT_EQ(document->current_item, &floater->header) << "OK with 370 keeps the dialog open";

  type_keys("270\r");
  rotate_dialog();
  settle();
  // 270 folds to -90. The 40-wide, 30-tall floater turns into one 31 wide and 41 tall: its sides
  // swap and each grows by a pixel.
  EXPECT_EQ(rotate_angle_degrees, -90);
  ASSERT_NE(document->current_item, &floater->header);
  const image_record* turned = image_of(document->current_item);
  EXPECT_EQ(turned->width, 31);
  EXPECT_EQ(turned->height, 41);
}

}  // namespace
