// The numeric transform dialog run with typed keys over the program's own dialog 66.
#include "floaters/reference/reference_commands.h"
#include "floaters/reference/reference_dialog.h"
#include "floaters/reference/reference_render.h"
#include "floaters/reference/reference_transform.h"

#include <string>

#include "tests/floaters/floaters_fixture.h"
#include "toolbox/host/headless.h"
#include "toolbox/menus.h"
#include "toolbox/quickdraw.h"
#include "toolbox/resources.h"
#include "toolbox/screen.h"

namespace {

class ReferenceDialogTest : public FloatersTest {
 protected:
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
    // A 20 x 40 plain floater at (10, 10) is made current and turned into a reference floater,
    // then set to half size and rendered, so the dialog opens on 50 % width and height.
    document = make_flat_document(60, 80);
    image_record* plain = add_floater(&document->header, {10, 10, 30, 50}, 5);
    plain->header.selected = 1;
    document->current_item = &plain->header;
    document->header.bounds = plain->header.bounds;
    document->header.selected = 1;
    floating_of(document) = 1;
    make_reference_floater();
    reference = current_reference_floater();
    ASSERT_NE(reference, nullptr);
    // Half size, the source's centre kept at (30, 20).
    ASSERT_TRUE(compose_about_centre({0x8000, 0x8000, 0, 0}, 20, 40, reference->reference_transform));
    render_reference_floater(reference, nullptr);
  }
  void TearDown() override {
    events_reset();
    CloseResFile(resources_);
    host_set(nullptr);
    screen_close();
    FloatersTest::TearDown();
  }

  // Queues each character as a key press for the dialog that runs next.
  static void type(const std::string& keys) {
    for (char c : keys) headless_push_key(uint8_t(c));
  }

  image_record* document = nullptr;
  image_record* reference = nullptr;
  short resources_ = -1;
};

TEST_F(ReferenceDialogTest, OkWithTheShownValuesKeepsTheTransformAsOneUndoStep) {
  reference_matrix before;
  // Copies all reference_words words of the matrix so they can be compared after the dialog.
  std::copy(reference->reference_transform, reference->reference_transform + reference_words, before);
  const int16_t steps = undo_count(document);
  // Return alone accepts the values the dialog shows.
  type("\r");
  ASSERT_TRUE(reference_transform_dialog());
  // The fields read 50.0, 50.0, 0.0 and 0.0: the same transform comes back.
  EXPECT_TRUE(std::equal(before, before + reference_words, reference->reference_transform));
  // Even an unchanged transform records one step.
  EXPECT_EQ(undo_count(document), steps + 1);
}

TEST_F(ReferenceDialogTest, ATypedWidthIsFollowedByTheHeightWhileConstrained) {
  // Typed over the width field, 200 % becomes a scale of 2.0 in 16.16 fixed point, which is 2 <<
  // 16, on both axes.
  type("200\r");
  ASSERT_TRUE(reference_transform_dialog());
  EXPECT_EQ(reference->reference_transform[xx], 2 << 16);
  EXPECT_EQ(reference->reference_transform[yy], 2 << 16);
  EXPECT_EQ(reference->header.bounds, (Rect{0, -10, 40, 70}));  // the source's centre stays at (30, 20)
  // The accepted transform leaves the floater at render quality 0.
  EXPECT_EQ(render_quality_of(reference), 0);
}

TEST_F(ReferenceDialogTest, RefusedNumbersKeepTheDialogOpenAndCancelChangesNothing) {
  reference_matrix before;
  std::copy(reference->reference_transform, reference->reference_transform + reference_words, before);
  const int16_t steps = undo_count(document);
  // Each Return meets a refused value, so the dialog stays open for the next keys; Escape finally
  // cancels it.
  type("\t\t\t85\r");   // a skew of 85 degrees
  type("\t2000\r");     // a width of 2,000 %
  headless_push_key(27);
  EXPECT_FALSE(reference_transform_dialog());
  // After the cancel, the matrix and the undo count are as they were.
  EXPECT_TRUE(std::equal(before, before + reference_words, reference->reference_transform));
  EXPECT_EQ(undo_count(document), steps);
}

}  // namespace
