/*
 * Runs an acquire module and turns the blocks of pixels it delivers into a new document.
 * run_acquire_plugin fills a zeroed AcquireRecord and sends prepare only for modules of version
 * 0x00040000. It then sends start, then continue repeatedly, passing each delivered block to
 * take_block, which classifies the plane layout with kind_of, checks it against the pointer
 * block's size and writes pixels built by pixel_of into the document's tile grid. An acquire_run
 * carries the record, document, row buffer and orientation shared by these steps. The loop ends
 * when the module returns no data, fails or is cancelled; finish is sent whenever start succeeded,
 * and a surviving document opens in a window.
 */
#include "plugins/photoshop/ps_acquire_run.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "floaters/floater_neighbours.h"
#include "imagestore/pixels/pixel_rows.h"
#include "imagestore/tiles/tile_store.h"
#include "imagestore/windows/document_window_neighbours.h"
#include "imagestore/windows/document_windows.h"
#include "masks/frisket_state.h"
#include "plugins/ai_host.h"
#include "plugins/photoshop/ps_host_procs.h"
#include "shell/messages.h"
#include "shell/resource_ids.h"
#include "toolbox/cursors.h"
#include "toolbox/files.h"
#include "toolbox/memory.h"
#include "toolbox/resources.h"

namespace {

enum : int16_t {
  message_no_memory = 11,
  message_unusable_image = 50,
  message_many_planes = 52,
  message_bad_planes = 58,
  message_no_document = 73,
};
constexpr int16_t untitled_item = 6;  // of string list 1
constexpr int16_t acquire_progress_item = 59;
constexpr uint32_t prepared_version = 0x00040000;
constexpr uint32_t opaque_black = 0xFF000000;

// State of one run, passed by reference to send and take_block. rows and columns are the
// document's, already swapped when the module asks for transposition.
struct acquire_run {
  AcquireRecord* block;
  PSEntryPoint entry;
  plug_in_record* record;
  image_record* document;
  uint32_t* row;
  int16_t rows, columns;  // of the document
  bool transposed;
  // Stays true while blocks start at column 0 and end before width - 1, and single planes keep to
  // the first plane seen. While it is true, single-plane blocks begin from opaque black instead of
  // the pixels already written.
  bool fresh_rows;
  int16_t first_plane;  // -1 until a single plane came
};

int16_t send(acquire_run& run, int16_t selector) {
  // Every selector passes the same record and the plug-in record's saved data field.
  return call_ps_entry(run.entry, selector, run.block, &run.record->head.plugin_data);
}

// The module's file name when it gave one, else the untitled name; cut to 63 characters.
void title_of(const AcquireRecord& block, Str63 title) {
  Str255 text;
  if (block.filename[0] == 0)
    GetIndString(text, 1, untitled_item);
  else
    std::memcpy(text, block.filename, size_t(block.filename[0]) + 1);
  title[0] = std::min<uint8_t>(text[0], 63);
  std::memcpy(title + 1, text + 1, title[0]);
}

// The last byte the block's layout reaches, for rows by columns of planes bytes apart; false
// for a negative step.
bool layout_fits(const AcquireRecord& b, int64_t rows, int64_t columns, int64_t last_plane_offset, Size size) {
  // Negative steps are rejected before the products are formed.
  if (b.rowBytes < 0 || b.colBytes < 0 || b.planeBytes < 0) return false;
  // The offset of the last byte read. With 2 rows, 3 columns, rowBytes 9, colBytes 3 and
  // interleaved planes (offset 2), last = 9 + 6 + 2 = 17, which fits a block of 18 bytes.
  const int64_t last = (rows - 1) * b.rowBytes + (columns - 1) * int64_t(b.colBytes) + last_plane_offset;
  return last < int64_t(size);
}

enum class block_kind : uint8_t { grey, interleaved, planar, four, one, unusable };

block_kind kind_of(const AcquireRecord& b) {
  // Greyscale is decided by mode alone, before any plane numbers are looked at.
  if (b.imageMode == ps_mode_grayscale) return block_kind::grey;
  // A single plane in any position counts here; a plane outside 0..3 is skipped later in
  // take_block.
  if (b.loPlane == b.hiPlane) return block_kind::one;
  // Three planes one byte apart are interleaved; any other plane spacing is read as separate
  // planes.
  if (b.loPlane == 0 && b.hiPlane == 2) return b.planeBytes == 1 ? block_kind::interleaved : block_kind::planar;
  if (b.planeBytes == 1 && b.loPlane == 0 && b.hiPlane >= 3) return block_kind::four;
  return block_kind::unusable;
}

// The byte offset of the last plane within one pixel, so that layout_fits checks the final byte
// pixel_of reads.
int64_t last_plane_offset(const AcquireRecord& b, block_kind kind) {
  switch (kind) {
    case block_kind::interleaved: return 2;
    case block_kind::planar: return 2 * int64_t(b.planeBytes);
    case block_kind::four: return 3;
    default: return 0;
  }
}

uint32_t pixel_of(const AcquireRecord& b, block_kind kind, const uint8_t* p, uint32_t under) {
  // Packs alpha in the top byte, then red, green and blue.
  const auto rgb = [](uint32_t r, uint32_t g, uint32_t bl, uint32_t m) { return m << 24 | r << 16 | g << 8 | bl; };
  switch (kind) {
    case block_kind::grey: return rgb(p[0], p[0], p[0], 255);
    case block_kind::interleaved:
      // A plane map of 2, 1, 0 means the bytes arrive blue first, so they are reversed.
      if (b.planeMap[0] == 2 && b.planeMap[1] == 1 && b.planeMap[2] == 0) return rgb(p[2], p[1], p[0], 255);
      return rgb(p[0], p[1], p[2], 255);
    case block_kind::planar: return rgb(p[0], p[b.planeBytes], p[2 * b.planeBytes], 255);
    case block_kind::four:
      if (b.planeMap[0] == 3 && b.planeMap[1] == 0 && b.planeMap[2] == 1 && b.planeMap[3] == 2)
        return rgb(p[0], p[1], p[2], p[3]);
      // Any other four-plane map takes the bytes in little-endian order as the packed pixel.
      return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    default: {
      // One plane replaces only its own byte of the existing pixel: plane 0 goes to bits 16..23,
      // plane 2 to bits 0..7 and plane 3 to the top byte. With loPlane 1, under 0xFF000000 and
      // p[0] 0x80, the result is 0xFF008000.
      const int shift = b.loPlane == 3 ? 24 : (2 - b.loPlane) * 8;
      return (under & ~(0xFFu << shift)) | uint32_t(p[0]) << shift;
    }
  }
}

// Takes the block just delivered into the document; false with the message shown when its
// layout cannot be used.
bool take_block(acquire_run& run) {
  const AcquireRecord& b = *run.block;
  const block_kind kind = kind_of(b);
  if (kind == block_kind::unusable) {
    report_error(message_bad_planes);
    return false;
  }
  const PSRect& r = b.theRect;
  const int64_t rows = int64_t(r.bottom) - r.top, columns = int64_t(r.right) - r.left;
  // An empty rectangle is accepted and skipped.
  if (rows <= 0 || columns <= 0) return true;
  // The block is a toolbox pointer block: its layout must stay inside it.
  if (!layout_fits(b, rows, columns, last_plane_offset(b, kind), GetPtrSize(static_cast<Ptr>(b.data)))) {
    report_error(message_bad_planes);
    return false;
  }
  // The image's width across a row of the block, which is a column of a transposed document.
  const int16_t width = run.transposed ? run.rows : run.columns;
  const int16_t height = run.transposed ? run.columns : run.rows;
  if (r.left != 0 || r.right >= width - 1) run.fresh_rows = false;
  if (kind == block_kind::one) {
    if (b.loPlane > 3 || b.loPlane < 0) return true;
    if (run.first_plane < 0) run.first_plane = b.loPlane;
    if (b.loPlane != run.first_plane) run.fresh_rows = false;
  }
  // Columns are clipped to the image width and rows to its height, so only the overlap is written.
  // p still starts at the clipped column's offset within the block.
  const int16_t left = std::max<int16_t>(r.left, 0), right = std::min<int16_t>(r.right, width);
  if (right <= left) return true;
  const int16_t count = int16_t(right - left);
  const auto* data = static_cast<const uint8_t*>(b.data);
  for (int16_t y = std::max<int16_t>(r.top, 0); y < std::min<int16_t>(r.bottom, height); ++y) {
    tile_grid* grid = &run.document->image_grid;
    // Once fresh_rows is false, a single plane is merged into the pixels already in the document.
    // While it is true, a single plane starts from opaque black, and multi-plane blocks always
    // start from zero.
    if (kind == block_kind::one && !run.fresh_rows) {
      if (run.transposed)
        read_pixel_column(grid, left, y, count, run.row);
      else
        read_pixel_row(grid, y, left, count, run.row);
    } else if (kind == block_kind::one) {
      std::fill(run.row, run.row + count, opaque_black);
    } else {
      std::fill(run.row, run.row + count, 0u);
    }
    const uint8_t* p = data + int64_t(y - r.top) * b.rowBytes + int64_t(left - r.left) * b.colBytes;
    for (int16_t x = 0; x < count; ++x, p += b.colBytes) run.row[x] = pixel_of(b, kind, p, run.row[x]);
    if (run.transposed)
      write_pixel_column(grid, left, y, count, run.row);
    else
      write_pixel_row(grid, y, left, count, run.row);
  }
  return true;
}

void fill_block(AcquireRecord* b, const plug_in_record* record) {
  b->serialNumber = PS_SERIAL_NUMBER;
  b->abortProc = ps_abort_proc;
  b->progressProc = ps_progress_proc;
  const int64_t available = int64_t(tile_free_bytes()) + FreeMem();
  b->maxData = acquire_max_data(available, record->head.version == prepared_version);
  // 72 dpi, written as 16.16 fixed point.
  b->imageHRes = b->imageVRes = 72 << 16;
  b->dirty = 1;
  b->hostSig = PS_HOST_SIGNATURE;
  // Only greyscale and RGB are offered, matching the depth and mode check made after start.
  b->hostModes = 1 << ps_mode_grayscale | 1 << ps_mode_rgb;
  for (uint8_t plane = 0; plane < 4; ++plane) b->planeMap[plane] = plane;
  b->canTranspose = 1;
  b->diskSpace = -1;
  b->platformData = &ps_platform_data;
  b->bufferProcs = new_ps_buffer_procs();
  b->canFinalize = 1;
  b->displayPixels = ps_display_pixels;
}

void finish_document(image_record* document, const AcquireRecord& b) {
  // A 16.16 fixed value: 150 << 16 = 9830400 gives 150. Zero, negative, NaN or values under 0.999
  // fall back to 72.
  const double resolution = b.imageHRes / 65536.0;
  document->resolution = float(std::isnan(resolution) || resolution <= 0.999 ? 72.0 : resolution);
}

void reset_friskets(image_record* document) {
  frisket_fields fields = frisket_fields_of(document);
  fields.friskets_rendered = 0;
  fields.mask_edited = 1;
  fields.paint_on = fields.paint_inside = 0;
  fields.shown = fields.shown_inside = 0;
  fields.frisket_rect = {0, 0, document->height, document->width};
}

}  // namespace

