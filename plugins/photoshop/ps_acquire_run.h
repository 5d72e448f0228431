// An acquire entry run: the AcquireRecord filled, selectors 4 (for modules of version
// 0x00040000), 1, the loop of 2 taking each block the module delivers into a new document, and 3
// whenever 1 succeeded; the document then opens in a window.
#pragma once

#include <cstdint>

#include "plugins/plugin_records.h"
#include "plugins/ps_plugin_interface.h"

// 0 when a document was made or nothing went wrong; 1 on failure.
int16_t run_acquire_plugin(PSEntryPoint entry, plug_in_record* record);
// The data a module may deliver at once, from the bytes available (free memory and what the
// tile store can release): halved for a module that gets no prepare call.
int32_t acquire_max_data(int64_t available, bool prepared);
