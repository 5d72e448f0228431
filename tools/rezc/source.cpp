/*
 * Reads typed values out of YAML nodes for the compiler and templates, writing results or
 * appending bytes. Every reader returns false on bad input after calling fail, which records a
 * "file:line: message" error. Only the first error is kept, so an error deep in a chain of calls
 * survives the returns above it. The *_or readers fill in a fallback when the key is absent, while
 * the plain readers treat an absent key as an error.
 */
#include "tools/rezc/source.h"

#include "toolbox/resources/big_endian.h"
#include "tools/rezc/mac_roman.h"

bool Source::fail(const YAML::Node& at, const std::string& message) {
  // Keeps only the first message. Later failures still return false without replacing it.
  if (error.empty()) {
    const YAML::Mark mark = at.Mark();
    // YAML marks count lines from 0, hence the +1. A node with no position is reported as line
    // "?".
    error = file + ":" + (mark.is_null() ? std::string("?") : std::to_string(mark.line + 1)) + ": " + message;
  }
  return false;
}

bool Source::integer_value(const YAML::Node& node, long min, long max, long* out) {
  long value = 0;
  if (!node.IsScalar() || !YAML::convert<long>::decode(node, value)) return fail(node, "an integer is wanted");
  // For example, 40000 checked as a 16-bit id gives "40000 is outside -32768..32767".
  if (value < min || value > max)
    return fail(node, std::to_string(value) + " is outside " + std::to_string(min) + ".." + std::to_string(max));
  *out = value;
  return true;
}

bool Source::integer(const YAML::Node& map, const char* key, long min, long max, long* out) {
  // The missing-key error points at the enclosing map, since the key has no node of its own.
  if (!map[key]) return fail(map, std::string("'") + key + "' is missing");
  return integer_value(map[key], min, max, out);
}

bool Source::integer_or(const YAML::Node& map, const char* key, long min, long max, long fallback, long* out) {
  // The fallback is not range-checked.
  if (!map[key]) {
    *out = fallback;
    return true;
  }
  return integer_value(map[key], min, max, out);
}

bool Source::number_value(const YAML::Node& node, double* out) {
  if (!node.IsScalar() || !YAML::convert<double>::decode(node, *out)) return fail(node, "a number is wanted");
  return true;
}

bool Source::boolean_or(const YAML::Node& map, const char* key, bool fallback, bool* out) {
  if (!map[key]) {
    *out = fallback;
    return true;
  }
  if (!map[key].IsScalar() || !YAML::convert<bool>::decode(map[key], *out))
    return fail(map[key], std::string("'") + key + "' wants true or false");
  return true;
}

bool Source::text_value(const YAML::Node& node, std::string* out) {
  if (!node.IsScalar()) return fail(node, "a text is wanted");
  std::string bad;
  // Text is converted to Mac Roman here, so the length limits applied later count Mac Roman bytes.
  if (!utf8_to_mac_roman(node.Scalar(), out, &bad)) return fail(node, "no Mac Roman character for " + bad);
  return true;
}

bool Source::text(const YAML::Node& map, const char* key, std::string* out) {
  if (!map[key]) return fail(map, std::string("'") + key + "' is missing");
  return text_value(map[key], out);
}

bool Source::text_or(const YAML::Node& map, const char* key, const std::string& fallback, std::string* out) {
  if (!map[key]) {
    *out = fallback;
    return true;
  }
  return text_value(map[key], out);
}

bool Source::pascal_value(const YAML::Node& node, Bytes* out) {
  std::string text;
  if (!text_value(node, &text)) return false;
  // 255 is the most a Pascal string's single length byte can hold.
  if (text.size() > 255) return fail(node, "a text of more than 255 characters");
  append_pascal(*out, text);
  return true;
}

bool Source::pascal_string(const YAML::Node& map, const char* key, const std::string& fallback, Bytes* out) {
  if (map[key]) return pascal_value(map[key], out);
  // The fallback gets the same length limit as a value from the source.
  if (fallback.size() > 255) return fail(map, "a text of more than 255 characters");
  append_pascal(*out, fallback);
  return true;
}

bool Source::rect(const YAML::Node& map, const char* key, Bytes* out) {
  const YAML::Node node = map[key];
  // A rect takes exactly four integers, each of 16 bits, written in order as top, left, bottom and
  // right.
  if (!node || !node.IsSequence() || node.size() != 4)
    return fail(node ? node : map, std::string("'") + key + "' wants [top, left, bottom, right]");
  for (const YAML::Node& side : node) {
    long value = 0;
    if (!integer_value(side, -32768, 32767, &value)) return false;
    append_be16(*out, uint32_t(value));
  }
  return true;
}

bool Source::sequence(const YAML::Node& map, const char* key, YAML::Node* out) {
  const YAML::Node node = map[key];
  if (!node || !node.IsSequence()) return fail(node ? node : map, std::string("'") + key + "' wants a list");
  *out = node;
  return true;
}

void append_pascal(Bytes& out, const std::string& text) {
  out.push_back(uint8_t(text.size()));
  out.insert(out.end(), text.begin(), text.end());
}
