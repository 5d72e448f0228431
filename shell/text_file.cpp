#include "shell/text_file.h"

#include "toolbox/memory.h"

namespace {

struct loaded_text {
  Ptr start = nullptr;
  Ptr end = nullptr;
  Ptr cursor = nullptr;
};
loaded_text text;

tile_free_bytes_proc tile_free_bytes = nullptr;
purge_tiles_proc purge_tiles = nullptr;

bool is_line_break(char c) { return c == '\r' || c == '\n'; }

// The memory rule: room for the text and 256,000 bytes more, if need be from the tile store.
bool make_room_for_text(int64_t length) {
  if (length + 256000 <= int64_t(FreeMem())) return true;
  int64_t releasable = tile_free_bytes != nullptr ? tile_free_bytes() : 0;
  if (releasable < length + 64000) return false;
  int64_t wanted = length + 128000;
  purge_tiles(int32_t(wanted > INT32_MAX ? INT32_MAX : wanted));
  return true;
}

}  // namespace

void set_text_file_tile_store(tile_free_bytes_proc free_bytes, purge_tiles_proc purge) {
  tile_free_bytes = free_bytes;
  purge_tiles = purge;
}

int16_t reserve_text_buffer(int32_t length) {
  free_text_file();
  if (length < 0 || !make_room_for_text(length)) return text_no_memory;
  Ptr start = NewPtr(Size(length) + 1);
  if (start == nullptr) return text_no_memory;
  start[length] = 0;
  text = {start, start + length, start};
  return text_loaded;
}

Ptr text_buffer() { return text.start; }

void rewind_text_file() { text.cursor = text.start; }

bool next_text_line(char* line) {
  if (text.cursor == nullptr || text.cursor >= text.end) return true;
  Ptr line_end = text.cursor;
  while (line_end < text.end && !is_line_break(*line_end)) ++line_end;
  int32_t kept = 0;
  for (Ptr p = text.cursor; p < line_end && kept < 255; ++p) line[kept++] = *p;
  line[kept] = 0;
  while (line_end < text.end && is_line_break(*line_end)) ++line_end;
  text.cursor = line_end;
  return false;
}

void free_text_file() {
  if (text.start != nullptr) DisposePtr(text.start);
  text = {};
}
