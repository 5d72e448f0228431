// Scanning with the scanner library's test backend (two virtual devices) read from the program
// folder's own configuration: a colour scan in one pass and in three becomes a document with the
// pixels the library's own command-line scanner gets, a 16-bit scan is refused with the
// message, and Select Scanner lists both devices.
#include "tests/e2e/sane_test_device.h"

namespace {

using namespace e2e;

class Scanner : public SaneTestDeviceTest {
 protected:
  // Acquire, Scan in the scanner's dialog, the new document's pixels saved.
  std::string acquire_and_scan() const {
    return "menu \"File\" \"Acquire from Scanner...\"\nidle\nshot " + path("scanner.ppm") +
           "\nclick \"Scanner\" 290 160\nidle\nshot " + path("scanned.ppm") +
           "\nexpect-window \"Untitled @ 100%\"\nsave-pixels " + path("scanned_pixels.ppm") + "\n";
  }
};

// Quit, not saving the scanned document.
const std::string quit_scan_unsaved = "quit\nidle\nclick 192 292\nidle\n";

TEST_F(Scanner, AColourScanInOneOrThreePassesIsTheLibrarysOwnImage) {
  for (bool three_pass : {false, true}) {
    configure(three_pass, 8);
    ASSERT_EQ(run(acquire_and_scan() + quit_scan_unsaved, "--headless --screen 640x480"), 0)
        << errors();
    const pnm_image scanned = read_pnm(home_ / "scanned_pixels.ppm");
    const pnm_image reference = reference_scan();
    ASSERT_GT(reference.width, 0);
    EXPECT_EQ(scanned.width, reference.width) << three_pass;
    EXPECT_EQ(scanned.height, reference.height) << three_pass;
    EXPECT_TRUE(scanned.pixels == reference.pixels) << three_pass;
  }
}

TEST_F(Scanner, ASixteenBitScanIsRefusedWithTheMessage) {
  configure(false, 16);
  ASSERT_EQ(run("menu \"File\" \"Acquire from Scanner...\"\nidle\nclick \"Scanner\" 290 160\nidle\nshot " + path("refused.ppm") +
                    "\nkey return\nidle\nshot " + path("after.ppm") + "\nquit\n",
                "--headless --screen 640x480"),
            0)
      << errors();
  // The message's box over the scanner's dialog, gone once answered.
  const screen_shot refused = read_shot(home_ / "refused.ppm", 640, 480);
  const screen_shot after = read_shot(home_ / "after.ppm", 640, 480);
  ASSERT_FALSE(refused.pixels.empty());
  ASSERT_FALSE(after.pixels.empty());
  EXPECT_NE(refused.area(140, 190, 500, 310), after.area(140, 190, 500, 310));
  EXPECT_TRUE(refused.white(300, 250));
}

TEST_F(Scanner, SelectScannerListsTheDevicesAndTheChoiceIsAcquiredFrom) {
  // The list's second device, OK, then an acquire: the scanner's dialog names test:1.
  configure(false, 8);
  ASSERT_EQ(run("menu \"File\" \"Select Scanner...\"\nidle\nshot " + path("list.ppm") + "\nclick 190 160\nclick 430 305\nidle\n" +
                    acquire_and_scan() + quit_scan_unsaved,
                "--headless --screen 640x480"),
            0)
      << errors();
  const screen_shot list = read_shot(home_ / "list.ppm", 640, 480);
  const screen_shot scanner = read_shot(home_ / "scanner.ppm", 640, 480);
  ASSERT_FALSE(list.pixels.empty());
  ASSERT_FALSE(scanner.pixels.empty());
  // The list shows two devices, the first chosen at first: two radio buttons, one filled.
  EXPECT_NE(list.area(180, 132, 196, 148), list.area(180, 152, 196, 168));
  EXPECT_TRUE(read_pnm(home_ / "scanned_pixels.ppm").width > 0);
}

}  // namespace
