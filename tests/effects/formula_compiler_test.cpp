// The formula compiler: the instructions and registers of a statement, compound assignment,
// the order of a function's arguments, and every message with the limits it refuses past.
#include <gtest/gtest.h>

#include <vector>

#include "shell/messages.h"
#include "tests/effects/formula_fixture.h"

namespace {

// Fixture for compiling formulas straight from tokens, without any document.
class FormulaCompilerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ring_init(&formula);
    alerts_quiet = true;
  }
  void TearDown() override {
    dispose_formula_words(&formula);
    alerts_quiet = false;
  }
  // Writes the tokens and compiles them, filling program and count, and returns whether compiling
  // succeeded.
  bool compile(std::initializer_list<formula_token> tokens) {
    write_formula(&formula, tokens);
    return formula_compile(&formula, &program, &count);
  }
  // Checks all four fields of an operand. The value defaults to 0 for operands that are not
  // constants.
  static void expect_operand(const formula_operand& o, uint8_t kind, uint8_t reg, uint16_t flags, uint16_t value = 0) {
    EXPECT_EQ(o.kind, kind);
    EXPECT_EQ(o.reg, reg);
    EXPECT_EQ(o.flags, flags);
    EXPECT_EQ(o.value, value);
  }
  ring_node formula;
  const formula_instruction* program = nullptr;
  int16_t count = 0;
};

// The product binds first: green times 2048 goes to register 2, and adding blue, in register 3,
// gives register 4. The assignment then copies register 4 into red. Note that the red and green
// operands both use register 0.
TEST_F(FormulaCompilerTest, ProductThenSumThenAssignmentInFiveRegisters) {
  ASSERT_TRUE(compile({{f_red}, {f_assign}, {f_green}, {f_times}, constant(2048), {f_plus}, {f_blue}}));
  ASSERT_EQ(count, 3);
  EXPECT_EQ(program[0].opcode, op_multiply);
  expect_operand(program[0].destination, kind_register, 2, 0);
  // Channel operands carry flag_target, while register and constant operands carry no flags.
  expect_operand(program[0].sources[0], kind_green, 0, flag_target);
  expect_operand(program[0].sources[1], kind_constant, 1, 0, 2048);
  EXPECT_EQ(program[1].opcode, op_add);
  expect_operand(program[1].destination, kind_register, 4, 0);
  expect_operand(program[1].sources[0], kind_register, 2, 0);
  expect_operand(program[1].sources[1], kind_blue, 3, flag_target);
  EXPECT_EQ(program[2].opcode, op_assign);
  EXPECT_EQ(program[2].source_count, 1);
  expect_operand(program[2].destination, kind_red, 0, flag_target);
  expect_operand(program[2].sources[0], kind_register, 4, 0);
}

// red += 2048 compiles as two instructions: red plus 2048 into register 2, then register 2
// assigned to red.
TEST_F(FormulaCompilerTest, AddToIsAnAdditionThenAnAssignment) {
  ASSERT_TRUE(compile({{f_red}, {f_add_to}, constant(2048)}));
  ASSERT_EQ(count, 2);
  EXPECT_EQ(program[0].opcode, op_add);
  expect_operand(program[0].sources[0], kind_red, 0, flag_target);
  expect_operand(program[0].sources[1], kind_constant, 1, 0, 2048);
  expect_operand(program[0].destination, kind_register, 2, 0);
  EXPECT_EQ(program[1].opcode, op_assign);
  expect_operand(program[1].sources[0], kind_register, 2, 0);
  expect_operand(program[1].destination, kind_red, 0, flag_target);
}

// The three mix arguments keep the order they were written in. The assignment after the mix reads
// the mix's destination register.
TEST_F(FormulaCompilerTest, MixTakesItsArgumentsInWrittenOrderAndVariablesAreToldByName) {
  ASSERT_TRUE(compile({variable("t"), {f_assign}, constant(1024), {f_semicolon}, {f_red}, {f_assign}, {f_mix}, {f_open},
                       {f_green}, {f_comma}, {f_blue}, {f_comma}, variable("t"), {f_close}}));
  ASSERT_EQ(count, 3);
  const formula_instruction& mix = program[1];
  EXPECT_EQ(mix.opcode, op_mix);
  ASSERT_EQ(mix.source_count, 3);
  EXPECT_EQ(mix.sources[0].kind, kind_green);
  EXPECT_EQ(mix.sources[1].kind, kind_blue);
  expect_operand(mix.sources[2], kind_register, 0, 0);  // the variable t, first seen in statement one
  EXPECT_EQ(program[2].sources[0].reg, mix.destination.reg);
}

