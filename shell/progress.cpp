/*
 * Drives the one progress dialog and Command-period cancelling through the global progress.
 * begin_progress_ex resets the state and opens dialog 99 at once or defers it; update_progress
 * checks for a cancel first, opens a deferred dialog after 90 ticks unless the fraction is past
 * 0xBFFF, redraws any pending update and moves a diamond marker along item 3. end_progress
 * disposes the dialog and its two regions. While silent is set these three do nothing.
 */
#include "shell/progress.h"

#include "shell/dialog_helpers.h"
#include "shell/resource_ids.h"
#include "toolbox/cursors.h"
#include "toolbox/events/events.h"

progress_state progress = {};

namespace {
constexpr int16_t progress_dialog_id = 99;
constexpr int16_t progress_dialog_percent = 25;
constexpr int16_t marker_item = 3;
constexpr uint32_t show_after_ticks = 90;
constexpr uint16_t nearly_done = 0xBFFF;  // three quarters done: not worth a dialog any more
constexpr int marker_places = 201;
constexpr int16_t marker_inset = 5;
constexpr EventMask clicks_and_keys = mDownMask | mUpMask | keyDownMask;

const unsigned char no_text[1] = {0};

// fraction × 201 / 65536 maps onto 0 to 200 pixels past the item's left plus a 5-pixel inset;
// 32768 gives 100, so left + 105.
int16_t marker_position(uint16_t fraction) {
  return int16_t(progress.item_rect.left + ((uint32_t(fraction) * marker_places) >> 16) + marker_inset);
}

// Runs draw with the operation's device and the dialog as the port, then restores both.
template <typename Draw>
void with_dialog_port(Draw draw) {
  GDHandle device = GetGDevice();
  GrafPtr port;
  GetPort(&port);
  SetGDevice(progress.device);
  SetPort(progress.dialog);
  draw();
  SetGDevice(device);
  SetPort(port);
}

bool is_command_period(const EvQEl* event) {
  return event->evtQWhat == keyDown && (event->evtQMessage & 0x7F) == '.' && (event->evtQModifiers & cmdKey);
}
}  // namespace

void begin_progress(ConstStr255Param message) { begin_progress_ex(message, 1); }

// Clears any earlier cancel and shows the watch cursor; with deferred set nothing is drawn yet.
void begin_progress_ex(ConstStr255Param message, uint8_t deferred) {
  if (progress.silent) return;
  progress.cancelled = 0;
  progress.device = GetGDevice();
  ParamText(no_text, no_text, no_text, message);
  progress.deferred = deferred;
  progress.start_tick = TickCount();
  progress.last_fraction = 0;
  progress.marker_h = 0;
  if (CursHandle watch = GetCursor(watch_cursor)) SetCursor(*watch);
  if (deferred) {
    progress.phase = progress_phase::deferred;
  } else {
    open_progress_dialog();
    if (progress.dialog) DrawDialog(progress.dialog);
  }
}

// Needs the dialog and both regions; on any failure those made are freed and the phase becomes
// none, so update_progress stops trying to open it.
void open_progress_dialog() {
  DialogPtr dialog = new_dialog_centred(progress_dialog_id, nullptr, in_front_of_all, progress_dialog_percent);
  RgnHandle marker = dialog ? NewRgn() : nullptr;
  RgnHandle scratch = marker ? NewRgn() : nullptr;
  if (!scratch) {
    // Without its dialog the operation runs on unseen and can still be cancelled.
    if (marker) DisposeRgn(marker);
    if (dialog) DisposeDialog(dialog);
    progress.phase = progress_phase::none;
    progress.dialog = nullptr;
    return;
  }
  SetPort(dialog);
  progress.dialog = dialog;
  progress.marker = marker;
  progress.scratch = scratch;
  progress.phase = progress_phase::open;
  int16_t kind = 0;
  Handle handle = nullptr;
  GetDialogItem(dialog, marker_item, &kind, &handle, &progress.item_rect);
  // Item 3 becomes a user item drawn by progress_marker_item, so each redraw of the dialog draws
  // the marker.
  SetDialogItem(dialog, marker_item, kind, reinterpret_cast<Handle>(&progress_marker_item), &progress.item_rect);
  // The diamond, seven pixels high and six wide, is recorded at x = marker_h, which is still 0
  // here; draw_progress_marker shifts it to its place.
  int16_t x = progress.marker_h;
  int16_t b = progress.item_rect.bottom;
  OpenRgn();
  MoveTo(x, int16_t(b - 1));
  LineTo(int16_t(x + 3), int16_t(b - 4));
  LineTo(x, int16_t(b - 7));
  LineTo(int16_t(x - 3), int16_t(b - 4));
  LineTo(x, int16_t(b - 1));
  CloseRgn(marker);
  ShowWindow(dialog);
}

