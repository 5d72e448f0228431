/*
 * Keeps the current paper and turns library resources into a grain buffer ready for wrap-around
 * reads. load_paper finds the resource without loading it, makes room by purging tiles, loads and
 * detaches it, and scales it when asked. It then checks the header and builds stride-wide rows.
 * The new buffer replaces the old one in current_paper only after every step has succeeded. The
 * row readers map a canvas point onto the buffer modulo the paper's size, and inversion is
 * reapplied after each load and toggled in place.
 */
#include "materials/paper.h"

#include <algorithm>
#include <cstring>

#include "imagestore/tiles/tile_store.h"
#include "shell/fixed_math.h"
#include "shell/messages.h"
#include "shell/pstrings.h"
#include "toolbox/memory.h"
#include "toolbox/resources.h"

// It starts with no library (-1), scale 1.0 and no grain, so the readers return flat grain until a
// paper is loaded.
current_paper_record current_paper = {
    .library_ref = -1,
    .library_name = {0},
    .library_volume = 0,
    .flat = 0,
    .paper_name = {0},
    .scale = 0x10000,
    .inverted = 0,
    .origin_v = 0,
    .origin_h = 0,
    .grain = nullptr,
    .width = 0,
    .height = 0,
    .stride = 0,
};

namespace {

constexpr uint16_t grain_paper_form = 2;
constexpr Fixed paper_resolution = 72 << 16;
constexpr int16_t no_memory_message = 11, no_paper_message = 15, empty_paper_message = 91;
constexpr Size load_headroom = 131'072;
// Above this many pixels (320 x 320 = 102400, for example) a load ends with tiles_idle.
constexpr int32_t large_paper_pixels = 100'000;
constexpr uint8_t flat_grain = 128;

texture_scaler scale_texture = nullptr;

uint16_t little_endian16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
// The top byte is widened to uint32_t before its shift, so a byte of 128 or more cannot overflow a
// signed int.
uint32_t little_endian32(const uint8_t* p) { return uint32_t(p[0] | p[1] << 8 | p[2] << 16) | uint32_t(p[3]) << 24; }

template <typename T>
T memory_field(const uint8_t* p) {
  // memcpy reads header fields at any alignment in the program's own byte order, which grain
  // papers are in once loaded.
  T value;
  std::memcpy(&value, p, sizeof value);
  return value;
}

// One buffer row: the paper row, then the row again from its first byte to the stride's end.
template <typename Grain>
void fill_grain_row(uint8_t* out, int32_t stride, const uint8_t* paper_row, int32_t width, Grain grain) {
  // The column wraps at the width while k runs to the stride. For example, with width 200 and
  // stride 320, bytes 200 to 319 repeat columns 0 to 119.
  for (int32_t k = 0, column = 0; k < stride; ++k) {
    out[k] = grain(paper_row, column);
    if (++column == width) column = 0;
  }
}

// The paper's data as loaded from the library, detached; none with message 15.
Handle load_paper_resource(ConstStr255Param name) {
  // The resource type follows the library's flat flag; the handle comes back with its data not yet
  // read.
  Handle paper = find_library_paper(current_paper.flat ? flat_paper_type : grain_paper_type, name);
  if (paper == nullptr) {
    report_error(no_paper_message);
    return nullptr;
  }
  // Room is free memory less the headroom, less the resource's size when it is not in memory yet.
  // For example, 300000 free with a 200000-byte resource gives -31072, so 31072 bytes of tiles are
  // purged.
  Size room = FreeMem() - load_headroom;
  if (*paper == nullptr) room -= SizeResource(paper);
  if (room < 0) purge_tiles(-room);
  LoadResource(paper);
  if (ResError() != noErr || *paper == nullptr) {
    ReleaseResource(paper);
    report_error(no_paper_message);
    return nullptr;
  }
  // Detaching makes the handle the caller's, to be freed with DisposeHandle.
  DetachResource(paper);
  return paper;
}

}  // namespace

void flip_grain_paper(long size, void* data) {
  if (size < paper_header_size) return;
  uint8_t* bytes = static_cast<uint8_t*>(data);
  // Offsets 0 to 8 hold the five 16-bit fields, and 10, 14 and 18 hold the three 32-bit fields of
  // the 22-byte header.
  for (int offset = 0; offset <= 8; offset += 2) swap_bytes2(bytes + offset);
  for (int offset : {10, 14, 18}) swap_bytes4(bytes + offset);
}

void use_paper_byte_order() {
  static const OSType paper_types[] = {grain_paper_type, 0};
  // Adapts flip_grain_paper to the routine form that also receives two shorts; the zero ends the
  // type list.
  set_resource_flip([](short, short, long size, void* data) { flip_grain_paper(size, data); }, paper_types);
}

