// The compiler's state and its messages.
#include "palettes/compiler/compiler_state.h"

#include "shell/messages.h"
#include "toolbox/memory.h"

// Shared by every compiler file; its pointers name the records being filled.
palette_compiler_state compiler;

// Frees both pictures, then marks the slot empty with number -1.
void clear_pending(pending_art* art) {
  for (Handle picture : {art->picture, art->on_picture})
    if (picture != nullptr) DisposeHandle(picture);
  *art = {-1, {}, nullptr, nullptr};
}

void reset_compiler_state() {
  for (pending_art* art : {&compiler.indicator, &compiler.outline, &compiler.emphasis}) clear_pending(art);
  // Pending pictures were freed above, because zeroing drops their handles. The fields whose empty
  // value is -1 are then restored.
  compiler = {};
  compiler.two_state_number = -1;
  for (pending_art* art : {&compiler.indicator, &compiler.outline, &compiler.emphasis}) art->number = -1;
}

bool compiler_message(const char* text) {
  debug_message(text);
  return false;
}

bool compiler_out_of_memory(const char* text) {
  compiler.document_failed = true;
  return compiler_message(text);
}
