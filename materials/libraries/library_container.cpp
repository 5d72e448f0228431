/*
 * Reads and writes library files made of fixed-size blocks. Block 0 begins with a big-endian
 * container header, followed by records. More records sit in runs of blocks chained from
 * record_chain_head. Each record is a size and type header followed by a body, and bodies are
 * converted between file and host byte order according to their type. Unused record space forms a
 * list of FREE records whose bodies hold the next free record's block and offset. Whole unused
 * blocks form a second list, linked through each block's first word. Every access goes through
 * transfer, which bounds it by block_count. Allocation changes update lib->header in memory and
 * then rewrite it to block 0.
 */
#include "materials/libraries/library_container.h"

#include <algorithm>
#include <vector>

#include "shell/library_files.h"
#include "shell/messages.h"
#include "shell/pstrings.h"
#include "toolbox/memory.h"

namespace {

// Message number passed to report_error when a file's header or records fail their checks.
constexpr int16_t damaged_file_message = 19;
// Free-chain steps before add_attr_record gives up on a chain that does not end.
constexpr uint32_t free_chain_step_limit = 10'000;
// A FREE record's body starts with two 32-bit words: the block, then the offset, of the next FREE
// record.
constexpr uint32_t free_link_bytes = 8;
// If any of these volume attribute bits is set, lib_open treats the library as read only.
constexpr uint16_t volume_locked_bits = 0x8080;

// Big-endian read; for example, bytes 00 00 01 02 give 258.
uint32_t get_be32(const uint8_t* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}
void put_be32(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v >> 24), p[1] = uint8_t(v >> 16), p[2] = uint8_t(v >> 8), p[3] = uint8_t(v);
}

// One 32-bit or 16-bit field between the file's order and the host's.
void convert32(uint8_t* p, bool to_host) {
  // Works in place. Toward the host it reads the big-endian value and stores it in native order;
  // toward the file it does the reverse. On a big-endian host the bytes are left as they were.
  uint32_t v;
  if (to_host) {
    v = get_be32(p);
    std::memcpy(p, &v, 4);
  } else {
    std::memcpy(&v, p, 4);
    put_be32(p, v);
  }
}
void convert16(uint8_t* p, bool to_host) {
  uint16_t v;
  if (to_host) {
    v = uint16_t(p[0] << 8 | p[1]);
    std::memcpy(p, &v, 2);
  } else {
    std::memcpy(&v, p, 2);
    p[0] = uint8_t(v >> 8), p[1] = uint8_t(v);
  }
}
void convert_words(uint8_t* p, uint32_t n, bool to_host) {
  // Only whole 4-byte words are converted; n = 10 converts 8 bytes and leaves the last 2
  // unchanged.
  for (uint32_t i = 0; i + 4 <= n; i += 4) convert32(p + i, to_host);
}

// A body of the type between the orders. A FLOT body's array length comes from its flags and
// counts (converted first on reading, last on writing); false when the array overruns the body.
bool convert_body(OSType type, uint8_t* body, uint32_t n, bool to_host) {
  // Only the link words of a FREE body are converted; the rest of the body is left as stored.
  if (type == free_record_type) {
    if (n < free_link_bytes) return false;
    convert_words(body, free_link_bytes, to_host);
  } else if (type == thumbnail_record_type || type == frisket_record_type) {
    // Thumbnail and frisket bodies consist entirely of 32-bit words.
    convert_words(body, n, to_host);
  } else if (type == floater_record_type) {
    // A body too short for the FLOT header fails before any field is touched.
    if (n < floater_header_bytes) return false;
    constexpr uint32_t counts[] = {flot_flags, flot_rows, flot_columns};
    // floater_array_words must see the flag and count fields in host order. Reading converts them
    // before the call, and writing converts them only after it, at the end.
    if (to_host) {
      convert32(body + flot_flags, true);
      convert16(body + flot_rows, true);
      convert16(body + flot_columns, true);
    }
    const int64_t words = floater_array_words(body);
    // The header fields are converted either way. The array is converted only when it fits, and an
    // overrun makes the whole conversion report false.
    const bool fits = words >= 0 && floater_header_bytes + uint64_t(words) * 4 <= n;
    for (uint32_t offset : {flot_resolution, flot_field_20, flot_feather, flot_unit}) convert32(body + offset, to_host);
    convert_words(body + flot_frisket_position, 24, to_host);
    for (uint32_t offset : {flot_height, flot_width, flot_field_16, flot_field_18, flot_field_120, flot_field_122})
      convert16(body + offset, to_host);
    if (fits) convert_words(body + floater_header_bytes, uint32_t(words) * 4, to_host);
    if (!to_host) {
      convert32(body + counts[0], false);
      convert16(body + counts[1], false);
      convert16(body + counts[2], false);
    }
    return fits;
  }
  // Bodies of other types are not converted.
  return true;
}

