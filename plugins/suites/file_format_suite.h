// "AI File Format Suite": a module registers its file formats while it starts: a reader is
// listed in Import, a writer in Export, a reader that imports without an item of its own.
#pragma once

#include <cstdint>

#include "plugins/plugin_interface.h"

ai_result add_file_format(void* plugin_reference, const char* name, const ai_file_format_data* data,
                          int32_t options, void** format_reference);

void serve_file_format_suite();
