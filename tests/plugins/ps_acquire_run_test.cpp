// Acquire modules bring in new documents: each layout of block the test module delivers, a
// transposed image, its title and resolution, the images and blocks the host refuses, a cancel;
// beside them the host procedures every module gets.
#include "plugins/photoshop/ps_acquire_run.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "imagestore/pixels/pixel_rows.h"
#include "platform/modules/module_loader.h"
#include "plugins/ai_host.h"
#include "plugins/photoshop/ps_host_procs.h"
#include "shell/messages.h"
#include "tests/imagestore/document_windows_fixture.h"

namespace {

// The module is a shared library built beside the tests, so its path is fixed from the build
// directory at compile time.
const std::string acquire_module_path = std::string(TARNWICK_BINARY_DIR) + "/tests/plugins/modules/ps_acquire.so";
// Kept at namespace scope because the recorder below is a lambda without captures, which can reach
// only globals; every message the host shows during a test is appended here in order.
std::vector<int16_t> acquire_messages;

class AcquireRunTest : public DocumentWindowsTest {
 protected:
  void SetUp() override {
    DocumentWindowsTest::SetUp();
    // Each test loads its own copy of the module and frees it in TearDown, so no state left in the
    // module carries from one test to the next.
    module = load_module(acquire_module_path);
    ASSERT_NE(module, nullptr);
    entry = reinterpret_cast<PSEntryPoint>(module_function(module, "ps_acquire_main"));
    ASSERT_NE(entry, nullptr);
    // The record's links must form a ring before the run, and the ring starts with the record
    // alone in it.
    ring_init(&record.head.links);
    // This version makes the module's first call selector 4; the last test raises it to see
    // selector 1 come first instead.
    record.head.version = 0x00040000;
    // The process id keeps two test processes that run at once from writing the same log file, and
    // the remove clears a file left by an earlier crash.
    log_path = "/tmp/tarnwick-acquire-run-" + std::to_string(getpid()) + ".log";
    std::remove(log_path.c_str());
    setenv("TARNWICK_TEST_MODULE_LOG", log_path.c_str(), 1);
    acquire_messages.clear();
    // Static so the presenter outlives SetUp, since only its address is handed over; answering 1
    // to every message lets each run go on as if the user had acknowledged it.
    static const message_presenter recorder{[](int16_t n) -> int16_t {
                                              acquire_messages.push_back(n);
                                              return 1;
                                            },
                                            [](const char*) {}};
    set_message_presenter(&recorder);
    alerts_quiet = false;
  }
  void TearDown() override {
    // The presenter is cleared before the static recorder could be used by anything later, and the
    // module is freed only after its log file is gone.
    set_message_presenter(nullptr);
    unsetenv("TARNWICK_PS_ACQUIRE");
    unsetenv("TARNWICK_TEST_MODULE_LOG");
    std::remove(log_path.c_str());
    free_module(module);
    DocumentWindowsTest::TearDown();
  }

  // Clearing the cancel flag and the current document before each run means a document seen
  // afterwards can only come from this run, and a cancel from an earlier run cannot end it.
  int16_t run(const char* layout) {
    setenv("TARNWICK_PS_ACQUIRE", layout, 1);
    plugin_run_cancelled = false;
    current_document = nullptr;
    return run_acquire_plugin(entry, &record);
  }
  // Reading the log also deletes it, so the next call returns only the lines written after this
  // one.
  std::vector<std::string> log() {
    std::vector<std::string> lines;
    std::ifstream in(log_path);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    std::remove(log_path.c_str());
    return lines;
  }
  // Reads a run of one pixel; read_pixel_row takes the row before the column.
  static uint32_t pixel_at(image_record* image, int16_t x, int16_t y) {
    uint32_t value = 0;
    read_pixel_row(&image->image_grid, y, x, 1, &value);
    return value;
  }
  // The test module's colour at a row and column of the delivered image.
  static uint32_t delivered(int y, int x) { return uint32_t(8 * x & 0xFF) << 16 | uint32_t(8 * y & 0xFF) << 8 | 100; }

