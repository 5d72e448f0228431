// The buffered stream over the File Manager's PBRead, PBWrite and PBGetEOF.
#include "fileformats/file_stream.h"

#include <algorithm>
#include <cstring>

#include "toolbox/memory.h"

// The one shared I/O buffer is either a locked temporary-memory handle (io_buffer_handle set) or a
// heap pointer. io_buffer_size is 0 while no buffer is held, and streams split the buffer into
// slices.
uint8_t* io_buffer = nullptr;
Handle io_buffer_handle = nullptr;
int32_t io_buffer_size = 0;
file_stream global_stream = {};

namespace {

constexpr int32_t largest_buffer = 65'536;
// Reads start at multiples of this from align_base, and slice sizes are rounded down to it, so a
// slice always holds whole aligned blocks.
constexpr uint32_t refill_alignment = 1024;

// An error goes to kept_error unless an earlier different error is there and this is only an
// end of file.
void keep_error(file_stream* stream, OSErr error) {
  // This keeps an earlier real error, such as ioErr, from being replaced by the end of file that
  // follows it.
  if (error == noErr) return;
  if (error == eofErr && stream->kept_error != noErr) return;
  stream->kept_error = error;
}

uint32_t align_down(const file_stream* stream, uint32_t position) {
  // With align_base 0, position 3000 aligns to 2048. With align_base 100 it aligns to 2148.
  return stream->align_base + (position - stream->align_base) / refill_alignment * refill_alignment;
}

// Reads slice_size bytes at position into the slice: the platform's result and the count read.
OSErr read_slice(file_stream* stream, uint32_t position, int32_t* actual) {
  IOParam& io = stream->pb.ioParam;
  io.ioBuffer = reinterpret_cast<Ptr>(stream->buffer_start);
  io.ioReqCount = long(stream->slice_size);
  io.ioPosMode = fsFromStart;
  io.ioPosOffset = long(position);
  io.ioActCount = 0;
  const OSErr result = PBRead(&stream->pb, false);
  *actual = int32_t(std::clamp<long>(io.ioActCount, 0, long(stream->slice_size)));
  return result;
}

// Refills the slice from the next wanted byte; delivered: this call already gave some bytes.
int16_t stream_fill(file_stream* stream, bool delivered) {
  // Adds the bytes consumed from the slice to buffer_position so it names the next wanted byte.
  // Example: buffer_position 2048 and cursor 500 bytes in give wanted 2548; the read starts at
  // 2048 with skip 500.
  stream->buffer_position += uint32_t(stream->cursor - stream->buffer_start);
  const uint32_t wanted = stream->buffer_position;
  const uint32_t start = align_down(stream, wanted);
  const int32_t skip = int32_t(wanted - start);
  stream->buffer_position = start;
  int32_t actual = 0;
  for (;;) {
    const OSErr result = read_slice(stream, start, &actual);
    // An end of file is acceptable when the slice still holds bytes past skip. Otherwise, with a
    // callback and no error kept, the callback decides: false retries the read, true ends with
    // eofErr.
    if (result == noErr || (result == eofErr && actual > skip)) break;
    if (result == eofErr && stream->callback != nullptr && stream->kept_error == noErr) {
      if (!stream->callback(stream)) continue;
      stream->kept_error = eofErr;
      break;
    }
    keep_error(stream, result);
    break;
  }
  stream->cursor = stream->buffer_start + skip;
  stream->buffered = std::max(actual - skip, 0);
  // Returns 0 with bytes ready, 1 when the file ended after this read already delivered part of
  // its count, and 2 when it delivered nothing.
  if (stream->buffered > 0) return 0;
  keep_error(stream, eofErr);
  return delivered ? 1 : 2;
}

// The platform returns the length in ioMisc; a failed query gives 0.
uint32_t file_length(file_stream* stream) {
  stream->pb.ioParam.ioMisc = nullptr;
  if (PBGetEOF(&stream->pb, false) != noErr) return 0;
  return uint32_t(reinterpret_cast<uintptr_t>(stream->pb.ioParam.ioMisc));
}

void open_slice(file_stream* stream, int16_t slice_index, int16_t slice_count) {
  const int16_t count = std::max<int16_t>(slice_count, 1);
  // A slice_count below 1 counts as 1. Example: a 65,536-byte buffer in 3 slices gives 21,845,
  // rounded down to 21,504 per slice.
  stream->slice_size = uint32_t(io_buffer_size / count) / refill_alignment * refill_alignment;
  stream->buffer_start = io_buffer + uint32_t(slice_index) * stream->slice_size;
  stream->cursor = stream->buffer_start;
  stream->slice_index = slice_index;
  stream->slice_count = count;
  stream->kept_error = noErr;
  stream->align_base = 0;
  stream->callback = nullptr;
}

}  // namespace

