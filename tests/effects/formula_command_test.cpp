// Applying a formula to the document: the whole image or a floater with the image below, Undo,
// a run that changes nothing leaving no record, and Command-period leaving the rows it wrote
// marked and undoable; the history that Tab steps through.
#include <vector>

#include "effects/formula/formula_command.h"
#include "effects/formula/formula_history.h"
#include "tests/effects/effects_fixture.h"
#include "tests/effects/formula_fixture.h"
#include "toolbox/host/headless.h"

namespace {

// Fixture for applying a formula to a 20-high, 30-wide document, with an empty formula ring and
// alerts kept quiet.
class FormulaCommandTest : public EffectsTest {
 protected:
  void SetUp() override {
    EffectsTest::SetUp();
    alerts_quiet = true;
    ring_init(&formula);
    document = make_flat_document(20, 30);
  }
  void TearDown() override {
    // The formula history is global, so it is cleared here to keep one test's entries out of the
    // next.
    dispose_formula_words(&formula);
    clear_formula_history();
    alerts_quiet = false;
    EffectsTest::TearDown();
  }
  // Writes the tokens, expects them to compile, and then applies the compiled program through the
  // formula command, returning its result.
  formula_apply_result apply(std::initializer_list<formula_token> tokens) {
    write_formula(&formula, tokens);
    const formula_instruction* program = nullptr;
    int16_t count = 0;
    EXPECT_TRUE(formula_compile(&formula, &program, &count));
    return apply_formula(program, count);
  }
  // Replaces byte 2, the red one, of every pixel and keeps the rest: 0x11223344 with a red of 255
  // becomes 0x11FF3344.
  static std::vector<uint32_t> with_red(std::vector<uint32_t> pixels, uint8_t red) {
    for (uint32_t& p : pixels) p = (p & 0xFF00FFFFu) | uint32_t(red) << 16;
    return pixels;
  }
  ring_node formula;
  image_record* document = nullptr;
};

TEST_F(FormulaCommandTest, WithoutASelectionTheWholeImageChangesAndUndoRestoresIt) {
  const std::vector<uint32_t> before = all_pixels(document);
  // constant(4096) stands for one, and it is written as red 255.
  EXPECT_EQ(apply({{f_red}, {f_assign}, constant(4096)}), formula_apply_result::applied);
  EXPECT_EQ(all_pixels(document), with_red(before, 255));
  EXPECT_TRUE(document->changed);
  ASSERT_EQ(undo_count(document), 1);
  undo_last(false);
  EXPECT_EQ(all_pixels(document), before);
}

// The marquee covers rows 2 to 4 and columns 3 to 8. Red is cleared only there, whatever each
// pixel's top byte holds.
TEST_F(FormulaCommandTest, AMarqueeLimitsTheChangeAndTheMaskDoesNotLimitIt) {
  document->header.selected = 1;
  document->header.bounds = {2, 3, 5, 9};
  const std::vector<uint32_t> before = all_pixels(document);
  EXPECT_EQ(apply({{f_red}, {f_assign}, constant(0)}), formula_apply_result::applied);
  const std::vector<uint32_t> after = all_pixels(document);
  for (int16_t y = 0; y < 20; ++y)
    for (int16_t x = 0; x < 30; ++x) {
      const bool inside = y >= 2 && y < 5 && x >= 3 && x < 9;
      const uint32_t was = before[size_t(y * 30 + x)];
      EXPECT_EQ(after[size_t(y * 30 + x)], inside ? was & 0xFF00FFFFu : was) << x << "," << y;
    }
}

// The floater is 4 rows of 10 at left 6 and top 4. Each floater pixel's green must equal the red
// of the document pixel offset by (6, 4).
TEST_F(FormulaCommandTest, AFloaterTakesTheImageBelowAtTheSelectionRectangle) {
  image_record* floater = add_floater(&document->header, {4, 6, 8, 16}, 3);
  document->header.selected = 1;
  document->header.bounds = {4, 6, 8, 16};
  floating_of(document) = 1;
  document->current_item = &floater->header;
  const std::vector<uint32_t> document_before = all_pixels(document);
  EXPECT_EQ(apply({{f_green}, {f_assign}, {f_red_below}}), formula_apply_result::applied);
  for (int16_t y = 0; y < 4; ++y)
    for (int16_t x = 0; x < 10; ++x)
      EXPECT_EQ(pixel(floater, x, y) >> 8 & 0xFF, pixel(document, int16_t(x + 6), int16_t(y + 4)) >> 16 & 0xFF);
  // The command reads the document below but does not write to it, and the one undo record is the
  // document's.
  EXPECT_EQ(all_pixels(document), document_before);
  EXPECT_EQ(undo_count(document), 1);
}

TEST_F(FormulaCommandTest, ARunThatChangesNothingLeavesNoRecordAndTheDocumentUntouched) {
  const std::vector<uint32_t> before = all_pixels(document);
  // Both formulas here stop with a run-time message (an unset variable, and the image below with
  // no floater). The command reports untouched and records nothing.
  EXPECT_EQ(apply({{f_red}, {f_assign}, variable("a")}), formula_apply_result::untouched);
  EXPECT_EQ(apply({{f_red}, {f_assign}, {f_red_below}}), formula_apply_result::untouched);
  EXPECT_EQ(all_pixels(document), before);
  EXPECT_EQ(undo_count(document), 0);
  EXPECT_FALSE(document->changed);
}

TEST_F(FormulaCommandTest, CommandPeriodKeepsTheRowsWrittenMarkedAndUndoable) {
  const std::vector<uint32_t> before = all_pixels(document);
  // Queues Command-period before the run, so that the run sees it while it is working.
  headless_push_key('.', 47, cmdKey);
  EXPECT_EQ(apply({{f_red}, {f_assign}, constant(4096)}), formula_apply_result::cancelled);
  // The cancel flag is cleared by the time the command returns.
  EXPECT_FALSE(progress.cancelled);
  EXPECT_TRUE(document->changed);
  // Rows were written before the cancel, and one undo takes them all back.
  EXPECT_NE(all_pixels(document), before);
  ASSERT_EQ(undo_count(document), 1);
  undo_last(false);
  EXPECT_EQ(all_pixels(document), before);
}

// The edited formula's first word's code, 0 when it is empty.
uint16_t first_code() { return ring_is_empty(&edited_formula) ? 0 : word_of(edited_formula.next)->code; }

// Tab steps from the newest formula to the older one, then to the formula being edited, which is
// empty here and shows as 0, then round to the newest again.
TEST_F(FormulaCommandTest, TabShowsTheNewerTheOlderTheFormulaBeingEditedThenTheNewerAgain) {
  write_formula(&edited_formula, {{f_red}});
  push_formula_history();
  write_formula(&edited_formula, {{f_green}, {f_end}});
  push_formula_history();
  // Empties the formula being edited, so its turn in the cycle shows code 0.
  dispose_formula_words(&edited_formula);
  reset_formula_history_position();
  std::vector<uint16_t> shown;
  for (int i = 0; i < 4; ++i) {
    step_formula_history();
    shown.push_back(first_code());
    if (!ring_is_empty(&edited_formula)) {
      // A formula pushed with an f_end word is shown without it.
      EXPECT_NE(word_of(edited_formula.prev)->code, f_end) << "the end word goes";
    }
  }
  EXPECT_EQ(shown, (std::vector<uint16_t>{f_green, f_red, 0, f_green}));
}

// The history holds eight formulas, so pushing a ninth drops the oldest one, whose value is 0.
TEST_F(FormulaCommandTest, NineFormulasLeaveTheEightNewest) {
  for (uint16_t i = 0; i < 9; ++i) {
    // The code cycles through the four words from f_red, and the constant i marks each entry.
    write_formula(&edited_formula, {{uint16_t(f_red + (i % 4))}, constant(i)});
    push_formula_history();
  }
  dispose_formula_words(&edited_formula);
  EXPECT_EQ(formula_history.count, 8);
  reset_formula_history_position();
  std::vector<uint16_t> values;
  for (int i = 0; i < 8; ++i) {
    step_formula_history();
    // The entry is read back by the constant in its last word.
    values.push_back(word_of(edited_formula.prev)->value);
  }
  EXPECT_EQ(values, (std::vector<uint16_t>{8, 7, 6, 5, 4, 3, 2, 1}));
}

}  // namespace
