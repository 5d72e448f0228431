// "AI User Suite": the cancel check, the progress report of a plug-in call, and numbers as text
// (16.16 fixed point, length-prefixed texts).
#pragma once

#include <cstdint>

#include "plugins/plugin_interface.h"

uint8_t user_cancel_check();
// The first call of a plug-in call begins the report (its values are not shown); later calls
// move it to current / maximum. A maximum of 0 or below moves nothing.
void user_update_progress(int32_t current, int32_t maximum);
void user_set_progress_text(const char* text);
// The fraction (0 to 65535) that current of maximum moves the report to: 65535 x current /
// maximum, truncated, within 0 and 65535; false for a maximum of 0 or below.
bool user_progress_fraction(int32_t current, int32_t maximum, uint16_t* fraction);
void user_close_progress();
void user_fixed_to_string(int32_t value, int16_t precision, uint8_t* text);
void user_string_to_fixed(const uint8_t* text, int32_t* value);
void user_fixed_to_text(int32_t value, int16_t precision, uint8_t* text);
void user_parse_fixed(const uint8_t* text, int32_t* value);
void user_fixed_to_points(int32_t value, uint8_t* text);
void user_copy_parse_fixed(const uint8_t* text, int32_t* value);
ai_result user_unit_name(int16_t unit, uint8_t* text);

// Before every call into a module: the report is not shown for the new call.
void reset_user_progress();

void serve_user_suite();