// An existing buffer is kept. Otherwise 64 KB of temporary memory is tried first, then the heap. A
// keep of 0 or more is memory to leave free: free memory plus MaxMem's growth, less keep and 4096,
// capped at 64 KB. A negative keep asks for exactly −keep bytes.
bool io_buffer_alloc(int32_t keep) {
  if (io_buffer_size > 0) return true;
  io_buffer_free();
  OSErr error = noErr;
  Handle temporary = TempNewHandle(largest_buffer, &error);
  if (temporary != nullptr && error == noErr) {
    HLock(temporary);
    io_buffer_handle = temporary;
    io_buffer = reinterpret_cast<uint8_t*>(*temporary);
    io_buffer_size = largest_buffer;
    return true;
  }
  int64_t size;
  if (keep >= 0) {
    Size grow = 0;
    MaxMem(&grow);
    size = std::min<int64_t>(int64_t(FreeMem()) + grow - keep - 4096, largest_buffer);
  } else {
    size = -int64_t(keep);
  }
  // The size is rounded down to 512 with a minimum of 1024, then shrunk by 1024 until NewPtr
  // succeeds. Example: keep −3000 gives 2560, then 1536, then 512; false once all fail.
  size = std::max<int64_t>(size / 512 * 512, 1024);
  for (; size > 0; size -= 1024) {
    if (Ptr block = NewPtr(Size(size))) {
      io_buffer = reinterpret_cast<uint8_t*>(block);
      io_buffer_size = int32_t(size);
      return true;
    }
  }
  return false;
}

void io_buffer_free() {
  if (io_buffer_handle != nullptr) {
    DisposeHandle(io_buffer_handle);
  } else if (io_buffer != nullptr) {
    DisposePtr(reinterpret_cast<Ptr>(io_buffer));
  }
  io_buffer = nullptr;
  io_buffer_handle = nullptr;
  io_buffer_size = 0;
}

// Returns the file's length. remaining counts the bytes from start to the end and is negative when
// start lies past it. Nothing is read until the first stream_read.
int32_t open_read_stream(file_stream* stream, int16_t slice_index, int16_t slice_count, uint32_t start) {
  open_slice(stream, slice_index, slice_count);
  const uint32_t length = file_length(stream);
  stream->remaining = int32_t(length) - int32_t(start);
  stream->buffer_position = start;
  stream->buffered = 0;
  return int32_t(length);
}

int16_t stream_read(file_stream* stream, void* destination, int32_t count) {
  if (count <= 0) return 0;
  // With nothing left and no callback, the read ends at once with eofErr kept.
  if (stream->remaining < 1 && stream->callback == nullptr) {
    keep_error(stream, eofErr);
    return 2;
  }
  auto* out = static_cast<uint8_t*>(destination);
  bool delivered = false;
  for (;;) {
    const int32_t n = std::min(count, stream->buffered);
    if (n > 0) {
      std::memcpy(out, stream->cursor, size_t(n));
      out += n;
      count -= n;
      stream->cursor += n;
      stream->buffered -= n;
      stream->remaining -= n;
      delivered = true;
    }
    if (count == 0) return 0;
    if (const int16_t result = stream_fill(stream, delivered); result != 0) return result;
  }
}