uint64_t file_bytes(const library_container* lib) {
  return uint64_t(lib->header.block_count) * container_block_bytes;
}
// For example, block 3 at offset 16 is 3 blocks' worth of bytes plus 16.
uint64_t byte_of(uint32_t block, uint32_t offset) { return uint64_t(block) * container_block_bytes + offset; }

// n bytes at (block, offset), inside the file's blocks.
bool transfer(library_container* lib, uint32_t block, uint32_t offset, void* buffer, uint32_t n, bool writing) {
  // Refuses a closed library, the no_block marker and any range past block_count blocks, so
  // block_count must be set before the first read. Succeeds only when the synchronous call moves
  // every requested byte.
  if (!lib->open || block == no_block || byte_of(block, offset) + n > file_bytes(lib)) return false;
  IOParam& io = lib->io.ioParam;
  io.ioBuffer = static_cast<Ptr>(buffer);
  io.ioReqCount = long(n);
  io.ioPosMode = fsFromStart;
  io.ioPosOffset = long(byte_of(block, offset));
  const OSErr result = writing ? PBWrite(&lib->io, false) : PBRead(&lib->io, false);
  return result == noErr && io.ioActCount == long(n);
}

// Converts a copy and writes it, so that the caller's buffer is unchanged.
bool write_converted(library_container* lib, uint32_t block, uint32_t offset, OSType type, const void* data,
                     uint32_t n) {
  std::vector<uint8_t> copy(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + n);
  // A FLOT body whose array overruns is not written at all.
  if (!convert_body(type, copy.data(), n, false)) return false;
  return transfer(lib, block, offset, copy.data(), n, true);
}

void header_to_bytes(const library_header& header, uint8_t* bytes) {
  // Nine big-endian words followed by the reserved bytes from byte 36. The field order must match
  // header_from_bytes.
  const uint32_t fields[9] = {header.kind,          header.free_block_head,    header.free_block_count,
                              header.record_chain_head, header.free_record_block, header.free_record_offset,
                              header.free_record_count, header.item_count,    header.block_count};
  for (int i = 0; i < 9; ++i) put_be32(bytes + 4 * i, fields[i]);
  std::memcpy(bytes + 36, header.reserved, sizeof header.reserved);
}

void header_from_bytes(const uint8_t* bytes, library_header* header) {
  uint32_t* fields[9] = {&header->kind,          &header->free_block_head,    &header->free_block_count,
                         &header->record_chain_head, &header->free_record_block, &header->free_record_offset,
                         &header->free_record_count, &header->item_count,    &header->block_count};
  for (int i = 0; i < 9; ++i) *fields[i] = get_be32(bytes + 4 * i);
  std::memcpy(header->reserved, bytes + 36, sizeof header->reserved);
}

bool known_kind(OSType kind) { return kind == portfolio_kind || kind == pattern_kind || kind == nozzle_kind; }

// A block that may be linked to: inside the file, and not block 0.
bool linkable_block(const library_container* lib, uint32_t block) {
  // Block 0 holds the container header and begins the implicit first run, so no link may point to
  // it.
  return block != 0 && block < lib->header.block_count;
}

