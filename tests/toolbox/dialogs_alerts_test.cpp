#include "tests/toolbox/dialogs_fixture.h"

namespace {
std::string rect_data(Rect r) { return be16(r.top) + be16(r.left) + be16(r.bottom) + be16(r.right); }

int alert_idle_events = 0;
Boolean alert_guard(DialogPtr, EventRecord* event, int16_t* item) {
  if (event->what != nullEvent || ++alert_idle_events < 50) return false;
  *item = -99;
  return true;
}

// Alert 200: stage 1 drawn with item 1 the default; stage 2 drawn with item 2 the default
// and a beep; stage 3 drawn with two beeps; stage 4 only two beeps.
class Alerts : public DialogsTest {
 protected:
  void SetUp() override {
    DialogsTest::SetUp();
    ResetAlertStage();
    alert_idle_events = 0;
    add("DITL", 200, ditl_bytes({{ctrlItem + btnCtrl, {70, 200, 90, 260}, "OK"},
                                 {ctrlItem + btnCtrl, {70, 120, 90, 180}, "Cancel"},
                                 {statText, {10, 60, 60, 270}, "Out of ^0."}}));
    add("ALRT", 200, rect_data({60, 20, 160, 300}) + be16(200) + be16(0x26D4));
    add("ALRT", 201, rect_data({60, 20, 160, 300}) + be16(200) + be16(0x4444));
    add("ALRT", 202, rect_data({60, 20, 160, 300}) + be16(999) + be16(0x4444));
    add("ALRT", 203, rect_data({60, 20, 160, 300}));
  }
};

TEST_F(Alerts, StagesChooseTheDefaultItemAndWhetherTheAlertIsDrawn) {
  struct {
    int16_t stage;
    int16_t answer;
  } expected[] = {{0, 1}, {1, 2}, {2, 1}, {3, -1}, {3, -1}};
  for (const auto& e : expected) {
    if (e.answer > 0) key('\r', 36);  // an alert that is not drawn takes no keys
    EXPECT_EQ(StopAlert(200, alert_guard), e.answer);
    EXPECT_EQ(GetAlertStage(), e.stage);
  }
  EXPECT_EQ(wm().list, nullptr);  // each alert went away

  key('\r', 36);
  EXPECT_EQ(NoteAlert(201, alert_guard), 1);  // another alert starts again at stage 1
  EXPECT_EQ(GetAlertStage(), 0);
  key(27, 0x35);
  EXPECT_EQ(CautionAlert(200, alert_guard), 2);  // Escape: the button that is not the default
}

TEST_F(Alerts, ClickingAButtonAnswersIt) {
  click({int16_t(60 + 80), int16_t(20 + 150)});
  EXPECT_EQ(Alert(200, alert_guard), 2);
}

TEST_F(Alerts, AMissingOrShortTemplateShowsNothing) {
  EXPECT_EQ(Alert(202, alert_guard), -1);
  EXPECT_EQ(Alert(203, alert_guard), -1);
  EXPECT_EQ(Alert(204, alert_guard), -1);
  EXPECT_EQ(wm().list, nullptr);
}

TEST_F(Alerts, TheAlertShowsItsIconTextAndDefaultRing) {
  // A filter that looks at the screen once the alert is drawn, then answers.
  static std::vector<uint32_t> seen;
  seen.clear();
  auto look = [](DialogPtr, EventRecord* event, int16_t* item) -> Boolean {
    if (event->what != nullEvent) return false;
    seen = {pixel(20 + 20 + 3, 60 + 10 + 15),      // inside the stop sign
            pixel(20 + 200 - 3, 60 + 80),          // the ring left of OK
            pixel(20 + 120 - 3, 60 + 80)};         // no ring by Cancel
    *item = 77;
    return true;
  };
  EXPECT_EQ(StopAlert(201, look), 77);
  EXPECT_EQ(seen, (std::vector<uint32_t>{black, black, white}));
}

TEST_F(Alerts, DialogsComeFromTheirTemplates) {
  // bounds; dBoxProc; visible; no close box; refCon 5; items 200; title "".
  add("DLOG", 300, rect_data({60, 20, 160, 300}) + be16(1) + std::string("\1\0\0\0", 4) + be16(0) + be16(5) +
                       be16(200) + std::string(1, '\0'));
  add("DLOG", 301, rect_data({60, 20, 160, 300}) + be16(1));
  add("DLOG", 302, rect_data({60, 20, 160, 300}) + be16(1) + std::string("\1\0\0\0", 4) + be16(0) + be16(5) +
                       be16(250) + std::string(1, '\0'));
  DialogPtr dialog = GetNewDialog(300, nullptr, in_front_of_all);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(GetWRefCon(dialog), 5);
  EXPECT_EQ(CountDITL(dialog), 3);
  EXPECT_EQ(FrontWindow(), dialog);
  EXPECT_EQ(GetNewDialog(301, nullptr, in_front_of_all), nullptr);
  EXPECT_EQ(GetNewDialog(302, nullptr, in_front_of_all), nullptr);
  DisposeDialog(dialog);
}
}  // namespace
