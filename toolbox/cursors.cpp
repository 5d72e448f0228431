/*
 * Keeps one shared current cursor, either a black-and-white record or a colour one, with a hide
 * level and an obscured flag, and turns it into a 16 x 16 ARGB image for the host when asked.
 * SetCursor and SetCCursor copy the caller's record into that state, so the caller's storage may
 * change afterwards. CURS and crsr resource data are read through a bounds-checked big-endian
 * reader. A colour cursor's pixel map and colour table are resolved once, while it is read, into
 * one colour per pixel. The standard arrow is built at compile time from text art.
 */
#include "toolbox/cursors.h"

#include <cstring>

namespace {

// The arrow drawn as text: '#' black, 'o' white, '.' not covered.
constexpr const char* kArrowArt[16] = {
    "oo..............", "o#o.............", "o##o............", "o###o...........",
    "o####o..........", "o#####o.........", "o######o........", "o#######o.......",
    "o########o......", "o#####ooooo.....", "o##o##o.........", "o#oo##o.........",
    "oo..o##o........", "o....o##o.......", ".....o##o.......", "......oo........",
};

// A '#' sets both the data bit and the mask bit, an 'o' sets only the mask bit, and a '.' sets
// neither. Column 0 is the high bit, so the row "o#o..." gives data 0x4000 and mask 0xE000.
constexpr Cursor cursor_from_art(const char* const (&art)[16], Point hot_spot) {
  Cursor c{};
  for (int row = 0; row < 16; ++row) {
    uint16_t data = 0, mask = 0;
    for (int col = 0; col < 16; ++col) {
      const uint16_t bit = uint16_t(0x8000u >> col);
      if (art[row][col] == '#') data |= bit;
      if (art[row][col] != '.') mask |= bit;
    }
    c.data[row] = int16_t(data);
    c.mask[row] = int16_t(mask);
  }
  c.hotSpot = hot_spot;
  return c;
}

// Colours are 0xAARRGGBB, so black is opaque with no colour, and a pixel of 0 is fully
// transparent.
constexpr uint32_t kOpaque = 0xFF000000u;
constexpr uint32_t kBlack = kOpaque;
constexpr uint32_t kWhite = 0xFFFFFFFFu;

struct cursor_state {
  bool colour = false;
  Cursor mono = {};
  CCrsr colour_cursor = {};
  int hide_level = 0;  // 0 shown, below 0 hidden
  bool obscured = false;
};

cursor_state& state() {
  // Initialised once, on the first call, with the arrow shown.
  static cursor_state s = [] {
    cursor_state init;
    init.mono = arrow_cursor;
    return init;
  }();
  return s;
}

bool bit_at(const Bits16& bits, int row, int col) {
  return (uint16_t(bits[row]) & (0x8000u >> col)) != 0;
}

// Mask set: the cursor's own pixel; mask clear: data set inverts the screen (shown black
// here), data clear leaves it.
template <typename Covered>
void fill_image(const Bits16& data, const Bits16& mask, Covered covered_pixel, uint32_t* argb) {
  for (int row = 0; row < 16; ++row)
    for (int col = 0; col < 16; ++col) {
      uint32_t& out = argb[row * 16 + col];
      if (bit_at(mask, row, col))
        out = covered_pixel(row, col);
      else
        out = bit_at(data, row, col) ? kBlack : 0;
    }
}

// Big-endian fields of resource data, each checked against its end.
struct be_reader {
  const Byte* data;
  size_t size;
  // Tests the offset first and then compares the count with what remains, so offset + count is
  // never formed and cannot wrap. With size 68, has(0, 68) holds but has(64, 8) does not.
  bool has(size_t offset, size_t count) const { return offset <= size && count <= size - offset; }
  // Does no bounds check of its own, so callers test has() for the whole range first.
  uint16_t u16(size_t at) const { return uint16_t(data[at] << 8 | data[at + 1]); }
  uint32_t u32(size_t at) const { return uint32_t(u16(at)) << 16 | u16(at + 2); }
  void bits16(size_t at, Bits16& out) const {
    for (int i = 0; i < 16; ++i) out[i] = int16_t(u16(at + size_t(i) * 2));
  }
  Point point(size_t at) const { return Point{int16_t(u16(at)), int16_t(u16(at + 2))}; }
};

// Offsets of the crsr resource: the record, its pixel map, its colour table.
enum : size_t {
  kCrsrMap = 2, kCrsrData = 6, kCrsr1Data = 20, kCrsrMask = 52, kCrsrHotSpot = 84,
  kCrsrXTable = 88, kCrsrID = 92, kCrsrRecordSize = 96,
  kPmRowBytes = 4, kPmBounds = 6, kPmPixelSize = 32, kPmTable = 42, kPixMapSize = 50,
  kCtFlags = 4, kCtSize = 6, kCtEntries = 8, kColorSpecSize = 8,
};

// The colour of each pixel value from the colour table at `at`: a device table (flag bit 15)
// lists colours by position, other tables give each entry's value. Values the table leaves
// out are black.
bool read_color_table(const be_reader& r, size_t at, uint32_t (&colors)[256]) {
  for (uint32_t& c : colors) c = 0;
  if (!r.has(at, kCtEntries)) return false;
  const bool device = (r.u16(at + kCtFlags) & 0x8000) != 0;
  // The stored size is the entry count minus one. A stored 0xFFFF becomes -1, and size_t(-1) + 1
  // wraps to 0, which gives an empty table and leaves every colour black.
  const size_t count = size_t(int16_t(r.u16(at + kCtSize))) + 1;
  if (count > 256 || !r.has(at + kCtEntries, count * kColorSpecSize)) return false;
  for (size_t i = 0; i < count; ++i) {
    const size_t entry = at + kCtEntries + i * kColorSpecSize;
    // Only the low byte of an entry's value is kept, so the index stays below 256.
    const size_t value = device ? i : r.u16(entry) & 0xFF;
    // Each 16-bit component keeps its high byte (0xFFFF gives 0xFF), and the three are packed as
    // 0x00RRGGBB.
    colors[value] = uint32_t(r.u16(entry + 2) >> 8) << 16 | uint32_t(r.u16(entry + 4) >> 8) << 8 |
                    uint32_t(r.u16(entry + 6) >> 8);
  }
  return true;
}

bool read_colour_image(const be_reader& r, CCrsr* c) {
  const size_t map = r.u32(kCrsrMap);
  if (!r.has(map, kPixMapSize)) return false;
  // The top two bits of rowBytes are flags, not part of the width.
  const size_t row_bytes = r.u16(map + kPmRowBytes) & 0x3FFF;
  const Point top_left = r.point(map + kPmBounds), bottom_right = r.point(map + kPmBounds + 4);
  const unsigned depth = r.u16(map + kPmPixelSize);
  if (bottom_right.v - top_left.v != 16 || bottom_right.h - top_left.h != 16) return false;
  if (depth != 1 && depth != 2 && depth != 4 && depth != 8) return false;
  // A row must hold 16 pixels: at depth 4 that takes at least 8 bytes.
  if (row_bytes * 8 < 16 * depth) return false;
  const size_t pixels = r.u32(kCrsrData);
  if (!r.has(pixels, row_bytes * 16)) return false;
  uint32_t colors[256];
  if (!read_color_table(r, r.u32(map + kPmTable), colors)) return false;
  const unsigned per_byte = 8 / depth, value_mask = (1u << depth) - 1;
  for (size_t row = 0; row < 16; ++row)
    for (size_t col = 0; col < 16; ++col) {
      const Byte b = r.data[pixels + row * row_bytes + col / per_byte];
      // The leftmost pixel of a byte lies in its high bits. For example, depth 2 and column 5 give
      // per_byte 4 and shift 8 - 2 * 2 = 4, so the pixel is bits 5 and 4.
      const unsigned shift = 8 - depth * unsigned(col % per_byte + 1);
      c->crsr_colors[row * 16 + col] = colors[(b >> shift) & value_mask];
    }
  return true;
}

}  // namespace