  loaded_module* module = nullptr;
  PSEntryPoint entry = nullptr;
  plug_in_record record{};
  std::string log_path;
};

TEST_F(AcquireRunTest, EveryBlockLayoutGivesTheSameOpaqueImageInANewWindow) {
  // One fixture runs all three layouts in turn, and each run opens a fresh document, so the checks
  // inside the loop always look at the newest window.
  for (const char* layout : {"interleaved", "planar", "one"}) {
    ASSERT_EQ(run(layout), 0) << layout;
    image_record* document = current_document;
    ASSERT_NE(document, nullptr) << layout;
    EXPECT_EQ(document->height, 20);
    EXPECT_EQ(document->width, 30);
    for (int16_t y : {0, 7, 8, 19})
      for (int16_t x : {0, 13, 29})
        EXPECT_EQ(pixel_at(document, x, y) & 0x00FFFFFF, delivered(y, x)) << layout << " " << x << "," << y;
    EXPECT_TRUE(document->changed);
    const std::vector<std::string> lines = log();
    // Selector 3 coming last shows the finish call was made after the image was taken in.
    EXPECT_EQ(lines.back(), "selector 3") << layout;
  }
  EXPECT_TRUE(acquire_messages.empty());
}

TEST_F(AcquireRunTest, GreyAndFourPlaneBlocks) {
  ASSERT_EQ(run("grey"), 0);
  // A grey value of 40 is spread over all three colour bytes, and the top byte is 0xFF, so the
  // pixel comes out opaque.
  EXPECT_EQ(pixel_at(current_document, 5, 3), 0xFF000000u | 40u << 16 | 40u << 8 | 40u);
  ASSERT_EQ(run("four"), 0);
  // Four bytes in the host's own order: blue, green, red and the mask byte.
  EXPECT_EQ(pixel_at(current_document, 5, 3), 200u << 24 | 100u << 16 | 24u << 8 | 40u);
}

TEST_F(AcquireRunTest, ATransposedImageBecomesColumnsOfTheDocument) {
  ASSERT_EQ(run("transposed"), 0);
  image_record* document = current_document;
  ASSERT_NE(document, nullptr);
  EXPECT_EQ(document->height, 200);
  EXPECT_EQ(document->width, 100);
  // Delivered row r, column c is the document's column r, row c.
  EXPECT_EQ(pixel_at(document, 3, 17) & 0x00FFFFFF, delivered(3, 17));
  // This is the far corner: delivered row 99, column 199 lands at document column 99, row 199, the
  // last of the 100 by 200 image.
  EXPECT_EQ(pixel_at(document, 99, 199) & 0x00FFFFFF, delivered(99, 199));
}

TEST_F(AcquireRunTest, TitleAndResolutionComeFromTheModuleOrTheDefaults) {
  ASSERT_EQ(run("named"), 0);
  // file_name is a length-prefixed string, so the first byte gives the length and the characters
  // follow it.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(current_document->file_name + 1), current_document->file_name[0]),
            "Scanned");
  EXPECT_FLOAT_EQ(current_document->resolution, 300.0f);
  ASSERT_EQ(run("unresolved"), 0);
  // With no resolution from the module the default is 72, and with no title the default is
  // "Untitled".
  EXPECT_FLOAT_EQ(current_document->resolution, 72.0f);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(current_document->file_name + 1), current_document->file_name[0]),
            "Untitled");
}