// The header against a file of length bytes.
bool header_fits(const library_header& header, uint64_t length) {
  if (!known_kind(header.kind) || header.block_count == 0) return false;
  if (uint64_t(header.block_count) * container_block_bytes > length) return false;
  // Block 0 is never free, so the free-block list can never hold all blocks.
  if (header.free_block_count >= header.block_count) return false;
  // Accepts the no_block marker or any block from 1 to block_count - 1.
  const auto link_ok = [&](uint32_t block) { return block == no_block || (block != 0 && block < header.block_count); };
  if (!link_ok(header.free_block_head) || !link_ok(header.record_chain_head)) return false;
  // The free-block head and count must agree: the list is empty exactly when the count is zero.
  if ((header.free_block_head == no_block) != (header.free_block_count == 0)) return false;
  // The free-record head is checked only when the FREE list is non-empty. It must leave room for
  // its header and link inside the file.
  if (header.free_record_count > 0 &&
      (header.free_record_block >= header.block_count ||
       byte_of(header.free_record_block, header.free_record_offset) + record_header_bytes + free_link_bytes >
           uint64_t(header.block_count) * container_block_bytes))
    return false;
  return true;
}

// A record header that lies inside the file and whose size covers at least its header.
bool record_fits(record_position position, const record_header& header,
                 uint64_t end) {
  // Computed in 64 bits, so a huge size cannot wrap past end.
  return header.size >= record_header_bytes && byte_of(position.block, position.offset) + header.size <= end;
}


void set_free_head(library_container* lib, record_position position) {
  // Only moves the head; callers adjust free_record_count themselves.
  lib->header.free_record_block = position.block;
  lib->header.free_record_offset = position.offset;
}

bool write_free_link(library_container* lib, record_position position, record_position link);

// Appends a run of k blocks at the head of the record chain, covered by one FREE record.
bool append_record_run(library_container* lib, uint32_t k) {
  // Through alloc_blocks, a one-block run may reuse a block from the free-block list; longer runs
  // extend the file.
  const uint32_t first = alloc_blocks(lib, k);
  if (first == no_block) return false;
  // The new run points to the old chain head and so becomes the new head. A single FREE record
  // covers everything after its block header.
  const block_header run = {lib->header.record_chain_head, k * container_block_bytes};
  const record_position free_at = {first, block_header_bytes};
  // The old FREE head is linked only when the list is non-empty; otherwise the new FREE record
  // ends the list.
  const record_position old_head = lib->header.free_record_count
                                       ? record_position{lib->header.free_record_block, lib->header.free_record_offset}
                                       : no_record_position;
  if (!write_block_header(lib, first, run) ||
      !write_record_header(lib, free_at, run.run_bytes - block_header_bytes, free_record_type) ||
      !write_free_link(lib, free_at, old_head))
    return false;
  // The in-memory chain and free heads change only after the three writes succeed.
  lib->header.record_chain_head = first;
  set_free_head(lib, free_at);
  ++lib->header.free_record_count;
  return write_library_header(lib);
}

record_position read_free_link(library_container* lib, record_position position, bool* ok) {
  // On failure *ok is false, and callers must not use the returned position.
  uint32_t link[2];
  *ok = read_record_body(lib, position, free_record_type, link, free_link_bytes);
  return {link[0], link[1]};
}

bool write_free_link(library_container* lib, record_position position, record_position link) {
  const uint32_t words[2] = {link.block, link.offset};
  return write_record_body(lib, position, free_record_type, words, free_link_bytes);
}

// The walk's step into the next run of the chain; false at the end or on a damaged chain.
bool enter_next_run(library_container* lib) {
  // walk_runs counts the runs entered; exceeding block_count means the chain loops. A run must be
  // a whole number of blocks, at least one, lie inside the file and link to a valid block or to
  // no_block. On failure damage is reported once. On success the walk covers the run after its
  // block header.
  if (lib->walk_next == no_block) return false;
  block_header run;
  const bool fits = linkable_block(lib, lib->walk_next) && ++lib->walk_runs < lib->header.block_count &&
                    read_block_header(lib, lib->walk_next, &run) && run.run_bytes >= container_block_bytes &&
                    run.run_bytes % container_block_bytes == 0 &&
                    byte_of(lib->walk_next, run.run_bytes) <= file_bytes(lib) &&
                    (run.next == no_block || linkable_block(lib, run.next));
  if (!fits) {
    report_damaged_library(lib);
    return false;
  }
  lib->walk_block = lib->walk_next;
  lib->walk_next = run.next;
  lib->walk_offset = block_header_bytes;
  lib->walk_end = run.run_bytes;
  return true;
}

}  // namespace

