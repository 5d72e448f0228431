// The source manager's dialogs, from the porting library's resources: the device list (modal)
// and a source's settings (modeless, taking its events from the program's acquire loop).
#include <algorithm>
#include <cstring>

#include "platform/twain/source_manager.h"
#include "toolbox/controls.h"
#include "toolbox/quickdraw.h"
#include "toolbox/dialogs.h"
#include "toolbox/text_utils.h"
#include "toolbox/windows.h"

namespace {

constexpr int16_t device_list_dialog = -3980;
constexpr int16_t source_dialog = -3979;
// The device list: OK, Cancel, the prompt, then a radio button a device.
constexpr int16_t first_device_item = 4;
// At most this many device buttons exist: choose_device hides the unused ones and lists no device
// past the eighth.
constexpr int device_items = 8;
// The source's dialog: Scan, Cancel, the device's name, Color, Gray, the resolution.
enum : int16_t { ok_item = 1, cancel_list_item = 2 };
enum : int16_t { scan_item = 1, cancel_item = 2, device_item = 3, colour_item = 4, grey_item = 5, resolution_item = 6 };

// The one modeless source dialog, or null when none is open; source_dialog_event answers cancel
// whenever it is null.
DialogPtr open_dialog = nullptr;

Handle item_handle(DialogPtr dialog, int16_t item) {
  int16_t kind = 0;
  Handle handle = nullptr;
  Rect box;
  GetDialogItem(dialog, item, &kind, &handle, &box);
  return handle;
}
ControlHandle item_control(DialogPtr dialog, int16_t item) {
  return reinterpret_cast<ControlHandle>(item_handle(dialog, item));
}

void set_item_text(DialogPtr dialog, int16_t item, const std::string& text) {
  Str255 pascal;
  // Text longer than 255 bytes is cut to 255, the most a Pascal string's length byte can hold.
  pascal[0] = uint8_t(std::min<size_t>(text.size(), 255));
  std::memcpy(pascal + 1, text.data(), pascal[0]);
  SetDialogItemText(item_handle(dialog, item), pascal);
}

// Across the middle of the screen, a third of the way down.
void place_on_screen(DialogPtr dialog) {
  // The gray region's bounding box spans all screens. Example: a 640-wide screen and a 300-wide
  // dialog put its left edge at 170. The top is a third of the spare height, but never less than
  // 40 below the screen's top.
  const Rect screen = (**GetGrayRgn()).rgnBBox;
  const Rect& own = dialog->portRect;
  const int16_t width = int16_t(own.right - own.left), height = int16_t(own.bottom - own.top);
  MoveWindow(dialog, int16_t(screen.left + (screen.right - screen.left - width) / 2),
             int16_t(std::max<int>(screen.top + 40, screen.top + (screen.bottom - screen.top - height) / 3)), false);
}

void choose_radio(DialogPtr dialog, int16_t first, int16_t count, int16_t on) {
  // Only the item equal to on is set; an on outside the range clears them all.
  for (int16_t item = first; item < first + count; ++item) SetControlValue(item_control(dialog, item), item == on);
}

bool choose_device(const std::vector<std::string>& devices, int* chosen) {
  DialogPtr dialog = GetNewDialog(device_list_dialog, nullptr, in_front_of_all);
  if (!dialog) return false;
  const int shown = std::min<int>(int(devices.size()), device_items);
  for (int i = 0; i < device_items; ++i) {
    const auto item = int16_t(first_device_item + i);
    if (i < shown) {
      Str255 title;
      title[0] = uint8_t(std::min<size_t>(devices[size_t(i)].size(), 255));
      std::memcpy(title + 1, devices[size_t(i)].data(), title[0]);
      SetControlTitle(item_control(dialog, item), title);
    } else {
      HideDialogItem(dialog, item);
    }
  }
  // The incoming choice is clamped into the shown buttons: with 3 devices, 7 becomes 2 and -1
  // becomes 0; with none it is 0.
  int current = std::clamp(*chosen, 0, std::max(shown - 1, 0));
  choose_radio(dialog, first_device_item, int16_t(shown), int16_t(first_device_item + current));
  // With no device, OK is dimmed; a hit on OK is still answered false below.
  if (shown == 0) HiliteControl(item_control(dialog, ok_item), 255);
  place_on_screen(dialog);
  ShowWindow(dialog);
  int16_t hit = 0;
  do {
    // Clicks on device buttons move the radio choice; the loop ends only on OK or Cancel.
    ModalDialog(nullptr, &hit);
    if (hit >= first_device_item && hit < first_device_item + shown) {
      current = hit - first_device_item;
      choose_radio(dialog, first_device_item, int16_t(shown), hit);
    }
  } while (hit != ok_item && hit != cancel_list_item);
  DisposeDialog(dialog);
  // The dialog is disposed before answering; *chosen changes only on OK with at least one device
  // listed.
  if (hit != ok_item || shown == 0) return false;
  *chosen = current;
  return true;
}

void open_source_dialog(const source_settings& settings) {
  open_dialog = GetNewDialog(source_dialog, nullptr, in_front_of_all);
  // A failed load leaves open_dialog null, so every later event is answered cancel.
  if (!open_dialog) return;
  set_item_text(open_dialog, device_item, settings.device);
  choose_radio(open_dialog, colour_item, 2, settings.colour ? colour_item : grey_item);
  Str255 number;
  NumToString(settings.resolution, number);
  SetDialogItemText(item_handle(open_dialog, resolution_item), number);
  // Selects the whole resolution text, so typing replaces it.
  SelectDialogItemText(open_dialog, resolution_item, 0, 255);
  place_on_screen(open_dialog);
  ShowWindow(open_dialog);
  SelectWindow(open_dialog);
}

// Clicks are matched by the window under them, and update and activate events by the window in
// their message. All other events count only while the dialog is the front window.
bool concerns_dialog(const EventRecord* event) {
  switch (event->what) {
    case mouseDown: {
      WindowPtr window = nullptr;
      FindWindow(event->where, &window);
      return window == open_dialog;
    }
    case updateEvt:
    case activateEvt: return reinterpret_cast<WindowPtr>(event->message) == open_dialog;
    default: return FrontWindow() == open_dialog && IsDialogEvent(event);
  }
}

source_dialog_answer source_dialog_event(const EventRecord* event, source_settings* settings) {
  if (!open_dialog) return source_dialog_answer::cancel;
  if (!concerns_dialog(event)) return source_dialog_answer::not_its_event;
  if (event->what == mouseDown) {
    WindowPtr window = nullptr;
    const int16_t part = FindWindow(event->where, &window);
    // A click in the close box cancels only if the mouse is released inside it; otherwise the
    // click is still consumed.
    if (part == inGoAway) return TrackGoAway(open_dialog, event->where) ? source_dialog_answer::cancel
                                                                         : source_dialog_answer::handled;
    if (part == inDrag) {
      // Dragging is bounded to the screens, inset by 4 pixels on each side.
      Rect bounds = (**GetGrayRgn()).rgnBBox;
      InsetRect(&bounds, 4, 4);
      DragWindow(open_dialog, event->where, &bounds);
      return source_dialog_answer::handled;
    }
  }
  if (event->what == keyDown || event->what == autoKey) {
    // Keys are answered before DialogSelect sees them: Return or char code 3 answer scan, and char
    // code 27 answers cancel.
    const char key = char(event->message & charCodeMask);
    if (key == '\r' || key == 3) return source_dialog_answer::scan;
    if (key == 27) return source_dialog_answer::cancel;
  }
  DialogPtr hit_dialog = nullptr;
  int16_t item = 0;
  // Events that DialogSelect does not report as an item hit, such as typing in the text field, are
  // consumed as handled.
  if (!DialogSelect(event, &hit_dialog, &item) || hit_dialog != open_dialog)
    return source_dialog_answer::handled;
  switch (item) {
    case colour_item:
    case grey_item:
      choose_radio(open_dialog, colour_item, 2, item);
      // Colour follows the radio choice at once; the resolution is read only when Scan is clicked.
      settings->colour = item == colour_item;
      return source_dialog_answer::handled;
    case scan_item: {
      Str255 text;
      GetDialogItemText(item_handle(open_dialog, resolution_item), text);
      int32_t dpi = 0;
      StringToNum(text, &dpi);
      // A value of zero or less keeps the previous resolution.
      if (dpi > 0) settings->resolution = dpi;
      return source_dialog_answer::scan;
    }
    case cancel_item: return source_dialog_answer::cancel;
    default: return source_dialog_answer::handled;
  }
}

// With no dialog open, this only resets the pointer.
void close_source_dialog() {
  if (open_dialog) DisposeDialog(open_dialog);
  open_dialog = nullptr;
}

}  // namespace

// The real dialogs; the source manager reaches them only through this table, whose entries can be
// replaced.
source_manager_dialogs source_dialogs = {choose_device, open_source_dialog, source_dialog_event,
                                         close_source_dialog};
