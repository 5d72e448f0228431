/*
 * Runs a Photoshop-style filter plug-in on the current document or floater, moving pixel
 * rectangles between the image's tiles and flat plane buffers. run_filter_plugin fills the
 * program's single FilterRecord, saves the target for undo and sends the selectors in order. Each
 * advance then writes the previous out buffer back into the target, then fills the in, out and
 * mask buffers for the rectangles the filter now asks for, and the loop sends continue until
 * nothing more is asked. All run state lives in the file-scope run, reset at the start of each run
 * and reached without arguments by the advanceState procedure. A failure or a cancel undoes the
 * change.
 */
#include "plugins/photoshop/ps_filter_run.h"

#include <algorithm>
#include <cstring>

#include "effects/effect_frame.h"
#include "floaters/mask_row_blends.h"
#include "imagestore/pixels/pixel_rows.h"
#include "imagestore/tiles/tile_store.h"
#include "imagestore/undo/undo_store.h"
#include "materials/current_colours.h"
#include "plugins/ai_host.h"
#include "plugins/photoshop/ps_host_procs.h"
#include "shell/messages.h"
#include "shell/resource_ids.h"
#include "toolbox/cursors.h"
#include "toolbox/memory.h"

namespace {

enum : int16_t { message_no_memory = 11, message_bad_planes = 58, message_no_undo = 249 };
constexpr int16_t filter_undo_name = 77;  // of string list 17
constexpr int16_t filter_progress_item = 61;
constexpr int16_t too_much_asked = -10000;
// Interface planes 0 to 2 are red, green and blue, and plane 3 is the mask.
constexpr int16_t planes_rgb_last = 2, plane_mask = 3;

// A buffer the filter reads or writes, kept while it is large enough.
struct run_buffer {
  Ptr bytes = nullptr;
  int64_t held = 0;
  void release() {
    if (bytes != nullptr) DisposePtr(bytes);
    bytes = nullptr;
    held = 0;
  }
  // Buffers only grow within a run: hold(100) then hold(60) keeps the 100 bytes, and held drops to
  // 0 only on release or a failed allocation.
  bool hold(int64_t size) {
    if (held >= size) return true;
    release();
    bytes = NewPtr(Size(size));
    if (bytes == nullptr) {
      // A single retry after purging at least the requested size.
      PurgeMem(Size(size));
      bytes = NewPtr(Size(size));
    }
    if (bytes != nullptr) held = size;
    return bytes != nullptr;
  }
};

// Plane buffers and saved write-back details for the one run in flight.
struct filter_run {
  FilterRecord* block;
  PSEntryPoint entry;
  image_record* document;
  // The grid the filter changes.
  tile_grid* target;        // the grid the filter changes
  // A floater's pixels before the filter; null when the target is the document.
  tile_grid* floater_shadow;  // a floater's pixels before the filter; none for the document
  // The filter's image.
  Rect image;               // the filter's image
  // What write-back may change: the area saved for undo.
  Rect written;             // what write-back may change: the area saved for undo
  // The width of row, in pixels: the wider of the document and the target image.
  int16_t row_width;
  uint32_t* row;
  run_buffer in, out, mask;
  // True until the first advance, which has no earlier out data to write back.
  bool first_advance;
  bool out_pending;         // the out data of the previous advance is to be written back
  // Copies of the block's out fields taken at the advance that filled the out buffer; write_back
  // uses them because the filter may change the block's fields before the next advance.
  PSRect out_rect;
  int16_t out_low, out_high;
  int32_t out_row_bytes;
  // Set by memory_for and by the plane checks, and reported when an advance ends with
  // advance_code.
  int16_t result_code;
  bool image_changed;
};

// Allocated on the first run and kept, then zeroed at the start of each run.
FilterRecord* filter_block = nullptr;
filter_run run;

// The pixel byte of an interface plane: red, green and blue are bytes 2, 1 and 0, the mask 3.
int plane_shift(int16_t plane) { return plane == plane_mask ? 24 : (2 - plane) * 8; }

bool empty(const PSRect& r) { return r.bottom <= r.top || r.right <= r.left; }

// The part of the rectangle inside the bounds; empty when none.
Rect clipped(const PSRect& r, const Rect& bounds) {
  // The intersection; e.g. top -5, bottom 10 inside bounds 0 to 8 gives top 0, bottom 8.
  Rect c{std::max(r.top, bounds.top), std::max(r.left, bounds.left), std::min(r.bottom, bounds.bottom),
         std::min(r.right, bounds.right)};
  if (c.bottom <= c.top || c.right <= c.left) c = {};
  return c;
}

// per_pixel is the plane count; row_bytes is written only for a non-empty rectangle. E.g. 10 wide,
// 4 high and 3 planes give 30-byte rows and 120 bytes. A negative plane count yields a negative
// size, which the caller rejects.
int64_t rect_bytes(const PSRect& r, int64_t per_pixel, int32_t* row_bytes) {
  if (empty(r)) return 0;
  *row_bytes = int32_t((r.right - r.left) * per_pixel);
  return int64_t(r.bottom - r.top) * *row_bytes;
}

// The pixels as they were before the filter.
void read_source_row(int16_t y, int16_t x, int16_t count) {
  // For a floater the shadow grid holds the pixels before the filter; for the document, the pixels
  // saved for undo.
  if (run.floater_shadow != nullptr)
    read_pixel_row(run.floater_shadow, y, x, count, run.row);
  else
    read_saved_pixel_row(run.document, y, x, count, run.row);
}

// Fills a buffer of the rectangle from the rows (source or target) with the planes: the bytes
// of the part inside the image; the rest stays 0.
enum class plane_layout : uint8_t { one, rgb, other };
// Planes 0 to 2 together are read as RGB; any other span of more than one plane is other.
plane_layout layout_of(int16_t low, int16_t high) {
  if (low == high) return plane_layout::one;
  return low == 0 && high == planes_rgb_last ? plane_layout::rgb : plane_layout::other;
}

void fill_buffer(uint8_t* buffer, const PSRect& r, int32_t row_bytes, int16_t low, int16_t high, bool from_source) {
  const Rect c = clipped(r, run.image);
  // Zeroes the buffer only when the rectangle reaches past the image; otherwise every byte is
  // overwritten below.
  if (c.top != r.top || c.left != r.left || c.bottom != r.bottom || c.right != r.right)
    std::memset(buffer, 0, size_t(int64_t(r.bottom - r.top) * row_bytes));
  const int16_t count = int16_t(c.right - c.left);
  // Other is sized as three bytes here; callers fill only one-plane or RGB buffers.
  const int per_pixel = layout_of(low, high) == plane_layout::one ? 1 : 3;
  for (int16_t y = c.top; y < c.bottom; ++y) {
    if (from_source)
      read_source_row(y, c.left, count);
    else
      read_pixel_row(run.target, y, c.left, count, run.row);
    // Skips the part left of the image; e.g. r.left -2, c.left 0 and 3 bytes per pixel start 6
    // bytes into the row.
    uint8_t* p = buffer + int64_t(y - r.top) * row_bytes + int64_t(c.left - r.left) * per_pixel;
    for (int16_t x = 0; x < count; ++x) {
      const uint32_t pixel = run.row[x];
      if (per_pixel == 1) {
        *p++ = uint8_t(pixel >> plane_shift(low));
      } else {
        *p++ = uint8_t(pixel >> 16);
        *p++ = uint8_t(pixel >> 8);
        *p++ = uint8_t(pixel);
      }
    }
  }
}

// The previous advance's out data into the image, inside the area saved for undo.
int16_t write_back() {
  // Uses the out fields saved at the previous advance, not the block's current values.
  const plane_layout layout = layout_of(run.out_low, run.out_high);
  if (layout == plane_layout::other) {
    report_error(message_bad_planes);
    return advance_failed;
  }
  // Reported by the caller with the too_much_asked code.
  if (layout == plane_layout::one && (run.out_low > plane_mask || run.out_low < 0)) return advance_bad_plane;
  const PSRect& r = run.out_rect;
  // Clipped to written, so only the area saved for undo can change.
  const Rect c = clipped(r, run.written);
  const int16_t count = int16_t(c.right - c.left);
  const int per_pixel = layout == plane_layout::one ? 1 : 3;
  const int shift = layout == plane_layout::one ? plane_shift(run.out_low) : 0;
  for (int16_t y = c.top; y < c.bottom; ++y) {
    read_pixel_row(run.target, y, c.left, count, run.row);
    const auto* p = reinterpret_cast<const uint8_t*>(run.out.bytes) + int64_t(y - r.top) * run.out_row_bytes +
                    int64_t(c.left - r.left) * per_pixel;
    for (int16_t x = 0; x < count; ++x) {
      uint32_t& pixel = run.row[x];
      if (per_pixel == 1) {
        // Replaces one byte in place; e.g. shift 8 clears bits 8 to 15 and puts the new byte
        // there.
        pixel = (pixel & ~(0xFFu << shift)) | uint32_t(*p++) << shift;
      } else {
        // Keeps the mask byte and replaces red, green and blue.
        pixel = (pixel & 0xFF000000u) | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
        p += 3;
      }
    }
    write_pixel_row(run.target, y, c.left, count, run.row);
  }
  run.image_changed = true;
  return advance_ready;
}

// Can be negative when free memory is below the tile pool's reserve.
int64_t free_memory_less_reserve() { return int64_t(FreeMem()) - tile_pool_state().reserve; }

int32_t max_space() {
  // Clamped because maxSpace is a 32-bit field and the sum can fall below 0.
  return int32_t(std::clamp<int64_t>(int64_t(tile_free_bytes()) + free_memory_less_reserve(), 0, INT32_MAX));
}

// Room for the buffers; false with the result code set.
bool memory_for(int64_t needed) {
  // Bytes the buffers already hold count as available, since hold can release and reuse them.
  const int64_t held = run.in.held + run.out.held + run.mask.held;
  const int64_t available = int64_t(tile_free_bytes()) + free_memory_less_reserve() + held;
  if (needed > available) {
    run.result_code = too_much_asked;
    return false;
  }
  if (needed <= held) return true;
  // E.g. 80K needed, 50K held and 10K free above the reserve leave 20K to purge from the tiles.
  const int64_t shortfall = needed - held - free_memory_less_reserve();
  if (shortfall > 0 && int64_t(purge_tiles(Size(shortfall))) < shortfall) {
    run.result_code = PS_MEMORY_FULL;
    return false;
  }
  return true;
}

int16_t send(int16_t selector, plug_in_record* record) {
  // The record's own plugin_data is passed on each call, so the module's data persists from one
  // selector to the next.
  return call_ps_entry(run.entry, selector, run.block, &record->head.plugin_data);
}

PSRGBColor widen_colour_components(uint32_t rgb) {
  // Multiplying by 257 widens a byte to 16 bits: 0xFF becomes 0xFFFF and 0x80 becomes 0x8080.
  return {uint16_t(((rgb >> 16) & 0xFF) * 257), uint16_t(((rgb >> 8) & 0xFF) * 257), uint16_t((rgb & 0xFF) * 257)};
}

void colour_bytes(uint32_t rgb, uint8_t* bytes) {
  bytes[0] = uint8_t(rgb >> 16);
  bytes[1] = uint8_t(rgb >> 8);
  bytes[2] = uint8_t(rgb);
}

void fill_block(FilterRecord* b, const effect_target& target, void* parameters) {
  image_record* document = target.document;
  b->serialNumber = PS_SERIAL_NUMBER;
  b->platformData = &ps_platform_data;
  b->abortProc = ps_abort_proc;
  b->progressProc = ps_progress_proc;
  b->background = widen_colour_components(current_colors.secondary);
  b->foreground = widen_colour_components(current_colors.primary);
  colour_bytes(current_colors.secondary, b->backColor);
  colour_bytes(current_colors.primary, b->foreColor);
  b->planes = 3;
  const Rect& r = target.rect;
  // A floater's filterRect starts at 0,0 in its own grid, and floatCoord is its position; for the
  // document, both follow the target rectangle.
  if (target.floating) {
    b->filterRect = {0, 0, r.bottom, r.right};
    b->imageSize = {r.bottom, r.right};
    b->floatCoord = {target.image->header.bounds.top, target.image->header.bounds.left};
  } else {
    b->filterRect = {r.top, r.left, r.bottom, r.right};
    b->imageSize = {document->height, document->width};
    b->floatCoord = {r.top, r.left};
  }
  b->parameters = parameters;
  b->imageMode = ps_mode_rgb;
  // Converts to 16.16 fixed point with rounding; e.g. 72.0 becomes 4718592.
  b->imageHRes = b->imageVRes = int32_t(document->resolution * 65536.0 + 0.5);
  b->wholeSize = {document->height, document->width};
  b->hostSig = PS_HOST_SIGNATURE;
  b->displayPixels = ps_display_pixels;
  // Null when memory is short; disposed at the end of run_filter_plugin.
  b->bufferProcs = new_ps_buffer_procs();
  b->dummyPlaneValue = -1;
  b->advanceState = ps_advance_state_proc;
  b->cannotUndo = true;
  b->inputPadding = b->outputPadding = b->maskPadding = -2;
}

void free_run_buffers() {
  if (run.row != nullptr) DisposePtr(reinterpret_cast<Ptr>(run.row));
  run.row = nullptr;
  run.in.release();
  run.out.release();
  run.mask.release();
}

}  // namespace

