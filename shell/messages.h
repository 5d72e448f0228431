// User messages, questions and diagnostics.
//
// Message n is item n of string list 1, shown through ^0 in alert 6, the stop alert whose only
// text is ^0. Questions are caution alerts chosen by id whose texts the caller has put into
// ^0 to ^3. Diagnostics are English texts that begin with the module's name ("Tiles: Out of
// Tiles"), shown in the same alert 6. While the Window Manager has no screen (tools, tests of
// other subsystems) messages and diagnostics are written to standard error instead.
#pragma once

#include <cstdint>

#include "toolbox/dialogs.h"

// While set, messages and alerts are not shown: each beeps once and answers 1.
extern bool alerts_quiet;

// Shows message n in alert 6 with ^1 to ^3 empty; the item hit (1 the first button, 2 the second).
int16_t report_error(int16_t n);
// The same, item n's "%d" filled with number (a status or count the message names).
int16_t report_error_with_number(int16_t n, double number);
// The same, item n's "^3" filled with the name (of a file, a brush) that the message is about.
int16_t report_error_with_name(int16_t n, ConstStr255Param name);
// The same, item n's "%s" filled with the file's name.
int16_t report_error_with_file_name(int16_t n, ConstStr255Param name);
// Message n in alert 6 shown as a caution alert, or as a plain alert.
int16_t report_caution(int16_t n);
int16_t report_error_plain(int16_t n);
// Message n shown in stop alert 146, or as a plain alert of the alert given; ^0 holds it.
int16_t report_error_146(int16_t n);
int16_t report_error_with_alert(int16_t n, int16_t alert_id);

// Centre the alert below the menu bar and show it with alert_key_filter; the item hit. A missing
// 'ALRT' answers 2: the stop kind beeps, the others show the diagnostic "ALRT not found".
int16_t show_stop_alert(int16_t alert_id);
int16_t show_caution_alert(int16_t alert_id);
int16_t show_plain_alert(int16_t alert_id);

// Return and Enter choose item 1, Escape item 2, when that item is a push button, which flashes.
Boolean alert_key_filter(DialogPtr dialog, EventRecord* event, int16_t* item_hit);

// Shows a programmer's diagnostic (at most 255 characters) in alert 6, even in quiet mode.
void debug_message(const char* text);

// Tests of other subsystems record the messages their code reports instead of showing them.
struct message_presenter {
  int16_t (*show_message)(int16_t n);
  void (*show_diagnostic)(const char* text);
};
void set_message_presenter(const message_presenter* presenter);
