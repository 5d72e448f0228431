// The conversions of the program's resource types: one procedure a layout, chosen by type.
#include "fileformats/resource_byte_order.h"

#include <algorithm>
#include <cstring>

#include "materials/paper.h"
#include "shell/fixed_math.h"
#include "toolbox/resources.h"

// Entries are addressed by index in the Resource Manager's callback, so their order must not
// change, and the zero word ends swap_type_index's search. flip_resource maps an index back to its
// type, so entries with the same type share one conversion.
const OSType swap_type_table[swap_type_count + 1] = {
    four_cc("nrct"), four_cc("SLDS"), four_cc("QJKT"), four_cc("QJVG"), four_cc("QJPG"), four_cc("PLOC"),
    four_cc("PTRP"), four_cc("NEWP"), four_cc("CPHR"), four_cc("PGIN"), four_cc("DTAB"), four_cc("ARPL"),
    four_cc("PBDF"), four_cc("RECS"), four_cc("RECC"), four_cc("ENCV"), four_cc("SCRE"), four_cc("FHUF"),
    four_cc("FENC"), four_cc("BSDP"), four_cc("PST2"), four_cc("LITP"), four_cc("LITE"), four_cc("BLKS"),
    four_cc("BLKC"), four_cc("BIWP"), four_cc("QJEP"), four_cc("QJMX"), four_cc("SVSF"), four_cc("ANNO"),
    four_cc("FLOT"), four_cc("FLO2"), four_cc("IPAR"), four_cc("ITEM"), four_cc("PCOL"), four_cc("EMAP"),
    four_cc("PPIC"), four_cc("R5BS"), four_cc("R5BB"), four_cc("R5PC"), four_cc("R5P8"), four_cc("W9IN"),
    four_cc("QJBI"), four_cc("QJPI"), four_cc("QJRI"), four_cc("SESP"), four_cc("QJRA"), four_cc("R5BP"),
    four_cc("NOTE"), four_cc("R5PA"), four_cc("SCDA"), four_cc("WEAV"), four_cc("QJWI"), four_cc("SESP"),
    four_cc("QJCM"), four_cc("R5IN"), four_cc("UNPR"), four_cc("RULR"), four_cc("GUID"), four_cc("NETP"),
    four_cc("SHPF"), four_cc("R6RE"), four_cc("MDLP"), 0};

namespace {

// One block being converted: every call converts only words that lie wholly inside it.
struct flipper {
  // The block's first byte, converted in place.
  uint8_t* data;
  // The block length in bytes, against which every word is bounds-checked.
  long size;
  // The direction, which decides whether counts are read after their swap (to memory) or before it
  // (to file).
  bool to_memory;

