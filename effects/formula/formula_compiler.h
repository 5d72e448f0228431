// The formula compiler: an operator-precedence parser over a stack of groups (a statement, a
// parenthesised expression, a function's argument, a function call) that turns a ring of words
// into instructions on rows of values. Every value lives in a register, a row as long as the
// target's; a source that is not a register yet gets a register of its own, which the
// evaluator loads when the instruction runs.
//
// A formula is outside input (typed in the dialog or read from a stored formula): a formula that
// would need more groups, instructions or registers than the compiler holds, or that closes a
// group it never opened, is refused with a message, never compiled past those limits.
#pragma once

#include <cstdint>

#include "effects/formula/formula_words.h"
#include "toolbox/windows.h"

struct formula_operand {
  uint8_t kind;      // formula_kind
  uint8_t reg;       // the register holding the operand's row at run time
  uint16_t flags;    // flag_target or flag_below for the channels, else 0
  uint16_t value;    // a constant's 4.12 value
};

struct formula_instruction {
  uint16_t opcode;
  uint16_t source_count;
  formula_operand destination;
  formula_operand sources[3];
};

enum formula_opcode : uint16_t {
  op_assign = 1, op_exchange = 2, op_add = 3, op_subtract = 4, op_multiply = 5, op_divide = 6, op_mix = 7,
  op_minimum = 8, op_maximum = 9, op_square_root = 11, op_power = 12, op_log = 13, op_exp = 14, op_sine = 15,
  op_cosine = 16, op_arc_tangent = 17, op_sine_wave = 18, op_cosine_wave = 19, op_turn_fraction = 20,
  op_step = 25, op_clamp = 26, op_row_lookup = 27, op_absolute = 28, op_fraction = 29,
};
constexpr uint16_t formula_opcode_limit = 30;
// Per opcode: 1 the destination is a register the operation writes, 2 the destination is then
// also stored into its channel (assignment); 3 both.
constexpr uint16_t opcode_writes_register = 1, opcode_stores_destination = 2;
uint16_t formula_opcode_flags(uint16_t opcode);

constexpr int16_t formula_frame_limit = 32;
constexpr int16_t formula_instruction_limit = 64;
constexpr int16_t formula_register_limit = 256;
constexpr int16_t formula_group_limit = 10;  // operands, and waiting operators, of one group

// Items of string list 12, the formula messages.
constexpr int16_t formula_message_list = 12;
enum formula_message : int16_t {
  message_too_many_operands = 4,
  message_assignment_short = 5,
  message_arithmetic_short = 6,
  message_compound_short = 7,
  message_too_many_operators = 9,
  message_argument_count = 10,
  message_result_has_no_group = 11,
  message_group_not_one_value = 12,
  message_needs_image_below = 13,
  message_variable_unset = 14,
  message_formula_too_long = 33,
};

// Where messages go: drawn under the formula line while the dialog has said where it is (the
// first message of a compile, at the word being read), otherwise in caution alert 6.
struct formula_message_place {
  WindowPtr dialog;     // none: messages are alerts
  Rect line;            // the formula line's rectangle in the dialog
  bool draw;            // set by a compile started while the dialog is open
  int16_t x;            // where the next message is drawn
  int16_t error_count;  // messages since the compile started
  int16_t first_error;  // the first message's item, 0 for none
};
extern formula_message_place formula_messages;

// Reports one message of string list 12 (see formula_message_place); counts it.
void formula_error(int16_t item);

// Compiles the ring of words (up to an end word or the ring's end). The program points into the
// compiler's buffer and stays valid until the next compile. True when nothing was reported; an
// empty formula gives no program, count 0 and true.
bool formula_compile(ring_node* formula, const formula_instruction** program, int16_t* count);