int64_t floater_array_words(const void* body) {
  // With the group flag set, the array holds rows × 2 words and the column count is ignored.
  // Otherwise it holds rows × columns words: 3 rows by 4 columns give 12, and a grouped 5 gives
  // 10. A negative count gives -1.
  const uint32_t flags = body_u32(body, flot_flags);
  const int16_t first = body_i16(body, flot_rows), second = body_i16(body, flot_columns);
  if (flags & flot_group) return first < 0 ? -1 : int64_t(first) * 2;
  if (first < 0 || second < 0) return -1;
  return int64_t(first) * second;
}

void report_damaged_library(library_container* lib) {
  // damage_reported limits the message to once per open container.
  if (lib->damage_reported) return;
  lib->damage_reported = 1;
  report_error(damaged_file_message);
}

library_container* lib_open(ConstStr255Param name, short volume) {
  // The container starts zeroed. If PBGetVInfo fails, read_only stays 0 and the file is opened for
  // writing.
  auto* lib = reinterpret_cast<library_container*>(NewPtrClear(sizeof(library_container)));
  if (lib == nullptr) return nullptr;
  ParamBlockRec info = {};
  info.volumeParam.ioVRefNum = volume;
  if (PBGetVInfo(&info, false) == noErr)
    lib->read_only = (info.volumeParam.ioVAtrb & volume_locked_bits) != 0 || info.volumeParam.ioVFrBlk == 0;
  // The stored name is cut to longest_floater_name characters.
  lib->name[0] = std::min(name[0], longest_floater_name);
  std::memcpy(lib->name + 1, name + 1, lib->name[0]);
  lib->volume = volume;
  IOParam& io = lib->io.ioParam;
  io.ioNamePtr = const_cast<StringPtr>(name);
  io.ioVRefNum = volume;
  io.ioPermssn = lib->read_only ? fsRdPerm : fsRdWrPerm;
  if (PBOpen(&lib->io, false) != noErr) {
    DisposePtr(reinterpret_cast<Ptr>(lib));
    return nullptr;
  }
  // ioNamePtr pointed at the caller's string only for the open call.
  io.ioNamePtr = nullptr;
  lib->open = 1;
  ParamBlockRec eof = {};
  eof.ioParam.ioRefNum = io.ioRefNum;
  const bool has_length = PBGetEOF(&eof, false) == noErr;
  // PBGetEOF returns the file length in ioMisc.
  const uint64_t length = uint64_t(reinterpret_cast<intptr_t>(eof.ioParam.ioMisc));
  uint8_t bytes[container_header_bytes];
  // transfer bounds every access by block_count, so this temporary value lets the header itself be
  // read before the real count is known.
  lib->header.block_count = 1;  // enough for the header's own read
  const bool read = has_length && length >= container_block_bytes &&
                    transfer(lib, 0, 0, bytes, container_header_bytes, false);
  if (read) header_from_bytes(bytes, &lib->header);
  // Any failure here closes and frees the container, so the caller gets null and no half-open
  // library.
  if (!read || !header_fits(lib->header, length)) {
    report_error(damaged_file_message);
    lib_close(lib);
    return nullptr;
  }
  return lib;
}

void lib_close(library_container* lib) {
  // Accepts null. Closing also flushes the volume before the memory is released.
  if (lib == nullptr) return;
  if (lib->open) {
    ParamBlockRec close = {};
    close.ioParam.ioRefNum = lib->io.ioParam.ioRefNum;
    PBClose(&close, false);
    flush_volume(lib->volume);
    lib->open = 0;
  }
  DisposePtr(reinterpret_cast<Ptr>(lib));
}

