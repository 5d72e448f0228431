// File > Acquire from Scanner and Select Scanner over the source manager and a fake scanner
// library: grey, colour and three-pass scans into new documents, images refused, cancels and
// failures that leave nothing, no device, the chosen device, and the menus during an acquire.
#include "fileformats/scanning/acquire_transfer.h"
#include "fileformats/scanning/install_scanning.h"
#include "shell/menus/adjust_menus.h"
#include "shell/menus/menu_bar.h"
#include "shell/menus/menu_commands.h"
#include "shell/menus/menu_queries.h"
#include "shell/resource_ids.h"
#include "tests/scanning/fake_scanner.h"
#include "tests/scanning/scanning_fixture.h"
#include "toolbox/menus.h"

namespace {

using fake_scanner::scanner;
using fake_scanner::sample_at;

// Each test gets the fake library and dialogs installed and a fresh identity probe; the fake is
// removed before the base fixture shuts the session down.
class ScannerCommands : public ScanningTest {
 protected:
  void SetUp() override {
    ScanningTest::SetUp();
    fake_scanner::install();
    // The probe runs against the fake, so the identity test below sees exactly one init and one
    // exit.
    twain_init_identity();
  }
  void TearDown() override {
    fake_scanner::remove();
    ScanningTest::TearDown();
  }
  // The document the acquire made; none when it made none.
  image_record* acquire() {
    // The acquire adds its document at the back of the ring, so a larger ring means one was made.
    const size_t before = document_ring.size();
    twain_acquire_command();
    return document_ring.size() > before ? document_ring.back() : nullptr;
  }
  // Everything is closed again and the commands are available.
  void expect_closed() {
    EXPECT_FALSE(twain.source_open);
    EXPECT_FALSE(twain.manager_open);
    EXPECT_FALSE(twain.acquiring);
    EXPECT_TRUE(twain_available());
    // Each open, init and dialog must be matched by its close, exit or dismissal, checked by equal
    // counters.
    EXPECT_EQ(scanner.opens, scanner.closes);
    EXPECT_EQ(scanner.inits, scanner.exits);
    EXPECT_EQ(scanner.dialogs_opened, scanner.dialogs_closed);
  }
};

TEST_F(ScannerCommands, TheProbeFindsTheSourceManagerAndLeavesItClosed) {
  EXPECT_TRUE(twain_available());
  EXPECT_EQ(scanner.inits, 1);
  EXPECT_EQ(scanner.exits, 1);
  EXPECT_STREQ(twain.app_identity.ProductName, "Tarnwick");
  const TW_UINT32 groups = twain.app_identity.SupportedGroups;  // a packed field: copied out
  EXPECT_EQ(groups, DG_CONTROL | DG_IMAGE);
  EXPECT_EQ(twain.app_identity.Version.Language, TWLG_USA);

  // With init failing, a second probe reports the scanner commands unavailable.
  scanner.init_status = SANE_STATUS_IO_ERROR;
  twain_init_identity();
  EXPECT_FALSE(twain_available());
}

TEST_F(ScannerCommands, AGreyScanBecomesANewDocument) {
  scanner.frames = {fake_scanner::grey_frame(9, 5)};
  // The dialog's grey choice is passed on as the Gray mode; the 300 dpi resolution comes from the
  // fake's resolution option.
  scanner.choose_colour = false;
  image_record* image = acquire();
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(scanner.mode, "Gray");  // the dialog's choice reached the device
  ASSERT_EQ(image->width, 9);
  ASSERT_EQ(image->height, 5);
  EXPECT_FLOAT_EQ(image->resolution, 300.0f);
  EXPECT_EQ(image->changed, 1);
  EXPECT_EQ(current_document, image);
  const std::vector<uint32_t> pixels = pixels_of(image);
  for (int32_t y = 0; y < 5; ++y)
    for (int32_t x = 0; x < 9; ++x) {
      const uint32_t g = sample_at(x, y, 0);
      // A grey sample is copied into red, green and blue under a full alpha byte.
      ASSERT_EQ(pixels[size_t(y * 9 + x)], 0xFF000000u | g << 16 | g << 8 | g) << x << "," << y;
    }
  expect_closed();
  EXPECT_TRUE(messages.empty());
}

TEST_F(ScannerCommands, ColourScansInOnePassAndInThreeGiveTheSamePixels) {
  const fake_scanner::frame chunky = fake_scanner::colour_frame(7, 6);
  std::vector<fake_scanner::frame> planes;
  for (int s = 0; s < 3; ++s) {
    // SANE's red, green and blue frame formats follow one another, so RED + s gives each plane.
    // The planes are played as three starts in one scan.
    fake_scanner::frame plane = {SANE_Frame(SANE_FRAME_RED + s), 7, 6, 8, {}};
    for (int32_t y = 0; y < 6; ++y)
      for (int32_t x = 0; x < 7; ++x) plane.bytes.push_back(sample_at(x, y, s));
    planes.push_back(plane);
  }
  for (const auto& frames : {std::vector{chunky}, planes}) {
    scanner.frames = frames;
    image_record* image = acquire();
    ASSERT_NE(image, nullptr);
    const std::vector<uint32_t> pixels = pixels_of(image);
    for (int32_t y = 0; y < 6; ++y)
      for (int32_t x = 0; x < 7; ++x)
        ASSERT_EQ(pixels[size_t(y * 7 + x)], 0xFF000000u | uint32_t(sample_at(x, y, 0)) << 16 |
                                                   uint32_t(sample_at(x, y, 1)) << 8 | sample_at(x, y, 2))
            << frames.size() << ": " << x << "," << y;
    expect_closed();
  }
}

TEST_F(ScannerCommands, ImagesItCannotTakeAreRefusedWithTheMessage) {
  // Depth 16, depth 1 and an unknown line count are each refused with the one message, and the
  // session still closes completely.
  for (const auto& frame : {fake_scanner::grey_frame(8, 4, 16), fake_scanner::grey_frame(8, 4, 1),
                            fake_scanner::grey_frame(8, -1)}) {
    messages.clear();
    scanner.frames = {frame};
    EXPECT_EQ(acquire(), nullptr);
    EXPECT_EQ(messages, std::vector<int16_t>{message_acquired_image_unusable});
    expect_closed();
  }
}

TEST_F(ScannerCommands, CancelsAndFailuresLeaveNoDocument) {
  // The dialog's Cancel.
  scanner.frames = {fake_scanner::grey_frame(8, 40)};
  // A cancelled source dialog ends the acquire before any scan is started.
  scanner.answer = source_dialog_answer::cancel;
  EXPECT_EQ(acquire(), nullptr);
  EXPECT_EQ(scanner.starts, 0);
  expect_closed();
  // The scan cancelled or failing half-way.
  scanner.answer = source_dialog_answer::scan;
  for (SANE_Status fault : {SANE_STATUS_CANCELLED, SANE_STATUS_IO_ERROR}) {
    scanner.fault = fault;
    // The 8 x 40 frame has 320 bytes, so the fault comes part way through the reading.
    scanner.fault_after = 100;
    EXPECT_EQ(acquire(), nullptr);
    expect_closed();
  }
  EXPECT_TRUE(messages.empty());
}

TEST_F(ScannerCommands, WithoutADeviceTheAcquireDoesNothingVisible) {
  // With no device the acquire stops before any dialog and shows no message.
  scanner.devices.clear();
  EXPECT_EQ(acquire(), nullptr);
  EXPECT_EQ(scanner.dialogs_opened, 0);
  EXPECT_TRUE(messages.empty());
  EXPECT_FALSE(twain.source_open);
}

TEST_F(ScannerCommands, TheScannerChosenIsTheOneAcquiredFrom) {
  scanner.frames = {fake_scanner::grey_frame(4, 4)};
  ASSERT_NE(acquire(), nullptr);
  EXPECT_EQ(scanner.opened, "fake:0");  // the first device by default

  scanner.choose = 1;
  twain_select_source_command();
  ASSERT_EQ(scanner.listed.size(), 2u);
  // The listed entry joins the device name with the vendor and model from its device record.
  EXPECT_EQ(scanner.listed[1], "fake:1 (Fake Flatbed)");
  ASSERT_NE(acquire(), nullptr);
  EXPECT_EQ(scanner.opened, "fake:1");

  scanner.choose = -1;  // the list cancelled: the choice stays
  twain_select_source_command();
  ASSERT_NE(acquire(), nullptr);
  EXPECT_EQ(scanner.opened, "fake:1");
  expect_closed();
}

TEST_F(ScannerCommands, TheFileItemsAreDimmedDuringAnAcquireAndEnabledAfter) {
  InitMenus();
  ASSERT_TRUE(install_program_menus());
  install_scanning();
  // Reads the enable bit of a File menu item. It is static so the captureless lambda below can use
  // it, since while_open is a plain function pointer.
  static const auto enabled = [](int16_t item) { return ((*GetMenuHandle(file_menu))->enableFlags >> item) & 1; };
  scanner.frames = {fake_scanner::grey_frame(4, 4)};
  // Evaluated while the source dialog is up: items 13 and 14 must be dimmed and the scanner
  // reported unavailable, giving false.
  scanner.while_open = [] { return enabled(13) || enabled(14) || twain_available(); };
  adjust_menus();
  EXPECT_TRUE(enabled(13));
  EXPECT_TRUE(enabled(14));
  // The menu id goes in the high 16 bits and the item in the low, so this chooses item 13, which
  // opens the acquire.
  do_menu_command(int32_t(file_menu) << 16 | 13, 0);
  EXPECT_EQ(scanner.dialogs_opened, 1);
  EXPECT_FALSE(scanner.available_while_open);
  adjust_menus();
  EXPECT_TRUE(enabled(13));
  EXPECT_TRUE(enabled(14));
  // Menu state is reset so later tests start with no menus installed.
  menu_neighbours = menu_neighbours_table{};
  ClearMenuBar();
}

}  // namespace