int16_t stream_skip(file_stream* stream, int32_t count) {
  // A skip inside the buffered bytes only moves the cursor. A longer skip moves buffer_position
  // past it and empties the buffer, so the next read refills there. The result is 1 once nothing
  // remains, unless a callback can supply more.
  if (count < stream->buffered) {
    stream->cursor += count;
    stream->buffered -= count;
  } else {
    stream->buffer_position += uint32_t(stream->cursor - stream->buffer_start) + uint32_t(count);
    stream->cursor = stream->buffer_start;
    stream->buffered = 0;
  }
  stream->remaining -= count;
  return stream->remaining > 0 || stream->callback != nullptr ? 0 : 1;
}

void stream_seek(file_stream* stream, uint32_t position) {
  // Gives the consumed bytes back to remaining and buffered, so buffer_position and buffered again
  // describe the whole slice and buffer_position + remaining is the total length.
  const int32_t consumed = int32_t(stream->cursor - stream->buffer_start);
  stream->remaining += consumed;
  stream->buffered += consumed;
  stream->cursor = stream->buffer_start;
  stream->kept_error = noErr;
  const uint32_t length = stream->buffer_position + uint32_t(stream->remaining);
  const bool in_buffer = stream->buffered > 0 && stream->buffer_position <= position &&
                         position < stream->buffer_position + uint32_t(stream->buffered);
  if (!in_buffer) {
    // A forward target outside the buffer is only recorded; the next read loads it.
    if (position >= stream->buffer_position) {
      stream->buffer_position = position;
      stream->remaining = int32_t(length - position);
      stream->buffered = 0;
      return;
    }
    // A backward target reloads a slice that starts three quarters of a slice before it, so
    // further small steps back stay in the buffer. Example: slice 21,504 and position 30,000 give
    // history 16,128, and 13,872 aligns down to 13,312.
    const uint32_t history = 3 * stream->slice_size / 4;
    const uint32_t start = align_down(stream, position > history ? position - history : 0);
    int32_t actual = 0;
    const OSErr result = read_slice(stream, start, &actual);
    // An end of file that still brought bytes is not kept as an error.
    if (!(result == eofErr && actual > 0)) keep_error(stream, result);
    stream->buffer_position = start;
    stream->remaining = int32_t(length - start);
    stream->buffered = actual;
    if (position >= start + uint32_t(actual)) {
      // The file ended before the wanted byte: the next read reports it.
      stream->buffer_position = position;
      stream->remaining = int32_t(length - position);
      stream->buffered = 0;
      return;
    }
  }
  const int32_t step = int32_t(position - stream->buffer_position);
  stream->cursor += step;
  stream->remaining -= step;
  stream->buffered -= step;
}

uint32_t stream_position(const file_stream* stream) {
  return stream->buffer_position + uint32_t(stream->cursor - stream->buffer_start);
}

// Reads up to capacity − 1 bytes and ends a line at CR or LF, stored as one CR plus a terminator.
// A CR LF or LF CR pair counts as one break; any other following byte is put back. Returns 0 for a
// line, stream_read's result at end or error, or −1 when the buffer fills first.
int16_t stream_read_line(file_stream* stream, uint8_t* buffer, int16_t* length, int16_t capacity) {
  int16_t n = 0;
  *length = 0;
  while (n < capacity - 1) {
    uint8_t byte;
    if (const int16_t result = stream_read(stream, &byte, 1); result != 0) {
      buffer[n] = 0;
      *length = n;
      return result;
    }
    if (byte == 13 || byte == 10) {
      buffer[n++] = 13;
      buffer[n] = 0;
      *length = n;
      const uint8_t other = byte == 13 ? 10 : 13;
      uint8_t next;
      if (stream->remaining > 0 && stream_read(stream, &next, 1) == 0 && next != other) {
        stream_seek(stream, stream_position(stream) - 1);
      }
      return 0;
    }
    buffer[n++] = byte;
  }
  buffer[n] = 0;
  *length = n;
  return -1;
}