Handle new_grain_paper(int16_t width, int16_t height) {
  Handle paper = NewHandle(paper_header_size + Size(width) * height);
  if (paper == nullptr) return nullptr;
  uint8_t* header = reinterpret_cast<uint8_t*>(*paper);
  // The 16-bit fields fill bytes 0 to 9, so the 32-bit ones are copied from byte 10.
  const uint16_t words[] = {grain_paper_form, uint16_t(width), uint16_t(height), 0, 1};
  const uint32_t longs[] = {uint32_t(paper_resolution), 0, uint32_t(paper_header_size)};
  std::memcpy(header, words, sizeof words);
  std::memcpy(header + 10, longs, sizeof longs);
  return paper;
}

uint8_t* grain_paper_bytes(Handle paper) { return reinterpret_cast<uint8_t*>(*paper) + paper_header_size; }

bool read_paper_layout(const uint8_t* data, Size size, bool flat, paper_layout* out) {
  if (size < paper_header_size) return false;
  if (flat) {
    *out = {int16_t(little_endian16(data + 2)), int16_t(little_endian16(data + 4)), little_endian32(data + 18)};
  } else {
    *out = {memory_field<int16_t>(data + 2), memory_field<int16_t>(data + 4), memory_field<uint32_t>(data + 18)};
  }
  if (out->width < 0 || out->height < 0) return false;
  const Size pixel_bytes = flat ? 4 : 1;
  // The offset is checked first so that size minus offset cannot go negative. For example, a 100 x
  // 100 grain paper at offset 22 needs at least 10022 bytes.
  return out->data_offset <= uint64_t(size) &&
         Size(out->width) * out->height * pixel_bytes <= size - Size(out->data_offset);
}

Handle find_library_paper(ResType type, ConstStr255Param name) {
  if (current_paper.library_ref == -1) return nullptr;
  const short saved = CurResFile();
  UseResFile(current_paper.library_ref);
  // With resource loading off, the lookup does not read the paper's data. Loading is turned back
  // on and the previous resource file restored before returning.
  SetResLoad(false);
  Handle paper = Get1NamedResource(type, name);
  SetResLoad(true);
  UseResFile(saved);
  return paper;
}

// For example, width 100 gives 300 and width 500 gives 620.
int32_t grain_stride(int32_t width) { return std::max(300, width + 120); }

bool load_paper(ConstStr255Param name) {
  Handle paper = load_paper_resource(name);
  if (paper == nullptr) return false;
  // Only grain papers at a scale other than 1.0 are scaled. A null result keeps the unscaled
  // paper.
  if (!current_paper.flat && current_paper.scale != 0x10000 && scale_texture != nullptr) {
    if (Handle scaled = scale_texture(paper, current_paper.scale)) {
      DisposeHandle(paper);
      paper = scaled;
    }
  }
  paper_layout layout;
  if (!read_paper_layout(reinterpret_cast<const uint8_t*>(*paper), GetHandleSize(paper), current_paper.flat != 0,
                         &layout)) {
    DisposeHandle(paper);
    report_error(no_paper_message);
    return false;
  }
  if (layout.width == 0 || layout.height == 0) {
    DisposeHandle(paper);
    report_error(empty_paper_message);
    return false;
  }
  // The new buffer is had before the old one goes, so that a failure leaves the brush engine
  // the previous paper rather than none.
  const int32_t stride = grain_stride(layout.width);
  Handle grain = NewHandle(Size(layout.height) * stride);
  if (grain == nullptr) {
    DisposeHandle(paper);
    report_error(no_memory_message);
    return false;
  }
  const uint8_t* pixels = reinterpret_cast<const uint8_t*>(*paper) + layout.data_offset;
  uint8_t* rows = reinterpret_cast<uint8_t*>(*grain);
  for (int32_t r = 0; r < layout.height; ++r) {
    uint8_t* out = rows + Size(r) * stride;
    if (current_paper.flat) {
      // Flat pixels are 4 bytes wide, and each is reduced to one grain byte.
      fill_grain_row(out, stride, pixels + Size(r) * layout.width * 4, layout.width,
                     [](const uint8_t* row, int32_t k) { return flat_pixel_grain(row + 4 * k); });
    } else {
      fill_grain_row(out, stride, pixels + Size(r) * layout.width, layout.width,
                     [](const uint8_t* row, int32_t k) { return row[k]; });
    }
  }
  DisposeHandle(paper);
  // The old buffer goes only after the new one is complete.
  if (current_paper.grain != nullptr) DisposeHandle(current_paper.grain);
  current_paper.grain = grain;
  current_paper.width = layout.width;
  current_paper.height = layout.height;
  current_paper.stride = stride;
  if (current_paper.scale != 0x10000 || int32_t(layout.width) * layout.height > large_paper_pixels) tiles_idle();
  // Grain from the library is never inverted, so the flag is applied again to each new buffer.
  if (current_paper.inverted) invert_paper_grain();
  return true;
}