// The region is offset by the gap between the new position and marker_h, so marker_h must always
// match where the region lies.
void draw_progress_marker() {
  int16_t position = marker_position(progress.last_fraction);
  int16_t move = int16_t(position - progress.marker_h);
  if (progress.deferred) {
    // Erase only what the moved marker no longer covers, so that it does not flicker.
    CopyRgn(progress.marker, progress.scratch);
    OffsetRgn(progress.marker, move, 0);
    DiffRgn(progress.scratch, progress.marker, progress.scratch);
    EraseRgn(progress.scratch);
  } else {
    EraseRgn(progress.marker);
    OffsetRgn(progress.marker, move, 0);
  }
  progress.marker_h = position;
  PaintRgn(progress.marker);
}

void progress_marker_item(DialogPtr, int16_t) { draw_progress_marker(); }

bool update_progress(uint16_t fraction) {
  if (progress.silent) return false;
  if (user_cancelled()) return true;
  if (progress.phase == progress_phase::none) return false;
  if (progress.phase == progress_phase::deferred) {
    if (TickCount() <= progress.start_tick + show_after_ticks || fraction > nearly_done) return false;
    // The dialog opens on the device current at begin; the caller's device and port are then
    // restored.
    GDHandle device = GetGDevice();
    GrafPtr port;
    GetPort(&port);
    SetGDevice(progress.device);
    open_progress_dialog();
    SetGDevice(device);
    SetPort(port);
    if (progress.phase != progress_phase::open) return false;
  }
  // No update events are dispatched during an operation, so a pending update of the dialog is
  // drawn here.
  if (!EmptyRgn(reinterpret_cast<WindowPeek>(progress.dialog)->updateRgn)) {
    with_dialog_port([] {
      BeginUpdate(progress.dialog);
      DrawDialog(progress.dialog);
      EndUpdate(progress.dialog);
    });
  }
  // A smaller fraction is ignored, and a move within the same pixel draws nothing.
  if (fraction > progress.last_fraction) {
    progress.last_fraction = fraction;
    if (marker_position(fraction) != progress.marker_h) with_dialog_port(draw_progress_marker);
  }
  return false;
}

void end_progress() {
  if (progress.silent) return;
  if (progress.phase == progress_phase::open) {
    update_progress(progress_complete);
    DisposeDialog(progress.dialog);
    DisposeRgn(progress.marker);
    DisposeRgn(progress.scratch);
    progress.marker = progress.scratch = nullptr;
  }
  progress.dialog = nullptr;
  progress.phase = progress_phase::none;
}

bool command_period_pending() {
  pump_during_operation();  // takes the host's waiting input into the queue
  // On a find, clicks and keys are drained from the queue so the Command-period is not read later
  // as a key.
  for (QElemPtr element = GetEvQHdr()->qHead; element; element = element->qLink) {
    if (!is_command_period(reinterpret_cast<const EvQEl*>(element))) continue;
    EventRecord event;
    while (GetNextEvent(clicks_and_keys, &event)) {
    }
    return true;
  }
  return false;
}

bool user_cancelled() {
  // Inside a stretch that must not be cancelled the queue is left alone; a cancel already
  // found stays for the operation to read.
  if (progress.no_cancel_check) return false;
  if (command_period_pending()) progress.cancelled = 1;
  // Stays true until the caller clears cancelled, even with no new key.
  return progress.cancelled;
}