file_stream* open_write_stream(file_stream* stream, int16_t slice_index, int16_t slice_count) {
  open_slice(stream, slice_index, slice_count);
  // For writing, buffered counts the room left in the slice, not bytes held; output starts at file
  // offset 0.
  stream->buffered = int32_t(stream->slice_size);
  stream->pb.ioParam.ioPosMode = fsFromStart;
  stream->pb.ioParam.ioPosOffset = 0;
  return stream;
}

// Writes count bytes from the slice start at ioPosOffset and advances the offset by what was
// written. On a full disk with a callback, when dskFulErr is not already kept, the callback
// decides: true stops with dskFulErr kept, false retries with the rest.
void stream_flush(file_stream* stream, int32_t count) {
  IOParam& io = stream->pb.ioParam;
  const uint8_t* from = stream->buffer_start;
  while (count > 0) {
    io.ioBuffer = reinterpret_cast<Ptr>(const_cast<uint8_t*>(from));
    io.ioReqCount = count;
    io.ioPosMode = fsFromStart;
    io.ioActCount = 0;
    const long offset = io.ioPosOffset;
    const OSErr result = PBWrite(&stream->pb, false);
    const int32_t written = int32_t(std::clamp<long>(io.ioActCount, 0, count));
    io.ioPosOffset = offset + written;
    if (result == noErr) return;
    if (result == dskFulErr && stream->callback != nullptr && stream->kept_error != dskFulErr) {
      if (stream->callback(stream)) {
        stream->kept_error = dskFulErr;
        return;
      }
      from += written;
      count -= written;
      continue;
    }
    keep_error(stream, result);
    return;
  }
}

void stream_write(file_stream* stream, const void* source, int32_t count) {
  auto* in = static_cast<const uint8_t*>(source);
  // Each time the incoming bytes fill the slice, the slice is written whole. A kept error other
  // than end of file stops the loop, and the remaining bytes are not copied.
  while (count > 0 && count >= stream->buffered) {
    const int32_t n = stream->buffered;
    std::memcpy(stream->cursor, in, size_t(n));
    in += n;
    count -= n;
    stream_flush(stream, int32_t(stream->slice_size));
    stream->cursor = stream->buffer_start;
    stream->buffered = int32_t(stream->slice_size);
    if (stream->kept_error != noErr && stream->kept_error != eofErr) return;
  }
  if (count <= 0) return;
  std::memcpy(stream->cursor, in, size_t(count));
  stream->cursor += count;
  stream->buffered -= count;
}

void stream_flush_pending(file_stream* stream) {
  // Writes only the bytes placed since the last flush; an empty slice writes nothing.
  if (stream->cursor <= stream->buffer_start) return;
  stream_flush(stream, int32_t(stream->cursor - stream->buffer_start));
  stream->cursor = stream->buffer_start;
  stream->buffered = int32_t(stream->slice_size);
}

uint32_t stream_write_position(const file_stream* stream) {
  // The offset of the next byte in the file: what has been flushed plus what waits in the slice.
  return uint32_t(stream->pb.ioParam.ioPosOffset) + uint32_t(stream->cursor - stream->buffer_start);
}

// Uses its own parameter block and leaves global_stream untouched; a file shorter than count gives
// false.
bool read_file_start(short ref_num, void* bytes, int32_t count) {
  ParamBlockRec pb{};
  pb.ioParam.ioRefNum = ref_num;
  pb.ioParam.ioBuffer = static_cast<Ptr>(bytes);
  pb.ioParam.ioReqCount = count;
  pb.ioParam.ioPosMode = fsFromStart;
  pb.ioParam.ioPosOffset = 0;
  return PBRead(&pb, false) == noErr && pb.ioParam.ioActCount == count;
}