namespace {

// The place in the buffer of canvas point (v, h) and the bytes left before the row wraps;
// false while there is no grain.
bool grain_start(int16_t v, int16_t h, const uint8_t** row, int32_t* column) {
  if (current_paper.grain == nullptr) return false;
  // In C++, % keeps the sign of the dividend, hence the corrections below. For example, with
  // height 64 an offset of -5 gives -5, then 59.
  int32_t r = (v - current_paper.origin_v) % current_paper.height;
  int32_t c = (h - current_paper.origin_h) % current_paper.width;
  if (r < 0) r += current_paper.height;
  if (c < 0) c += current_paper.width;
  *row = reinterpret_cast<const uint8_t*>(*current_paper.grain) + Size(r) * current_paper.stride;
  *column = c;
  return true;
}

template <typename Out, typename Convert>
void read_grain_row(int16_t v, int16_t h, int16_t count, Out* dest, Convert convert) {
  const uint8_t* row;
  int32_t column;
  if (!grain_start(v, h, &row, &column)) {
    // Without grain, the output is flat grain; a negative count writes nothing.
    std::fill(dest, dest + std::max<int16_t>(count, 0), convert(flat_grain));
    return;
  }
  // The read wraps at the paper's width, not the stride. For example, with width 200, column 198
  // and count 5, it reads columns 198, 199, 0, 1 and 2.
  int32_t remaining = current_paper.width - column;
  const uint8_t* from = row + column;
  for (int32_t i = 0; i < count; ++i) {
    *dest++ = convert(*from++);
    if (--remaining == 0) {
      from = row;
      remaining = current_paper.width;
    }
  }
}

}  // namespace

void paper_grain_row(int16_t v, int16_t h, int16_t count, uint8_t* dest) {
  read_grain_row(v, h, count, dest, [](uint8_t b) { return b; });
}

void paper_grain_row32(int16_t v, int16_t h, int16_t count, uint32_t* dest) {
  // The multiplication copies the byte into all four bytes: 0x80 gives 0x80808080.
  read_grain_row(v, h, count, dest, [](uint8_t b) { return uint32_t(b) * 0x01010101u; });
}

void invert_paper_grain() {
  if (current_paper.grain == nullptr) return;
  uint8_t* rows = reinterpret_cast<uint8_t*>(*current_paper.grain);
  // The sentinels lie outside 0 to 255, so the first row sets both. Only width columns are
  // scanned, but the repeated bytes equal the row's bytes, so the range is the same.
  int32_t smallest = 257, largest = -1;
  for (int32_t r = 0; r < current_paper.height; ++r) {
    const uint8_t* row = rows + Size(r) * current_paper.stride;
    const auto [low, high] = std::minmax_element(row, row + current_paper.width);
    smallest = std::min<int32_t>(smallest, *low);
    largest = std::max<int32_t>(largest, *high);
  }
  const Size bytes = Size(current_paper.height) * current_paper.stride;
  // For example, with smallest 20 and largest 230: 20 becomes 230, 230 becomes 20 and 100 becomes
  // 150. The range is kept, so a second pass restores the original.
  for (Size i = 0; i < bytes; ++i) rows[i] = uint8_t(largest + smallest - rows[i]);
}

// Relies on a second inversion undoing the first.
void toggle_paper_inversion() {
  current_paper.inverted = !current_paper.inverted;
  invert_paper_grain();
}

void set_texture_scaler(texture_scaler scaler) { scale_texture = scaler; }

void get_paper_settings(paper_settings* settings) {
  settings->inverted = current_paper.inverted;
  settings->zero = 0;
  settings->scale = current_paper.scale;
  std::memcpy(settings->library_name, current_paper.library_name, sizeof settings->library_name);
  std::memcpy(settings->paper_name, current_paper.paper_name, sizeof settings->paper_name);
}

// The zero field is not compared, and the names are compared as Pascal strings.
bool paper_settings_differ(const paper_settings& a, const paper_settings& b) {
  return a.inverted != b.inverted || a.scale != b.scale || !equal_pstring(a.library_name, b.library_name) ||
         !equal_pstring(a.paper_name, b.paper_name);
}
