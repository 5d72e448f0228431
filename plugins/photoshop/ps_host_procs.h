// What every filter and acquire module gets from the host: the entry call, the abort, progress,
// buffer and display-pixels procedures, and the message a module's result becomes.
#pragma once

#include <cstdint>

#include "plugins/ps_plugin_interface.h"

// The host's data, filled at start-up: the frame window for PlatformData and the plug-ins
// folder's working directory, the default volume around every call into a module (0: none).
extern PlatformData ps_platform_data;
extern int16_t ps_plugins_directory;

// One call of an entry point: the result set to 0 first, the plug-ins folder the default volume
// during the call and the program's folder after it. The module's result.
int16_t call_ps_entry(PSEntryPoint entry, int16_t selector, void* block, intptr_t* plugin_data);

// Progress of a run: the item of string list 1 shown (61 filters, 59 acquiring), and whether
// the report has begun. Cleared by each run; end_ps_progress ends a begun report.
void begin_ps_run_progress(int16_t message_item);
void end_ps_progress();

uint8_t ps_abort_proc();
void ps_progress_proc(int32_t done, int32_t total);
// The fraction (0 to 65535) the progress procedure reports; -1 for a total of 0 or below, which
// reports nothing.
int32_t ps_progress_fraction(int32_t done, int32_t total);

int16_t ps_allocate_buffer(int32_t size, PSBufferID* buffer);
uint8_t* ps_lock_buffer(PSBufferID buffer, uint8_t move_high);
void ps_unlock_buffer(PSBufferID buffer);
void ps_free_buffer(PSBufferID buffer);
// A table of the buffer procedures for one run (none when memory is short); freed by its run.
BufferProcs* new_ps_buffer_procs();
void dispose_ps_buffer_procs(BufferProcs* procs);

// Draws the module's pixels (RGB only: -4 otherwise) into the current port at the row and
// column; the source rectangle is kept inside the map's bounds. -108 when memory is short.
int16_t ps_display_pixels(const PSPixelMap* source, const PSVRect* source_rect, int32_t row, int32_t column,
                          void* platform_context);

// Shows the message of a module's result (0 or below); a positive result shows nothing.
void report_ps_result(int16_t result);
