#include "toolbox/text_utils.h"

#include <langinfo.h>
#include <locale.h>

#include <array>
#include <cstring>

#include "toolbox/memory.h"

namespace {

using CharTable = std::array<uint8_t, 256>;

// Upper case of code page 1252: a-z, the accented small letters 0xE0-0xFE (not the division
// sign 0xF7), and the four small letters whose capitals lie in 0x80-0x9F.
constexpr CharTable make_upper_table() {
  CharTable t{};
  for (int c = 0; c < 256; ++c) t[c] = uint8_t(c);
  for (int c = 'a'; c <= 'z'; ++c) t[c] = uint8_t(c - 32);
  for (int c = 0xE0; c <= 0xFE; ++c)
    if (c != 0xF7) t[c] = uint8_t(c - 32);
  t[0x9A] = 0x8A;  // s caron
  t[0x9C] = 0x8C;  // oe
  t[0x9E] = 0x8E;  // z caron
  t[0xFF] = 0x9F;  // y diaeresis
  return t;
}

// Each accented letter of code page 1252 to its plain letter, keeping its case.
constexpr CharTable make_plain_table() {
  CharTable t{};
  for (int c = 0; c < 256; ++c) t[c] = uint8_t(c);
  // 0xC0-0xDF and 0xE0-0xFF: the plain capital of each, '\0' where it has no accent to remove
  // (the ligature, eth, thorn, the sharp s and the multiplication and division signs).
  constexpr char capitals[] = "AAAAAA\0CEEEEIIII\0NOOOOO\0OUUUUY\0\0";
  for (int i = 0; i < 32; ++i) {
    if (capitals[i] == '\0') continue;
    t[0xC0 + i] = uint8_t(capitals[i]);
    t[0xE0 + i] = uint8_t(capitals[i] + 32);
  }
  t[0xFF] = 'y';
  t[0x8A] = 'S';
  t[0x9A] = 's';
  t[0x8E] = 'Z';
  t[0x9E] = 'z';
  t[0x9F] = 'Y';
  return t;
}

constexpr CharTable kUpper = make_upper_table();
constexpr CharTable kPlain = make_plain_table();

uint8_t fold(uint8_t c, bool case_sensitive, bool diacritic_sensitive) {
  if (!diacritic_sensitive) c = kPlain[c];
  if (!case_sensitive) c = kUpper[c];
  return c;
}

}  // namespace

void NumToString(int32_t n, StringPtr s) {
  char digits[12];
  int count = 0;
  uint32_t magnitude = n < 0 ? 0u - uint32_t(n) : uint32_t(n);
  do {
    digits[count++] = char('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  int length = 0;
  if (n < 0) s[++length] = '-';
  while (count > 0) s[++length] = uint8_t(digits[--count]);
  s[0] = uint8_t(length);
}

void StringToNum(ConstStr255Param s, int32_t* n) {
  int length = s[0];
  int i = 1;
  bool negative = false;
  if (length >= 1 && (s[1] == '-' || s[1] == '+')) {
    negative = s[1] == '-';
    i = 2;
  }
  uint32_t value = 0;
  for (; i <= length; ++i)
    if (s[i] >= '0' && s[i] <= '9') value = value * 10 + uint32_t(s[i] - '0');
  *n = int32_t(negative ? 0u - value : value);
}

bool EqualString(ConstStr255Param a, ConstStr255Param b, bool case_sensitive, bool diacritic_sensitive) {
  return a[0] == b[0] && RelString(a, b, case_sensitive, diacritic_sensitive) == 0;
}

int16_t RelString(ConstStr255Param a, ConstStr255Param b, bool case_sensitive, bool diacritic_sensitive) {
  int common = a[0] < b[0] ? a[0] : b[0];
  for (int i = 1; i <= common; ++i) {
    uint8_t ca = fold(a[i], case_sensitive, diacritic_sensitive);
    uint8_t cb = fold(b[i], case_sensitive, diacritic_sensitive);
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  return a[0] == b[0] ? 0 : a[0] < b[0] ? -1 : 1;
}

void UprString(StringPtr s, bool diacritic_sensitive) {
  for (int i = 1; i <= s[0]; ++i) s[i] = fold(s[i], false, diacritic_sensitive);
}

namespace {

// The user's decimal point (LC_ALL, LC_NUMERIC or LANG), read without changing the program's
// own locale, so that formatting and scanning keep using ".".
char locale_decimal_point() {
  locale_t user = newlocale(LC_NUMERIC_MASK, "", locale_t(0));
  if (user == locale_t(0)) return '.';
  const char* radix = nl_langinfo_l(RADIXCHAR, user);
  char point = (radix != nullptr && std::strlen(radix) == 1) ? radix[0] : '.';
  freelocale(user);
  return point;
}

}  // namespace

Handle GetIntlResource(int16_t id) {
  if (id != 0) return nullptr;
  static Handle intl0 = nullptr;
  if (intl0 == nullptr) {
    intl0 = NewHandleClear(sizeof(Intl0Rec));
    if (intl0 == nullptr) return nullptr;
  }
  reinterpret_cast<Intl0Rec*>(*intl0)->decimalPt = locale_decimal_point();
  return intl0;
}
