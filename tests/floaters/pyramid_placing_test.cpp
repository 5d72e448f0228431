// Placing a pyramid file as a reference floater through dialog 65, run with typed keys over a
// document in a window: the floater holds the pyramid and its open file until it goes.
#include "floaters/pyramid/pyramid_record.h"
#include "floaters/reference/place_image_dialog.h"
#include "floaters/reference/reference_render.h"

#include <fstream>
#include <string>

#include "tests/floaters/floaters_fixture.h"
#include "toolbox/host/headless.h"
#include "toolbox/menus.h"
#include "toolbox/quickdraw.h"
#include "toolbox/resources.h"
#include "toolbox/screen.h"
#include "toolbox/windows.h"

namespace {

class PyramidPlacingTest : public FloatersTest {
 protected:
  // Writes a 160 x 100 patterned image at resolution 150 as placed.PYR and disposes of the record,
  // so the test reaches the pyramid only through the file. The document gets a window and a 600 x
  // 400 view to fit the placed floater into.
  void SetUp() override {
    FloatersTest::SetUp();
    ASSERT_TRUE(screen_open(1024, 768));
    host_set(headless_host());
    events_reset();
    InitGraf();
    InitWindows();
    InitMenus();
    resources_ = open_resource_file_at(std::string(TARNWICK_BINARY_DIR) + "/TARNWICK.RSR", fsRdPerm);
    ASSERT_GT(resources_, 0);
    document = make_flat_document(200, 300);
    const Rect frame = {60, 20, 460, 620};
    const unsigned char title[] = "\x08" "Document";
    window_ = NewCWindow(nullptr, &frame, title, true, 0, in_front_of_all, false, 0);
    ASSERT_NE(window_, nullptr);
    document->window = window_;
    document->view_rect = {0, 0, 400, 600};
    image_record* image = new_image(100, 160, &placed_file);
    fill_pattern(image, 4);
    image->resolution = 150.0f;
    ASSERT_EQ(write_pyramid_file(image), 0);
    dispose_image_record(image);
  }
  void TearDown() override {
    events_reset();
    CloseResFile(resources_);
    // The window is disposed before the document's pointer to it is cleared, so the fixture's
    // teardown does not find a window that is already gone.
    DisposeWindow(window_);
    document->window = nullptr;
    host_set(nullptr);
    screen_close();
    FloatersTest::TearDown();
  }

  // Names the file that SetUp writes and the dialog places, as a length byte followed by the
  // characters.
  image_name_info placed_file = {0, 0, "\x0A" "placed.PYR"};
  image_record* document = nullptr;
  WindowPtr window_ = nullptr;
  short resources_ = -1;
};

TEST_F(PyramidPlacingTest, OkPlacesAReferenceFloaterHoldingThePyramidOneUndoStep) {
  const int16_t steps = undo_count(document);
  // Return accepts dialog 65 with the values it shows.
  headless_push_key('\r');
  ASSERT_TRUE(place_image_file_dialog(&placed_file));
  ASSERT_NE(document->current_item, nullptr);
  image_record* floater = image_of(document->current_item);
  ASSERT_EQ(floater->reference_kind, reference_to_pyramid);
  pyramid_record* pyramid = floater->reference_pyramid;
  ASSERT_NE(pyramid, nullptr);
  EXPECT_TRUE(pyramid->from_file);
  // A reference count of one means the new floater is the pyramid's only holder.
  EXPECT_EQ(pyramid->pyramid_refs, 1);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(floater->header.name + 1), floater->header.name[0]),
            "placed.PYR");
  EXPECT_EQ(undo_count(document), steps + 1);
  // Fitted into nine tenths of the 600 x 400 view, at most full size: 160 x 100 as it is.
  EXPECT_EQ(floater->width, 160);
  EXPECT_EQ(floater->height, 100);
  // No message was shown along the way.
  EXPECT_TRUE(messages.empty());
}

TEST_F(PyramidPlacingTest, CancelOrADamagedFilePlacesNothing) {
  headless_push_key(27);
  EXPECT_FALSE(place_image_file_dialog(&placed_file));
  EXPECT_EQ(document->current_item, nullptr);
  // The file is rewritten as a short text. No key is queued this time; the damaged file is
  // reported with message 347 and nothing is placed.
  std::ofstream(folder_ / "placed.PYR", std::ios::binary | std::ios::trunc) << "PYRA, but nothing more";
  EXPECT_FALSE(place_image_file_dialog(&placed_file));
  EXPECT_EQ(messages, std::vector<int16_t>{347});
}

}  // namespace
