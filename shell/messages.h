// User messages and diagnostics.
//
// Message n is item n of string list 1; diagnostics are English texts that begin with the
// module's name ("Tiles: Out of Tiles"). Both are shown by the presenter that the shell installs
// once the toolbox's alerts can be shown; before that (and in tests without one) they are
// written to standard error so that nothing is lost.
#pragma once

#include <cstdint>

// While set, messages are not shown: report_error beeps and answers 1.
extern bool alerts_quiet;

// Shows message n; returns the item hit (1 the first button, 2 the second).
int16_t report_error(int16_t n);
// Shows a programmer's diagnostic text.
void debug_message(const char* text);

struct message_presenter {
  int16_t (*show_message)(int16_t n);
  void (*show_diagnostic)(const char* text);
};
void set_message_presenter(const message_presenter* presenter);
