/*
 * Compiles a ring of formula words into a flat list of register instructions. Words go through a
 * stack of frames, one per statement, argument, parenthesis or call, and each frame has its own
 * operand and operator stacks. An operator waits until one of lower or equal precedence arrives;
 * it is then applied, which emits instructions and leaves their result register as an operand. All
 * state is one static compiler_state reset by formula_compile. The program handed back points into
 * that state, so it lasts only until the next compile. formula_error counts every error, and a
 * compile succeeds only with none.
 */
#include "effects/formula/formula_compiler.h"

#include <cstring>

#include "shell/messages.h"
#include "shell/pixel_maps.h"
#include "shell/ui_font.h"
#include "toolbox/quickdraw.h"
#include "toolbox/resources.h"

formula_message_place formula_messages = {};

namespace {

constexpr uint16_t opcode_flags[formula_opcode_limit] = {
    0, 2, 0, 3, 3, 3, 3, 3, 3, 3, 0, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 0, 0, 0, 0, 3, 3, 3, 3, 3};

// Operator codes waiting on a group: the flush, assignment, the four arithmetic operators (also
// their opcodes) and the compound assignments (their opcode is the code minus 18).
constexpr int16_t operator_flush = 0, operator_assign = 1, operator_add_to = 21;
// A compound code c is emitted as opcode c − 18, so operator_add_to, 21, becomes 3.
constexpr int16_t compound_opcode_offset = 18;

// Flush ranks lowest, so it empties the operator stack. Reduction also pops at equal precedence,
// so a - b - c reads as (a - b) - c, and a chain of assignments groups from the left as well.
int16_t precedence(int16_t op) {
  switch (op) {
    case operator_flush: return -1;
    case op_add: case op_subtract: return 1;
    case op_multiply: case op_divide: return 2;
    default: return 0;  // assignment and the compound assignments
  }
}

enum frame_kind : uint16_t { frame_call = 1, frame_parenthesis = 8, frame_statement = 47, frame_argument = 48 };

// operand_count and operator_count are the depths of the two stacks. opcode, argument_count and
// has_result are set only for call frames, from the function word.
struct formula_frame {
  int16_t operand_count;
  int16_t operator_count;
  uint16_t kind;
  bool has_result;
  uint16_t argument_count;
  uint16_t opcode;
  int16_t operators[formula_group_limit];
  formula_operand operands[formula_group_limit];
};

struct formula_variable {
  char name[33];
  uint8_t reg;
};

// One compile at a time; the program handed out points into instructions.
struct compiler_state {
  formula_frame frames[formula_frame_limit];
  int16_t depth;
  formula_instruction instructions[formula_instruction_limit];
  int16_t instruction_count;
  // Gives emit a slot to write into once instructions is full, so its callers need no check.
  formula_instruction overflow;  // where instructions past the limit are written and dropped
  int32_t register_counter;
  formula_variable variables[formula_register_limit];
  int16_t variable_count;
  bool refused;  // a limit was passed or a group closed that was never opened: reading stops
};
compiler_state state;

// Only the first refusal shows a message; later ones just keep reading stopped.
void refuse(int16_t item) {
  if (!state.refused) formula_error(item);
  state.refused = true;
}

// Register numbers run upward from 0 through the whole compile. Past the limit, 0 is handed back
// as a placeholder and the formula is refused.
uint8_t next_register() {
  if (state.register_counter >= formula_register_limit) {
    refuse(message_formula_too_long);
    return 0;
  }
  return uint8_t(state.register_counter++);
}

formula_frame& current() { return state.frames[state.depth]; }

// Only the new frame's counts and kind are reset. Its other fields keep what an earlier frame at
// that depth left, and open_function_frame fills them for calls.
bool open_formula_frame(uint16_t kind) {
  if (state.depth + 1 >= formula_frame_limit) {
    refuse(message_formula_too_long);
    return false;
  }
  formula_frame& f = state.frames[++state.depth];
  f.operand_count = 0;
  f.operator_count = 0;
  f.kind = kind;
  return true;
}

void open_function_frame(const formula_function& function) {
  if (!open_formula_frame(frame_call)) return;
  current().opcode = function.opcode;
  current().argument_count = function.arguments;
  current().has_result = function.has_result;
}

// A full operand stack is reported but does not refuse, so reading goes on; the error count still
// fails the compile.
void push_operand(const formula_operand& operand) {
  formula_frame& f = current();
  if (f.operand_count >= formula_group_limit) {
    formula_error(message_too_many_operands);
    return;
  }
  f.operands[f.operand_count++] = operand;
}
void push_constant_operand(uint16_t value) { push_operand({kind_constant, 0, 0, value}); }
void push_register_operand(uint8_t reg) { push_operand({kind_register, reg, 0, 0}); }
void push_value_operand(uint8_t kind, uint16_t flags) { push_operand({kind, 0, flags, 0}); }

// A constant or channel value used as a source gets a fresh register number of its own, while a
// register operand keeps its number. In a + 2 with a in r0, the 2 gets r1 and the sum gets r2.
formula_operand as_source(formula_operand operand) {
  if (operand.kind != kind_register) operand.reg = next_register();
  return operand;
}

// Each instruction starts zeroed. Past the limit it goes to the overflow slot and the formula is
// refused.
formula_instruction& emit(uint16_t opcode, uint16_t source_count) {
  formula_instruction* instruction = &state.overflow;
  if (state.instruction_count < formula_instruction_limit)
    instruction = &state.instructions[state.instruction_count++];
  else
    refuse(message_formula_too_long);
  *instruction = {};
  instruction->opcode = opcode;
  instruction->source_count = source_count;
  return *instruction;
}

// Replaces the two newest operands by a new register that holds op applied to them; that register.
formula_operand emit_binary(formula_frame& f, uint16_t opcode) {
  formula_instruction& instruction = emit(opcode, 2);
  instruction.sources[0] = as_source(f.operands[f.operand_count - 2]);
  instruction.sources[1] = as_source(f.operands[f.operand_count - 1]);
  instruction.destination = {kind_register, next_register(), 0, 0};
  f.operand_count = int16_t(f.operand_count - 1);
  f.operands[f.operand_count - 1] = instruction.destination;
  return instruction.destination;
}

// The destination is used as it is, not as a source, so the value is written into the variable or
// channel itself.
void emit_assignment(const formula_operand& destination, const formula_operand& source) {
  formula_instruction& instruction = emit(op_assign, 1);
  instruction.sources[0] = as_source(source);
  instruction.destination = destination;
}

void apply_operator(formula_frame& f, int16_t op) {
  if (op == operator_assign) {
    if (f.operand_count < 2) return formula_error(message_assignment_short);
    // Pops only the right side, so the target stays on the stack as the value of the assignment.
    emit_assignment(f.operands[f.operand_count - 2], f.operands[f.operand_count - 1]);
    --f.operand_count;
  } else if (op >= operator_add_to) {
    if (f.operand_count < 2) return formula_error(message_compound_short);
    const formula_operand target = f.operands[f.operand_count - 2];
    const formula_operand result = emit_binary(f, uint16_t(op - compound_opcode_offset));
    emit_assignment(target, result);
    f.operands[f.operand_count - 1] = target;
  } else {
    if (f.operand_count < 2) return formula_error(message_arithmetic_short);
    emit_binary(f, uint16_t(op));
  }
}

// In a + b * c, the * arrives while + is stacked with lower precedence, so both wait. The final
// flush applies * first, then +.
void reduce_formula_operators(int16_t incoming) {
  formula_frame& f = current();
  const int16_t p = precedence(incoming);
  while (f.operator_count > 0 && precedence(f.operators[f.operator_count - 1]) >= p)
    apply_operator(f, f.operators[--f.operator_count]);
  if (incoming == operator_flush) return;
  if (f.operator_count >= formula_group_limit) return formula_error(message_too_many_operators);
  f.operators[f.operator_count++] = incoming;
}

// The call's operands must number exactly its arguments; on a mismatch the error is reported and
// no instruction is emitted.
void close_call_frame(formula_frame& f) {
  const int16_t arguments = int16_t(f.argument_count);
  formula_instruction* instruction = nullptr;
  if (f.operand_count != arguments) {
    formula_error(message_argument_count);
  } else {
    instruction = &emit(f.opcode, f.argument_count);
    for (int16_t i = 0; i < arguments; ++i)
      instruction->sources[i] = as_source(f.operands[f.operand_count - arguments + i]);
  }
  const bool has_result = f.has_result;
  // The frame is popped before the result is pushed, so the result lands in the enclosing frame.
  --state.depth;
  if (!has_result) return;
  // A call whose arguments were wrong still leaves a value, so the rest reads without a cascade
  // of messages; the formula is refused either way.
  const formula_operand result = {kind_register, next_register(), 0, 0};
  if (instruction != nullptr) instruction->destination = result;
  if (state.depth >= 0)
    push_operand(result);
  else
    formula_error(message_result_has_no_group);
}

void close_formula_frame() {
  reduce_formula_operators(operator_flush);
  formula_frame& f = current();
  if (f.kind == frame_call) return close_call_frame(f);
  // Only nested groups must leave one value. A top-level statement may leave none or several, and
  // its value is dropped.
  if (state.depth > 0 && f.operand_count != 1) formula_error(message_group_not_one_value);
  const bool has_value = f.operand_count > 0;
  const formula_operand value = f.operands[0];
  --state.depth;
  if (state.depth >= 0 && has_value) push_operand(value);
}

void push_variable(const formula_word& word) {
  char name[33] = {};
  // name is a length-prefixed string and only its first 31 characters count, so two names alike in
  // those share one variable.
  std::memcpy(name, word.name + 1, word.name[0] > 31 ? 31 : word.name[0]);
  for (int16_t i = 0; i < state.variable_count; ++i)
    if (std::strcmp(state.variables[i].name, name) == 0) return push_register_operand(state.variables[i].reg);
  const uint8_t reg = next_register();
  // next_register refuses at the register limit, so variable_count never outruns the variables
  // array, which has that many slots.
  if (state.refused) return;
  formula_variable& variable = state.variables[state.variable_count++];
  std::memcpy(variable.name, name, sizeof name);
  variable.reg = reg;
  push_register_operand(reg);
}

// The channel kinds of codes 16 to 29 (the target) and 30 to 43 (the image below), in code order.
constexpr uint8_t channel_kinds[14] = {kind_red, kind_green, kind_blue, kind_mask, kind_cyan, kind_magenta, kind_yellow,
                                       kind_hue, kind_saturation, kind_lightness, 11, 12, 13, 14};

// The kind of a value word that is not a channel; 0 for the other codes.
uint8_t special_kind(uint16_t code) {
  switch (code) {
    case 64: return kind_horizontal;
    case 65: return kind_vertical;
    case 80: return kind_random;
    case 84: return kind_noise_row;
    case 85: return kind_row_random;
    case 87: return kind_grain;
    case 88: return kind_distance;
    case 89: return kind_angle;
    default: return 0;
  }
}

// Acts on one word; false when reading ends.
bool read_word(const formula_word& word) {
  const uint16_t code = word.code;
  switch (code) {
    case code_end: return false;
    case code_statement_separator:
    case code_argument_separator:
      close_formula_frame();
      // A separator ends the current group and starts the next one in the same enclosing frame. In
      // f(a, b), the comma closes the parenthesis frame holding a, which moves a into the call
      // frame, and opens an argument frame for b.
      return open_formula_frame(code == code_statement_separator ? frame_statement : frame_argument);
    case code_open: return open_formula_frame(frame_parenthesis);
    case code_close:
      if (state.depth == 0) {  // nothing of its own to close: the statement itself would go
        refuse(message_group_not_one_value);
        return false;
      }
      close_formula_frame();
      // Closing the group of a call's arguments also closes the call, emitting it and passing its
      // result outward.
      if (current().kind == frame_call) close_formula_frame();
      return true;
    case code_variable: push_variable(word); return !state.refused;
    case code_constant: push_constant_operand(word.value); return true;
    case code_assign: reduce_formula_operators(operator_assign); return true;
    case code_add: case code_subtract: case code_multiply: case code_divide:
      reduce_formula_operators(int16_t(op_add + (code - code_add)));
      return true;
    case code_add_to: case code_subtract_from: case code_multiply_by: case code_divide_by:
      reduce_formula_operators(int16_t(operator_add_to + (code - code_add_to)));
      return true;
    default: break;
  }
  // Both ranges share channel_kinds and differ only in the flag: code 31 gives kind_green with
  // flag_below.
  if (code >= 16 && code <= 29) push_value_operand(channel_kinds[code - 16], flag_target);
  else if (code >= 30 && code <= 43) push_value_operand(channel_kinds[code - 30], flag_below);
  else if (code >= 44 && code <= 63) push_value_operand(uint8_t(code - 22), 0);
  else if (const uint8_t kind = special_kind(code)) push_value_operand(kind, 0);
  else if (const formula_function* function = formula_function_of(code)) open_function_frame(*function);
  return !state.refused;
}

}  // namespace