// Write-back comes first so that a new out buffer filled from the target already includes the
// previous result.
void advance_filter_state(int16_t* state) {
  *state = advance_ready;
  FilterRecord* b = run.block;
  if (run.first_advance) {
    run.first_advance = false;
  } else if (run.out_pending) {
    run.out_pending = false;
    *state = write_back();
    if (*state != advance_ready) return;
  }
  // Allocated once per run and kept until free_run_buffers.
  if (run.row == nullptr) run.row = reinterpret_cast<uint32_t*>(NewPtr(Size(run.row_width) * 4));
  if (run.row == nullptr) {
    report_error(message_no_memory);
    *state = advance_failed;
    return;
  }
  // The plane count is hi + 1 - lo; e.g. planes 0 to 2 give 3.
  const int64_t in_size = rect_bytes(b->inRect, b->inHiPlane + 1 - b->inLoPlane, &b->inRowBytes);
  const int64_t out_size = rect_bytes(b->outRect, b->outHiPlane + 1 - b->outLoPlane, &b->outRowBytes);
  const int64_t mask_size = b->haveMask ? rect_bytes(b->maskRect, 1, &b->maskRowBytes) : 0;
  // An advance asking for no rectangles ends the loop.
  if (in_size <= 0 && out_size <= 0 && mask_size <= 0) {
    *state = advance_done;
    return;
  }
  // A negative size means a high plane below the low one, which is reported with too_much_asked.
  if (in_size < 0 || out_size < 0 || !memory_for(in_size + out_size + mask_size)) {
    if (in_size < 0 || out_size < 0) run.result_code = too_much_asked;
    *state = advance_code;
    return;
  }
  const auto buffer_for = [state](run_buffer& buffer, int64_t size) {
    if (buffer.hold(size)) return true;
    report_error(message_no_memory);
    *state = advance_failed;
    return false;
  };
  b->maskData = nullptr;
  if (mask_size > 0) {
    if (!buffer_for(run.mask, mask_size)) return;
    b->maskData = run.mask.bytes;
    fill_buffer(reinterpret_cast<uint8_t*>(run.mask.bytes), b->maskRect, b->maskRowBytes, plane_mask, plane_mask,
                true);
    // Inverts the mask bytes after reading plane 3: 0 becomes 255 and 255 becomes 0.
    for (int64_t i = 0; i < mask_size; ++i) run.mask.bytes[i] = char(255 - uint8_t(run.mask.bytes[i]));
  } else {
    run.mask.release();
  }
  b->inData = nullptr;
  if (in_size > 0) {
    const plane_layout layout = layout_of(b->inLoPlane, b->inHiPlane);
    // A single plane above 3 returns a result code; an other layout or a negative plane shows a
    // message instead.
    if (layout == plane_layout::one && b->inLoPlane > plane_mask) {
      run.result_code = too_much_asked;
      *state = advance_code;
      return;
    }
    if (layout == plane_layout::other || b->inLoPlane < 0) {
      report_error(message_bad_planes);
      *state = advance_failed;
      return;
    }
    if (!buffer_for(run.in, in_size)) return;
    b->inData = run.in.bytes;
    fill_buffer(reinterpret_cast<uint8_t*>(run.in.bytes), b->inRect, b->inRowBytes, b->inLoPlane, b->inHiPlane, true);
  } else {
    run.in.release();
  }
  b->outData = nullptr;
  if (out_size > 0) {
    const plane_layout layout = layout_of(b->outLoPlane, b->outHiPlane);
    if (layout == plane_layout::one && b->outLoPlane > plane_mask) {
      run.result_code = too_much_asked;
      *state = advance_code;
      return;
    }
    if (!buffer_for(run.out, out_size)) return;
    b->outData = run.out.bytes;
    // Set before filling, so the next advance writes this buffer back whatever the filter leaves
    // in the block.
    run.out_pending = true;
    run.out_rect = b->outRect;
    run.out_low = b->outLoPlane;
    run.out_high = b->outHiPlane;
    run.out_row_bytes = b->outRowBytes;
    // With an other layout or a negative plane the buffer is left unfilled; write_back then
    // reports the bad planes.
    if (layout != plane_layout::other && b->outLoPlane >= 0)
      fill_buffer(reinterpret_cast<uint8_t*>(run.out.bytes), b->outRect, b->outRowBytes, b->outLoPlane,
                  b->outHiPlane, false);
  } else {
    run.out.release();
  }
}

