/*
 * Shows numbered messages from string list 1 and alerts from ALRT templates. The report_
 * procedures choose the alert kind and an optional filler that puts a number or a name into the
 * text. show_message then sends the text to the installed presenter, to standard error when the
 * Window Manager is not ready, or into ^0 of the alert. show_alert centres the template below the
 * menu bar and runs the Toolbox alert with alert_key_filter, which lets a key press a button. When
 * alerts_quiet is set, show_message and show_alert only beep and answer 1.
 */
#include "shell/messages.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>

#include "shell/dialog_helpers.h"
#include "shell/number_texts.h"
#include "toolbox/cursors.h"
#include "toolbox/events/events.h"
#include "toolbox/memory.h"
#include "toolbox/quickdraw/devices.h"
#include "toolbox/resources.h"
#include "toolbox/resources/big_endian.h"
#include "toolbox/windows.h"

bool alerts_quiet = false;

namespace {
constexpr int16_t message_list = 1;
constexpr int16_t message_alert = 6;
constexpr int16_t second_message_alert = 146;
// The template begins with its bounds: four 16-bit values, 8 bytes in all.
constexpr size_t alrt_bounds_size = 8;
// How long, in sixtieths of a second, a button pressed by a key stays highlighted.
constexpr UInt32 flash_ticks = 8;

// When set, takes the messages and diagnostics instead of the alerts.
const message_presenter* presenter = nullptr;
const unsigned char empty_text[1] = {0};

bool alerts_can_show() { return window_manager_ready(); }

int16_t quiet_answer() {
  SysBeep(1);
  return 1;
}

// Item n of string list 1 (through fill, when given) into ^0 with ^1 to ^3 empty, then the
// alert; without a screen the text goes to standard error and the answer is 1.
int16_t show_message(int16_t n, int16_t (*show)(int16_t alert_id), int16_t alert_id = message_alert,
                     const std::function<std::string(std::string_view format)>& fill = {}) {
  if (alerts_quiet) return quiet_answer();
  // The presenter is given only the message number, so a filler is not applied for it.
  if (presenter) return presenter->show_message(n);
  Str255 text;
  GetIndString(text, message_list, n);
  if (fill) {
    const std::string filled = fill(std::string_view(reinterpret_cast<const char*>(text + 1), text[0]));
    // The filled text is cut to 255 characters to fit the Pascal string.
    text[0] = uint8_t(std::min<size_t>(filled.size(), 255));
    std::memcpy(text + 1, filled.data(), text[0]);
  }
  if (!alerts_can_show()) {
    // An empty message still reports its number.
    if (text[0])
      std::fprintf(stderr, "tarnwick: %.*s\n", int(text[0]), reinterpret_cast<const char*>(text + 1));
    else
      std::fprintf(stderr, "tarnwick: message %d\n", n);
    return 1;
  }
  ParamText(text, empty_text, empty_text, empty_text);
  return show(alert_id);
}

int16_t be16_at(const uint8_t* p) { return int16_t(read_be16(p)); }

// Moves the template's bounds (big-endian top, left, bottom, right) to the middle of the main
// screen across, and to the middle of the part below the menu bar down, keeping its size.
void centre_below_menu_bar(Handle alrt) {
  auto data = reinterpret_cast<uint8_t*>(*alrt);
  // h is the width and v the height. For example, bounds 40, 60, 140, 360 on a 640 by 480 screen
  // with a 20-pixel bar become 200, 170, 300, 470.
  int h = be16_at(data + 6) - be16_at(data + 2);
  int v = be16_at(data + 4) - be16_at(data);
  Rect screen = (**GetMainDevice()).gdRect;
  int top_limit = screen.top + GetMBarHeight();
  int left = screen.left + ((screen.right - screen.left) - h) / 2;
  int top = top_limit + ((screen.bottom - top_limit) - v) / 2;
  store_be16(data, uint16_t(top));
  store_be16(data + 2, uint16_t(left));
  store_be16(data + 4, uint16_t(top + v));
  store_be16(data + 6, uint16_t(left + h));
}

void beep_missing() { SysBeep(1); }
void report_missing() { debug_message("ALRT not found"); }

int16_t show_alert(int16_t alert_id, int16_t (*alert)(int16_t, ModalFilterProcPtr), void (*missing)()) {
  if (alerts_quiet) return quiet_answer();
  Handle alrt = GetResource(four_cc("ALRT"), alert_id);
  // A missing or emptied template, or one too short for its bounds, is not shown, and the answer
  // is 2.
  if (!alrt || !*alrt || size_t(GetHandleSize(alrt)) < alrt_bounds_size) {
    missing();
    return 2;
  }
  SignedByte state = HGetState(alrt);  // a template kept locked stays locked
  // Held in place while its bytes are rewritten and the alert runs.
  HLock(alrt);
  centre_below_menu_bar(alrt);
  SetCursor(&arrow_cursor);
  int16_t hit = alert(alert_id, alert_key_filter);
  HSetState(alrt, state);
  return hit;
}
}  // namespace