uint16_t formula_opcode_flags(uint16_t opcode) { return opcode < formula_opcode_limit ? opcode_flags[opcode] : 0; }

void formula_error(int16_t item) {
  Str255 text;
  GetIndString(text, formula_message_list, item);
  ++formula_messages.error_count;
  if (formula_messages.first_error == 0) formula_messages.first_error = item;
  // Inside the dialog the message is drawn at x, the left edge of the word being read, just above
  // the bottom of the message line.
  if (formula_messages.draw && formula_messages.dialog != nullptr) {
    // Later messages of a compile mostly follow from the first and would be drawn over it.
    if (formula_messages.error_count > 1) return;
    GrafPtr saved;
    GetPort(&saved);
    SetPort(formula_messages.dialog);
    use_ui_font();
    set_fore_rgb(0);
    MoveTo(formula_messages.x, int16_t(formula_messages.line.bottom - 2));
    DrawString(text);
    TextFont(0);
    TextSize(12);
    SetPort(saved);
    return;
  }
  const unsigned char none[1] = {0};
  ParamText(text, none, none, none);
  show_caution_alert(6);
}

bool formula_compile(ring_node* formula, const formula_instruction** program, int16_t* count) {
  *program = nullptr;
  *count = 0;
  // A missing or empty ring, whose head is linked to itself, counts as a success with no
  // instructions.
  if (formula == nullptr || formula->next == formula) return true;
  state.depth = -1;
  state.instruction_count = 0;
  state.register_counter = 0;
  state.variable_count = 0;
  state.refused = false;
  formula_messages.error_count = 0;
  formula_messages.first_error = 0;
  open_formula_frame(frame_statement);
  formula_messages.draw = formula_messages.dialog != nullptr;
  GrafPtr saved = nullptr;
  int16_t x = int16_t(formula_messages.line.left + 4);
  if (formula_messages.draw) {
    GetPort(&saved);
    SetPort(formula_messages.dialog);
    use_ui_font();
  }
  bool ended = true;
  for (ring_node* node = formula->next; node != formula; node = node->next) {
    const formula_word& word = *word_of(node);
    if (formula_messages.draw) {
      formula_messages.x = x;
      // x steps past each word's width plus one, so it tracks the left edge of the next word, even
      // across words skipped below.
      x = int16_t(x + StringWidth(word.name) + 1);
    }
    if (word.code > code_last) continue;
    if (!read_word(word) || state.refused) {
      // Reaching code_end unrefused counts as ended. A refusal leaves the frames as they are and
      // skips the closing below.
      ended = word.code == code_end && !state.refused;
      break;
    }
  }
  if (ended) {
    // An open group is reported, but only the innermost frame is closed. ended also stays true
    // when the ring runs out without code_end.
    if (state.depth > 0) formula_error(message_group_not_one_value);  // a group left open
    close_formula_frame();
  }
  if (formula_messages.draw) {
    TextFont(0);
    TextSize(12);
    SetPort(saved);
  }
  *program = state.instructions;
  *count = state.instruction_count;
  // The program is handed back even on failure; callers go by this result.
  return formula_messages.error_count <= 0;
}
