// Placing dialogs on the main screen, the default ring, and shortening texts with an ellipsis.
#include "shell/dialog_helpers.h"

#include "tests/toolbox/dialogs_fixture.h"
#include "toolbox/quickdraw.h"

namespace {
// A 'DLOG': bounds, proc, visible, close box, reference value, items id, title.
std::string dlog_bytes(Rect r, int16_t items) {
  return be16(r.top) + be16(r.left) + be16(r.bottom) + be16(r.right) + be16(1) + std::string("\0\0\0\0", 4) +
         std::string("\0\0\0\0", 4) + be16(items) + std::string("\0\0", 2);
}

class DialogHelpers : public DialogsTest {
 protected:
  void SetUp() override {
    DialogsTest::SetUp();
    add("DITL", 200, ditl_bytes({{ctrlItem + btnCtrl, {60, 200, 80, 260}, "OK"}}));
    add("DITL", 201, ditl_bytes({{ctrlItem + btnCtrl + itemDisable, {60, 200, 80, 260}, "OK"}}));
    add("DITL", 202, ditl_bytes({{statText, {60, 200, 80, 260}, "OK"}}));
    for (int16_t id : {200, 201, 202}) add("DLOG", id, dlog_bytes({0, 0, 100, 300}, id));
  }

  static int black_pixels_around(DialogPtr dialog) {
    int16_t kind;
    Handle handle;
    Rect box;
    GetDialogItem(dialog, 1, &kind, &handle, &box);
    SetPort(dialog);
    Point corner = {box.top, box.left};
    LocalToGlobal(&corner);
    screen_buffer& s = the_screen();
    int count = 0;
    for (int x = corner.h - 4; x < corner.h; ++x)  // left of the button, inside the ring's reach
      if ((s.pixels[(corner.v + 10) * (s.row_bytes / 4) + x] & 0xFFFFFF) == 0) ++count;
    return count;
  }
};

TEST_F(DialogHelpers, DialogsAreCentredAcrossAndAtAShareOfTheFreeHeight) {
  // A 300 x 100 dialog on the 320 x 240 screen with its 20 pixel menu bar.
  DialogPtr half = new_dialog_centred_half(200, nullptr, in_front_of_all);
  ASSERT_NE(half, nullptr);
  DialogPtr quarter = new_dialog_centred(200, nullptr, in_front_of_all, 25);
  ASSERT_NE(quarter, nullptr);
  const int16_t bar = GetMBarHeight();
  for (auto [dialog, percent] : {std::pair{half, 50}, std::pair{quarter, 25}}) {
    Point corner = {0, 0};
    SetPort(dialog);
    LocalToGlobal(&corner);
    EXPECT_EQ(corner.h, 10);
    EXPECT_EQ(corner.v, bar + percent * (240 - bar - 100) / 100);
    EXPECT_FALSE(reinterpret_cast<WindowPeek>(dialog)->visible);
  }
  EXPECT_EQ(FrontWindow(), nullptr);
  EXPECT_EQ(new_dialog_centred(999, nullptr, in_front_of_all, 50), nullptr);
}

TEST_F(DialogHelpers, TheRingIsDrawnOnlyAroundAnEnabledPushButton) {
  DialogPtr ringed = show_centred_dialog(200, nullptr, in_front_of_all);
  ASSERT_NE(ringed, nullptr);
  EXPECT_TRUE(reinterpret_cast<WindowPeek>(ringed)->visible);
  EXPECT_EQ(black_pixels_around(ringed), 3);
  DisposeDialog(ringed);
  for (int16_t id : {201, 202}) {
    DialogPtr plain = show_centred_dialog(id, nullptr, in_front_of_all);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(black_pixels_around(plain), 0) << id;
    DisposeDialog(plain);
  }
}

TEST_F(DialogHelpers, TextsAreCutToTheWidthWithAnEllipsis) {
  DialogPtr dialog = new_dialog_centred_half(200, nullptr, in_front_of_all);
  SetPort(dialog);
  Str255 text;
  auto set = [&](const char* s) {
    text[0] = uint8_t(std::strlen(s));
    std::memcpy(text + 1, s, text[0]);
  };
  set("Chalk");
  EXPECT_FALSE(truncate_with_ellipsis(text, StringWidth(text)));
  EXPECT_EQ(text[0], 5);

  set("Watercolour wash");
  const int16_t limit = 60;
  EXPECT_TRUE(truncate_with_ellipsis(text, limit));
  EXPECT_LE(StringWidth(text), limit);
  EXPECT_EQ(text[text[0]], 0xC9);
  EXPECT_EQ(std::memcmp(text + 1, "Watercolour", text[0] - 1), 0);

  set("Impasto");
  EXPECT_TRUE(truncate_with_ellipsis(text, 1));
  EXPECT_EQ(text[0], 2);  // never fewer than one character before the ellipsis
  EXPECT_EQ(text[1], 'I');
}
}  // namespace

