/*
 * Loads one text file at a time into a single buffer and hands it out line by line.
 * reserve_text_buffer frees any earlier text and checks memory, possibly purging tiles through the
 * procedures given to set_text_file_tile_store; it then sets start, end and cursor.
 * read_named_text_file fills the buffer, next_text_line walks it, and rewind_text_file returns to
 * the start. A zero byte always follows the loaded text.
 */
#include "shell/text_file.h"

#include <cstring>

#include "toolbox/files.h"
#include "toolbox/memory.h"
#include "toolbox/standard_file.h"

namespace {

// start and end bound the loaded bytes, and cursor is where next_text_line reads next; all three
// are null when nothing is loaded.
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
  // With a length of 100,000, free memory of 356,000 bytes passes at once. Otherwise the tile
  // store must be able to release 164,000 bytes, and it is then asked to purge 228,000.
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

OSErr open_text_file(const char* name, int16_t volume, int16_t* ref_num) {
  size_t length = std::strlen(name);
  if (length > 255) return bdNamErr;
  Str255 pascal_name;
  pascal_name[0] = uint8_t(length);
  std::memcpy(pascal_name + 1, name, length);
  ParamBlockRec pb{};
  pb.ioParam.ioNamePtr = pascal_name;
  pb.ioParam.ioVRefNum = volume;
  pb.ioParam.ioPermssn = fsRdPerm;
  OSErr err = PBOpen(&pb, false);
  *ref_num = pb.ioParam.ioRefNum;
  return err;
}

namespace {

void close_file(int16_t ref_num) {
  ParamBlockRec pb{};
  pb.ioParam.ioRefNum = ref_num;
  PBClose(&pb, false);
}

}  // namespace

int32_t text_file_length(const char* name, int16_t volume) {
  int16_t ref_num;
  if (open_text_file(name, volume, &ref_num) != noErr) return -1;
  ParamBlockRec pb{};
  pb.ioParam.ioRefNum = ref_num;
  OSErr err = PBGetEOF(&pb, false);
  close_file(ref_num);
  // PBGetEOF leaves the length in ioMisc. Lengths above INT32_MAX - 1 are refused, so length + 1
  // still fits the buffer size.
  auto length = reinterpret_cast<intptr_t>(pb.ioParam.ioMisc);
  return err == noErr && length >= 0 && length <= INT32_MAX - 1 ? int32_t(length) : -1;
}

int16_t read_named_text_file(const char* name, int16_t volume) {
  int32_t length = text_file_length(name, volume);
  if (length < 0) return text_not_opened;
  int16_t result = reserve_text_buffer(length);
  if (result != text_loaded) return result;
  int16_t ref_num;
  // The file is opened again because text_file_length closed it after reading its length.
  if (open_text_file(name, volume, &ref_num) != noErr) {
    free_text_file();
    return text_not_opened;
  }
  ParamBlockRec pb{};
  pb.ioParam.ioRefNum = ref_num;
  pb.ioParam.ioBuffer = text.start;
  pb.ioParam.ioReqCount = length;
  pb.ioParam.ioPosMode = fsFromStart;
  OSErr err = PBRead(&pb, false);
  close_file(ref_num);
  if (err != noErr && err != eofErr) {
    free_text_file();
    return text_not_opened;
  }
  // A file that shrank since its length was asked: the text ends where the bytes did.
  text.end = text.start + pb.ioParam.ioActCount;
  *text.end = 0;
  return text_loaded;
}

int16_t read_text_file(char* name, int16_t* volume, ConstStr255Param prompt) {
  if (prompt) {
    static constexpr OSType text_types[] = {four_cc("PCST"), four_cc("TEXT")};
    SFReply reply = {};
    SFGetFile(Point{-1, -1}, prompt, nullptr, 2, text_types, nullptr, &reply);
    if (!reply.good) return text_cancelled;
    std::memcpy(name, reply.fName + 1, reply.fName[0]);
    name[reply.fName[0]] = 0;
    *volume = reply.vRefNum;
  }
  return read_named_text_file(name, *volume);
}

void rewind_text_file() { text.cursor = text.start; }

bool next_text_line(char* line) {
  // True means there are no more lines, or nothing is loaded.
  if (text.cursor == nullptr || text.cursor >= text.end) return true;
  Ptr line_end = text.cursor;
  while (line_end < text.end && !is_line_break(*line_end)) ++line_end;
  int32_t kept = 0;
  // Lines longer than 255 characters are cut, so the caller's buffer needs 256 bytes; the rest of
  // a long line is skipped, not returned as the next line.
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
