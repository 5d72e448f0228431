/*
 * Converts pen and pen-method records to and from their stored byte layout. walk_pen and
 * walk_pen_method each name every field once, in stored order. The same walk drives either
 * record_writer, which emits each field's bytes through a moving cursor, or record_reader, which
 * rebuilds the fields from them. walk_in_order chooses the byte order at run time. Stored offsets
 * follow only from field order and type widths, so reordering a walk or changing a field's type
 * shifts every later field.
 */
#include "brush/stored_brush_records.h"

#include <type_traits>

namespace {

// One walk over the fields in their stored order serves both directions and both byte orders:
// the writer and the reader below each move a cursor by the width of the field's type.
template <record_byte_order order>
struct record_writer {
  uint8_t* p;
  template <class T>
  void field(const T& value) {
    // Going through the same-width unsigned type keeps the shifts well defined for negative
    // values, so each signed field is stored by its bit pattern.
    auto bits = static_cast<std::make_unsigned_t<T>>(value);
    for (size_t i = 0; i < sizeof(T); ++i) {
      // Big-endian emits the most significant byte first: for a uint16_t 0x1234, i = 0 takes byte
      // 1 (0x12), then byte 0 (0x34); little-endian emits the reverse.
      const size_t byte = order == record_byte_order::big_endian ? sizeof(T) - 1 - i : i;
      *p++ = uint8_t(bits >> (8 * byte));
    }
  }
  // Arrays are stored element by element in index order, each element in the chosen byte order.
  template <class T, int n>
  void field(const T (&values)[n]) {
    for (const T& v : values) field(v);
  }
  // The pointer always takes four zero bytes, whatever the pointer width, so the stored size does
  // not depend on the build.
  void table_pointer(dab_set_record** const&) { field(uint32_t(0)); }
};

template <record_byte_order order>
struct record_reader {
  const uint8_t* p;
  template <class T>
  void field(T& value) {
    std::make_unsigned_t<T> bits = 0;
    for (size_t i = 0; i < sizeof(T); ++i) {
      const size_t byte = order == record_byte_order::big_endian ? sizeof(T) - 1 - i : i;
      // The cast back after each OR keeps the accumulator at the field's width, because narrow
      // types promote to int in the shift.
      bits = std::make_unsigned_t<T>(bits | (std::make_unsigned_t<T>(*p++) << (8 * byte)));
    }
    value = T(bits);
  }
  template <class T, int n>
  void field(T (&values)[n]) {
    for (T& v : values) field(v);
  }
  // Skips the pointer's four bytes and leaves the record's pointer as it was.
  void table_pointer(dab_set_record**&) { p += 4; }
};

// The bytes this walk moves must add up to stored_pen_size for the fixed buffer sizes to hold.
template <class Io, class Pen>
void walk_pen(Io& io, Pen& pen) {
  io.field(pen.dab_flags);
  io.field(pen.min_size);
  io.field(pen.max_size);
  io.field(pen.size_step);
  io.field(pen.angle);
  io.field(pen.squeeze);
  io.field(pen.inverse_transform);
  io.field(pen.forward_transform);
  io.field(pen.profile);
  io.field(pen.dab_set_count);
  io.table_pointer(pen.dab_table);
  io.field(pen.size_steps);
  io.field(pen.angle_steps);
  io.field(pen.spare_words);
  io.field(pen.angle_range);
  io.field(pen.angle_step);
  io.field(pen.pattern_params);
  io.field(pen.spare_fixed);
}

template <class Io, class Method>
void walk_pen_method(Io& io, Method& m) {
  io.field(m.version);
  io.field(m.method);
  io.field(m.stroke_flags);
  io.field(m.grain);
  io.field(m.spacing);
  io.field(m.min_spacing);
  io.field(m.jitter);
  io.field(m.has_color_variation);
  io.field(m.hue_variation);
  io.field(m.lightness_variation);
  io.field(m.saturation_variation);
  io.field(m.size_source);
  io.field(m.jitter_source);
  io.field(m.clone_scatter);
  io.field(m.clone_scatter_ticks);
  io.field(m.clone_color);
  io.field(m.grain_source);
  io.field(m.direction_cos);
  io.field(m.direction_sin);
  io.field(m.deferred_stroke);
  io.field(m.bristle_count);
  io.field(m.color_source);
  io.field(m.color_carry);
  io.field(m.bleed);
  io.field(m.opacity_source);
  io.field(m.opacity);
  io.field(m.wet_method);
  io.field(m.bristle_pressure_spread);
  io.field(m.angle_source);
  io.field(m.wet_exponent);
  io.field(m.wet_passes);
  io.field(m.fade_on);
  io.field(m.hose_source_1);
  io.field(m.hose_source_2);
  io.field(m.bristle_spread);
  io.field(m.bleed_source);
  io.field(m.color_carry_source);
  io.field(m.bristle_width);
  io.field(m.bristle_turn);
  io.field(m.fade_distance);
  io.field(m.hose_source_3);
  io.field(m.spare_word);
}

// Branching here lets each instantiation test its order as a compile-time constant in the per-byte
// loops.
template <template <record_byte_order> class Io, class Bytes, class Record, class Walk>
void walk_in_order(record_byte_order order, Bytes bytes, Record& record, Walk walk) {
  if (order == record_byte_order::big_endian) {
    Io<record_byte_order::big_endian> io{bytes};
    walk(io, record);
  } else {
    Io<record_byte_order::little_endian> io{bytes};
    walk(io, record);
  }
}

}  // namespace

// out must have room for stored_pen_size bytes; writing starts at out[0].
void write_stored_pen(const pen_record& pen, uint8_t out[stored_pen_size], record_byte_order order) {
  walk_in_order<record_writer>(order, out, pen, [](auto& io, const pen_record& r) { walk_pen(io, r); });
}

void read_stored_pen(const uint8_t in[stored_pen_size], pen_record* pen, record_byte_order order) {
  walk_in_order<record_reader>(order, in, *pen, [](auto& io, pen_record& r) { walk_pen(io, r); });
}

void write_stored_pen_method(const pen_method_record& method, uint8_t out[stored_pen_method_size],
                             record_byte_order order) {
  walk_in_order<record_writer>(order, out, method,
                               [](auto& io, const pen_method_record& r) { walk_pen_method(io, r); });
}

void read_stored_pen_method(const uint8_t in[stored_pen_method_size], pen_method_record* method,
                            record_byte_order order) {
  walk_in_order<record_reader>(order, in, *method, [](auto& io, pen_method_record& r) { walk_pen_method(io, r); });
}
