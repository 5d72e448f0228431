// Running a filter or acquire entry chosen from a menu: its module loaded for the run, the entry
// point found by name, the run of its class, the module freed.
#pragma once

#include <cstdint>

#include "plugins/plugin_records.h"

// 1 when the module cannot be loaded (no message), has no such entry point (message 53) or the
// entry is an export, which never runs; otherwise the run's answer.
int16_t run_ps_entry(plug_in_record* record, int16_t menu_id, int16_t item, void* filter_parameters);
