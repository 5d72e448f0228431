/*
 * Runs a compiled program over the target rectangle one pixel row at a time, with every value held
 * as a 4.12 fixed-point row as wide as the clipped rectangle. scan_program first finds which rows
 * the program touches, carve_buffers takes those rows and the register rows from one block, and
 * the per-run rows (horizontal position, noise, byte table) are filled once. For each row, the
 * target, the image below, grain and angles are read as needed. Each instruction then loads its
 * sources into their registers, applies its opcode and stores assignments back into pixel
 * channels, after which the changed rows are written back. A true result from update_progress
 * stops the run after a row.
 */
#include "effects/formula/formula_evaluator.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "imagestore/colour_forms.h"
#include "imagestore/pixels/pixel_rows.h"
#include "materials/current_colours.h"
#include "materials/gradations/fixed_angles.h"
#include "materials/paper.h"
#include "shell/messages.h"
#include "shell/progress.h"
#include "toolbox/fixmath.h"
#include "toolbox/memory.h"
#include "toolbox/random.h"
#include "toolbox/resources.h"

namespace {

constexpr int16_t message_list = 1, progress_message = 298, message_no_memory = 11;

// What the instructions see during one run; every row has `width` elements.
struct formula_row_context {
  // The clipped rectangle's width: the length of every row here.
  int16_t width;
  // This row's place down the rectangle, in 4.12, from 0 up to just under 1.0.
  int16_t row_value;
  uint32_t* target_row;
  uint32_t* below_row;
  uint8_t* spare_row;
  int16_t* horizontal;
  uint8_t* grain;
  int16_t* angle;
  int16_t* distance;
  int16_t* noise;
  int16_t* registers;  // register r's row at registers + r x width
  int16_t register_count;
  // Set when a register is written and never cleared between rows, because one context serves the
  // whole run.
  uint8_t assigned[formula_register_limit];
  // formula_byte_value of every byte, built once per run so that loading a channel is a table
  // lookup.
  int16_t byte_table[256];
  // HLS forms of the current colours, converted once per run.
  uint32_t primary_hls, secondary_hls;
};

// What a program needs, found by scanning it before the run.
struct program_needs {
  bool read_target, write_target, read_below, write_below;
  bool spare, grain, angle, distance;
  int16_t register_count;
};

int16_t saturate(int64_t v) { return int16_t(std::clamp<int64_t>(v, -32768, 32767)); }

// A result computed in doubles: r x 4096 truncated toward zero and saturated; not a number
// gives -32768.
int16_t from_double(double r) {
  // Example: 0.5 gives 2048, and 10.0 gives 40960, which saturates to 32767.
  const double v = r * formula_one;
  if (std::isnan(v)) return -32768;
  if (v >= 32767.0) return 32767;
  if (v <= -32768.0) return -32768;
  return int16_t(v);
}
double as_double(int16_t v) { return double(v) / formula_one; }

// The int32_t product keeps reg x width from overflowing 16 bits: 255 x 200 = 51000.
int16_t* register_row(formula_row_context& c, uint8_t reg) { return c.registers + int32_t(reg) * c.width; }

// An operand that names neither the target nor the image below gets no pixel row.
uint32_t* pixel_row_of(formula_row_context& c, const formula_operand& operand) {
  if (operand.flags & flag_target) return c.target_row;
  if (operand.flags & flag_below) return c.below_row;
  return nullptr;
}

void fill(int16_t* row, int16_t width, int16_t value) { std::fill(row, row + width, value); }

// The colour values of kinds 22 to 41 (primary, then secondary, ten each), as bytes.
uint8_t colour_byte(uint32_t colour, uint32_t hls, int16_t which) {
  // which 0 to 2 are the red, green and blue bytes, 3 the top byte, 4 to 6 inverted red, green and
  // blue, and 7 to 9 the three bytes of the HLS form.
  switch (which) {
    case 0: return uint8_t(colour >> 16);
    case 1: return uint8_t(colour >> 8);
    case 2: return uint8_t(colour);
    case 3: return uint8_t(colour >> 24);
    case 4: return uint8_t(255 - uint8_t(colour >> 16));
    case 5: return uint8_t(255 - uint8_t(colour >> 8));
    case 6: return uint8_t(255 - uint8_t(colour));
    case 7: return uint8_t(hls >> 24);
    case 8: return uint8_t(hls >> 16);
    default: return uint8_t(hls >> 8);
  }
}

// The byte of a channel kind (1 to 10) of one pixel.
uint8_t channel_byte(uint32_t pixel, uint8_t kind) {
  // The pixel holds the mask in its top byte, then red, green and blue. Yellow, magenta and cyan
  // are inverted blue, green and red, and the HLS kinds convert the pixel on each call.
  switch (kind) {
    case kind_red: return uint8_t(pixel >> 16);
    case kind_green: return uint8_t(pixel >> 8);
    case kind_blue: return uint8_t(pixel);
    case kind_mask: return uint8_t(pixel >> 24);
    case kind_yellow: return uint8_t(255 - uint8_t(pixel));
    case kind_magenta: return uint8_t(255 - uint8_t(pixel >> 8));
    case kind_cyan: return uint8_t(255 - uint8_t(pixel >> 16));
    case kind_hue: return uint8_t(rgb_to_hls(pixel) >> 24);
    case kind_saturation: return uint8_t(rgb_to_hls(pixel) >> 16);
    default: return uint8_t(rgb_to_hls(pixel) >> 8);
  }
}

// The operand's row of values; none after message 14 (a register never assigned).
const int16_t* formula_load_channel(formula_row_context& c, const formula_operand& operand) {
  const int16_t w = c.width;
  // Every source is loaded into its own register's row, so the row returned is always that
  // register's; a register operand reads whatever was last written there.
  int16_t* row = register_row(c, operand.reg);
  const uint8_t kind = operand.kind;
  if (kind == kind_register) {
    // Reading a register before any instruction has written it reports message 14 and stops the
    // run.
    if (!c.assigned[operand.reg]) {
      formula_error(message_variable_unset);
      return nullptr;
    }
    return row;
  }
  if (kind >= kind_red && kind <= kind_lightness) {
    const uint32_t* pixels = pixel_row_of(c, operand);
    // A channel operand flagged for neither image reads as all zeros.
    if (pixels == nullptr) {
      fill(row, w, 0);
      return row;
    }
    for (int16_t i = 0; i < w; ++i) row[i] = c.byte_table[channel_byte(pixels[i], kind)];
  } else if (kind >= kind_spare_first && kind <= kind_spare_last) {
    for (int16_t i = 0; i < w; ++i) row[i] = c.byte_table[c.spare_row[i]];
  } else if (kind == kind_constant) {
    fill(row, w, int16_t(operand.value));
  } else if (kind == kind_horizontal) {
    std::copy(c.horizontal, c.horizontal + w, row);
  } else if (kind == kind_vertical) {
    fill(row, w, c.row_value);
  } else if (kind == kind_random) {
    // kind_random draws a new value for each column at every load, kind_row_random one value for
    // the whole row, and kind_noise_row copies the run's noise row, which is the same on every
    // row.
    for (int16_t i = 0; i < w; ++i) row[i] = int16_t(Random() & 0xFFF);
  } else if (kind == kind_noise_row) {
    std::copy(c.noise, c.noise + w, row);
  } else if (kind == kind_row_random) {
    fill(row, w, int16_t(Random() & 0xFFF));
  } else if (kind >= kind_primary_first && kind <= kind_colour_last) {
    const bool primary = kind < kind_secondary_first;
    const uint32_t colour = primary ? current_colors.primary : current_colors.secondary;
    const uint32_t hls = primary ? c.primary_hls : c.secondary_hls;
    const int16_t which = int16_t(kind - (primary ? kind_primary_first : kind_secondary_first));
    // A colour byte times 16: 255 gives 4080, just under 1.0 (4096).
    fill(row, w, int16_t(colour_byte(colour, hls, which) * 16));
  } else if (kind == kind_grain) {
    for (int16_t i = 0; i < w; ++i) row[i] = c.byte_table[c.grain[i]];
  } else if (kind == kind_distance) {
    std::copy(c.distance, c.distance + w, row);
  } else if (kind == kind_angle) {
    std::copy(c.angle, c.angle + w, row);
  }
  return row;
}

uint8_t clamp_byte(int32_t n) { return uint8_t(std::clamp(n, 0, 255)); }

// Writes the row into the pixel channel the operand names; other operands are left alone.
void formula_store_channel(formula_row_context& c, const int16_t* row, const formula_operand& operand) {
  // Only the ten pixel channels are written; other kinds, and operands of neither image, change
  // nothing.
  if (operand.kind < kind_red || operand.kind > kind_lightness) return;
  uint32_t* pixels = pixel_row_of(c, operand);
  if (pixels == nullptr) return;
  for (int16_t i = 0; i < c.width; ++i) {
    // n is the value back on the byte scale. It is clamped to 0..255 for every channel but hue,
    // which keeps the low byte and so wraps: n 260 gives hue 4 but saturation 255.
    const int32_t n = formula_unclamped_byte(row[i]);
    uint32_t& p = pixels[i];
    switch (operand.kind) {
      case kind_red: p = (p & 0xFF00FFFFu) | uint32_t(clamp_byte(n)) << 16; break;
      case kind_green: p = (p & 0xFFFF00FFu) | uint32_t(clamp_byte(n)) << 8; break;
      case kind_blue: p = (p & 0xFFFFFF00u) | clamp_byte(n); break;
      case kind_mask: p = (p & 0x00FFFFFFu) | uint32_t(clamp_byte(n)) << 24; break;
      case kind_yellow: p = (p & 0xFFFFFF00u) | uint32_t(255 - clamp_byte(n)); break;
      case kind_magenta: p = (p & 0xFFFF00FFu) | uint32_t(255 - clamp_byte(n)) << 8; break;
      case kind_cyan: p = (p & 0xFF00FFFFu) | uint32_t(255 - clamp_byte(n)) << 16; break;
      // The HLS channels convert the pixel, replace one byte and convert back, so red, green and
      // blue can all change.
      case kind_hue: p = hls_to_rgb((uint32_t(n & 0xFF) << 24) | (rgb_to_hls(p) & 0xFFFFFFu)); break;
      case kind_saturation: p = hls_to_rgb((rgb_to_hls(p) & ~0xFF0000u) | uint32_t(clamp_byte(n)) << 16); break;
      default: p = hls_to_rgb((rgb_to_hls(p) & ~0xFF00u) | uint32_t(clamp_byte(n)) << 8); break;
    }
  }
}

// The mean of the row a over the span of positions that column i's value and its right
// neighbour's give (0 to 1.0 across the row).
void row_lookup(const int16_t* a, const int16_t* b, int16_t* out, int16_t width) {
  // b holds positions across the row from 0 to 1.0; each span is clamped into 0..4095 and scaled
  // by width into columns l to h with 12-bit fractions. A partly covered first column counts by
  // its covered part and the last column by carried. Example: width 100, b[i] 1024, b[i+1] 2048: l
  // 25, h 50, carried 0, sum a[25..49], half_span 51200, so out is sum / 25, the mean of those
  // columns.
  int32_t carried = 0;
  for (int32_t i = 0; i < width; ++i) {
    const int32_t p = b[i];
    // The last column has no right neighbour: its span ends at its own value plus the fraction
    // carried from the column before.
    const int32_t q = i + 1 < width ? b[i + 1] : p + carried;
    int32_t lo = std::min(p, q), hi = std::max(p, q);
    if (lo < 0) {
      lo = 0;
      if (hi < 0) hi = 0;
    }
    if (hi >= formula_one) {
      hi = formula_one - 1;
      if (lo >= formula_one) lo = formula_one - 1;
    }
    const int64_t low = int64_t(width) * lo, high = int64_t(width) * hi;
    const int32_t l = int32_t(low >> 12), h = int32_t(high >> 12);
    carried = int32_t(high & 0xFFF);
    // A span inside one column gives that column's value.
    if (l == h) {
      out[i] = a[l];
      continue;
    }
    int64_t sum = a[l];
    if (low & 0xFFF) sum = ((formula_one - (low & 0xFFF)) * sum) >> 12;
    for (int32_t k = l + 1; k < h; ++k) sum += a[k];
    if (carried != 0) sum += (int64_t(carried) * a[h]) >> 12;
    // A span of a single 1/4096 column would halve to nothing: it counts as the smallest span.
    const int64_t half_span = std::max<int64_t>((high - low) >> 1, 1);
    out[i] = saturate(sum * 2048 / half_span);
  }
}

template <typename op_fn>
void each(int16_t* d, const int16_t* a, int16_t w, op_fn op) {
  for (int16_t i = 0; i < w; ++i) d[i] = op(a[i]);
}
template <typename op_fn>
void each2(int16_t* d, const int16_t* a, const int16_t* b, int16_t w, op_fn op) {
  for (int16_t i = 0; i < w; ++i) d[i] = op(a[i], b[i]);
}

void apply_opcode(uint16_t opcode, int16_t* d, const int16_t* a, const int16_t* b, const int16_t* c, int16_t w) {
  constexpr double two_pi = 2 * std::numbers::pi;
  switch (opcode) {
    case op_add: return each2(d, a, b, w, [](int32_t x, int32_t y) { return saturate(x + y); });
    case op_subtract: return each2(d, a, b, w, [](int32_t x, int32_t y) { return saturate(x - y); });
    // The product of two 4.12 values, rounded: 0.5 x 0.5 is (2048 x 2048 + 2048) >> 12 = 1024,
    // which is 0.25.
    case op_multiply: return each2(d, a, b, w, [](int32_t x, int32_t y) { return saturate((x * y + 2048) >> 12); });
    case op_divide:
      return each2(d, a, b, w, [](int32_t x, int32_t y) {
        // Division by zero gives the extreme value with the numerator's sign.
        if (y == 0) return int16_t(x >= 0 ? 32767 : -32768);
        return saturate(int64_t(x) * formula_one / y);
      });
    case op_mix:
      // The result is b + (a - b) x c, so c of 0 gives b and c of 1.0 gives a.
      for (int16_t i = 0; i < w; ++i) d[i] = saturate((((int64_t(a[i]) - b[i]) * c[i] + 2048) >> 12) + b[i]);
      return;
    case op_minimum: return each2(d, a, b, w, [](int16_t x, int16_t y) { return std::min(x, y); });
    case op_maximum: return each2(d, a, b, w, [](int16_t x, int16_t y) { return std::max(x, y); });
    case op_square_root:
      // Square root gives 0 for negatives, and the logarithm gives 0 for zero and negatives.
      return each(d, a, w, [](int16_t x) { return x >= 0 ? from_double(std::sqrt(as_double(x))) : int16_t(0); });
    case op_power:
      return each2(d, a, b, w, [](int16_t x, int16_t y) { return from_double(std::pow(as_double(x), as_double(y))); });
    case op_log: return each(d, a, w, [](int16_t x) { return x > 0 ? from_double(std::log(as_double(x))) : int16_t(0); });
    case op_exp: return each(d, a, w, [](int16_t x) { return from_double(std::exp(as_double(x))); });
    case op_sine: return each(d, a, w, [](int16_t x) { return from_double(std::sin(as_double(x))); });
    case op_cosine: return each(d, a, w, [](int16_t x) { return from_double(std::cos(as_double(x))); });
    case op_arc_tangent:
      return each2(d, a, b, w, [](int16_t x, int16_t y) { return from_double(std::atan2(as_double(x), as_double(y))); });
    case op_sine_wave:
      // The wave opcodes read x as a fraction of a turn and give 0 to 1.0 around 0.5: x 1024, a
      // quarter turn, gives 2048 + 2048 = 4096.
      return each(d, a, w, [&](int16_t x) { return saturate(int64_t(std::sin(x * two_pi / formula_one) * 2048) + 2048); });
    case op_cosine_wave:
      return each(d, a, w, [&](int16_t x) { return saturate(int64_t(std::cos(x * two_pi / formula_one) * 2048) + 2048); });
    case op_turn_fraction:
      return each2(d, a, b, w, [&](int16_t x, int16_t y) {
        // The angle of (x, y) as a fraction of a turn, from 0 up to 1.0.
        double theta = std::atan2(as_double(x), as_double(y));
        if (theta < 0) theta += two_pi;
        return from_double(theta / two_pi);
      });
    // 1.0 where x is at least y, otherwise 0.
    case op_step: return each2(d, a, b, w, [](int16_t x, int16_t y) { return int16_t(y > x ? 0 : formula_one); });
    case op_clamp: return each(d, a, w, [](int16_t x) { return int16_t(std::clamp<int32_t>(x, 0, formula_one)); });
    case op_row_lookup: return row_lookup(a, b, d, w);
    // -32768 has no positive 16-bit counterpart, so it saturates to 32767.
    case op_absolute: return each(d, a, w, [](int16_t x) { return saturate(x < 0 ? -int32_t(x) : x); });
    // Keeps the low 12 bits, so negatives wrap upward: -0.25 (-1024) gives 3072, which is 0.75.
    case op_fraction: return each(d, a, w, [](int16_t x) { return int16_t(x & 0xFFF); });
    default: return;
  }
}

// Runs one instruction over the row; false when a source could not be loaded.
bool execute_formula_instruction(formula_row_context& c, const formula_instruction& instruction) {
  const uint16_t flags = formula_opcode_flags(instruction.opcode);
  const formula_operand& destination = instruction.destination;
  const int16_t* sources[3] = {nullptr, nullptr, nullptr};
  // At most three sources are loaded, each into its own register; any failed load ends the run.
  const int16_t count = int16_t(std::min<uint16_t>(instruction.source_count, 3));
  for (int16_t i = 0; i < count; ++i) {
    sources[i] = formula_load_channel(c, instruction.sources[i]);
    if (sources[i] == nullptr) return false;
  }
  if (instruction.opcode == op_assign) {
    if (count < 1) return true;
    // Assigning to a channel stores the source row straight into the pixels. Assigning to a
    // register copies the row unless it is already there, and marks the register assigned.
    if (destination.kind != kind_register) {
      formula_store_channel(c, sources[0], destination);
    } else {
      int16_t* row = register_row(c, destination.reg);
      if (row != sources[0]) std::copy(sources[0], sources[0] + c.width, row);
      c.assigned[destination.reg] = 1;
    }
    return true;
  }
  if (instruction.opcode == op_exchange) {
    if (count < 2) return true;
    // Each source's loaded row goes into the other's channel; both rows were loaded before either
    // store.
    formula_store_channel(c, sources[0], instruction.sources[1]);
    formula_store_channel(c, sources[1], instruction.sources[0]);
    return true;
  }
  // Opcodes without flags do nothing further.
  if ((flags & opcode_writes_register) == 0) return true;
  // A function with fewer sources than it reads never leaves the compiler; the missing ones
  // read as the first, so no row is read that was not loaded.
  for (int16_t i = 1; i < 3; ++i)
    if (sources[i] == nullptr) sources[i] = sources[0];
  // With no source at all there is nothing to compute.
  if (sources[0] == nullptr) return true;
  int16_t* row = register_row(c, destination.reg);
  // The result lands in the destination register's row, which is stored into its channel only for
  // opcodes with the store flag.
  c.assigned[destination.reg] = 1;
  apply_opcode(instruction.opcode, row, sources[0], sources[1], sources[2], c.width);
  if (flags & opcode_stores_destination) formula_store_channel(c, row, destination);
  return true;
}

void note_operand(program_needs& needs, const formula_operand& operand, bool written) {
  // Every operand owns a register, so the run needs rows up to the highest register used.
  needs.register_count = std::max<int16_t>(needs.register_count, int16_t(operand.reg + 1));
  if (operand.flags & flag_target) {
    // A row is read whenever an operand names its image, even an operand that is only written,
    // because a channel store replaces one byte of each pixel and keeps the others.
    needs.read_target = true;
    needs.write_target = needs.write_target || written;
  } else if (operand.flags & flag_below) {
    needs.read_below = true;
    needs.write_below = needs.write_below || written;
  }
  if (operand.kind >= kind_spare_first && operand.kind <= kind_spare_last) needs.spare = true;
  if (operand.kind == kind_grain) needs.grain = true;
  if (operand.kind == kind_distance) needs.distance = true;
  if (operand.kind == kind_angle) needs.angle = true;
}

program_needs scan_program(const formula_instruction* program, int16_t count) {
  program_needs needs = {};
  for (int16_t n = 0; n < count; ++n) {
    const formula_instruction& instruction = program[n];
    const int16_t sources = int16_t(std::min<uint16_t>(instruction.source_count, 3));
    for (int16_t i = 0; i < sources; ++i) note_operand(needs, instruction.sources[i], instruction.opcode == op_exchange);
    // The destination is counted, as written, only for opcodes that have flags.
    if (formula_opcode_flags(instruction.opcode) != 0) note_operand(needs, instruction.destination, true);
  }
  return needs;
}

// The buffers of one run carved from one block, each on an 8-byte boundary.
struct run_block {
  // Frees the block on every way out of run_formula.
  Ptr block = nullptr;
  ~run_block() {
    if (block != nullptr) DisposePtr(block);
  }
};

// Rounds up to a multiple of 8: 13 gives 16, and 16 stays 16.
Size rounded(Size bytes) { return (bytes + 7) & ~Size(7); }

bool carve_buffers(formula_row_context& c, const program_needs& needs, run_block& memory) {
  const Size w = c.width;
  // The order is target, below, spare, horizontal, grain, angle, distance, noise, registers;
  // horizontal and noise are always taken. A part of size 0 takes no room and its pointer stays
  // null, which fill_angles_and_distances tests.
  const Size sizes[] = {needs.read_target ? w * 4 : 0, needs.read_below ? w * 4 : 0, needs.spare ? w : 0,
                        w * 2, needs.grain ? w : 0, needs.angle ? w * 2 : 0, needs.distance ? w * 2 : 0, w * 2,
                        w * 2 * needs.register_count};
  Size total = 0;
  for (Size s : sizes) total += rounded(s);
  // Cleared memory of at least 8 bytes, so an empty total still gives a block.
  memory.block = NewPtrClear(std::max<Size>(total, 8));
  if (memory.block == nullptr) return false;
  Ptr at = memory.block;
  void* parts[9];
  for (int i = 0; i < 9; ++i) {
    parts[i] = sizes[i] != 0 ? at : nullptr;
    at += rounded(sizes[i]);
  }
  c.target_row = static_cast<uint32_t*>(parts[0]);
  c.below_row = static_cast<uint32_t*>(parts[1]);
  c.spare_row = static_cast<uint8_t*>(parts[2]);
  c.horizontal = static_cast<int16_t*>(parts[3]);
  c.grain = static_cast<uint8_t*>(parts[4]);
  c.angle = static_cast<int16_t*>(parts[5]);
  c.distance = static_cast<int16_t*>(parts[6]);
  c.noise = static_cast<int16_t*>(parts[7]);
  c.registers = static_cast<int16_t*>(parts[8]);
  // Every column of the spare row holds formula_spare_channel_byte for the whole run.
  if (c.spare_row != nullptr) std::memset(c.spare_row, formula_spare_channel_byte, size_t(w));
  return true;
}

void fill_angles_and_distances(formula_row_context& c, const Rect& r, int16_t y) {
  // Angle and distance are measured from the clipped rectangle's centre. Distance is in units of
  // half the longer side, turned from 16.16 into 4.12 by >> 4. Example: in a 200 by 100 rectangle,
  // a pixel 50 to the right of centre gives 50 / 100 = 0.5, which is 2048.
  const int32_t cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
  const int32_t longer = std::max(r.right - r.left, r.bottom - r.top);
  const Fixed unit = Fixed(std::max(longer / 2, 1)) << 16;  // a one-pixel target measures in pixels
  for (int32_t x = r.left; x < r.right; ++x) {
    const int32_t i = x - r.left;
    if (c.angle != nullptr) c.angle[i] = int16_t(fixed_atan2(y - cy, x - cx) >> 4);
    if (c.distance != nullptr) c.distance[i] = saturate(FixDiv(fixed_hypot(x - cx, y - cy), unit) >> 4);
  }
}

// The image's pixels of the row from column x onward: those outside the image read as 0 and
// are not written back (the image below a floater need not cover all of it).
struct row_span {
  int16_t skip, count;
};
// Example: x -5 and width 20 on an image 10 wide give skip 5 and count 10; a row above or below
// the image gives count 0.
row_span span_inside(const image_record* image, int16_t y, int16_t x, int16_t width) {
  if (y < 0 || y >= image->height) return {0, 0};
  const int16_t first = std::max<int16_t>(x, 0), last = std::min<int16_t>(int16_t(x + width), image->width);
  return last > first ? row_span{int16_t(first - x), int16_t(last - first)} : row_span{0, 0};
}
void read_row_inside(image_record* image, int16_t y, int16_t x, int16_t width, uint32_t* row) {
  const row_span span = span_inside(image, y, x, width);
  // The whole row is zeroed first, so columns outside the image read as 0.
  std::fill(row, row + width, 0u);
  if (span.count > 0) read_pixel_row(&image->image_grid, y, int16_t(x + span.skip), span.count, row + span.skip);
}
void write_row_inside(image_record* image, int16_t y, int16_t x, int16_t width, const uint32_t* row) {
  const row_span span = span_inside(image, y, x, width);
  if (span.count > 0) write_pixel_row(&image->image_grid, y, int16_t(x + span.skip), span.count, row + span.skip);
}

}  // namespace

