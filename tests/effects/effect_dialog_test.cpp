// The effect dialog's loop: the preview runs the effect's kernel over the target, a changed
// setting recomputes it, OK keeps the settings and Cancel puts them back, and neither touches
// the image.
#include "effects/effect_dialog.h"

#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/floaters/floaters_fixture.h"
#include "tests/toolbox/dialogs_fixture.h"
#include "toolbox/host/headless.h"
#include "toolbox/menus.h"
#include "toolbox/quickdraw.h"
#include "toolbox/screen.h"

namespace {

// Items follow the DITL order: 1 OK, 2 Cancel, 3 the user item used as the preview box, 4 the edit
// text.
constexpr int16_t test_dialog_id = 300;
constexpr int16_t preview_item = 3, amount_item = 4;

// The effect's stored setting and what its kernel saw.
struct amount_settings {
  int32_t amount;
};
// The global settings the dialog edits; SetUp puts the amount back to 5.
amount_settings stored;
int32_t preview_rows = 0, previewed_amount = -1;
Rect previewed = {};

// The first row sets the previewed rectangle's top, left and right, and each row moves its bottom
// to y + 1, so the rectangle spans from the first row run to the last; the colours are inverted.
void note_row(uint32_t* row, int16_t y, int16_t left, int16_t count, const void* settings) {
  if (preview_rows++ == 0) previewed = {y, left, y, int16_t(left + count)};
  previewed.bottom = int16_t(y + 1);
  previewed_amount = static_cast<const amount_settings*>(settings)->amount;
  for (int16_t i = 0; i < count; ++i) row[i] ^= 0x00FFFFFF;
}
// The kernel carries the row callback with a pointer to the stored settings.
effect_kernel amount_kernel() { return {note_row, &stored}; }
// Each character typed into the amount field raises the amount.
bool amount_hit(DialogPtr, int16_t item) {
  if (item != amount_item) return false;
  ++stored.amount;
  return true;
}

// The description also carries the settings block and its size, which is what the Cancel test sees
// put back.
const effect_dialog amount_dialog = {test_dialog_id, preview_item, nullptr, amount_hit, amount_kernel, nullptr,
                                     &stored, sizeof stored};

class EffectDialogTest : public FloatersTest {
 protected:
  void SetUp() override {
    FloatersTest::SetUp();
    // A 640 by 480 screen, so a click at v = 470 falls below the dialog.
    ASSERT_TRUE(screen_open(640, 480));
    host_set(headless_host());
    events_reset();
    InitGraf();
    InitWindows();
    InitMenus();
    // mkdtemp fills in the Xs with a fresh folder, which holds the resource file and is removed in
    // TearDown.
    char pattern[] = "/tmp/tarnwick-effect-dialog-XXXXXX";
    folder_ = mkdtemp(pattern);
    const std::string file = folder_ + "/dialogs.rsrc";
    ASSERT_EQ(create_resource_file_at(file), noErr);
    resources_ = open_resource_file_at(file, fsRdWrPerm);
    ASSERT_GT(resources_, 0);
    add("DITL", test_dialog_id,
        ditl_bytes({{ctrlItem + btnCtrl, {160, 300, 180, 360}, "OK"},
                    {ctrlItem + btnCtrl, {160, 220, 180, 280}, "Cancel"},
                    {userItem, {10, 10, 110, 110}, ""},
                    {editText, {20, 140, 36, 200}, ""}}));
    // The DLOG names the DITL of the same id; be16 writes each field big-endian.
    add("DLOG", test_dialog_id,
        be16(0) + be16(0) + be16(200) + be16(380) + be16(1) + std::string(8, '\0') + be16(test_dialog_id) + be16(0));
    document = make_flat_document(30, 40);
    stored = {5};
    preview_rows = 0;
    previewed_amount = -1;
  }
  void TearDown() override {
    events_reset();
    CloseResFile(resources_);
    std::filesystem::remove_all(folder_);
    host_set(nullptr);
    screen_close();
    FloatersTest::TearDown();
  }

  static void add(const char (&type)[5], short id, const std::string& data) {
    // The bytes are copied into a new handle and added as a resource with an empty name, and any
    // resource error stops the test.
    Handle h = NewHandle(Size(data.size()));
    std::copy(data.begin(), data.end(), *h);
    AddResource(h, four_cc(type), id, reinterpret_cast<const unsigned char*>(""));
    ASSERT_EQ(ResError(), noErr);
  }
  // The host hands over one input each time the queue is read: moves of the mouse let the
  // dialog's update (and so its preview) come before the keys.
  static void settle() {
    host_input input = {};
    input.kind = host_input_kind::mouse_moved;
    for (int i = 0; i < 4; ++i) headless_push_input(input);
  }

