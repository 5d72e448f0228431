// Progress of a long operation in dialog 99 of the program's resource file: when the dialog
// opens, how the marker moves, and cancelling with Command-period from the event queue.
#include "shell/progress.h"

#include <fstream>

#include "tests/toolbox/dialogs_fixture.h"
#include "toolbox/host/headless.h"
#include "toolbox/host/script.h"

namespace {
const unsigned char message[] = "\x0dMixing paints";

void wait_ticks(UInt32 ticks) {
  UInt32 final_ticks;
  Delay(ticks, &final_ticks);
}

class Progress : public DialogsTest {
 protected:
  void SetUp() override {
    DialogsTest::SetUp();
    program_ = open_resource_file_at(std::string(TARNWICK_BINARY_DIR) + "/TARNWICK.RSR", fsRdPerm);
    ASSERT_NE(program_, -1);
    progress = {};
  }
  void TearDown() override {
    end_progress();
    progress = {};
    CloseResFile(program_);
    DialogsTest::TearDown();
  }
  static bool dialog_shown() { return progress.phase == progress_phase::open && progress.dialog; }
  static void command_period() { key('.', 47, cmdKey); }
  // The host hands over one input at each look into the queue: reports until one is cancelled.
  static bool cancelled_within(int reports) {
    for (int i = 0; i < reports; ++i)
      if (update_progress(uint16_t(100 + i))) return true;
    return false;
  }

  short program_ = -1;
};

TEST_F(Progress, TheDialogOpensOnlyForASlowOperationThatIsNotNearlyDone) {
  begin_progress(message);
  for (uint16_t fraction : {100, 30000, 60000}) EXPECT_FALSE(update_progress(fraction));
  EXPECT_FALSE(dialog_shown());
  end_progress();
  EXPECT_EQ(progress.phase, progress_phase::none);

  begin_progress(message);
  wait_ticks(91);
  update_progress(50000);
  EXPECT_FALSE(dialog_shown());
  update_progress(49151);
  ASSERT_TRUE(dialog_shown());
  EXPECT_EQ(FrontWindow(), progress.dialog);
  // Centred across the 320 pixel screen, a quarter of the way down below the menu bar.
  Rect bounds = (**reinterpret_cast<WindowPeek>(progress.dialog)->contRgn).rgnBBox;
  EXPECT_EQ(bounds.left, (320 - 280) / 2);
  EXPECT_EQ(bounds.top, GetMBarHeight() + (240 - GetMBarHeight() - 84) / 4);
  end_progress();
  EXPECT_EQ(wm().list, nullptr);
}

TEST_F(Progress, TheMarkerStartsAtTheItemsLeftAndOnlyMovesForward) {
  begin_progress_ex(message, 0);
  ASSERT_TRUE(dialog_shown());
  const int16_t left = progress.item_rect.left;
  EXPECT_EQ(progress.marker_h, left + 5);
  update_progress(32768);
  EXPECT_EQ(progress.marker_h, left + 5 + 100);
  update_progress(16384);
  EXPECT_EQ(progress.marker_h, left + 5 + 100);
  EXPECT_EQ(progress.last_fraction, 32768);
  EXPECT_EQ(progress.item_rect.right - progress.item_rect.left >= 211, true);
  update_progress(progress_complete);
  EXPECT_EQ(progress.marker_h, left + 205);
  // The diamond stands on the item's last row.
  Rect marker = (**progress.marker).rgnBBox;
  EXPECT_EQ(marker.bottom, progress.item_rect.bottom - 1);
  EXPECT_EQ(marker.bottom - marker.top, 6);
}

TEST_F(Progress, CommandPeriodCancelsAndFlushesTheClicksAndKeysBeforeIt) {
  begin_progress(message);
  key('.', 47);          // a period alone
  key('w', 13, cmdKey);  // Command with another key
  EXPECT_FALSE(cancelled_within(20));
  click({100, 100});
  type("ab");
  command_period();
  EXPECT_TRUE(cancelled_within(20));
  EventRecord event;
  EXPECT_FALSE(EventAvail(mDownMask | mUpMask | keyDownMask, &event));
  // The cancel holds without another key until the caller clears it or a new operation begins.
  EXPECT_TRUE(update_progress(30));
  EXPECT_TRUE(user_cancelled());
  progress.cancelled = 0;
  EXPECT_FALSE(user_cancelled());
  command_period();
  EXPECT_TRUE(cancelled_within(20));
  end_progress();
  begin_progress(message);
  EXPECT_FALSE(progress.cancelled);
  EXPECT_FALSE(update_progress(40));
}

TEST_F(Progress, AStretchThatMustNotBeCancelledKeepsTheCancelForLater) {
  begin_progress(message);
  command_period();
  progress.no_cancel_check = 1;
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(update_progress(10));
  progress.no_cancel_check = 0;
  EXPECT_TRUE(cancelled_within(5));

  // A cancel found before the stretch is not forgotten inside it.
  progress.no_cancel_check = 1;
  EXPECT_FALSE(user_cancelled());
  progress.no_cancel_check = 0;
  EXPECT_TRUE(progress.cancelled);
  EXPECT_TRUE(update_progress(30));
}

TEST_F(Progress, SilentReportsNothing) {
  progress.silent = 1;
  begin_progress_ex(message, 0);
  command_period();
  EXPECT_FALSE(update_progress(100));
  EXPECT_EQ(wm().list, nullptr);
  progress.silent = 0;
}

// The user's view: a scripted session waits until the dialog shows, takes a picture of the
// screen, and presses Command-period, which stops the operation part way.
TEST_F(Progress, AScriptedCommandPeriodStopsALongOperation) {
  std::string shot = folder_ + "/progress.ppm";
  std::vector<script_command> commands;
  script_error error;
  ASSERT_TRUE(parse_script("wait 120\nshot " + shot + "\nkey cmd+.\n", &commands, &error)) << error.reason;
  headless_run_script(commands, "progress");

  begin_progress(message);
  int steps = 0;
  bool shown_when_stopped = false;
  for (; steps < 1000; ++steps) {
    if (update_progress(uint16_t(steps * 65))) {
      shown_when_stopped = dialog_shown();
      break;
    }
    EventRecord event;
    WaitNextEvent(0, &event, 1, nullptr);  // one tick of work; the script runs meanwhile
  }
  end_progress();
  EXPECT_TRUE(shown_when_stopped);
  EXPECT_LT(steps, 1000);
  EXPECT_TRUE(progress.cancelled);
  std::ifstream picture(shot, std::ios::binary);
  EXPECT_TRUE(picture.good());
}
}  // namespace
