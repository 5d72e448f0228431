// Length-prefixed strings: a length byte, then that many characters (0 to 255), no terminator.
// Ordinary buffers hold 256 bytes; names of records hold at most 32 characters (33 bytes).
// None of these allocates; each works on the caller's buffers.
#pragma once

#include <cstdint>

#include "toolbox/types.h"

// In place: a zero-terminated text becomes length-prefixed (the characters move up one
// place); returns the length. Only the first 255 characters of a longer text are kept.
uint8_t c_to_pstr(char* text);
// In place: the characters move down one place and a zero is written behind them.
void p_to_cstr(unsigned char* text);

void copy_pstring(StringPtr destination, ConstStr255Param source);        // overlap-safe
void copy_pstring_plain(StringPtr destination, ConstStr255Param source);  // byte by byte, upward
// At most 32 characters: the length becomes min(source length, 32).
void copy_pstring32(StringPtr destination, ConstStr255Param source);
uint8_t copy_pstring32_count(StringPtr destination, ConstStr255Param source);  // characters copied
// Appends the source characters. The sum should not exceed 255; when it does, only the
// characters that fit within 255 are appended.
void append_pstring(StringPtr destination, ConstStr255Param source);
// Appends up to a length of 254: the result's length is min(sum, 254), and a destination that
// already held 255 characters is cut to 254.
void append_pstring254(StringPtr destination, ConstStr255Param source);
// Equal lengths and byte-equal characters (letter case counts).
bool equal_pstring(ConstStr255Param a, ConstStr255Param b);