TEST_F(AcquireRunTest, RefusedImagesAndBlocksLeaveNoDocument) {
  struct refusal {
    const char* layout;
    int16_t message;
  };
  // Each refused layout makes the run return 1, leaves no document and shows exactly one message,
  // and selector 3 is still the last call logged.
  for (const refusal& r : {refusal{"depth16", 50}, refusal{"oversized", 58}}) {
    acquire_messages.clear();
    EXPECT_EQ(run(r.layout), 1) << r.layout;
    EXPECT_EQ(current_document, nullptr) << r.layout;
    EXPECT_EQ(acquire_messages, std::vector<int16_t>{r.message}) << r.layout;
    EXPECT_EQ(log().back(), "selector 3") << r.layout;
  }
  // More planes than kept: a warning, and the image still comes.
  acquire_messages.clear();
  EXPECT_EQ(run("planes5"), 0);
  EXPECT_NE(current_document, nullptr);
  EXPECT_EQ(acquire_messages, std::vector<int16_t>{52});
}

TEST_F(AcquireRunTest, CommandPeriodLeavesNoDocumentAndFinishIsSent) {
  // The keystroke is queued before the run so the host's abort check finds it during the acquire;
  // the run then returns 1 and shows no message.
  headless_push_key('.', 47, cmdKey);
  EXPECT_EQ(run("cancel"), 1);
  EXPECT_EQ(current_document, nullptr);
  EXPECT_TRUE(acquire_messages.empty());
  EXPECT_EQ(log().back(), "selector 3");
}

TEST_F(AcquireRunTest, OnlyTheNewerModulesArePreparedAndGetTheFullMaximum) {
  run("interleaved");
  const std::vector<std::string> lines = log();
  EXPECT_EQ(lines[0], "selector 4");
  record.head.version = 0x00050000;
  run("interleaved");
  EXPECT_EQ(log()[0], "selector 1");

  // Without the second flag the limit for 20000000 bytes is exactly half of 15640704; at 100000
  // bytes no room is left and the limit is 0.
  EXPECT_EQ(acquire_max_data(20000000, true), 15640704);
  EXPECT_EQ(acquire_max_data(20000000, false), 7820352);
  EXPECT_EQ(acquire_max_data(8000000, true), 5784422);
  EXPECT_EQ(acquire_max_data(100000, true), 0);
}

// --- The host procedures.

TEST(PsHostProcs, ProgressFractions) {
  // The expected values follow done × 65536 / total, truncated and capped at 65535: 3 × 65536 /
  // 40000 is 4.9, giving 4, and 1 × 65536 / 16777216 gives 0.
  EXPECT_EQ(ps_progress_fraction(50, 100), 32768);
  EXPECT_EQ(ps_progress_fraction(100, 100), 65535);
  EXPECT_EQ(ps_progress_fraction(3, 40000), 4);
  EXPECT_EQ(ps_progress_fraction(1, 16777216), 0);
  EXPECT_EQ(ps_progress_fraction(-5, 0), -1);  // nothing reported: no division by 0
  EXPECT_EQ(ps_progress_fraction(5, -3), -1);
}

TEST_F(AcquireRunTest, ResultsBecomeTheirMessages) {
  // Different result codes can share one message: -30000, -30100 and -30200 all give 54, and -1
  // and -10000 both give 51.
  const std::pair<int16_t, int16_t> table[] = {{-108, 11},    {-30000, 54}, {-30100, 54}, {-30200, 54},
                                               {-30001, 55},  {-30002, 56}, {-30201, 57}, {-1, 51},
                                               {-10000, 51}};
  for (const auto& [result, message] : table) {
    acquire_messages.clear();
    report_ps_result(result);
    EXPECT_EQ(acquire_messages, std::vector<int16_t>{message}) << result;
  }
  acquire_messages.clear();
  // A positive result shows no message at all.
  report_ps_result(1);
  EXPECT_TRUE(acquire_messages.empty());
}

