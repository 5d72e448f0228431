// Numbers put into texts from resources. A resource file is data from outside, so its texts
// never reach a printf-style format function: fill_numbers understands only what the program's
// texts use.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

// The format with each conversion replaced by the next value: "%d" and "%i" (an optional "l" or
// "h" before them) as a whole number rounded to nearest, "%f", "%e" and "%g" as a decimal
// number, each with the flags "-", "+", " " and "0", a width and (for the decimal forms) a
// precision, and "%%" as "%". Widths above 64 and precisions above 16 are taken as those. Every
// other character, a "%" that starts none of these, and conversions beyond the values, stay as
// they stand.
std::string fill_numbers(std::string_view format, std::initializer_list<double> values);
