/*
 * Supplies the host procedures a Photoshop-style module calls during a run: entry-point dispatch
 * with the default volume switched around it, abort polling, progress that begins on first use,
 * handle-based buffers, pixel display into the current port, and turning result codes into
 * messages. Progress state is file-scope: begin_ps_run_progress sets the message item and clears
 * the begun flag, ps_progress_proc opens the report on its first call with a usable total, and
 * end_ps_progress closes it only if it was opened.
 */
#include "plugins/photoshop/ps_host_procs.h"

#include <algorithm>

#include "imagestore/tiles/tile_store.h"
#include "plugins/ai_host.h"
#include "shell/messages.h"
#include "shell/pixel_maps.h"
#include "shell/program_state.h"
#include "shell/progress.h"
#include "shell/resource_ids.h"
#include "toolbox/cursors.h"
#include "toolbox/events/events.h"
#include "toolbox/files.h"
#include "toolbox/memory.h"
#include "toolbox/quickdraw.h"
#include "toolbox/quickdraw/copybits.h"
#include "toolbox/resources.h"

PlatformData ps_platform_data;
int16_t ps_plugins_directory = 0;

namespace {

constexpr int16_t message_list = 1;
enum : int16_t {
  message_no_memory = 11,
  message_module_error = 51,  // %d the module's result
  message_bad_parameters = 54,
  message_bad_mode = 55,
  message_no_scratch = 56,
  message_module_failed = 57,
};
constexpr int16_t bad_pixel_map_mode = -4;
// Memory kept free beyond a display block.
constexpr Size display_margin = 32768;
constexpr int16_t widest_display = 4095;

int16_t progress_item = 0;
bool progress_begun = false;
// The pixel map of ps_display_pixels, kept from its first call to the end of the program; its
// pixel block lives for one call.
PixMapHandle display_map = nullptr;

}  // namespace

int16_t call_ps_entry(PSEntryPoint entry, int16_t selector, void* block, intptr_t* plugin_data) {
  int16_t result = 0;
  // The volume is switched only when the plug-ins folder is known, but always restored to the
  // program's folder afterwards.
  if (ps_plugins_directory != 0) SetVol(nullptr, ps_plugins_directory);
  entry(selector, block, plugin_data, &result);
  SetVol(nullptr, program_folder_wd);
  return result;
}

void begin_ps_run_progress(int16_t message_item) {
  progress_item = message_item;
  progress_begun = false;
}

void end_ps_progress() {
  if (progress_begun) end_progress();
  progress_begun = false;
}

uint8_t ps_abort_proc() {
  if (CursHandle watch = GetCursor(watch_cursor)) SetCursor(*watch);
  // On Command-period the key events are flushed so the keystroke is not read again, and
  // plugin_run_cancelled makes the run loop stop.
  if (!command_period_pending()) return false;
  FlushEvents(keyDownMask | keyUpMask | autoKeyMask, 0);
  plugin_run_cancelled = true;
  return true;
}

int32_t ps_progress_fraction(int32_t done, int32_t total) {
  if (total <= 0) return -1;
  if (done >= total) return progress_complete;
  // The three ranges trade precision for size: done 50 of 100 gives 32768, and done 500000 of
  // 1000000 gives 500000 * 256 / 3906, about 32770.
  const int64_t d = std::max(done, 0);
  if (total < 32767) return int32_t(d * 65536 / total);
  if (total < 8388607) return int32_t(d * 256 / (total >> 8));
  return int32_t(d * 16 / (total >> 12));
}

void ps_progress_proc(int32_t done, int32_t total) {
  const int32_t fraction = ps_progress_fraction(done, total);
  if (fraction < 0) return;
  if (!progress_begun) {
    Str255 text;
    GetIndString(text, message_list, progress_item);
    begin_progress(text);
    progress_begun = true;
  }
  // Progress never cancels a module: Command-period stays queued for the abort procedure.
  progress.no_cancel_check = 1;
  // Clamped to progress_complete before narrowing to 16 bits.
  update_progress(uint16_t(std::min<int32_t>(fraction, progress_complete)));
  progress.no_cancel_check = 0;
}

int16_t ps_allocate_buffer(int32_t size, PSBufferID* buffer) {
  *buffer = nullptr;
  // On failure the buffer is left null.
  if (size < 0) return PS_MEMORY_FULL;
  Handle block = NewHandle(size);
  if (block == nullptr) {
    // One retry after purging both the heap and the tiles.
    PurgeMem(size);
    purge_tiles(size);
    block = NewHandle(size);
  }
  if (block == nullptr) return PS_MEMORY_FULL;
  *buffer = block;
  return PS_NO_ERROR;
}

