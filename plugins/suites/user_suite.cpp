/*
 * Serves the user suite: cancel checks, a progress dialog opened on the first progress report, and
 * conversions between 16.16 fixed values and length-prefixed text. progress_shown tracks whether
 * the dialog is open, and the text must be set before the first update to appear in it. Each
 * progress call saves and restores the current resource file around the dialog.
 */
#include "plugins/suites/user_suite.h"

#include <algorithm>
#include <cstring>

#include "plugins/suites/suite_lookup.h"
#include "shell/progress.h"
#include "toolbox/resources.h"
#include "toolbox/text_utils.h"

namespace {

bool progress_shown = false;
Str255 progress_text = {0};

// Keeps the current resource file around a call that may open the progress dialog.
template <typename Call>
void keeping_resource_file(Call call) {
  const short resources = CurResFile();
  call();
  UseResFile(resources);
}

void append(uint8_t* text, const char* more) {
  // Appends a C string to a length-prefixed one, stopping at 255 characters.
  for (; *more && text[0] < 255; ++more) text[++text[0]] = uint8_t(*more);
}

served_suite user_suite_entry = {"AI User Suite", 3, sizeof(ai_user_suite), [](void* table) {
  *static_cast<ai_user_suite*>(table) = {user_cancel_check,   user_update_progress, user_set_progress_text,
                                         user_close_progress, user_fixed_to_string, user_string_to_fixed,
                                         user_fixed_to_text,  user_parse_fixed,     user_fixed_to_points,
                                         user_copy_parse_fixed, user_unit_name};
}};

}  // namespace

uint8_t user_cancel_check() { return command_period_pending() ? 1 : 0; }

void user_update_progress(int32_t current, int32_t maximum) {
  if (!progress_shown) {
    keeping_resource_file([] { begin_progress(progress_text); });
    progress_shown = true;
    // The first report only opens the dialog; its numbers are not shown.
    return;
  }
  uint16_t fraction = 0;
  if (user_progress_fraction(current, maximum, &fraction))
    keeping_resource_file([fraction] { update_progress(fraction); });
}

bool user_progress_fraction(int32_t current, int32_t maximum, uint16_t* fraction) {
  if (maximum <= 0) return false;
  *fraction = uint16_t(std::clamp(65535.0 * double(current) / double(maximum), 0.0, 65535.0));
  return true;
}

void user_set_progress_text(const char* text) {
  progress_text[0] = 0;
  if (text) append(progress_text, text);
}

void user_close_progress() {
  if (progress_shown) keeping_resource_file([] { end_progress(); });
  progress_shown = false;
}

void user_fixed_to_string(int32_t value, int16_t, uint8_t* text) {
  if (!text) return;
  // Rounds to the nearest whole number: 0x18000, which is 1.5, gives 2; precision is not used.
  NumToString(int32_t((int64_t(value) + 0x8000) >> 16), text);
}

void user_string_to_fixed(const uint8_t* text, int32_t* value) { user_parse_fixed(text, value); }

void user_fixed_to_text(int32_t value, int16_t precision, uint8_t* text) { user_fixed_to_string(value, precision, text); }

void user_parse_fixed(const uint8_t* text, int32_t* value) {
  if (!value) return;
  *value = 0;
  if (!text) return;
  Str255 number = {0};
  for (int i = 1; i <= text[0]; ++i) {
    const uint8_t c = text[i];
    // Only a leading run of signs and digits is read, so 12.5 parses as 12.
    if (c != '+' && c != '-' && (c < '0' || c > '9')) break;
    number[++number[0]] = c;
  }
  int32_t whole = 0;
  StringToNum(number, &whole);
  *value = int32_t(uint32_t(whole) << 16);
}

void user_fixed_to_points(int32_t value, uint8_t* text) {
  if (!text) return;
  user_fixed_to_text(value, 2, text);
  append(text, " pt");
}

void user_copy_parse_fixed(const uint8_t* text, int32_t* value) {
  if (!text) {
    if (value) *value = 0;
    return;
  }
  Str255 copy;
  std::memcpy(copy, text, size_t(text[0]) + 1);
  user_parse_fixed(copy, value);
}

ai_result user_unit_name(int16_t unit, uint8_t* text) {
  static const char* const names[] = {" pt", " point", " points"};
  // Other units leave the text untouched and still succeed.
  if (text && unit >= 0 && unit < 3) {
    text[0] = 0;
    append(text, names[unit]);
  }
  return AI_NO_ERROR;
}

// Clears the flag without closing any dialog.
void reset_user_progress() { progress_shown = false; }

void serve_user_suite() { serve_suite(&user_suite_entry); }