TEST_F(AcquireRunTest, BuffersComeAndGoAndTheAbortProcedureSeesCommandPeriodOnce) {
  BufferProcs* procs = new_ps_buffer_procs();
  ASSERT_NE(procs, nullptr);
  EXPECT_EQ(procs->bufferProcsVersion, 2);
  EXPECT_EQ(procs->numBufferProcs, 4);
  // Free memory is sampled around one allocate, lock, unlock and free cycle, and matching it
  // afterwards shows the buffer's memory was given back; freeing a null buffer must leave it
  // unchanged too.
  const Size free_before = FreeMem();
  PSBufferID buffer = nullptr;
  ASSERT_EQ(procs->allocateProc(4096, &buffer), 0);
  uint8_t* bytes = procs->lockProc(buffer, 0);
  ASSERT_NE(bytes, nullptr);
  std::memset(bytes, 7, 4096);
  procs->unlockProc(buffer);
  procs->freeProc(buffer);
  procs->freeProc(nullptr);
  EXPECT_EQ(FreeMem(), free_before);
  dispose_ps_buffer_procs(procs);

  plugin_run_cancelled = false;
  // The abort procedure answers true only once per queued command-period, because the key is taken
  // from the queue; it also sets the run's cancel flag.
  EXPECT_FALSE(ps_abort_proc());
  headless_push_key('.', 47, cmdKey);
  EXPECT_TRUE(ps_abort_proc());
  EXPECT_TRUE(plugin_run_cancelled);
  EXPECT_FALSE(ps_abort_proc());
}

TEST_F(AcquireRunTest, DisplayedPixelsArePlanarOrInterleavedAlikeAndStayInsideTheMap) {
  constexpr int rows = 4, columns = 5;
  uint8_t interleaved[rows * columns * 3], planar[rows * columns * 3];
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < columns; ++x)
      for (int c = 0; c < 3; ++c) {
        // Red is 40 × column, green is 50 × row and blue is 90, so every pixel in the map differs.
        const uint8_t value = uint8_t(c == 0 ? 40 * x : c == 1 ? 50 * y : 90);
        interleaved[(y * columns + x) * 3 + c] = value;
        planar[c * rows * columns + y * columns + x] = value;
      }
  SetPort(GetWMgrPort());
  // The map's steps fit the fill above: the interleaved copy moves 15 bytes per row, 3 per column
  // and 1 per plane, and the planar copy moves 5 per row, 1 per column and 20 per plane.
  PSPixelMap map{1, {0, 0, rows, columns}, ps_mode_rgb, columns * 3, 3, 1, interleaved};
  const PSVRect whole{0, 0, rows, columns};
  const auto shown = [] {
    std::vector<uint32_t> out;
    for (int y = 0; y < rows; ++y)
      for (int x = 0; x < columns; ++x) out.push_back(the_screen().pixels[(10 + y) * the_screen().width + 20 + x] & 0xFFFFFF);
    return out;
  };
  ASSERT_EQ(ps_display_pixels(&map, &whole, 10, 20, nullptr), 0);
  const std::vector<uint32_t> first = shown();
  // Pixel row 1, column 2 has red 80, green 50 and blue 90.
  EXPECT_EQ(first[1 * columns + 2], uint32_t(80) << 16 | uint32_t(50) << 8 | 90);
  map = {1, {0, 0, rows, columns}, ps_mode_rgb, columns, 1, rows * columns, planar};
  ASSERT_EQ(ps_display_pixels(&map, &whole, 10, 20, nullptr), 0);
  EXPECT_EQ(shown(), first);

  // A rectangle beyond the map's bounds reads nothing past them; another mode is refused.
  const PSVRect beyond{-100, -100, 1000, 1000};
  EXPECT_EQ(ps_display_pixels(&map, &beyond, 10, 20, nullptr), 0);
  // The oversized rectangle still returns 0 and redraws the same pixels inside the map.
  EXPECT_EQ(shown(), first);
  map.imageMode = ps_mode_grayscale;
  EXPECT_EQ(ps_display_pixels(&map, &whole, 10, 20, nullptr), -4);
}

}  // namespace
