// Alerts from 'ALRT' resources: bounds, item list id and four stages, a nibble each with
// stage 1 lowest. A stage's bits: 0-1 the number of beeps, 2 the alert is drawn, 3 the
// default button is item 2 rather than item 1. The stage advances each time the same alert
// comes again in a row, and stays at the fourth.
#include <algorithm>

#include "toolbox/dialogs/dialog_internal.h"
#include "toolbox/events/events.h"
#include "toolbox/memory.h"
#include "toolbox/resources.h"
#include "toolbox/resources/big_endian.h"

namespace {
constexpr size_t alrt_size = 12;
constexpr int16_t last_stage = 3;

int16_t last_alert_id = 0;
int16_t stage = -1;  // of the last alert; -1 before any

enum : uint8_t { stage_beeps = 3, stage_drawn = 4, stage_default_second = 8 };

int16_t run_alert(int16_t alertID, ModalFilterProcPtr filter, int16_t icon) {
  Handle h = GetResource(four_cc("ALRT"), alertID);
  if (!h || !*h || size_t(GetHandleSize(h)) < alrt_size) return -1;
  auto data = reinterpret_cast<const uint8_t*>(*h);
  Rect bounds = {int16_t(read_be16(data)), int16_t(read_be16(data + 2)), int16_t(read_be16(data + 4)),
                 int16_t(read_be16(data + 6))};
  int16_t items_id = int16_t(read_be16(data + 8));
  uint16_t stages = read_be16(data + 10);
  stage = alertID == last_alert_id && stage >= 0 ? std::min<int16_t>(int16_t(stage + 1), last_stage) : 0;
  last_alert_id = alertID;
  auto this_stage = uint8_t(stages >> (4 * stage) & 0xF);
  for (int beep = 0; beep < (this_stage & stage_beeps); ++beep) SysBeep(1);
  if (!(this_stage & stage_drawn)) return -1;
  Handle items = GetResource(four_cc("DITL"), items_id);
  if (!items) return -1;
  DialogPtr dialog = NewColorDialog(nullptr, &bounds, reinterpret_cast<ConstStr255Param>("\0"), false, dBoxProc,
                                    in_front_of_all, false, 0, items);
  if (!dialog) return -1;
  DialogPeek d = dialog_peek(dialog);
  d->aDefItem = (this_stage & stage_default_second) ? 2 : 1;
  d->cancelItem = 0;
  dialog_item other;
  int16_t other_number = int16_t(3 - d->aDefItem);
  if (read_item(d->items, other_number, &other) && item_kind(other.type) == ctrlItem + btnCtrl)
    d->cancelItem = other_number;
  d->ringed = true;
  d->alertIcon = icon;
  ShowWindow(dialog);
  int16_t item = 0;
  ModalDialog(filter, &item);
  DisposeDialog(dialog);
  return item;
}
}  // namespace

int16_t Alert(int16_t alertID, ModalFilterProcPtr filter) { return run_alert(alertID, filter, -1); }
int16_t StopAlert(int16_t alertID, ModalFilterProcPtr filter) { return run_alert(alertID, filter, kStopIcon); }
int16_t NoteAlert(int16_t alertID, ModalFilterProcPtr filter) { return run_alert(alertID, filter, kNoteIcon); }
int16_t CautionAlert(int16_t alertID, ModalFilterProcPtr filter) {
  return run_alert(alertID, filter, kCautionIcon);
}

int16_t GetAlertStage() { return std::max<int16_t>(stage, 0); }
void ResetAlertStage() { stage = -1; }