bool create_library_file(ConstStr255Param name, short volume, OSType kind) {
  ParamBlockRec file = {};
  file.fileParam.ioNamePtr = const_cast<StringPtr>(name);
  file.fileParam.ioVRefNum = volume;
  // Any existing file of that name is deleted first, and the result of the delete is ignored.
  PBDelete(&file, false);
  if (PBCreate(&file, false) != noErr) return false;
  library_container lib = {};
  lib.io.ioParam.ioNamePtr = const_cast<StringPtr>(name);
  lib.io.ioParam.ioVRefNum = volume;
  lib.io.ioParam.ioPermssn = fsRdWrPerm;
  if (PBOpen(&lib.io, false) != noErr) return false;
  lib.open = 1;
  lib.volume = volume;
  // The new file is one block long, with no free blocks and no record chain. Block 0 after the
  // header is a single FREE record, so the FREE list count is 1.
  lib.header = {kind, no_block, 0, no_block, 0, container_header_bytes, 1, 0, 1, {}};
  ParamBlockRec eof = {};
  eof.ioParam.ioRefNum = lib.io.ioParam.ioRefNum;
  eof.ioParam.ioMisc = reinterpret_cast<Ptr>(intptr_t(container_block_bytes));
  const record_position free_at = {0, container_header_bytes};
  bool made = PBSetEOF(&eof, false) == noErr && write_library_header(&lib) &&
              write_record_header(&lib, free_at, container_block_bytes - container_header_bytes, free_record_type) &&
              write_free_link(&lib, free_at, no_record_position);
  ParamBlockRec close = {};
  close.ioParam.ioRefNum = lib.io.ioParam.ioRefNum;
  // The file is closed even after a failed write, and a failed close also counts as failure.
  made &= PBClose(&close, false) == noErr;
  HParamBlockRec finder = {};
  finder.fileParam.ioNamePtr = const_cast<StringPtr>(name);
  finder.fileParam.ioVRefNum = volume;
  // Finder type and creator are set only for a file that was made; failure to set them is ignored.
  if (made && PBHGetFInfo(&finder, false) == noErr) {
    finder.fileParam.ioFlFndrInfo.fdType = kind;
    finder.fileParam.ioFlFndrInfo.fdCreator = library_creator;
    finder.fileParam.ioDirID = 0;
    PBHSetFInfo(&finder, false);
  }
  flush_volume(volume);
  return made;
}

bool write_library_header(library_container* lib) {
  uint8_t bytes[container_header_bytes];
  header_to_bytes(lib->header, bytes);
  return transfer(lib, 0, 0, bytes, container_header_bytes, true);
}

// Size then type, both big-endian. The header is not checked here; callers apply record_fits.
bool read_record_header(library_container* lib, record_position position, record_header* header) {
  uint8_t bytes[record_header_bytes];
  if (!transfer(lib, position.block, position.offset, bytes, record_header_bytes, false)) return false;
  header->size = get_be32(bytes);
  header->type = get_be32(bytes + 4);
  return true;
}

bool write_record_header(library_container* lib, record_position position, uint32_t size, OSType type) {
  uint8_t bytes[record_header_bytes] = {};
  put_be32(bytes, size);
  put_be32(bytes + 4, type);
  return transfer(lib, position.block, position.offset, bytes, record_header_bytes, true);
}

// The body starts just after the record header. The caller's buffer is filled only after the read
// and conversion both succeed.
bool read_record_body(library_container* lib, record_position position, OSType type, void* body, uint32_t n) {
  std::vector<uint8_t> bytes(n);
  if (!transfer(lib, position.block, position.offset + record_header_bytes, bytes.data(), n, false)) return false;
  if (!convert_body(type, bytes.data(), n, true)) return false;
  std::memcpy(body, bytes.data(), n);
  return true;
}

bool write_record_body(library_container* lib, record_position position, OSType type, const void* body, uint32_t n) {
  return write_converted(lib, position.block, position.offset + record_header_bytes, type, body, n);
}

