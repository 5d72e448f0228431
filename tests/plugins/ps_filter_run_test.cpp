// Filter modules run on the current image or floater: the test filter's strips, planes and
// mask, its undo record, the rectangles it may not reach past, the failures it reports and a
// cancel, each taken back.
#include "plugins/photoshop/ps_filter_run.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "floaters/floater_fields.h"
#include "platform/modules/module_loader.h"
#include "plugins/ai_host.h"
#include "tests/effects/effects_fixture.h"
#include "toolbox/host/headless.h"

namespace {

// The invert filter is built beside the tests; the behaviour each test wants is passed to it
// through TARNWICK_PS_FILTER.
const std::string filter_module_path = std::string(TARNWICK_BINARY_DIR) + "/tests/plugins/modules/ps_invert_filter.so";

class FilterRunTest : public EffectsTest {
 protected:
  void SetUp() override {
    EffectsTest::SetUp();
    // The document is 40 rows by 30 columns, so pixel (x, y) is found at index y × 30 + x in
    // all_pixels.
    document = make_flat_document(40, 30);
    module = load_module(filter_module_path);
    ASSERT_NE(module, nullptr);
    entry = reinterpret_cast<PSEntryPoint>(module_function(module, "ps_filter_main"));
    ASSERT_NE(entry, nullptr);
    ring_init(&record.head.links);
    // The process id keeps parallel test processes apart, and removing the file first clears one
    // left by an earlier crash.
    log_path = "/tmp/tarnwick-filter-run-" + std::to_string(getpid()) + ".log";
    std::remove(log_path.c_str());
    setenv("TARNWICK_TEST_MODULE_LOG", log_path.c_str(), 1);
  }
  void TearDown() override {
    unsetenv("TARNWICK_PS_FILTER");
    unsetenv("TARNWICK_TEST_MODULE_LOG");
    std::remove(log_path.c_str());
    free_module(module);
    EffectsTest::TearDown();
  }