bool run_formula(const formula_area& target, const formula_area* below, const formula_instruction* program,
                 int16_t count, int16_t* rows_written) {
  if (rows_written != nullptr) *rows_written = 0;
  // Gives false when there is nothing to run on, and true with nothing done when the clipped
  // rectangle is empty.
  if (target.image == nullptr || program == nullptr || count <= 0) return false;
  // A below area without an image counts as none.
  if (below != nullptr && below->image == nullptr) below = nullptr;
  Rect r = target.rect;
  r.top = std::max<int16_t>(r.top, 0);
  r.left = std::max<int16_t>(r.left, 0);
  r.bottom = std::min(r.bottom, target.image->height);
  r.right = std::min(r.right, target.image->width);
  const int16_t width = int16_t(r.right - r.left), height = int16_t(r.bottom - r.top);
  if (width <= 0 || height <= 0) return true;
  const program_needs needs = scan_program(program, count);
  // A program that reads the image below cannot run without one, and reports message 13.
  if (needs.read_below && below == nullptr) {
    formula_error(message_needs_image_below);
    return false;
  }
  formula_row_context c = {};
  c.width = width;
  c.register_count = needs.register_count;
  run_block memory;
  if (!carve_buffers(c, needs, memory)) {
    report_error(message_no_memory);
    return false;
  }
  // Per-run rows: horizontal is column / width in 4.12, so width 4 gives 0, 1024, 2048 and 3072;
  // noise is drawn once and repeats on every row.
  for (int16_t b = 0; b < 256; ++b) c.byte_table[b] = formula_byte_value(uint8_t(b));
  for (int16_t i = 0; i < width; ++i) c.horizontal[i] = int16_t(FixRatio(i, width) >> 4);
  for (int16_t i = 0; i < width; ++i) c.noise[i] = int16_t(Random() & 0xFFF);
  c.primary_hls = rgb_to_hls(current_colors.primary);
  c.secondary_hls = rgb_to_hls(current_colors.secondary);

  Str255 text;
  GetIndString(text, message_list, progress_message);
  begin_progress(text);
  for (int16_t y = r.top; y < r.bottom; ++y) {
    // Row y - r.top of the clipped rectangle maps to the same offset below below->rect.top.
    const int16_t below_y = below != nullptr ? int16_t(below->rect.top + (y - r.top)) : 0;
    c.row_value = int16_t(FixRatio(int16_t(y - r.top), height) >> 4);
    if (needs.read_target) read_pixel_row(&target.image->image_grid, y, r.left, width, c.target_row);
    if (needs.read_below) read_row_inside(below->image, below_y, below->rect.left, width, c.below_row);
    if (needs.grain) paper_grain_row(y, r.left, width, c.grain);
    if (needs.angle || needs.distance) fill_angles_and_distances(c, r, y);
    // Every instruction runs on this row before it is written. A failed instruction stops the run,
    // and the rows before it stay written.
    for (int16_t n = 0; n < count; ++n) {
      if (!execute_formula_instruction(c, program[n])) {
        end_progress();
        return false;
      }
    }
    if (needs.write_target) write_pixel_row(&target.image->image_grid, y, r.left, width, c.target_row);
    if (needs.write_below) write_row_inside(below->image, below_y, below->rect.left, width, c.below_row);
    if (rows_written != nullptr) ++*rows_written;
    // Progress is given as a fraction of 65536. A true result stops the run after this row, which
    // has already been written and counted.
    if (update_progress(uint16_t(int32_t(y - r.top) * 65536 / height))) {
      end_progress();
      return false;
    }
  }
  end_progress();
  return true;
}