bool read_block_header(library_container* lib, uint32_t block, block_header* header) {
  uint8_t bytes[block_header_bytes];
  if (!transfer(lib, block, 0, bytes, block_header_bytes, false)) return false;
  header->next = get_be32(bytes);
  header->run_bytes = get_be32(bytes + 4);
  return true;
}

bool write_block_header(library_container* lib, uint32_t block, const block_header& header) {
  uint8_t bytes[block_header_bytes] = {};
  put_be32(bytes, header.next);
  put_be32(bytes + 4, header.run_bytes);
  return transfer(lib, block, 0, bytes, block_header_bytes, true);
}

bool read_block_link(library_container* lib, uint32_t block, uint32_t* link) {
  // Reads only the first word, which is the same field as block_header.next; free blocks are
  // linked through it.
  uint8_t bytes[4];
  if (!transfer(lib, block, 0, bytes, 4, false)) return false;
  *link = get_be32(bytes);
  return true;
}

bool write_block_link(library_container* lib, uint32_t block, uint32_t link) {
  uint8_t bytes[4];
  put_be32(bytes, link);
  return transfer(lib, block, 0, bytes, 4, true);
}

bool read_tile_block(library_container* lib, uint32_t block, uint32_t* pixels) {
  // Words are converted directly here. The write uses thumbnail conversion, which also covers
  // every whole word, so both directions agree.
  std::vector<uint8_t> bytes(tile_block_bytes);
  if (!transfer(lib, block, 0, bytes.data(), tile_block_bytes, false)) return false;
  for (uint32_t i = 0; i < tile_block_bytes / 4; ++i) pixels[i] = get_be32(&bytes[4 * i]);
  return true;
}

bool write_tile_block(library_container* lib, uint32_t block, const uint32_t* pixels) {
  return write_converted(lib, block, 0, thumbnail_record_type, pixels, tile_block_bytes);
}

Handle read_record_at(library_container* lib, record_position position, OSType* type) {
  *type = 0;
  if (is_no_record(position)) return nullptr;
  record_header header;
  if (!read_record_header(lib, position, &header) || !record_fits(position, header, file_bytes(lib))) {
    report_damaged_library(lib);
    return nullptr;
  }
  Handle body = NewHandle(Size(header.size - record_header_bytes));
  if (body == nullptr) return nullptr;
  if (!read_record_body(lib, position, header.type, *body, header.size - record_header_bytes)) {
    report_damaged_library(lib);
    DisposeHandle(body);
    return nullptr;
  }
  *type = header.type;
  return body;
}

void rewind_library(library_container* lib) {
  // The walk first covers block 0 after the container header, up to one block, and then follows
  // record_chain_head.
  lib->walk_block = 0;
  lib->walk_next = lib->header.record_chain_head;
  lib->walk_offset = container_header_bytes;
  lib->walk_end = container_block_bytes;
  lib->walk_runs = 0;
}

// Records are visited over each run's whole length: a record that begins past the run's first
// block (a large body at the tail of a split) is met too.
Handle next_floater_record(library_container* lib, OSType* type, record_position* position) {
  // Each call resumes where the previous one stopped. Records are checked against the end of the
  // current run, and walk_offset moves past every record before its type is examined, so
  // non-floater records are skipped. On damage the walk is ended, so later calls return null until
  // rewind_library.
  for (;;) {
    while (lib->walk_offset < lib->walk_end) {
      const record_position at = {lib->walk_block, lib->walk_offset};
      record_header header;
      if (!read_record_header(lib, at, &header) ||
          !record_fits(at, header, byte_of(lib->walk_block, lib->walk_end))) {
        report_damaged_library(lib);
        lib->walk_offset = lib->walk_end;
        lib->walk_next = no_block;
        return nullptr;
      }
      lib->walk_offset += header.size;
      if (header.type != floater_record_type) continue;
      Handle body = read_record_at(lib, at, type);
      if (body == nullptr) {
        lib->walk_offset = lib->walk_end;
        lib->walk_next = no_block;
        return nullptr;
      }
      *position = at;
      return body;
    }
    if (!enter_next_run(lib)) return nullptr;
  }
}

