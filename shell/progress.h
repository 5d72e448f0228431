// Progress and cancelling of the one long operation that runs at a time.
//
// An operation calls begin_progress, then update_progress with the fraction done so far (0 to
// 65535) once per row, tile or step, leaving its loop when that answers true, then
// end_progress; when progress.cancelled is then set it undoes its partial work and clears it.
// The progress dialog (dialog 99, the message in ^3) normally opens only when the operation
// turns out to be slow. The user stops an operation with Command-period, found by looking
// into the event queue, since no events are dispatched while an operation runs.
#pragma once

#include <cstdint>

#include "toolbox/dialogs.h"
#include "toolbox/quickdraw.h"

enum class progress_phase : uint8_t {
  none,      // no operation has begun
  deferred,  // the operation has begun; the dialog opens once it proves slow
  open,
};

struct progress_state {
  progress_phase phase;
  DialogPtr dialog;
  GDHandle device;      // the device current when the operation began; the dialog is drawn with it
  uint8_t deferred;     // 1: open the dialog only when slow; 0: at once
  uint32_t start_tick;
  uint16_t last_fraction;  // the largest fraction reported so far
  int16_t marker_h;
  Rect item_rect;       // item 3, along whose bottom edge the marker travels
  RgnHandle marker;
  RgnHandle scratch;
  // Set when Command-period was found; cleared when an operation begins. The caller reads it
  // after its loop and clears it once handled.
  uint8_t cancelled;
  // Set by a caller around an update_progress that must not be cancelled, cleared right after:
  // a Command-period found then waits for the next update.
  uint8_t no_cancel_check;
  // Set by an operation that runs inside another one that already shows progress.
  uint8_t silent;
};
extern progress_state progress;

constexpr uint16_t progress_complete = 65535;

void begin_progress(ConstStr255Param message);
void begin_progress_ex(ConstStr255Param message, uint8_t deferred);
// True when the user asked to stop. The marker only ever moves forward.
bool update_progress(uint16_t fraction);
void end_progress();
// True when Command-period waits in the event queue (which is then emptied of clicks and
// keys) or was found earlier in this operation.
bool user_cancelled();
// The queue test alone, without the operation's flags.
bool command_period_pending();

// Internal steps, also the user-item procedure of item 3.
void open_progress_dialog();
void draw_progress_marker();
void progress_marker_item(DialogPtr dialog, int16_t item);
