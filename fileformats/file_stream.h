// Buffered file streams: a seekable read or write stream over one open file, on a slice of one
// shared I/O buffer of at most 64 KB.
//
// The stream works on the File Manager's parameter block: the caller sets ioRefNum of the open
// file before opening the stream; the stream does the rest. Positions are absolute offsets in
// the file. The first error met stays in kept_error (eofErr -39 at the end of the data,
// dskFulErr -34 when the disk is full); an end of file never replaces another error.
#pragma once

#include <cstdint>

#include "toolbox/files.h"
#include "toolbox/types.h"

struct file_stream {
  ParamBlockRec pb;
  uint8_t* buffer_start;  // this stream's slice of the shared buffer
  uint8_t* cursor;        // the next byte to deliver or to fill
  uint32_t slice_size;    // a multiple of 1024
  int32_t buffered;       // read: bytes from cursor to the end of the data; write: free bytes
  int32_t remaining;      // read: bytes from cursor to the end of the file
  uint32_t buffer_position;  // read: the file offset of buffer_start
  uint32_t align_base;       // refills start at multiples of 1024 from here
  int16_t slice_index;
  int16_t slice_count;
  OSErr kept_error;
  // Called at the end of the data or when the disk is full: true stops with the error, false
  // tries again.
  bool (*callback)(file_stream* stream);
};

// The shared buffer: its block, the temporary-memory handle that holds it (none for a plain
// pointer) and its size (0: none).
extern uint8_t* io_buffer;
extern Handle io_buffer_handle;
extern int32_t io_buffer_size;

// Makes the shared buffer unless it exists: 64 KB of temporary memory, else a pointer sized to
// leave `keep` bytes free (keep < 0: exactly -keep bytes), a multiple of 512 and at least 1024.
bool io_buffer_alloc(int32_t keep);
void io_buffer_free();

// --- Reading.

// Prepares the stream over slice index of count from start; returns the file's length.
int32_t open_read_stream(file_stream* stream, int16_t slice_index, int16_t slice_count, uint32_t start);
// 0: all count bytes delivered; 1: the data ended after some of them; 2: it ended before any.
// A negative count delivers nothing and returns 0.
int16_t stream_read(file_stream* stream, void* destination, int32_t count);
// 0, or 1 when the stream is now at its end.
int16_t stream_skip(file_stream* stream, int32_t count);
void stream_seek(file_stream* stream, uint32_t position);
uint32_t stream_position(const file_stream* stream);
// A line up to a carriage return or line feed (stored as 13, then a zero byte); length counts
// the terminator. -1 when capacity - 1 bytes pass without one; else 0 or the refill's result.
int16_t stream_read_line(file_stream* stream, uint8_t* buffer, int16_t* length, int16_t capacity);

// --- Writing (appends from offset 0).

file_stream* open_write_stream(file_stream* stream, int16_t slice_index, int16_t slice_count);
void stream_write(file_stream* stream, const void* source, int32_t count);
void stream_flush(file_stream* stream, int32_t count);
void stream_flush_pending(file_stream* stream);
uint32_t stream_write_position(const file_stream* stream);

// Reads the first count bytes of the open file through its reference, without a stream (the
// size probes of the open dialog); false when the file is shorter.
bool read_file_start(short ref_num, void* bytes, int32_t count);

// The stream the image readers and the writer use: the caller copies the open file's
// reference into its parameter block.
extern file_stream global_stream;
