#include "shell/messages.h"

#include <cstdio>

bool alerts_quiet = false;

namespace {
const message_presenter* presenter = nullptr;
}

void set_message_presenter(const message_presenter* p) { presenter = p; }

int16_t report_error(int16_t n) {
  if (presenter) return presenter->show_message(n);
  std::fprintf(stderr, "tarnwick: message %d\n", n);
  return 1;
}

void debug_message(const char* text) {
  if (presenter) {
    presenter->show_diagnostic(text);
    return;
  }
  std::fprintf(stderr, "tarnwick: %s\n", text);
}