  // Clearing the cancel flag first keeps a cancel from an earlier run from ending this one.
  int16_t run(const char* behaviour) {
    setenv("TARNWICK_PS_FILTER", behaviour, 1);
    plugin_run_cancelled = false;
    return run_filter_plugin(entry, &record, 0, 1, nullptr);
  }
  std::vector<std::string> log() {
    std::vector<std::string> lines;
    std::ifstream in(log_path);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    std::remove(log_path.c_str());
    return lines;
  }
  // Checking for a line also empties the log, so a second check sees only lines written after this
  // one.
  bool logged(const std::string& line) {
    const std::vector<std::string> lines = log();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  void select_marquee(const Rect& r) {
    document->header.selected = 1;
    document->header.bounds = r;
  }
  // Flips the three colour bytes and leaves the top byte as it is, which is how the filter should
  // treat the mask byte.
  static uint32_t inverted(uint32_t pixel) { return pixel ^ 0x00FFFFFF; }

  image_record* document = nullptr;
  loaded_module* module = nullptr;
  PSEntryPoint entry = nullptr;
  plug_in_record record{};
  std::string log_path;
};

TEST_F(FilterRunTest, StripsOfAllThreePlanesInvertTheSelectionKeepingMaskBytesWithAnUndoRecord) {
  const Rect area{3, 2, 37, 25};  // three strips of 16 rows and a shorter one
  select_marquee(area);
  const std::vector<uint32_t> before = all_pixels(document);
  ASSERT_EQ(run("invert"), 0);
  for (int16_t y = 0; y < 40; ++y)
    for (int16_t x = 0; x < 30; ++x) {
      const uint32_t was = before[size_t(y * 30 + x)];
      // Rect's fields run top, left, bottom, right, so the area is rows 3 to 36 and columns 2 to
      // 24, with the bottom and right edges left out.
      const bool inside = y >= area.top && y < area.bottom && x >= area.left && x < area.right;
      ASSERT_EQ(pixel(document, x, y), inside ? inverted(was) : was) << x << "," << y;
    }
  EXPECT_TRUE(document->changed);
  ASSERT_EQ(undo_count(document), 1);
  // The undo record carries menu name 77, and undoing it must give back every pixel of the
  // snapshot taken before the run.
  EXPECT_EQ(newest_undo_record(document)->menu_name_id, 77);
  const std::vector<std::string> lines = log();
  EXPECT_EQ(lines.front(), "selector 1");
  EXPECT_EQ(lines.back(), "selector 5");
  EXPECT_NE(std::find(lines.begin(), lines.end(), "rect 3 2 37 25"), lines.end());

  undo_last(false);
  EXPECT_EQ(all_pixels(document), before);
}

TEST_F(FilterRunTest, PlaneByPlaneReadsThePixelsAsTheyWereBeforeTheFilter) {
  const std::vector<uint32_t> before = all_pixels(document);
  ASSERT_EQ(run("planes"), 0);
  EXPECT_EQ(pixel(document, 7, 9), inverted(before[9 * 30 + 7]));
  EXPECT_EQ(pixel(document, 29, 39), inverted(before[39 * 30 + 29]));
}

TEST_F(FilterRunTest, ASecondRunGetsTheParametersTheFirstLeft) {
  run("invert");
  EXPECT_TRUE(logged("run 1"));
  run("invert");
  EXPECT_TRUE(logged("run 2"));
  // The parameters left by the first run are still held in the record for the second.
  EXPECT_NE(record.head.parameters, nullptr);
  // Each call counts itself in the entry's data: selectors 1, 2, 3, three strips and 5, twice.
  EXPECT_EQ(record.head.plugin_data, 2 * 7);
}

TEST_F(FilterRunTest, RectanglesBeyondTheImageReadAndWriteOnlyInsideIt) {
  // The whole image: the filter asks for 5 more pixels on every side.
  const std::vector<uint32_t> before = all_pixels(document);
  ASSERT_EQ(run("outside"), 0);
  EXPECT_EQ(pixel(document, 0, 0), inverted(before[0]));
  EXPECT_EQ(pixel(document, 29, 39), inverted(before[39 * 30 + 29]));

  // A marquee inside: nothing outside it changes, though the filter writes there.
  tick();
  select_marquee({10, 10, 20, 20});
  const std::vector<uint32_t> now = all_pixels(document);
  ASSERT_EQ(run("outside"), 0);
  // The marquee is rows and columns 10 to 19, so (9, 9) lies just outside it and keeps its value,
  // while (10, 10) is its first corner and is inverted.
  EXPECT_EQ(pixel(document, 9, 9), now[9 * 30 + 9]);
  EXPECT_EQ(pixel(document, 10, 10), inverted(now[10 * 30 + 10]));
}

TEST_F(FilterRunTest, FailuresShowTheirMessagesAndLeaveTheImageAsItWas) {
  struct failure {
    const char* behaviour;
    int16_t message;  // 0: none
    bool finish_sent;
  };
  // Each entry names a behaviour, the one message it should show and whether the finish call,
  // selector 5, must still appear in the log.
  const failure failures[] = {
      {"planes12", 58, true},  // two planes
      {"plane4", 51, true},    // a plane above 3: -10000
      {"nomem", 11, true},     // -108 from start
      {"refused", 54, true},
      {"positive", 0, false},  // the module said why after the parameters call
  };
  const std::vector<uint32_t> before = all_pixels(document);
  for (const failure& f : failures) {
    messages_shown.clear();
    // Every failure makes the run return 1, shows its one message (or none), leaves the pixels as
    // they were before and adds no undo record.
    EXPECT_EQ(run(f.behaviour), 1) << f.behaviour;
    EXPECT_EQ(messages_shown, f.message ? std::vector<int16_t>{f.message} : std::vector<int16_t>{}) << f.behaviour;
    EXPECT_EQ(all_pixels(document), before) << f.behaviour;
    EXPECT_EQ(undo_count(document), 0) << f.behaviour;
    EXPECT_EQ(logged("selector 5"), f.finish_sent) << f.behaviour;
  }
}

TEST_F(FilterRunTest, CommandPeriodTakesTheWrittenStripsBackAndStillSendsFinish) {
  const std::vector<uint32_t> before = all_pixels(document);
  // The filter asks the abort procedure from its second continue call on, after the first strip
  // was written back.
  headless_push_key('.', 47, cmdKey);
  // The run returns 1 and the strips already written are taken back, yet selector 5 still comes
  // last and no message is shown.
  EXPECT_EQ(run("cancel"), 1);
  const std::vector<std::string> lines = log();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "cancelled"), lines.end());
  EXPECT_EQ(lines.back(), "selector 5");
  EXPECT_TRUE(messages_shown.empty());
  EXPECT_EQ(all_pixels(document), before);
  EXPECT_EQ(undo_count(document), 0);
}

