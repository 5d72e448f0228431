/*
 * Classifies bytes and reads tokens from text through two shared tables that init_parsing fills:
 * char_classes, indexed by unsigned byte, and powers_of_ten for the decimal parser. Each reader
 * looks at the byte under the pointer and copies or accumulates what follows. It works on a local
 * copy of the pointer and writes the advanced pointer back to the caller only on success.
 * read_number passes the rest of the text, its length clamped to 32 bits, to parse_number, which
 * also serves callers holding a span with a length rather than a terminator.
 */
#include "shell/tokenizer.h"

#include <cstring>

#include "toolbox/fixmath.h"

// Zero-initialised, so until init_parsing runs every byte, the terminator included, has
// class_separator.
uint8_t char_classes[256];

namespace {

// 10^0 to 10^36, each the one before times 10.0.
constexpr int kLargestPower = 36;
double powers_of_ten[kLargestPower + 1];

// The unsigned cast keeps bytes above 127 from indexing below the table where char is signed.
uint8_t class_of(char c) { return char_classes[uint8_t(c)]; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// 0 to 15 for a hexadecimal digit (either case), else -1.
int hex_digit_value(char c) {
  // Setting bit 0x20 folds only "A" to "F" onto "a" to "f" among the characters that can pass the
  // range test.
  char lower = char(c | 0x20);
  if (is_digit(c)) return c - '0';
  if (lower >= 'a' && lower <= 'f') return lower - 'a' + 10;
  return -1;
}

}  // namespace

void init_parsing() {
  powers_of_ten[0] = 1.0;
  for (int i = 1; i <= kLargestPower; ++i) powers_of_ten[i] = powers_of_ten[i - 1] * 10.0;

  // Later loops overwrite earlier ones: everything starts as a separator, printable characters
  // become other, then digits, letters and the punctuation table refine that.
  std::memset(char_classes, class_separator, sizeof char_classes);
  for (int c = 33; c <= 126; ++c) char_classes[c] = class_other;
  for (int c = '0'; c <= '9'; ++c) char_classes[c] = class_digit;
  for (int c = 'a'; c <= 'z'; ++c) char_classes[c] = class_letter;
  for (int c = 'A'; c <= 'Z'; ++c) char_classes[c] = class_letter;
  // The terminator and carriage return are not separators, so skip_separators stops at the end of
  // the text and at a line's end.
  char_classes[0] = class_other;
  char_classes['\r'] = class_other;
  static constexpr struct {
    char c;
    char_class cls;
  } kPunctuation[] = {
      {'_', class_letter},        {'+', class_plus},          {'=', class_equals},
      {'-', class_minus},         {'*', class_star},          {'/', class_slash},
      {'(', class_open_paren},    {')', class_close_paren},   {'%', class_percent},
      {'[', class_open_bracket},  {']', class_close_bracket}, {'&', class_ampersand},
      {'|', class_bar},           {'>', class_greater},       {'<', class_less},
      {';', class_semicolon},     {',', class_comma},         {'"', class_double_quote},
      {'\'', class_single_quote},
  };
  // Applied last, so "_" ends up a letter and may start or continue a word for read_word.
  for (const auto& p : kPunctuation) char_classes[uint8_t(p.c)] = p.cls;
}

void skip_separators(const char** text) {
  const char* p = *text;
  while (class_of(*p) == class_separator) ++p;
  *text = p;
}

// Extra characters are still consumed: a 70-character identifier leaves 62 in word and the pointer
// after all 70, so word needs kWordLength + 1 bytes.
bool read_word(const char** text, char* word, bool upper_case) {
  const char* p = *text;
  if (class_of(*p) != class_letter) return false;
  int kept = 0;
  for (; class_of(*p) == class_letter || class_of(*p) == class_digit; ++p) {
    if (kept == kWordLength) continue;
    word[kept++] = (upper_case && *p >= 'a' && *p <= 'z') ? char(*p - 32) : *p;
  }
  word[kept] = 0;
  *text = p;
  return true;
}

bool read_int(const char** text, int16_t* value) {
  const char* p = *text;
  bool negative = *p == '-';
  if (negative) ++p;
  if (class_of(*p) != class_digit) return false;
  uint16_t v = 0;
  // Accumulating in uint16_t wraps instead of overflowing: "70000" stores 4464, and the sign is
  // applied by unsigned negation before the cast.
  for (; class_of(*p) == class_digit; ++p) v = uint16_t(v * 10 + (*p - '0'));
  *value = int16_t(negative ? uint16_t(0 - v) : v);
  *text = p;
  return true;
}

bool read_number(const char** text, double* value) {
  size_t rest = std::strlen(*text);
  int32_t used = parse_number(*text, rest > INT32_MAX ? INT32_MAX : int32_t(rest), value);
  if (used == 0) return false;
  *text += used;
  return true;
}

namespace {

// Copies characters while keep_going(c) holds, stopping at the end of the text; keeps the first
// kTokenLength of them. Returns the pointer at the character that stopped it.
template <typename KeepGoing>
const char* copy_run(const char* p, char* out, KeepGoing keep_going) {
  int kept = 0;
  // The explicit zero test matters because read_token's test accepts the terminator (class_other)
  // and so does read_quoted's, so neither would stop at the end of the text on its own.
  for (; *p != 0 && keep_going(*p); ++p)
    if (kept < kTokenLength) out[kept++] = *p;
  out[kept] = 0;
  return p;
}

}  // namespace

bool read_token(const char** text, char* token) {
  const char* end = copy_run(*text, token, [](char c) { return class_of(c) != class_separator; });
  if (end == *text) return false;
  *text = end;
  return true;
}

bool read_quoted(const char** text, char* quoted) {
  const char* p = *text;
  if (*p != '"') return false;
  // Given a quoted ab followed by x, quoted holds ab and the pointer lands on x; an unclosed quote
  // leaves the pointer where it was.
  const char* end = copy_run(p + 1, quoted, [](char c) { return c != '"' && c != '\r'; });
  if (*end != '"') return false;
  *text = end + 1;
  return true;
}

bool read_long(const char** text, int32_t* value) {
  const char* p = *text;
  bool negative = *p == '-';
  if (negative) ++p;
  if (!is_digit(*p)) return false;
  uint32_t v = 0;
  // A leading zero picks the base: "0x1F" gives 31, "017" gives 15, "09" gives 0 with the pointer
  // on the 9. For "0x" the x is not the terminator, so reading p[2] stays within the text. Without
  // a hex digit there, the octal branch reads the 0 and stops at the x. Values wrap modulo 2^32.
  if (*p != '0') {
    for (; is_digit(*p); ++p) v = v * 10 + uint32_t(*p - '0');
  } else if ((p[1] == 'x' || p[1] == 'X') && hex_digit_value(p[2]) >= 0) {
    for (p += 2; hex_digit_value(*p) >= 0; ++p) v = v * 16 + uint32_t(hex_digit_value(*p));
  } else {  // a lone "0", or octal; "0x" without a digit reads as the "0"
    for (++p; *p >= '0' && *p <= '7'; ++p) v = v * 8 + uint32_t(*p - '0');
  }
  *value = int32_t(negative ? 0u - v : v);
  *text = p;
  return true;
}

bool read_hex_byte(const char** text, uint8_t* value) {
  // Any letter is accepted, not just a to f: "zz" is 35 x 16 + 35 = 595, stored as 83.
  auto digit_value = [](char c, int* v) {
    char lower = char(c | 0x20);
    if (is_digit(c)) *v = c - '0';
    else if (lower >= 'a' && lower <= 'z') *v = 10 + (lower - 'a');
    else return false;
    return true;
  };
  const char* p = *text;
  int high, low;
  // The second character is looked at only after the first passed, so a terminator at p[0] is not
  // read past.
  if (!digit_value(p[0], &high) || !digit_value(p[1], &low)) return false;
  *value = uint8_t(high * 16 + low);
  *text = p + 2;
  return true;
}

bool read_fixed(const char** text, Fixed* value) {
  const char* p = *text;
  bool negative = *p == '-';
  if (negative) ++p;
  if (!is_digit(*p) && *p != '.') return false;
  uint32_t integer = 0;
  for (; is_digit(*p); ++p) integer = integer * 10 + uint32_t(*p - '0');
  int16_t fraction = 0, scale = 1;
  if (*p == '.') {
    for (++p; is_digit(*p); ++p) {
      // Capping the scale at 10000 keeps fraction within int16: "0.123456" keeps 1234 over 10000
      // and consumes the remaining digits.
      if (scale == 10000) continue;
      fraction = int16_t(fraction * 10 + (*p - '0'));
      scale = int16_t(scale * 10);
    }
  }
  // Example: "-1.5" gives integer 1 and FixRatio(5, 10) = 0x8000, so v = 0x18000, then negated by
  // unsigned negation; integer parts from 32768 up wrap in 32 bits.
  uint32_t v = integer * 65536u + uint32_t(FixRatio(fraction, scale));
  *value = Fixed(negative ? 0u - v : v);
  *text = p;
  return true;
}

int32_t span_index_of(const char* text, int32_t n, char c) {
  int32_t i = 0;
  while (i < n && text[i] != c) ++i;
  return i;
}

int32_t span_count_of(const char* text, int32_t n, char c) {
  int32_t i = 0;
  while (i < n && text[i] == c) ++i;
  return i;
}

int32_t parse_number(const char* text, int32_t n, double* value) {
  *value = 0;
  const char* p = text;
  // A zero or negative n gives an empty span, so the result is 0.
  const char* end = text + (n > 0 ? n : 0);
  auto digit_here = [&] { return p < end && is_digit(*p); };

  while (p < end && *p != 0 && uint8_t(*p) <= ' ') ++p;
  bool negative = false;
  if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
  int digits = 0;
  double integer = 0;
  // digits counts integer and fraction digits together; a lone sign or "." has none and returns 0
  // with the value 0.
  for (; digit_here(); ++p, ++digits) integer = integer * 10 + (*p - '0');
  double fraction = 0;
  if (p < end && *p == '.') {
    ++p;
    double d = 0;
    int k = 0;
    for (; digit_here(); ++p, ++digits) {
      if (k == kLargestPower) continue;  // beyond the table: passed over
      d = d * 10 + (*p - '0');
      ++k;
    }
    // k never exceeds the table's last index; "2.25" gives d = 25, k = 2, fraction 0.25.
    fraction = d / powers_of_ten[k];
  }
  if (digits == 0) return 0;
  double factor = 1;
  // An "e" with no digits behind it is still consumed with exponent 0: "3e" returns 2 with the
  // value 3.
  if (p < end && (*p == 'e' || *p == 'E')) {
    ++p;
    bool negative_exponent = false;
    if (p < end && (*p == '+' || *p == '-')) negative_exponent = *p++ == '-';
    int exponent = 0;
    for (; digit_here(); ++p) {
      exponent = exponent * 10 + (*p - '0');
      // Tested after each digit, so a long exponent cannot overflow int; "1e037" is refused at 37
      // despite its leading zero.
      if (exponent > kLargestPower) return 0;  // refused: no power of ten for it
    }
    factor = negative_exponent ? 1 / powers_of_ten[exponent] : powers_of_ten[exponent];
  }
  // "-1.5e2" gives (1 + 0.5) x 100 = 150, stored as -150, and returns 6.
  double magnitude = (integer + fraction) * factor;
  *value = negative ? -magnitude : magnitude;
  return int32_t(p - text);
}
