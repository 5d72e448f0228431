// Zero-terminated strings, used at the borders to the runtime's formatting and to the host.
#pragma once

#include <cstdint>

// Copies source with its zero; returns the destination's zero byte, for text to follow.
char* copy_cstr_end(char* destination, const char* source);
// An optional leading "-", then every decimal digit of the rest in turn (value x 10 + digit,
// in 16 bits); other characters are passed over. "-1x2" gives -12.
int16_t parse_cstr_int(const char* text);
// "-" for a negative value, then the digits of the magnitude (a single 0 for zero), a zero
// behind them; for values from -32767 to 32767. Returns the zero byte.
char* format_cstr_int(char* destination, int16_t value);
// "a" to "z" to capitals (or back) in place over count bytes; other bytes are untouched.
void upper_bytes(char* bytes, int16_t count);
void lower_bytes(char* bytes, int16_t count);
// The index of the first occurrence of c, or the text's length.
int32_t cstr_index_of(const char* text, char c);