void set_message_presenter(const message_presenter* p) { presenter = p; }

// Stop alerts only beep when their template is missing, while caution and plain alerts report it
// through debug_message.
int16_t show_stop_alert(int16_t alert_id) { return show_alert(alert_id, StopAlert, beep_missing); }
int16_t show_caution_alert(int16_t alert_id) { return show_alert(alert_id, CautionAlert, report_missing); }
int16_t show_plain_alert(int16_t alert_id) { return show_alert(alert_id, Alert, report_missing); }

int16_t report_error(int16_t n) { return show_message(n, show_stop_alert); }
int16_t report_error_with_number(int16_t n, double number) {
  // The filler keeps its own copy of the number.
  return show_message(n, show_stop_alert, message_alert,
                      [number](std::string_view format) { return fill_numbers(format, {number}); });
}
int16_t report_error_with_name(int16_t n, ConstStr255Param name) {
  const std::string_view text(reinterpret_cast<const char*>(name + 1), name[0]);
  return show_message(n, show_stop_alert, message_alert, [text](std::string_view format) {
    std::string filled;
    for (size_t i = 0; i < format.size(); ++i) {
      // Each ^3 becomes the name, and any other '^' is kept. For example, "File ^3 is busy" with
      // "A" gives "File A is busy".
      if (format[i] == '^' && i + 1 < format.size() && format[i + 1] == '3') {
        filled += text;
        ++i;
      } else {
        filled += format[i];
      }
    }
    return filled;
  });
}
int16_t report_error_with_file_name(int16_t n, ConstStr255Param name) {
  const std::string_view file_name(reinterpret_cast<const char*>(name + 1), name[0]);
  return show_message(n, show_stop_alert, message_alert, [file_name](std::string_view format) {
    std::string text(format);
    // Only the first %s is replaced. For example, "Cannot open %s." with "A" gives "Cannot open
    // A.".
    if (const size_t at = text.find("%s"); at != std::string::npos) text.replace(at, 2, file_name);
    return text;
  });
}
int16_t report_caution(int16_t n) { return show_message(n, show_caution_alert); }
int16_t report_error_plain(int16_t n) { return show_message(n, show_plain_alert); }
// A stop alert, like report_error, but from template 146 instead of 6.
int16_t report_error_146(int16_t n) { return show_message(n, show_stop_alert, second_message_alert); }
// Any template, shown as a plain alert.
int16_t report_error_with_alert(int16_t n, int16_t alert_id) { return show_message(n, show_plain_alert, alert_id); }

Boolean alert_key_filter(DialogPtr dialog, EventRecord* event, int16_t* item_hit) {
  // Returning false for other events leaves them to the dialog's usual handling.
  if (event->what != keyDown) return false;
  const int16_t item = button_of_key(event);
  if (item == 0) return false;
  int16_t kind = 0;
  Handle handle = nullptr;
  Rect box;
  GetDialogItem(dialog, item, &kind, &handle, &box);
  // The item must be a button, enabled or not, with a control handle; anything else leaves the key
  // to the dialog.
  if ((kind & ~itemDisable) != ctrlItem + btnCtrl || !handle) return false;
  auto button = reinterpret_cast<ControlHandle>(handle);
  UInt32 final_ticks;
  // Flashes the button so that the key press looks like a click.
  HiliteControl(button, inButton);
  Delay(flash_ticks, &final_ticks);
  HiliteControl(button, 0);
  *item_hit = item;
  return true;
}

void debug_message(const char* text) {
  if (presenter) {
    presenter->show_diagnostic(text);
    return;
  }
  if (!alerts_can_show()) {
    std::fprintf(stderr, "tarnwick: %s\n", text);
    return;
  }
  Str255 message;
  // Text longer than 255 characters is cut to fit the Pascal string.
  size_t length = std::min<size_t>(std::strlen(text), 255);
  message[0] = uint8_t(length);
  std::memcpy(message + 1, text, length);
  ParamText(message, empty_text, empty_text, empty_text);
  StopAlert(message_alert, alert_key_filter);
}