namespace {
int cells_drawn = 0;
void count_cells(int16_t message, Boolean, Rect*, Cell, int32_t, int16_t, ListHandle) {
  if (message == lDrawMsg) ++cells_drawn;
}

// A list of the stub's id is drawn by the program's procedure; once released, no list of that
// id can be made, and the standard definition is never replaced.
TEST_F(DialogHelpers, AListDefinitionStubDrawsWithTheProgramsProcedure) {
  DialogPtr dialog = new_dialog_centred_half(200, nullptr, in_front_of_all);
  ShowWindow(dialog);
  SetPort(dialog);
  const Rect view = {10, 10, 90, 150};
  const Rect cells = {0, 0, 3, 1};
  EXPECT_FALSE(make_ldef_stub(0, count_cells));
  ASSERT_TRUE(make_ldef_stub(1008, count_cells));
  ListHandle list = LNew(&view, &cells, Point{0, 0}, 1008, dialog, true, false, false, false);
  ASSERT_NE(list, nullptr);
  cells_drawn = 0;
  LUpdate(dialog->visRgn, list);
  EXPECT_EQ(cells_drawn, 3);
  LDispose(list);
  release_ldef_stub(1008);
  EXPECT_EQ(LNew(&view, &cells, Point{0, 0}, 1008, dialog, true, false, false, false), nullptr);
}
}  // namespace

namespace {

// The 2-pixel frame: inside and the far corners untouched, each frame pixel inverted once, and
// the screen as it was after a second call.
TEST_F(DialogHelpers, FrameInvertedTwiceRestoresTheScreen) {
  DialogPtr dialog = new_dialog_centred_half(200, nullptr, in_front_of_all);
  ASSERT_NE(dialog, nullptr);
  ShowWindow(dialog);
  SetPort(dialog);
  const Rect cell = {20, 20, 40, 60};
  EraseRect(&cell);
  screen_buffer& s = the_screen();
  const std::vector<uint32_t> before(s.pixels, s.pixels + (s.row_bytes / 4) * 240);
  auto at = [&](int v, int h) {
    Point p = {int16_t(v), int16_t(h)};
    LocalToGlobal(&p);
    return s.pixels[p.v * (s.row_bytes / 4) + p.h] & 0xFFFFFF;
  };
  invert_frame_2px(&cell);
  for (auto [v, h] : {std::pair{18, 18}, {18, 61}, {41, 18}, {41, 61}, {30, 19}, {19, 40}, {41, 40}, {30, 60}})
    EXPECT_EQ(at(v, h), 0u) << v << "," << h;  // white erased to black
  for (auto [v, h] : {std::pair{30, 40}, {20, 20}, {17, 17}, {42, 62}}) EXPECT_NE(at(v, h), 0u) << v << "," << h;
  invert_frame_2px(&cell);
  EXPECT_EQ(std::vector<uint32_t>(s.pixels, s.pixels + (s.row_bytes / 4) * 240), before);
  DisposeDialog(dialog);
}

}  // namespace