  effect_target target() {
    // The selection covers rows 4 to 23 and columns 6 to 29, so one full preview is 20 rows.
    document->header.selected = 1;
    document->header.bounds = {4, 6, 24, 30};
    effect_target chosen;
    EXPECT_TRUE(choose_effect_target(&chosen));
    return chosen;
  }

  std::string folder_;
  short resources_ = -1;
  image_record* document = nullptr;
};

TEST_F(EffectDialogTest, ThePreviewRunsTheKernelOverTheTargetAndOkKeepsTheNewSetting) {
  const std::vector<uint32_t> before = all_pixels(document);
  settle();
  headless_push_key('x');
  settle();
  headless_push_key('\r');
  EXPECT_TRUE(run_effect_dialog(amount_dialog, target()));
  // Typing x raises the amount from 5 to 6, and OK keeps it.
  EXPECT_EQ(stored.amount, 6);
  // The box is larger than the selection: it shows all of it, computed again after the change.
  EXPECT_EQ(previewed.top, 4);
  EXPECT_EQ(previewed.left, 6);
  EXPECT_EQ(previewed.bottom, 24);
  EXPECT_EQ(previewed.right, 30);
  EXPECT_EQ(previewed_amount, 6);
  // A whole number of 20-row runs, at least two: one before the change and one after it.
  EXPECT_EQ(preview_rows % 20, 0);
  EXPECT_GE(preview_rows, 40);
  EXPECT_EQ(all_pixels(document), before);
  EXPECT_EQ(undo_count(document), 0);
  EXPECT_EQ(FrontWindow(), nullptr);
}

TEST_F(EffectDialogTest, CancelPutsTheStoredSettingsBackAndChangesNothing) {
  const std::vector<uint32_t> before = all_pixels(document);
  // Three keys raise the amount to 8 while the dialog is open; Escape must bring it back to 5.
  for (uint8_t c : {'a', 'b', 'c'}) headless_push_key(c);
  headless_push_key(27);
  EXPECT_FALSE(run_effect_dialog(amount_dialog, target()));
  EXPECT_EQ(stored.amount, 5);
  EXPECT_EQ(all_pixels(document), before);
  EXPECT_EQ(undo_count(document), 0);
  EXPECT_EQ(FrontWindow(), nullptr);
}

// A click outside the dialog: where it was, for the effect's hook.
Point outside_click_at = {-1, -1};
int outside_clicks = 0;
// Counts the click, keeps where it landed, and raises the amount so the preview has to be computed
// again.
bool note_outside_click(DialogPtr, const EventRecord* event) {
  ++outside_clicks;
  outside_click_at = event->where;
  ++stored.amount;
  return true;
}

TEST_F(EffectDialogTest, AClickOutsideTheDialogGoesToTheEffectAndTheDialogStays) {
  outside_clicks = 0;
  effect_dialog picking = amount_dialog;
  picking.outside_click = note_outside_click;
  settle();
  host_input input = {};
  input.kind = host_input_kind::mouse_down;
  // A dialog 200 high centred on a screen 480 high ends at v = 340, so 470 is outside it.
  input.where = {470, 8};  // v, h: below the centred dialog
  headless_push_input(input);
  input.kind = host_input_kind::mouse_up;
  headless_push_input(input);
  settle();
  headless_push_key('\r');
  EXPECT_TRUE(run_effect_dialog(picking, target()));
  EXPECT_EQ(outside_clicks, 1);
  EXPECT_EQ(outside_click_at.v, 470);
  EXPECT_EQ(outside_click_at.h, 8);
  EXPECT_EQ(stored.amount, 6);
  EXPECT_EQ(previewed_amount, 6) << "the preview was computed again after the hook's change";
}

TEST_F(EffectDialogTest, ADialogWithoutAPreviewBoxRunsItsItemsOverTheView) {
  effect_dialog on_the_view = amount_dialog;
  // Item 0 means no preview box; x and y raise the amount to 7, and Enter accepts.
  on_the_view.preview_item = 0;
  settle();
  headless_push_key('x');
  headless_push_key('y');
  headless_push_key(3);  // Enter
  EXPECT_TRUE(run_effect_dialog(on_the_view, target()));
  EXPECT_EQ(stored.amount, 7);
  EXPECT_EQ(preview_rows, 0) << "no box, no kernel run for it";
  EXPECT_EQ(FrontWindow(), nullptr);
}

TEST_F(EffectDialogTest, ADialogThatIsNotThereEndsTheEffect) {
  effect_dialog missing = amount_dialog;
  // No DLOG 301 was added, so the effect ends without changing the amount.
  missing.dialog_id = 301;
  EXPECT_FALSE(run_effect_dialog(missing, target()));
  EXPECT_EQ(stored.amount, 5);
}

}  // namespace