namespace {
bool is_named_top_level(Handle body, ConstStr255Param name) {
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(*body);
  // A name length byte over longest_floater_name is rejected before any comparison.
  if (!(body_u32(bytes, flot_flags) & flot_top_level) || bytes[flot_name] > longest_floater_name) return false;
  return equal_pstring(bytes + flot_name, name);
}
}  // namespace

record_position find_floater_position(library_container* lib, ConstStr255Param name) {
  // Rewinds the shared walk state, which ends any walk a caller had in progress. Returns the first
  // top-level match in chain order, or no_record_position.
  rewind_library(lib);
  OSType type;
  record_position position;
  while (Handle body = next_floater_record(lib, &type, &position)) {
    const bool found = is_named_top_level(body, name);
    DisposeHandle(body);
    if (found) return position;
  }
  return no_record_position;
}

Handle find_floater_by_name(library_container* lib, ConstStr255Param name) {
  // A name that is not found gives no_record_position, for which read_record_at returns null.
  const record_position position = find_floater_position(lib, name);
  OSType type;
  return read_record_at(lib, position, &type);
}

Handle read_floater_thumbnail(library_container* lib, ConstStr255Param name) {
  Handle body = find_floater_by_name(lib, name);
  if (body == nullptr) return nullptr;
  // The thumbnail must be a thumbnail record of exactly thumbnail_body_bytes; anything else is
  // discarded.
  const record_position at = body_position(*body, flot_thumbnail_position);
  DisposeHandle(body);
  OSType type;
  Handle thumbnail = read_record_at(lib, at, &type);
  if (thumbnail != nullptr && (type != thumbnail_record_type || GetHandleSize(thumbnail) != thumbnail_body_bytes)) {
    DisposeHandle(thumbnail);
    return nullptr;
  }
  return thumbnail;
}

