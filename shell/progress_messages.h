// Progress as the other parts report it through their tables of procedures: the operation's
// message by its item in string list 1, the work done as steps of a total or as a fraction
// (0 to 65535), and a guard under which no Command-period counts.
#pragma once

#include <cstdint>

void begin_progress_message(int16_t message);
// True when the user asked to stop.
bool update_progress_steps(int32_t done, int32_t total);
bool update_progress_fraction(int32_t fraction);
void block_progress_cancel(bool blocked);
