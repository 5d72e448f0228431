// A filter entry run on the current image or floater: the FilterRecord filled, the area saved
// for undo, selectors 1 (unless parameters are given), 2 and 3, then the advance and continue
// loop that moves the rectangles the filter asks for between the image and its buffers, and
// selector 5 whenever 3 was sent. A failure or a cancel takes the change back.
#pragma once

#include <cstdint>

#include "plugins/plugin_records.h"
#include "plugins/ps_plugin_interface.h"

// Advance states.
enum : int16_t {
  advance_ready = 0,       // the data is in place: send continue
  advance_failed = 1,      // a message has been shown
  advance_code = 2,        // the result code is to be reported
  advance_done = 3,        // the filter asks for nothing more
  advance_bad_plane = 4,   // a plane above 3 at write-back
};

// 0 when the filter ran or nothing was run; 1 without an image, memory, or after a failure or
// a cancel. The menu index and item are not used.
int16_t run_filter_plugin(PSEntryPoint entry, plug_in_record* record, int16_t menu_index, int16_t item,
                          void* filter_parameters);
// Writes back the last out data, then fills the buffers the filter asks for.
void advance_filter_state(int16_t* state);
// The advanceState procedure: 0 when the data is in place, otherwise 1.
int16_t ps_advance_state_proc();