uint8_t* ps_lock_buffer(PSBufferID buffer, uint8_t) {
  if (buffer == nullptr) return nullptr;
  auto handle = static_cast<Handle>(buffer);
  // Stays locked until freed, since ps_unlock_buffer does nothing.
  HLock(handle);
  return reinterpret_cast<uint8_t*>(*handle);
}

void ps_unlock_buffer(PSBufferID) {}

void ps_free_buffer(PSBufferID buffer) {
  if (buffer != nullptr) DisposeHandle(static_cast<Handle>(buffer));
}

BufferProcs* new_ps_buffer_procs() {
  auto* procs = reinterpret_cast<BufferProcs*>(NewPtrClear(sizeof(BufferProcs)));
  if (procs == nullptr) return nullptr;
  *procs = {2, 4, ps_allocate_buffer, ps_lock_buffer, ps_unlock_buffer, ps_free_buffer, nullptr};
  return procs;
}

void dispose_ps_buffer_procs(BufferProcs* procs) {
  if (procs != nullptr) DisposePtr(reinterpret_cast<Ptr>(procs));
}

int16_t ps_display_pixels(const PSPixelMap* source, const PSVRect* source_rect, int32_t row, int32_t column,
                          void*) {
  if (source == nullptr || source_rect == nullptr || source->imageMode != ps_mode_rgb) return bad_pixel_map_mode;
  const PSVRect& b = source->bounds;
  // The source rectangle is clipped to the map's bounds; an empty result draws nothing and
  // succeeds.
  const int32_t top = std::max(source_rect->top, b.top), left = std::max(source_rect->left, b.left);
  const int32_t bottom = std::min(source_rect->bottom, b.bottom), right = std::min(source_rect->right, b.right);
  if (bottom <= top || right <= left || source->baseAddr == nullptr) return PS_NO_ERROR;
  const int64_t h = bottom - top, w = right - left;
  // Keeps the size within QuickDraw's 16-bit coordinates and the width cap.
  if (h > INT16_MAX || w > widest_display) return PS_MEMORY_FULL;
  const Size needed = Size(h * w * 4);
  // Purges tiles to keep display_margin free; e.g. 100000 needed with 120000 free purges 12768.
  if (needed > FreeMem() - display_margin) purge_tiles(needed - FreeMem() + display_margin);
  if (needed > FreeMem() - display_margin) return PS_MEMORY_FULL;
  if (display_map == nullptr) display_map = new_pixmap32_header();
  Ptr pixels = NewPtr(needed);
  if (display_map == nullptr || pixels == nullptr) {
    if (pixels != nullptr) DisposePtr(pixels);
    return PS_MEMORY_FULL;
  }
  set_pixmap32_bounds(display_map, int16_t(h), int16_t(w), pixels);
  const auto* base = static_cast<const uint8_t*>(source->baseAddr);
  const int64_t plane = source->planeBytes;
  auto* out = reinterpret_cast<uint32_t*>(pixels);
  for (int64_t y = 0; y < h; ++y) {
    // Pixels are colBytes apart and planes planeBytes apart: red at p[0], green at p[plane], blue
    // at p[2 * plane].
    const uint8_t* p = base + (top - b.top + y) * source->rowBytes + (left - b.left) * int64_t(source->colBytes);
    for (int64_t x = 0; x < w; ++x, p += source->colBytes)
      *out++ = uint32_t(p[0]) << 16 | uint32_t(p[plane]) << 8 | uint32_t(p[2 * plane]);
  }
  GrafPtr port = nullptr;
  GetPort(&port);
  const Rect from{0, 0, int16_t(h), int16_t(w)};
  const Rect to{int16_t(row), int16_t(column), int16_t(row + h), int16_t(column + w)};
  if (port != nullptr)
    CopyBits(reinterpret_cast<const BitMap*>(*display_map), &port->portBits, &from, &to, ditherCopy, nullptr);
  DisposePtr(pixels);
  (*display_map)->baseAddr = nullptr;
  return PS_NO_ERROR;
}

void report_ps_result(int16_t result) {
  if (result > 0) return;
  // Messages are read from the application's resource file rather than the module's.
  UseResFile(app_resource_file);
  switch (result) {
    case PS_MEMORY_FULL:
      report_error(message_no_memory);
      return;
    case -30000:
    case -30100:
    case -30200:
      report_error(message_bad_parameters);
      return;
    case -30001:
      report_error(message_bad_mode);
      return;
    case -30002:
      report_error(message_no_scratch);
      return;
    case -30201:
      report_error(message_module_failed);
      return;
    default:
      // Any other code is shown with its number.
      report_error_with_number(message_module_error, result);
  }
}