int32_t acquire_max_data(int64_t available, bool prepared) {
  // Half a megabyte is held back, then 2 MB more above 10 MB or 1 MB more above 5 MB; nine tenths
  // of the rest is kept and clamped to 0..INT32_MAX. For 20971520 bytes this gives 20447232, minus
  // 2097152 is 18350080, nine tenths is 16515072, and 8257536 for a module that is not prepared.
  int64_t m = available - 524288;
  if (m > 10485760)
    m -= 2097152;
  else if (m > 5242880)
    m -= 1048576;
  m = std::clamp<int64_t>(m * 9 / 10, 0, INT32_MAX);
  return int32_t(prepared ? m : m / 2);
}

int16_t run_acquire_plugin(PSEntryPoint entry, plug_in_record* record) {
  // Zeroed, so every field fill_block does not set starts at zero.
  auto* block = reinterpret_cast<AcquireRecord*>(NewPtrClear(sizeof(AcquireRecord)));
  if (block == nullptr) return 1;
  acquire_run run{block, entry, record, nullptr, nullptr, 0, 0, false, true, -1};
  begin_ps_run_progress(acquire_progress_item);
  fill_block(block, record);
  InitCursor();
  int16_t answer = 0;
  bool started = false;
  int16_t result = 0;
  // A prepare failure skips start and is reported the same way as a start failure.
  if (record->head.version == prepared_version) result = send(run, acquire_select_prepare);
  if (result == 0) {
    // Tiles are purged to free maxData plus 128 KB beyond the memory already free.
    purge_tiles(Size(int64_t(block->maxData) + 131072 - FreeMem()));
    result = send(run, acquire_select_start);
    // started decides whether finish is sent at the end, even when the loop later fails.
    started = result == 0;
  }
  const auto stop = [&](int16_t message) {
    if (message != 0) report_error(message);
    answer = 1;
  };
  if (result != 0) {
    report_ps_result(result);
    answer = 1;
  } else if (block->depth != 8 || (block->imageMode != ps_mode_rgb && block->imageMode != ps_mode_grayscale)) {
    stop(message_unusable_image);
  } else {
    // More than four planes is reported, but the run continues.
    if (block->planes > 4) report_error(message_many_planes);
    image_name_info name = {};
    GetVol(nullptr, &name.volume);
    title_of(*block, name.name);
    run.transposed = block->needTranspose != 0;
    run.rows = run.transposed ? block->imageSize.h : block->imageSize.v;
    run.columns = run.transposed ? block->imageSize.v : block->imageSize.h;
    // A size that is not positive leaves no document, and the run ends with message_no_document.
    run.document = run.rows > 0 && run.columns > 0 ? new_image(run.rows, run.columns, &name) : nullptr;
    // The row buffer holds one row of a block: the image width, which is the document's row count
    // when transposed.
    const int16_t row_length = run.transposed ? run.rows : run.columns;
    if (run.document == nullptr) {
      stop(message_no_document);
    } else if ((run.row = reinterpret_cast<uint32_t*>(NewPtr(Size(row_length) * 4))) == nullptr) {
      stop(message_no_memory);
    } else {
      if (CursHandle watch = GetCursor(watch_cursor)) SetCursor(*watch);
      for (;;) {
        result = send(run, acquire_select_continue);
        // Cancellation is checked after each continue, before its result is looked at.
        if (plugin_run_cancelled) {
          stop(0);
          break;
        }
        if (result != 0) {
          report_ps_result(result);
          stop(0);
          break;
        }
        // A null data pointer is the module's end of image; only then is the resolution taken.
        if (block->data == nullptr) {
          finish_document(run.document, *block);
          break;
        }
        const bool taken = take_block(run);
        // Each block is freed right after it is taken, and the field is cleared so the cleanup
        // below does not free it again.
        DisposePtr(static_cast<Ptr>(block->data));
        block->data = nullptr;
        if (!taken) {
          stop(0);
          break;
        }
      }
    }
  }
  if (block->data != nullptr) DisposePtr(static_cast<Ptr>(block->data));
  // Any failure discards the partly filled document before finish is sent.
  if (answer != 0 && run.document != nullptr) {
    dispose_image_record(run.document);
    run.document = nullptr;
  }
  if (run.row != nullptr) DisposePtr(reinterpret_cast<Ptr>(run.row));
  if (started) send(run, acquire_select_finish);
  end_ps_progress();
  if (run.document != nullptr) {
    // A window that cannot open turns the result into 1.
    if (!open_image_window(run.document)) {
      answer = 1;
    } else {
      reset_friskets(run.document);
      run.document->paper_colour = floater_hooks.new_image_paper_colour();
      run.document->changed = 1;
      document_hooks.prepare_method_for_document(run.document);
    }
  }
  dispose_ps_buffer_procs(block->bufferProcs);
  DisposePtr(reinterpret_cast<Ptr>(block));
  return answer;
}
