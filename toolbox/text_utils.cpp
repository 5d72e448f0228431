/*
 * Builds Mac Roman case and accent tables at compile time from kAccented. RelString, EqualString
 * and UprString all apply fold with the same tables. NumToString and StringToNum convert between
 * int32 values and length-prefixed strings. GetIntlResource keeps one shared handle and refreshes
 * its decimal point from the user's locale on each call.
 */
#include "toolbox/text_utils.h"

#include <langinfo.h>
#include <locale.h>

#include <array>
#include <cstring>

#include "toolbox/memory.h"

namespace {

using CharTable = std::array<uint8_t, 256>;

// The accented letters of Mac Roman, each with its capital and its plain small letter ('\0'
// for the ligatures, which have no accent to remove).
struct accented_letter {
  uint8_t small, capital;
  char plain;
};
constexpr accented_letter kAccented[] = {
    {0x87, 0xE7, 'a'}, {0x88, 0xCB, 'a'}, {0x89, 0xE5, 'a'}, {0x8A, 0x80, 'a'}, {0x8B, 0xCC, 'a'},
    {0x8C, 0x81, 'a'}, {0x8D, 0x82, 'c'}, {0x8E, 0x83, 'e'}, {0x8F, 0xE9, 'e'}, {0x90, 0xE6, 'e'},
    {0x91, 0xE8, 'e'}, {0x92, 0xEA, 'i'}, {0x93, 0xED, 'i'}, {0x94, 0xEB, 'i'}, {0x95, 0xEC, 'i'},
    {0x96, 0x84, 'n'}, {0x97, 0xEE, 'o'}, {0x98, 0xF1, 'o'}, {0x99, 0xEF, 'o'}, {0x9A, 0x85, 'o'},
    {0x9B, 0xCD, 'o'}, {0x9C, 0xF2, 'u'}, {0x9D, 0xF4, 'u'}, {0x9E, 0xF3, 'u'}, {0x9F, 0x86, 'u'},
    {0xBF, 0xAF, 'o'}, {0xD8, 0xD9, 'y'}, {0xBE, 0xAE, '\0'}, {0xCF, 0xCE, '\0'},
};

constexpr CharTable identity_table() {
  CharTable t{};
  for (int c = 0; c < 256; ++c) t[c] = uint8_t(c);
  return t;
}

constexpr CharTable make_upper_table() {
  CharTable t = identity_table();
  for (int c = 'a'; c <= 'z'; ++c) t[c] = uint8_t(c - 32);
  // Each accented small letter maps to its accented capital; ASCII letters are handled by the loop
  // above.
  for (const auto& letter : kAccented) t[letter.small] = letter.capital;
  return t;
}

// Each accented letter to its plain letter, keeping its case.
constexpr CharTable make_plain_table() {
  CharTable t = identity_table();
  for (const auto& letter : kAccented) {
    // Ligatures keep their own codes in this table.
    if (letter.plain == '\0') continue;
    t[letter.small] = uint8_t(letter.plain);
    // Subtracting 32 gives the ASCII capital: 0x8A maps to 'a', and its capital 0x80 maps to 'A'.
    t[letter.capital] = uint8_t(letter.plain - 32);
  }
  return t;
}

constexpr CharTable kUpper = make_upper_table();
constexpr CharTable kPlain = make_plain_table();

uint8_t fold(uint8_t c, bool case_sensitive, bool diacritic_sensitive) {
  // Accents are removed before upper-casing. With both sensitivities off, 0x8A becomes 'a' and
  // then 'A'; with only case sensitivity on, 0x80 still becomes 'A'.
  if (!diacritic_sensitive) c = kPlain[c];
  if (!case_sensitive) c = kUpper[c];
  return c;
}

}  // namespace

void NumToString(int32_t n, StringPtr s) {
  char digits[12];
  int count = 0;
  // Unsigned negation keeps INT32_MIN exact as 2147483648, ten digits, which fits in digits[12].
  uint32_t magnitude = n < 0 ? 0u - uint32_t(n) : uint32_t(n);
  do {
    digits[count++] = char('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  int length = 0;
  // Digits are collected lowest first and written back in reverse. For example, -305 collects
  // "503" and yields a length of 4 followed by "-305".
  if (n < 0) s[++length] = '-';
  while (count > 0) s[++length] = uint8_t(digits[--count]);
  s[0] = uint8_t(length);
}

void StringToNum(ConstStr255Param s, int32_t* n) {
  int length = s[0];
  int i = 1;
  bool negative = false;
  // A sign is recognised only as the first character.
  if (length >= 1 && (s[1] == '-' || s[1] == '+')) {
    negative = s[1] == '-';
    i = 2;
  }
  uint32_t value = 0;
  // Non-digits are skipped, so "1a2" gives 12. The accumulation is unsigned, so overflow wraps
  // instead of being undefined.
  for (; i <= length; ++i)
    if (s[i] >= '0' && s[i] <= '9') value = value * 10 + uint32_t(s[i] - '0');
  *n = int32_t(negative ? 0u - value : value);
}

bool EqualString(ConstStr255Param a, ConstStr255Param b, bool case_sensitive, bool diacritic_sensitive) {
  return a[0] == b[0] && RelString(a, b, case_sensitive, diacritic_sensitive) == 0;
}

int16_t RelString(ConstStr255Param a, ConstStr255Param b, bool case_sensitive, bool diacritic_sensitive) {
  // Only the shared prefix is compared character by character; if it is equal, the shorter string
  // sorts first, so "ab" against "abc" gives -1.
  int common = a[0] < b[0] ? a[0] : b[0];
  for (int i = 1; i <= common; ++i) {
    uint8_t ca = fold(a[i], case_sensitive, diacritic_sensitive);
    uint8_t cb = fold(b[i], case_sensitive, diacritic_sensitive);
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  return a[0] == b[0] ? 0 : a[0] < b[0] ? -1 : 1;
}

void UprString(StringPtr s, bool diacritic_sensitive) {
  // Upper-casing always folds case; only the accent removal depends on the flag.
  for (int i = 1; i <= s[0]; ++i) s[i] = fold(s[i], false, diacritic_sensitive);
}

namespace {

// The user's decimal point (LC_ALL, LC_NUMERIC or LANG), read without changing the program's
// own locale, so that formatting and scanning keep using ".".
char locale_decimal_point() {
  // The empty locale name reads the user's environment into a separate locale object, so the
  // process locale stays unchanged.
  locale_t user = newlocale(LC_NUMERIC_MASK, "", locale_t(0));
  if (user == locale_t(0)) return '.';
  const char* radix = nl_langinfo_l(RADIXCHAR, user);
  // A missing radix, or one longer than one byte, falls back to '.'.
  char point = (radix != nullptr && std::strlen(radix) == 1) ? radix[0] : '.';
  freelocale(user);
  return point;
}

}  // namespace

Handle GetIntlResource(int16_t id) {
  if (id != 0) return nullptr;
  // The same handle is returned on every call. If the allocation fails, nullptr is returned and
  // the next call tries again.
  static Handle intl0 = nullptr;
  if (intl0 == nullptr) {
    intl0 = NewHandleClear(sizeof(Intl0Rec));
    if (intl0 == nullptr) return nullptr;
  }
  // The decimal point is read again on each call, so it follows the environment at the time of the
  // call.
  reinterpret_cast<Intl0Rec*>(*intl0)->decimalPt = locale_decimal_point();
  return intl0;
}
