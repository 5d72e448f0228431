// The rows of a BMP, PCX or Targa file into a document.
#include "fileformats/pc_images/pc_image_rows.h"

#include <algorithm>

#include "fileformats/file_messages.h"
#include "fileformats/reader_document.h"
#include "imagestore/pixels/pixel_rows.h"
#include "shell/messages.h"
#include "shell/progress.h"
#include "toolbox/resources.h"

bool pc_byte_source::open(int32_t size) {
  // The buffer is kept between 1024 and 65,536 bytes, whatever size is asked.
  capacity = std::clamp(size, 1024, 65'536);
  filled = at = 0;
  dry = false;
  return buffer.allocate(capacity);
}

bool pc_byte_source::refill() {
  if (dry) return false;
  const uint32_t before = stream_position(&global_stream);
  const int16_t result = stream_read(&global_stream, buffer.bytes(), capacity);
  // After a short read, filled is what the stream moved past. If nothing was read, the source is
  // marked dry and next gives zeros from then on.
  filled = result == 0 ? capacity : int32_t(stream_position(&global_stream) - before);
  at = 0;
  if (filled <= 0) {
    filled = 0;
    dry = true;
    return false;
  }
  return true;
}

image_record* read_pc_image_rows(const image_name_info* spec, bool replace, const pc_image_rows& rows) {
  const int32_t height = rows.height, width = rows.width;
  heap_block out;
  if (!out.allocate(int64_t(width) * 4 + 64)) {
    report_error(message_no_memory);
    return nullptr;
  }
  image_record* document =
      document_for_file(spec, replace, height, width, height <= pc_largest_side && width <= pc_largest_side);
  if (document == nullptr) return nullptr;
  Str255 message;
  GetIndString(message, 1, rows.progress_item);
  begin_progress(message);
  bool ended = false;
  uint32_t* pixels = out.longs();
  for (int32_t r = 0; r < height; ++r) {
    // Once a row fails, decode is not called again, and that row and every later one are written
    // white.
    if (!ended && !rows.decode(rows.reader, r, pixels)) ended = true;
    if (ended) std::fill(pixels, pixels + width, pc_white_pixel);
    // Bottom-first files fill from the last row up: file row 0 goes to row height − 1.
    const int32_t y = rows.bottom_first ? height - 1 - r : r;
    write_pixel_row(&document->image_grid, int16_t(y), 0, int16_t(width), pixels);
    progress.no_cancel_check = 1;
    // Row r reports r × 65,536 / height, capped at progress_complete, so the first row reports 0.
    update_progress(uint16_t(std::min<int64_t>(int64_t(r) * 65'536 / height, progress_complete)));
    progress.no_cancel_check = 0;
  }
  end_progress();
  progress.cancelled = 0;
  if (ended) report_error(message_damaged_rows);
  return document;
}