const Cursor arrow_cursor = cursor_from_art(kArrowArt, Point{1, 1});

void InitCursor() {
  cursor_state& s = state();
  s.colour = false;
  s.mono = arrow_cursor;
  s.hide_level = 0;
  s.obscured = false;
}

void SetCursor(const Cursor* crsr) {
  if (crsr == nullptr) return;
  state().colour = false;
  state().mono = *crsr;
}

void SetCCursor(CCrsrHandle cCrsr) {
  if (cCrsr == nullptr || *cCrsr == nullptr) return;
  state().colour = true;
  state().colour_cursor = **cCrsr;
}

// There is no lower limit, so each HideCursor needs its own ShowCursor before the cursor shows
// again.
void HideCursor() { --state().hide_level; }

void ShowCursor() {
  // Stops at 0, so an extra ShowCursor cannot cancel a later HideCursor.
  if (state().hide_level < 0) ++state().hide_level;
}

void ObscureCursor() { state().obscured = true; }

void cursor_mouse_moved() { state().obscured = false; }

bool current_cursor_image(cursor_image* image) {
  const cursor_state& s = state();
  if (s.hide_level < 0 || s.obscured) return false;
  // The colour image is used only for a colour-type record; a mono-type CCrsr falls back to its
  // black-and-white bits.
  if (s.colour && s.colour_cursor.crsrType == kColorCursorType) {
    const CCrsr& c = s.colour_cursor;
    fill_image(c.crsr1Data, c.crsrMask,
               [&](int row, int col) { return kOpaque | c.crsr_colors[row * 16 + col]; }, image->argb);
    image->hot_spot = c.crsrHotSpot;
    return true;
  }
  const Bits16& data = s.colour ? s.colour_cursor.crsr1Data : s.mono.data;
  const Bits16& mask = s.colour ? s.colour_cursor.crsrMask : s.mono.mask;
  fill_image(data, mask, [&](int row, int col) { return bit_at(data, row, col) ? kBlack : kWhite; },
             image->argb);
  image->hot_spot = s.colour ? s.colour_cursor.crsrHotSpot : s.mono.hotSpot;
  return true;
}