record_position add_attr_record(library_container* lib, const void* data, uint32_t n, OSType type) {
  // Keeps n plus two blocks below 2^31 bytes, so record sizes and file growth stay within 32-bit
  // file offsets.
  if (uint64_t(n) + container_block_bytes * 2ull > 0x7FFF'FFFFull) return no_record_position;
  // m is the whole record, header included. A FREE record of exactly m bytes is reused whole and
  // unlinked. One larger than n + 40 is split instead: its size shrinks by m and the new record
  // takes its last m bytes, so its header and link stay in place and the list is unchanged. For n
  // = 100, a FREE record of 1,000 bytes qualifies, keeps 1,000 − m bytes and gets the record at
  // offset + 1,000 − m.
  const uint32_t m = n + record_header_bytes;
  for (;;) {
    record_position previous = no_record_position;
    record_position at = {lib->header.free_record_block, lib->header.free_record_offset};
    if (lib->header.free_record_count == 0) at = no_record_position;
    uint32_t steps = 0;
    while (!is_no_record(at)) {
      if (++steps == free_chain_step_limit) {
        debug_message("infinite loop in add_attr_record");
        return no_record_position;
      }
      record_header header;
      // A walk of more steps than free_record_count means the list loops or is miscounted.
      bool ok = steps <= lib->header.free_record_count && read_record_header(lib, at, &header) &&
                header.type == free_record_type && header.size >= record_header_bytes + free_link_bytes &&
                record_fits(at, header, file_bytes(lib));
      const record_position next = ok ? read_free_link(lib, at, &ok) : no_record_position;
      if (!ok) {
        report_damaged_library(lib);
        return no_record_position;
      }
      record_position place = no_record_position;
      if (header.size == m) {
        if (is_no_record(previous))
          set_free_head(lib, next);
        else if (!write_free_link(lib, previous, next))
          return no_record_position;
        --lib->header.free_record_count;
        if (!write_library_header(lib)) return no_record_position;
        place = at;
      } else if (header.size > n + 40) {
        if (!write_record_header(lib, at, header.size - m, free_record_type)) return no_record_position;
        place = {at.block, at.offset + header.size - m};
      }
      if (!is_no_record(place)) {
        if (!write_record_header(lib, place, m, type) || !write_record_body(lib, place, type, data, n))
          return no_record_position;
        return place;
      }
      previous = at;
      at = next;
    }
    // The least run whose FREE record the split takes: more than n + 40 bytes after its header.
    if (!append_record_run(lib, (n + 57'920) / container_block_bytes)) return no_record_position;
  }
}

bool free_record(library_container* lib, record_position position) {
  // The record must be large enough to carry the free link.
  record_header header;
  if (!read_record_header(lib, position, &header) || !record_fits(position, header, file_bytes(lib)) ||
      header.size < record_header_bytes + free_link_bytes) {
    report_damaged_library(lib);
    return false;
  }
  const record_position head = lib->header.free_record_count
                                   ? record_position{lib->header.free_record_block, lib->header.free_record_offset}
                                   : no_record_position;
  // The record becomes a FREE record of its full size, pushed at the head of the list. Adjacent
  // FREE records are not merged.
  if (!write_record_header(lib, position, header.size, free_record_type) || !write_free_link(lib, position, head))
    return false;
  set_free_head(lib, position);
  ++lib->header.free_record_count;
  return write_library_header(lib);
}

namespace {
// Grows the file by n blocks; the first new block, or -1.
uint32_t extend_file(library_container* lib, uint32_t n) {
  // New blocks start at the old block_count. Only the in-memory count changes here, so callers
  // must write the header.
  const uint64_t count = uint64_t(lib->header.block_count) + n;
  // The whole file must stay below 2^31 bytes.
  if (count * container_block_bytes > 0x7FFF'FFFFull) return no_block;
  ParamBlockRec eof = {};
  eof.ioParam.ioRefNum = lib->io.ioParam.ioRefNum;
  eof.ioParam.ioMisc = reinterpret_cast<Ptr>(intptr_t(count * container_block_bytes));
  if (PBSetEOF(&eof, false) != noErr) return no_block;
  const uint32_t first = lib->header.block_count;
  lib->header.block_count = uint32_t(count);
  flush_volume(lib->volume);
  return first;
}
}  // namespace

uint32_t alloc_blocks(library_container* lib, uint32_t n) {
  uint32_t first;
  // Only single-block requests reuse the free-block list, because a run of blocks must be
  // consecutive. The head's link must agree with the count: it is no_block exactly when one block
  // is left.
  if (n < 2 && lib->header.free_block_count > 0) {
    first = lib->header.free_block_head;
    uint32_t link;
    if (!linkable_block(lib, first) || !read_block_link(lib, first, &link) ||
        (link != no_block && !linkable_block(lib, link)) || (link == no_block) != (lib->header.free_block_count == 1)) {
      report_damaged_library(lib);
      return no_block;
    }
    lib->header.free_block_head = link;
    --lib->header.free_block_count;
  } else {
    first = extend_file(lib, n);
    if (first == no_block) return no_block;
  }
  // The header is rewritten in both cases, whether the free-block list or the block count changed.
  return write_library_header(lib) ? first : no_block;
}

bool reserve_free_blocks(library_container* lib, uint32_t n) {
  // Grows the file by the shortfall and pushes each new block onto the free-block list. With 2
  // free blocks and n = 5, three blocks are appended, and the last of them becomes the head.
  if (lib->header.free_block_count >= n) return true;
  const uint32_t missing = n - lib->header.free_block_count;
  const uint32_t first = extend_file(lib, missing);
  if (first == no_block) return false;
  bool linked = true;
  for (uint32_t block = first; linked && block < first + missing; ++block) {
    linked = write_block_link(lib, block, lib->header.free_block_head);
    if (!linked) break;
    lib->header.free_block_head = block;
    ++lib->header.free_block_count;
  }
  // The header is written even after a failed link, so it records the blocks linked so far.
  return write_library_header(lib) && linked;
}

bool free_block(library_container* lib, uint32_t block) {
  // Rejects block 0 and blocks past the file. The block is pushed at the head of the free-block
  // list through its first word.
  if (!linkable_block(lib, block) || !write_block_link(lib, block, lib->header.free_block_head)) return false;
  lib->header.free_block_head = block;
  ++lib->header.free_block_count;
  return write_library_header(lib);
}
