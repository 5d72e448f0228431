// Numbers in dialog text items: reading them with range checks and the program's messages
// (12: not a whole number, 13: out of range, 87: not a number), and writing them in fixed
// formats with the user's decimal separator.
//
// A minimum greater than the maximum means no range: every valid number is accepted and an
// invalid text is refused without a message.
#pragma once

#include <cstdint>

#include "toolbox/types.h"

// item: a text item's handle, as GetDialogItemText takes it. Blanks anywhere are passed over; a
// "-" may stand only before the first digit. True with the value stored when it is valid and
// in range; a number beyond the value's own type is out of range, never wrapped.
bool get_item_short(Handle item, int16_t* value, int16_t minimum, int16_t maximum);
bool get_item_long(Handle item, int32_t* value, int32_t minimum, int32_t maximum);
// The text as a number when it starts with a digit or with "." and a digit (after blanks);
// otherwise 0.0 (negative and empty texts too). No message.
double get_item_real(Handle item);
// text: length-prefixed, made zero-terminated in place. Digits, ".", the separator, "e", "E",
// "+" and "-" only; the number read from the start of it ("2.5.5" reads as 2.5).
bool parse_real_in_range(unsigned char* text, double* value, double minimum, double maximum);
bool get_dialog_item_number(Handle item, double* value, double minimum, double maximum);

void set_item_real1(Handle item, double value);                 // "%7.1f"
void set_item_real(Handle item, double value, int16_t decimals);   // 10 wide
void set_item_real7(Handle item, double value, int16_t decimals);  // 7 wide
// Pixels as a rounded whole number; other units with three decimals, trailing zeros removed
// down to one ("3.0", "5.08").
void set_item_unit_value(Handle item, double value, int16_t unit);
void set_item_int(Handle item, int16_t value);
void set_item_long(Handle item, int32_t value);
