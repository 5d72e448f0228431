// The loaded text file: one text in memory at a time, handed out line by line.
//
// Loading is in two steps: reserve_text_buffer applies the memory rule and makes the buffer,
// then the file's bytes are read into text_buffer(). Loading a text frees the one before.
#pragma once

#include <cstdint>

#include "toolbox/types.h"

// Results of loading a text.
enum : int16_t {
  text_loaded = 0,
  text_cancelled = 1,
  text_no_memory = 2,
  text_not_opened = 3,
};

// The tile store's answers for the memory rule: the bytes that releasing tile buffers could
// give, and the release itself (returning the bytes freed). Until the tile store registers
// them, no tile memory is counted on.
using tile_free_bytes_proc = int32_t (*)();
using purge_tiles_proc = int32_t (*)(int32_t bytes);
void set_text_file_tile_store(tile_free_bytes_proc free_bytes, purge_tiles_proc purge);

// Makes a buffer of length + 1 bytes (the last one zero) with the cursor at its start.
// Memory rule: when length + 256,000 exceeds the free memory, the tile store must be able to
// free at least length + 64,000 bytes, and is then asked to release length + 128,000;
// otherwise, or when the block cannot be had, text_no_memory. text_loaded when made.
int16_t reserve_text_buffer(int32_t length);
// The buffer's first byte, for the file's bytes to be read into; nullptr without a text.
Ptr text_buffer();

// Loads a text file whole. With a prompt, the open dialog asks for a colour-set ('PCST') or
// text ('TEXT') file first, and its choice fills name (at least 64 bytes) and *volume (a working
// directory); without one, the named file of *volume is read. text_loaded, text_cancelled when
// the dialog was cancelled, text_no_memory, or text_not_opened.
int16_t read_text_file(char* name, int16_t* volume, ConstStr255Param prompt);
// The named file (a zero-terminated name in the volume or working directory given), loaded
// whole: text_loaded, text_no_memory, or text_not_opened when it cannot be opened or read.
int16_t read_named_text_file(const char* name, int16_t volume);
// The file's length (opened for reading, asked, closed); -1 when it cannot be opened.
int32_t text_file_length(const char* name, int16_t volume);
// Opens the file's data for reading; the toolbox's result, the access path in *ref_num.
OSErr open_text_file(const char* name, int16_t volume, int16_t* ref_num);

void rewind_text_file();
// Copies the next line (at most 255 characters, a zero behind them) into a 256-byte buffer and
// returns false; true when no text is left. A line ends at a carriage return or a line feed,
// and every line break that follows is passed over: CR LF, LF and CR lines all work, and empty
// lines are not returned (except an empty first line when the text begins with a line break).
bool next_text_line(char* line);
void free_text_file();