int16_t ps_advance_state_proc() {
  int16_t state = advance_ready;
  advance_filter_state(&state);
  return state == advance_ready ? 0 : 1;
}

int16_t run_filter_plugin(PSEntryPoint entry, plug_in_record* record, int16_t, int16_t, void* filter_parameters) {
  if (current_document == nullptr) return 1;
  // Kept for later runs once allocated.
  if (filter_block == nullptr) filter_block = reinterpret_cast<FilterRecord*>(NewPtrClear(sizeof(FilterRecord)));
  if (filter_block == nullptr) return 1;
  // Releases the previous run's buffers before run = {} drops their pointers.
  free_run_buffers();
  run = {};
  run.block = filter_block;
  run.entry = entry;
  std::memset(filter_block, 0, sizeof(FilterRecord));
  begin_ps_run_progress(filter_progress_item);
  effect_target target;
  if (!choose_effect_target(&target)) return 1;
  FilterRecord* b = filter_block;
  // Parameters passed by the caller take priority over those stored in the record.
  fill_block(b, target, filter_parameters ? filter_parameters : record->head.parameters);
  run.document = target.document;
  run.target = &target.image->image_grid;
  run.image = {0, 0, b->imageSize.v, b->imageSize.h};
  // A floater may change everywhere in its image; the document only inside the target rectangle.
  run.written = target.floating ? run.image : target.rect;
  run.row_width = std::max(target.document->width, target.image->width);
  int16_t answer = 0;
  bool started = false;
  if (save_effect_for_undo(target, filter_undo_name)) {
    undo_record* saved = newest_undo_record(target.document);
    // Without an undo record nothing is sent to the module.
    if (target.document->undo_off || saved == nullptr) {
      report_error(message_no_undo);
    } else {
      run.floater_shadow = target.floating ? &saved->first_shadow : nullptr;
      b->maxSpace = max_space();
      b->isFloating = target.floating;
      // A mask is supplied whenever the target is not a marquee; autoMask applies only to the
      // document.
      b->haveMask = !target.marquee;
      b->autoMask = b->haveMask && !target.floating;
      run.first_advance = true;
      bool stopped = false;
      int16_t result = 0;
      // The parameters selector is sent only when no parameters were supplied.
      if (filter_parameters == nullptr) {
        InitCursor();
        result = send(filter_select_parameters, record);
      }
      if (result == 0) {
        result = send(filter_select_prepare, record);
        // E.g. a 64K reserve raises bufferSpace to at least 256K before tiles are purged to free
        // that much.
        const int32_t least = 4 * tile_pool_state().reserve;
        b->bufferSpace = std::max(b->bufferSpace, least);
        purge_tiles(Size(int64_t(b->bufferSpace) - free_memory_less_reserve()));
        b->maxSpace = max_space();
      }
      if (result == 0) {
        result = send(filter_select_start, record);
        // Set once start is sent, even if it fails, so finish is always sent after start.
        started = true;
        if (CursHandle watch = GetCursor(watch_cursor)) SetCursor(*watch);
      }
      if (result != 0) {
        report_ps_result(result);
        stopped = true;
      }
      while (!stopped) {
        int16_t state = advance_ready;
        advance_filter_state(&state);
        if (state == advance_done) break;
        // Set before the checks, so every exit other than advance_done counts as a failure.
        stopped = true;
        if (state == advance_code) report_ps_result(run.result_code);
        if (state == advance_bad_plane) report_ps_result(too_much_asked);
        if (state != advance_ready) break;
        result = send(filter_select_continue, record);
        if (plugin_run_cancelled) break;
        if (result != 0) {
          report_ps_result(result);
          break;
        }
        stopped = false;
      }
      if (stopped) {
        answer = 1;
        free_run_buffers();
        // Restores the area saved for undo.
        undo_last(true);
      } else {
        // Blends the result through the selection.
        if (b->autoMask) blend_plugin_result_rect(target.document, target.rect);
        finish_effect(target);
      }
    }
  }
  if (started) send(filter_select_finish, record);
  end_ps_progress();
  free_run_buffers();
  dispose_ps_buffer_procs(b->bufferProcs);
  b->bufferProcs = nullptr;
  // Copied back so the record keeps whatever parameters the module set for its next run.
  record->head.parameters = b->parameters;
  return answer;
}
