/*
 * Adapters that show a message from string list 1 and pass work done to the shared progress
 * display, each amount clamped to 0 through progress_complete.
 */
#include "shell/progress_messages.h"

#include <algorithm>

#include "shell/progress.h"
#include "toolbox/resources.h"

void begin_progress_message(int16_t message) {
  Str255 text;
  GetIndString(text, 1, message);
  begin_progress(text);
}

bool update_progress_steps(int32_t done, int32_t total) {
  // The 64-bit product cannot overflow: 3 of 4 steps gives 49152, and a total of 0 or less reports
  // 0.
  const int64_t fraction = total > 0 ? int64_t(done) * 65536 / total : 0;
  return update_progress(uint16_t(std::clamp<int64_t>(fraction, 0, progress_complete)));
}

bool update_progress_fraction(int32_t fraction) {
  return update_progress(uint16_t(std::clamp<int32_t>(fraction, 0, progress_complete)));
}

void block_progress_cancel(bool blocked) { progress.no_cancel_check = blocked; }
