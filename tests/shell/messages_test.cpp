// Messages in the program's alert 6 from the built resource file, the key filter every alert
// shares, quiet mode, a missing alert, and messages without a screen.
#include "shell/messages.h"

#include "tests/toolbox/dialogs_fixture.h"
#include "toolbox/host/host.h"
#include "toolbox/resources/big_endian.h"

namespace {
// Counted at namespace scope because the replacement beep hook is a lambda without captures.
int message_beeps = 0;
host_ops beep_counting_host;

std::string text_of_message(int16_t n) {
  Str255 text;
  // Reads item n of the string list with id 1 and turns the Pascal string into a std::string; a
  // missing item gives an empty text.
  GetIndString(text, 1, n);
  return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

short open_program_resources() {
  return open_resource_file_at(std::string(TARNWICK_BINARY_DIR) + "/TARNWICK.RSR", fsRdPerm);
}

class Messages : public DialogsTest {
 protected:
  void SetUp() override {
    DialogsTest::SetUp();
    // Alert 300: two push buttons, for Escape.
    add("DITL", 300, ditl_bytes({{ctrlItem + btnCtrl, {70, 200, 90, 260}, "OK"},
                                 {ctrlItem + btnCtrl, {70, 120, 90, 180}, "Cancel"},
                                 {statText, {10, 60, 60, 270}, "^0"}}));
    // In big-endian order: a bounds rectangle of 60, 20, 160, 300 (top, left, bottom, right), then
    // item list 300, then the stages word.
    add("ALRT", 300, be16(60) + be16(20) + be16(160) + be16(300) + be16(300) + be16(0x4444));
    program_ = open_program_resources();
    ASSERT_NE(program_, -1);
    // Resetting the alert stage makes every test start at the first stage, whatever earlier tests
    // showed.
    ResetAlertStage();
    beep_counting_host = *headless_host();
    beep_counting_host.beep = [] { ++message_beeps; };
    host_set(&beep_counting_host);
    message_beeps = 0;
  }
  void TearDown() override {
    alerts_quiet = false;
    CloseResFile(program_);
    DialogsTest::TearDown();
  }

  static Rect alert_bounds(int16_t id) {
    // Reads the first four big-endian words of the ALRT resource as top, left, bottom and right,
    // which shows where the alert was placed once it has been shown.
    auto data = reinterpret_cast<const uint8_t*>(*GetResource(four_cc("ALRT"), id));
    return {int16_t(read_be16(data)), int16_t(read_be16(data + 2)), int16_t(read_be16(data + 4)),
            int16_t(read_be16(data + 6))};
  }

  short program_ = -1;
};

TEST_F(Messages, TheProgramsMessagesHaveTexts) {
  // Every listed message index must have a nonempty text in the built resource file.
  for (int16_t n : {6, 11, 12, 13, 14, 15, 67, 73, 75, 87, 91, 143}) EXPECT_NE(text_of_message(n), "") << n;
}

TEST_F(Messages, ReportErrorShowsAlertSixCentredBelowTheMenuBarAndReturnAnswersOne) {
  // Return is queued before the call, so the alert's modal loop reads it and answers without
  // waiting.
  key('\r', 36);
  EXPECT_EQ(report_error(11), 1);
  EXPECT_EQ(wm().list, nullptr);
  // 360 by 120 on a 320 by 240 screen: wider than the screen, so its left is negative.
  const int16_t bar = GetMBarHeight();
  // With a 20-pixel bar, for example, the top is 20 + (240 - 20 - 120) / 2 = 70 and the bottom
  // 190; the left is (320 - 360) / 2 = -20 and the right 340.
  Rect expected = {int16_t(bar + (240 - bar - 120) / 2), -20, 0, 340};
  expected.bottom = int16_t(expected.top + 120);
  Rect bounds = alert_bounds(6);
  EXPECT_EQ(bounds.top, expected.top);
  EXPECT_EQ(bounds.left, expected.left);
  EXPECT_EQ(bounds.bottom, expected.bottom);
  EXPECT_EQ(bounds.right, expected.right);
}

// Alert 146 takes the message as alert 6 does; the caller's alert is shown plain.
TEST_F(Messages, TheOtherMessageAlertsTakeTheMessageInParamZero) {
  key('\r', 36);
  EXPECT_EQ(report_error_146(11), 1);
  const Rect bounds = alert_bounds(146);
  EXPECT_EQ(bounds.right - bounds.left, 400);
  // A 400-wide alert on a 320-wide screen starts at (320 - 400) / 2 = -40.
  EXPECT_EQ(bounds.left, (320 - 400) / 2);
  key(27, 0x35);
  // Escape answers 2 here because item 2 of alert 300's list is a push button.
  EXPECT_EQ(report_error_with_alert(13, 300), 2);
  // The counter is cleared so that only the beeps of quiet mode are counted below.
  message_beeps = 0;  // the stages' own sounds
  alerts_quiet = true;
  EXPECT_EQ(report_error_146(11), 1);
  EXPECT_EQ(report_error_with_alert(11, 300), 1);
  // In quiet mode each call beeps once and answers 1, with no keys queued and no alert shown.
  EXPECT_EQ(message_beeps, 2);
}

TEST_F(Messages, EnterAnswersOneAndEscapeTwoOnlyWhenItemTwoIsAPushButton) {
  // Character 3 with key code 76 is the Enter key, which answers item 1.
  key(3, 76);
  EXPECT_EQ(show_caution_alert(300), 1);
  key(27, 0x35);
  EXPECT_EQ(show_plain_alert(300), 2);
  // Alert 6's item 2 is static text: Escape does nothing and Return then answers.
  key(27, 0x35);
  key('\r', 36);
  EXPECT_EQ(report_caution(13), 1);
}

TEST_F(Messages, QuietModeBeepsOnceAndAnswersOneWithoutAnAlert) {
  alerts_quiet = true;
  EXPECT_EQ(report_error(11), 1);
  EXPECT_EQ(report_error_plain(11), 1);
  EXPECT_EQ(show_caution_alert(300), 1);
  EXPECT_EQ(message_beeps, 3);
  EXPECT_EQ(wm().list, nullptr);
}

TEST_F(Messages, AMissingAlertAnswersTwo) {
  // A missing stop alert beeps once and answers 2.
  EXPECT_EQ(show_stop_alert(999), 2);
  EXPECT_EQ(message_beeps, 1);
  // The other kinds say so as a diagnostic.
  static std::vector<std::string> diagnostics;
  diagnostics.clear();
  // Only the text hook is set; the first hook is left null. Static so that the lambda without
  // captures can reach the list.
  static const message_presenter recorder = {nullptr, [](const char* text) { diagnostics.push_back(text); }};
  set_message_presenter(&recorder);
  EXPECT_EQ(show_caution_alert(999), 2);
  EXPECT_EQ(show_plain_alert(999), 2);
  set_message_presenter(nullptr);
  EXPECT_EQ(diagnostics, (std::vector<std::string>{"ALRT not found", "ALRT not found"}));
  // The caution and plain calls report the missing alert as a diagnostic and add no beeps.
  EXPECT_EQ(message_beeps, 1);
}

// Without the dialogs fixture there is no screen, so each message goes to standard error prefixed
// "tarnwick: " and ended by a newline.
TEST(MessagesWithoutAScreen, GoToStandardError) {
  short program = open_program_resources();
  ASSERT_NE(program, -1);
  const std::string text = text_of_message(75);
  testing::internal::CaptureStderr();
  EXPECT_EQ(report_error(75), 1);
  debug_message("Tiles: Out of Tiles");
  std::string written = testing::internal::GetCapturedStderr();
  CloseResFile(program);
  EXPECT_EQ(written, "tarnwick: " + text + "\ntarnwick: Tiles: Out of Tiles\n");
}
}  // namespace