bool cursor_from_curs_data(const Byte* data, size_t size, Cursor* cursor) {
  const be_reader r{data, size};
  // The 68 bytes are 32 of data, 32 of mask and 4 of hot spot.
  if (data == nullptr || !r.has(0, 68)) return false;
  r.bits16(0, cursor->data);
  r.bits16(32, cursor->mask);
  cursor->hotSpot = r.point(64);
  return true;
}

bool ccursor_from_crsr_data(const Byte* data, size_t size, CCrsr* cursor) {
  const be_reader r{data, size};
  if (data == nullptr || !r.has(0, kCrsrRecordSize)) return false;
  // Built in a local record, so *cursor stays untouched when reading fails.
  CCrsr c{};
  c.crsrType = int16_t(r.u16(0));
  r.bits16(kCrsr1Data, c.crsr1Data);
  r.bits16(kCrsrMask, c.crsrMask);
  c.crsrHotSpot = r.point(kCrsrHotSpot);
  c.crsrXTable = int32_t(r.u32(kCrsrXTable));
  c.crsrID = int32_t(r.u32(kCrsrID));
  if (c.crsrType == kColorCursorType && !read_colour_image(r, &c)) return false;
  // Any type other than the colour type is stored as the mono type.
  if (c.crsrType != kColorCursorType) c.crsrType = kMonoCursorType;
  *cursor = c;
  return true;
}