TEST_F(FilterRunTest, FrisketsGiveTheMaskAndTheResultIsBlendedThroughIt) {
  constant_noise();
  const Rect area{4, 4, 10, 10};
  add_rect_frisket(&document->frisket_ring, area.left, area.top, area.right, area.bottom, true);
  // These fields turn the frisket on for the run, and the mask bounds are set to the frisket's
  // rectangle.
  drawing_on_of(document) = 1;
  drawing_variant_of(document) = 0;
  mask_bounds_of(document) = area;
  const uint32_t shut = (pixel(document, 5, 5) & 0x00FFFFFF) | 0xFF000000u;
  // write_pixel_row takes the row first, so this marks pixel x 5, y 5 as shut with a mask byte of
  // 0xFF; the next write leaves x 6 open with a mask byte of 0.
  write_pixel_row(&document->image_grid, 5, 5, 1, &shut);
  const uint32_t open = pixel(document, 6, 5) & 0x00FFFFFF;
  write_pixel_row(&document->image_grid, 5, 6, 1, &open);
  ASSERT_EQ(run("masked"), 0);
  const std::vector<std::string> lines = log();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "floating 0 have 1 auto 1 data 3"), lines.end());
  EXPECT_EQ(pixel(document, 5, 5), shut);
  const uint32_t result = pixel(document, 6, 5);
  // The open pixel may differ from a plain inversion by 1 in each colour byte, because the result
  // is blended through the mask.
  for (int shift : {0, 8, 16})
    EXPECT_LE(std::abs(int((result >> shift) & 0xFF) - int((inverted(open) >> shift) & 0xFF)), 1) << shift;
}

TEST_F(FilterRunTest, AFloaterIsFilteredWholeInItsOwnCoordinates) {
  // The floater covers rows 5 to 14 and columns 5 to 24, so it is 10 rows by 20 columns, and its
  // pixel (x, y) is at index y × 20 + x.
  image_record* floater = add_floater(&document->header, {5, 5, 15, 25}, 3);
  document->header.selected = 1;
  floating_of(document) = 1;
  document->current_item = &floater->header;
  const std::vector<uint32_t> floater_before = all_pixels(floater), document_before = all_pixels(document);
  ASSERT_EQ(run("invert"), 0);
  EXPECT_EQ(pixel(floater, 0, 0), inverted(floater_before[0]));
  EXPECT_EQ(pixel(floater, 19, 9), inverted(floater_before[9 * 20 + 19]));
  EXPECT_EQ(all_pixels(document), document_before);
  const std::vector<std::string> lines = log();
  // The filter is given the floater's own rectangle starting at 0, 0 rather than its place in the
  // document, and the document's pixels stay unchanged.
  EXPECT_NE(std::find(lines.begin(), lines.end(), "rect 0 0 10 20"), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "floating 1 have 0 auto 0 data 3"), lines.end());
}

TEST_F(FilterRunTest, WithoutUndoNothingRuns) {
  document->undo_off = 1;
  // With undo turned off the run returns 0 but shows message 249, and the empty log shows the
  // module was never called; with no current document the run returns 1.
  EXPECT_EQ(run("invert"), 0);
  EXPECT_EQ(messages_shown, std::vector<int16_t>{249});
  EXPECT_TRUE(log().empty());
  current_document = nullptr;
  EXPECT_EQ(run("invert"), 1);
}

}  // namespace