  // Offsets are bytes from the block start. A word that would reach past size is left untouched,
  // so a short block converts only its leading fields.
  void w16(long o) const {
    if (o >= 0 && o + 2 <= size) swap_bytes2(data + o);
  }
  void w32(long o) const {
    if (o >= 0 && o + 4 <= size) swap_bytes4(data + o);
  }
  // Stops at the first word that would cross the end. With size 7, o 0 and n 4, the words at 0, 2
  // and 4 are swapped and the one at 6 is skipped.
  void w16s(long o, long n) const {
    for (long i = 0; i < n && o + 2 * i + 2 <= size; ++i) w16(o + 2 * i);
  }
  void w32s(long o, long n) const {
    for (long i = 0; i < n && o + 4 * i + 4 <= size; ++i) w32(o + 4 * i);
  }
  // Converts every whole word from from to the end, leaving an odd trailing byte as it is. A from
  // beyond size makes the count negative, and nothing is converted.
  void all16(long from) const { w16s(from, (size - from) / 2); }
  void all32(long from) const { w32s(from, (size - from) / 4); }
  // The 12-byte groups of the settings records: three 32-bit words.
  void group(long o) const { w32s(o, 3); }
  void groups(long o, long n) const {
    for (long i = 0; i < n; ++i) group(o + 12 * i);
  }
  // A 16-bit count at o, converted, read in memory order; 0 when it lies outside the block.
  int32_t count16(long o) const {
    // The count is swapped before it is read when converting to memory, and after it is read when
    // converting to file, so either way the value is in machine order.
    if (o + 2 > size) return 0;
    int16_t value;
    if (to_memory) w16(o);
    std::memcpy(&value, data + o, 2);
    if (!to_memory) w16(o);
    return value;
  }
  // Converts the rectangle at 0 and answers its area (0 when empty or outside the block).
  int32_t rect_area() const {
    // A block under 8 bytes converts whatever words of the rectangle fit and reports area 0.
    if (size < 8) {
      w16s(0, 4);
      return 0;
    }
    int16_t r[4];
    if (to_memory) w16s(0, 4);
    std::memcpy(r, data, 8);
    if (!to_memory) w16s(0, 4);
    const int32_t height = r[2] - r[0];
    const int32_t width = r[3] - r[1];
    // Words are top, left, bottom, right. Top 10, left 20, bottom 110 and right 70 give height
    // 100, width 50 and area 5000.
    return height > 0 && width > 0 ? height * width : 0;
  }
  // Records of record_size bytes from start, count of them at most (all that fit when count < 0).
  template <typename each>
  void records(long start, long record_size, long count, each convert) const {
    // fit is the number of whole records between start and the end. Size 100, start 4 and record
    // size 20 give 4, which count then caps.
    long fit = size > start ? (size - start) / record_size : 0;
    if (count >= 0) fit = std::min(fit, count);
    for (long i = 0; i < fit; ++i) convert(start + i * record_size);
  }
};

void flip_all16(const flipper& f) { f.all16(0); }
void flip_all32(const flipper& f) { f.all32(0); }
void flip_first32(const flipper& f) { f.w32(0); }
void flip_dtab(const flipper& f) {
  // Blocks of 1000 bytes or more are left unconverted.
  if (f.size < 1000) f.all16(0);
}
void flip_slds(const flipper& f) { f.w16s(0, 2); }
void flip_ptrp(const flipper& f) { f.w16(2); }
// At most the first ten 16-bit words, and fewer when the block is shorter.
void flip_ppic(const flipper& f) { f.w16s(0, std::min<long>(10, f.size / 2)); }
void flip_rect(const flipper& f) { f.w16s(0, 4); }
void flip_five16(const flipper& f) { f.w16s(0, 5); }
void flip_newp(const flipper& f) {
  f.w32s(0, 2);
  f.w16s(8, 2);
  f.w32(12);
  f.w16(16);
  f.w32(18);
}
// The whole block is handed to the paper code's own converter.
void flip_qjpg(const flipper& f) { flip_grain_paper(f.size, f.data); }
void flip_arpl(const flipper& f) { f.records(0, 16, -1, [&](long o) { f.w32s(o, 4); }); }
void flip_pst2(const flipper& f) {
  f.w16(0);
  f.all32(2);
}
void flip_encv(const flipper& f) {
  // The count is read before the header word at 2 is converted. With a count of 3 in a 70-byte
  // block, the records at 4, 24 and 44 are converted and bytes 64 to 69 are left alone.
  const int32_t n = f.count16(0);
  f.w16(2);
  f.records(4, 20, n, [&](long o) {
    f.w32(o + 8);
    f.w16s(o + 12, 2);
  });
}
void flip_fenc(const flipper& f) {
  f.records(0, 16, -1, [&](long o) {
    f.w16s(o + 2, 3);
    f.w32s(o + 8, 2);
  });
}
void flip_bsdp(const flipper& f) {
  f.w16s(0, 4);
  f.w32s(8, 2);
  f.w32s(16, 9);
  // Header fields end at 52, then 24-byte records of six 32-bit words run to the end.
  f.records(52, 24, -1, [&](long o) { f.w32s(o, 6); });
}
void flip_lite(const flipper& f) {
  f.w16s(0, 2);
  f.w32s(4, 4);
  f.w32s(20, 10);
  // Header fields end at 60, then 80-byte records of twenty 32-bit words run to the end.
  f.records(60, 80, -1, [&](long o) { f.w32s(o, 20); });
}
void flip_anno(const flipper& f) { f.records(0, 40, -1, [&](long o) { f.w16s(o, 4); }); }
void flip_flot(const flipper& f) {
  f.w16s(0, 2);
  f.w16(6);
  f.w32(8);
  f.w16s(12, 2);
  f.all16(16);
}
void flip_ipar(const flipper& f) {
  f.w32s(0, 2);
  f.w16(12);
  f.w16s(16, 2);
  f.w32s(20, 2);
  f.w16s(28, 2);
  f.w32s(288, 12);
  f.w32(336);
}
// A rectangle and pixels of 32 or 16 bits (by how many bytes follow it), or 8 bits left alone.
void flip_rect_pixels(const flipper& f) {
  // Computed in 64 bits so that area * 4 cannot overflow for large rectangles. For a 10 by 10
  // rectangle, 400 or more bytes after it are taken as 32-bit pixels, 200 to 399 as 16-bit, and
  // fewer are left alone.
  const int64_t area = f.rect_area();
  const int64_t rest = f.size - 8;
  if (area > 0 && rest >= area * 4) {
    f.all32(8);
  } else if (area > 0 && rest >= area * 2) {
    f.all16(8);
  }
}
void flip_r5bp(const flipper& f) {
  f.w32s(2, 2);
  f.w16s(10, 2);
  // The 32-bit tail from 14 is converted only when the first byte is zero. Bytes 0 and 1 are never
  // swapped.
  if (f.size > 0 && f.data[0] == 0) f.all32(14);
}
void flip_r5in(const flipper& f) {
  f.w16s(0, 6);
  f.w32s(12, 2);
}
void flip_qjra(const flipper& f) {
  f.w16s(0, 4);
  f.w32s(8, 2);
  f.all32(16);
}
void flip_scda(const flipper& f) {
  f.w16s(0, 8);
  f.all32(16);
}
void flip_qjcm(const flipper& f) {
  // A count at 0, then that many 46-byte records from 2, each with two 32-bit words and two 16-bit
  // words at 10.
  const int32_t n = f.count16(0);
  f.records(2, 46, n, [&](long o) {
    f.w32s(o, 2);
    f.w16s(o + 10, 2);
  });
}
void flip_rulr(const flipper& f) {
  f.w16(2);
  f.w32s(4, 2);
}
void flip_guid(const flipper& f) {
  f.records(0, 10, -1, [&](long o) {
    // Each 10-byte record has one leading byte, so its two 32-bit words sit at offsets 1 and 5.
    f.w32(o + 1);
    f.w32(o + 5);
  });
}
void flip_shpf(const flipper& f) {
  f.w32s(0, 11);
  f.w16s(44, 4);
  f.w32(52);
}
// The tail from 12 belongs to the 3D preferences, which convert it themselves.
void flip_mdlp(const flipper& f) {
  f.w16(0);
  f.w32s(4, 2);
}
// A fixed layout of mixed fields ending at byte 452. Fields past a shorter block's end are skipped
// by the flipper.
void flip_qjvg(const flipper& f) {
  f.w16(0);
  f.w32s(2, 5);
  f.w32s(22, 8);
  f.w16s(54, 2);
  f.w32(58);
  f.w16s(62, 6);
  f.w32s(74, 10);
  f.w16s(114, 3);
  f.w32s(120, 4);
  f.w16(136);
  f.w32s(138, 3);
  f.w16s(150, 6);
  f.w32s(162, 2);
  f.w16s(170, 6);
  f.w32(182);
  f.w16(188);
  f.w32(190);
  f.w16s(194, 4);
  f.w32(202);
  f.w16s(206, 2);
  f.w32s(210, 3);
  f.w16s(222, 2);
  f.w32s(226, 56);
  f.w16(450);
}
void flip_qjep(const flipper& f) {
  f.w16s(0, 2);
  f.groups(4, 8);
  f.w16s(100, 10);
  // Eight blocks, each a 16-bit head, three groups at head+2 and a run of groups at head+42. The
  // first four blocks have 11 groups and the last four have 21, so 478+42+11*12 = 652 starts the
  // next block.
  const struct {
    long head;
    long groups;
  } blocks[] = {{478, 11}, {652, 11}, {826, 11}, {1000, 11}, {1174, 21}, {1468, 21}, {1762, 21}, {2056, 21}};
  for (const auto& block : blocks) {
    f.w16(block.head);
    f.groups(block.head + 2, 3);
    f.groups(block.head + 42, block.groups);
  }
  // Four tables of 256 16-bit words, each 512 bytes long, laid end to end.
  for (long table : {2350, 2862, 3374, 3886}) f.w16s(table, 256);
  f.w16(4398);
}
void flip_qjmx(const flipper& f) {
  f.w16(0);
  // n is widened so that n*n*n cannot overflow. From 1436, n*n*n records of 8 bytes are converted,
  // capped by what fits: n 17 asks for 4913 records.
  const int64_t n = f.count16(2);
  for (long o : {68, 80, 92, 104, 116, 128}) f.group(o);
  // Sixteen 36-byte records of three groups each, starting at 204.
  f.records(204, 36, 16, [&](long o) { f.groups(o, 3); });
  f.groups(780, 12);
  f.w16s(924, 4);
  f.group(932);
  if (n > 0) f.records(1436, 8, n * n * n, [&](long o) { f.w16s(o, 4); });
}

// Pairs a type with its conversion. flip_resource runs the first entry whose type matches.
struct type_flip {
  OSType type;
  void (*convert)(const flipper&);
};

// A type with no entry here passes through unchanged, and WRAP is listed although it has no table
// index.
constexpr type_flip type_flips[] = {
    {four_cc("nrct"), flip_all16},   {four_cc("PLOC"), flip_all16},   {four_cc("FHUF"), flip_all16},
    {four_cc("DTAB"), flip_dtab},    {wrap_chunk_type, flip_all16},   {four_cc("QJKT"), flip_all32},
    {four_cc("ITEM"), flip_all32},   {four_cc("PCOL"), flip_first32}, {four_cc("CPHR"), flip_first32},
    {four_cc("SLDS"), flip_slds},    {four_cc("PTRP"), flip_ptrp},    {four_cc("PPIC"), flip_ppic},
    {four_cc("R5BS"), flip_rect},    {four_cc("R5P8"), flip_rect},    {four_cc("LITP"), flip_five16},
    {four_cc("BIWP"), flip_five16},  {four_cc("NEWP"), flip_newp},    {four_cc("QJPG"), flip_qjpg},
    {four_cc("ARPL"), flip_arpl},    {four_cc("PST2"), flip_pst2},    {four_cc("ENCV"), flip_encv},
    {four_cc("FENC"), flip_fenc},    {four_cc("BSDP"), flip_bsdp},    {four_cc("LITE"), flip_lite},
    {four_cc("ANNO"), flip_anno},    {four_cc("FLOT"), flip_flot},    {four_cc("FLO2"), flip_flot},
    {four_cc("IPAR"), flip_ipar},    {four_cc("R5PC"), flip_rect_pixels}, {four_cc("R5BB"), flip_rect_pixels},
    {four_cc("W9IN"), flip_rect_pixels}, {four_cc("QJBI"), flip_rect_pixels}, {four_cc("QJPI"), flip_rect_pixels},
    {four_cc("QJRI"), flip_rect_pixels}, {four_cc("QJWI"), flip_rect_pixels}, {four_cc("SESP"), flip_rect_pixels},
    {four_cc("R5BP"), flip_r5bp},    {four_cc("R5IN"), flip_r5in},    {four_cc("QJRA"), flip_qjra},
    {four_cc("SCDA"), flip_scda},    {four_cc("QJCM"), flip_qjcm},    {four_cc("RULR"), flip_rulr},
    {four_cc("GUID"), flip_guid},    {four_cc("SHPF"), flip_shpf},    {four_cc("MDLP"), flip_mdlp},
    {four_cc("QJVG"), flip_qjvg},    {four_cc("QJEP"), flip_qjep},    {four_cc("QJMX"), flip_qjmx},
};

}  // namespace

int16_t swap_type_index(OSType type) {
  // WRAP is checked first because it is not in the table.
  if (type == wrap_chunk_type) return wrap_index;
  for (int16_t i = 0; swap_type_table[i] != 0; ++i) {
    if (swap_type_table[i] == type) return i;
  }
  return not_converted;
}

int16_t flip_resource(int16_t direction, int16_t type_index, long size, void* data) {
  // A null or empty block is left alone, and the result is 1 in every case.
  if (data == nullptr || size <= 0) return 1;
  // An index out of range maps to type 0, which matches no entry, so the block is not changed.
  const OSType type = type_index == wrap_index ? wrap_chunk_type
                      : type_index >= 0 && type_index < swap_type_count ? swap_type_table[type_index]
                                                                         : 0;
  // Any direction other than kResourceFlipToMemory is treated as a conversion toward the file.
  const flipper block{static_cast<uint8_t*>(data), size, direction == kResourceFlipToMemory};
  for (const type_flip& entry : type_flips) {
    if (entry.type == type) {
      entry.convert(block);
      break;
    }
  }
  return 1;
}

void resource_flip_callback(short direction, short type_index, long size, void* data) {
  // Adapts the Resource Manager's signature and discards the result.
  flip_resource(direction, type_index, size, data);
}
