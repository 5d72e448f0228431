// The generic form of resource data: a list of typed fields in big-endian order.
#include <cmath>
#include <cstdint>

#include "toolbox/resources/big_endian.h"
#include "tools/rezc/templates.h"

namespace {

bool append_byte(Source& source, const YAML::Node& value, Bytes* out) {
  // Values from -128 to 255 are accepted. A negative value keeps its low byte, so -1 is stored as
  // 0xFF.
  long v = 0;
  if (!source.integer_value(value, -128, 255, &v)) return false;
  out->push_back(uint8_t(v));
  return true;
}

bool append_int16(Source& source, const YAML::Node& value, Bytes* out) {
  long v = 0;
  // Both signed and unsigned 16-bit values are accepted, and the low 16 bits are written
  // big-endian: 65535 and -1 both give FF FF.
  if (!source.integer_value(value, INT16_MIN, UINT16_MAX, &v)) return false;
  append_be16(*out, uint32_t(v));
  return true;
}

bool append_int32(Source& source, const YAML::Node& value, Bytes* out) {
  long v = 0;
  if (!source.integer_value(value, INT32_MIN, UINT32_MAX, &v)) return false;
  append_be32(*out, uint32_t(v));
  return true;
}

// A number scaled by 2^fraction_bits and rounded into a 32-bit word.
template <int fraction_bits>
bool append_fixed_point(Source& source, const YAML::Node& value, Bytes* out) {
  double v = 0;
  if (!source.number_value(value, &v)) return false;
  // fixed uses 16 fraction bits, so 1.5 gives 98304 = 0x00018000. fract uses 30, so 0.5 gives
  // 0x20000000.
  const double scaled = std::round(v * double(1L << fraction_bits));
  // The comparison is written negated so that NaN, which fails both comparisons, is also rejected.
  if (!(scaled >= double(INT32_MIN) && scaled <= double(INT32_MAX))) return source.fail(value, "out of range");
  append_be32(*out, uint32_t(int32_t(scaled)));
  return true;
}

bool append_pstring(Source& source, const YAML::Node& value, Bytes* out) { return source.pascal_value(value, out); }

bool append_string(Source& source, const YAML::Node& value, Bytes* out) {
  std::string text;
  if (!source.text_value(value, &text)) return false;
  // The text is written raw, with no length byte, so a reader must know its length from elsewhere.
  out->insert(out->end(), text.begin(), text.end());
  return true;
}

bool append_hex(Source& source, const YAML::Node& value, Bytes* out) {
  if (!value.IsScalar()) return source.fail(value, "hex digits are wanted");
  std::string digits;
  // Blanks, newlines and tabs may separate digits. For example, "0A ff" yields the two bytes 0x0A
  // and 0xFF.
  for (char c : value.Scalar()) {
    if (c == ' ' || c == '\n' || c == '\t') continue;
    if (!std::isxdigit(uint8_t(c))) return source.fail(value, std::string("'") + c + "' is not a hex digit");
    digits.push_back(c);
  }
  // Digits pair into bytes, so an odd count would leave a half byte.
  if (digits.size() % 2) return source.fail(value, "an odd number of hex digits");
  for (size_t i = 0; i < digits.size(); i += 2) out->push_back(uint8_t(std::stoul(digits.substr(i, 2), nullptr, 16)));
  return true;
}

struct FieldKind {
  const char* name;
  bool (*append)(Source&, const YAML::Node&, Bytes*);
};

// Each kind names one append function. compile_fields looks a kind up by its key and calls that
// function on each value.
constexpr FieldKind kFieldKinds[] = {
    {"byte", append_byte},     {"int16", append_int16},     {"int32", append_int32},
    {"fixed", append_fixed_point<16>}, {"fract", append_fixed_point<30>}, {"pstring", append_pstring},
    {"string", append_string}, {"hex", append_hex},
};

}  // namespace

bool compile_fields(Source& source, const YAML::Node& fields, Bytes* out) {
  if (!fields.IsSequence()) return source.fail(fields, "'fields' wants a list");
  for (const YAML::Node& field : fields) {
    // A field is a one-pair map such as "int16: 5".
    if (!field.IsMap() || field.size() != 1) return source.fail(field, "a field is one 'kind: value' pair");
    const auto pair = *field.begin();
    const FieldKind* kind = find_named(kFieldKinds, pair.first);
    if (!kind)
      return source.fail(field, "'" + pair.first.Scalar() + "' is not byte, int16, int32, fixed, fract, pstring, string or hex");
    // A list value applies the same kind to each element in turn. For example, "int16: [1, 2]"
    // appends 00 01 00 02.
    if (pair.second.IsSequence()) {
      for (const YAML::Node& value : pair.second)
        if (!kind->append(source, value, out)) return false;
    } else if (!kind->append(source, pair.second, out)) {
      return false;
    }
  }
  return true;
}