// An empty formula compiles to no instructions. Words 91 and 300 are skipped, which leaves red =
// green as a single instruction.
TEST_F(FormulaCompilerTest, AnEmptyFormulaGivesNoProgramAndAWordAbove90IsPassedOver) {
  ASSERT_TRUE(compile({}));
  EXPECT_EQ(count, 0);
  ASSERT_TRUE(compile({{f_red}, {f_assign}, {91}, {300}, {f_green}}));
  EXPECT_EQ(count, 1);
}

// item is the first message expected (0 when compiling succeeds) and messages is how many are
// expected.
struct message_case {
  const char* what;
  std::vector<formula_token> tokens;
  int16_t item;  // 0: compiles without a message
  int16_t messages;
};

// Returns unit repeated n times, followed by tail.
std::vector<formula_token> repeated(std::vector<formula_token> unit, int n, std::vector<formula_token> tail = {}) {
  std::vector<formula_token> out;
  for (int i = 0; i < n; ++i) out.insert(out.end(), unit.begin(), unit.end());
  out.insert(out.end(), tail.begin(), tail.end());
  return out;
}

// 257 variables, each a statement of its own: more registers than an operand can name.
std::vector<formula_token> many_variables() {
  // The names live in a static vector, so the pointers from c_str() stay valid after the function
  // returns, until the next call clears the vector.
  static std::vector<std::string> names;
  names.clear();
  for (int i = 0; i < 257; ++i) names.push_back("v" + std::to_string(i));
  std::vector<formula_token> out;
  for (const std::string& name : names) {
    out.push_back(variable(name.c_str()));
    out.push_back({f_semicolon});
  }
  return out;
}

TEST_F(FormulaCompilerTest, MessagesAndLimits) {
  const message_case cases[] = {
      {"two values in parentheses", {{f_red}, {f_assign}, {f_open}, {f_green}, {f_blue}, {f_close}}, 12, 1},
      {"a stray second value at the top", {{f_red}, {f_assign}, {f_green}, {f_blue}}, 0, 0},
      {"eleven operands", repeated({{f_red}}, 11), 4, 1},
      {"subtraction with nothing on its left", {{f_minus}, {f_red}}, 6, 1},
      {"assignment with nothing on its left", {{f_assign}, {f_red}}, 5, 1},
      {"add to with nothing on its left", {{f_add_to}, {f_red}}, 7, 1},
      {"a function given two arguments where it takes three", {{f_mix}, {f_open}, {f_red}, {f_comma}, {f_green}, {f_close}}, 10, 1},
      {"the exchange used as a value", {{f_red}, {f_assign}, {f_exchange}, {f_open}, {f_red}, {f_comma}, {f_blue}, {f_close}}, 5, 1},
      {"a stray closing parenthesis", {{f_red}, {f_close}, {f_assign}, {f_green}}, 12, 1},
      {"a stray parenthesis after a top-level comma", {{f_red}, {f_comma}, {f_close}, {f_open}}, 12, 1},
      {"a group left open", {{f_red}, {f_assign}, {f_open}, {f_green}}, 12, 1},
      {"33 groups", repeated({{f_open}}, 33, {{f_red}}), 33, 1},
      {"65 instructions", repeated({{f_red}, {f_assign}, {f_green}, {f_semicolon}}, 65), 33, 1},
      {"257 registers", many_variables(), 33, 1},
      {"64 instructions fit", repeated({{f_red}, {f_assign}, {f_green}, {f_semicolon}}, 64), 0, 0},
  };
  for (const message_case& c : cases) {
    write_formula_words(&formula, c.tokens);
    const bool compiled = formula_compile(&formula, &program, &count);
    // Compiling must succeed exactly when no message is expected.
    EXPECT_EQ(compiled, c.item == 0) << c.what;
    EXPECT_EQ(formula_messages.first_error, c.item) << c.what;
    EXPECT_EQ(formula_messages.error_count, c.messages) << c.what;
    // Even a refused formula never leaves more instructions than the limit. Here 64 statements fit
    // and 65 are refused.
    EXPECT_LE(count, formula_instruction_limit) << c.what;
  }
}

}  // namespace
