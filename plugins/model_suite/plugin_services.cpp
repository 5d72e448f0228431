// The services that need no scene: a module's message in the program's stop alert (slot 78)
// and the view-size dialog (slot 80).
#include <cstring>

#include "plugins/model_suite/model_suite.h"
#include "scene3d/dialogs/new_model_dialogs.h"
#include "shell/messages.h"
#include "toolbox/dialogs.h"
#include "toolbox/resources.h"

namespace {
constexpr int16_t message_alert = 6;
}

// The text, cut to 255 characters, becomes a length-prefixed string set as the alert's first
// parameter. The current resource file is restored after the alert, and the result is suite_done
// whatever the alert does.
ai_3d_result show_plugin_message(const char* text) {
  const short kept = CurResFile();
  char copy[256];
  copy_c_text(copy, sizeof copy, text, 255);
  Str255 message;
  message[0] = uint8_t(std::strlen(copy));
  std::memcpy(message + 1, copy, message[0]);
  ParamText(message, nullptr, nullptr, nullptr);
  show_stop_alert(message_alert);
  UseResFile(kept);
  return suite_done;
}

// The dialog edits copies, so a cancelled dialog leaves height and width as they were. cancelled
// is then 1, and 0 when the dialog is accepted.
ai_3d_result ask_view_size(int16_t* height, int16_t* width, uint8_t* cancelled) {
  if (!height || !width || !cancelled) return suite_no_answer_place;
  const short kept = CurResFile();
  int16_t h = *height, w = *width;
  const bool accepted = view_size_dialog(&w, &h);
  UseResFile(kept);
  if (accepted) {
    *height = h;
    *width = w;
  }
  *cancelled = accepted ? 0 : 1;
  return suite_done;
}
