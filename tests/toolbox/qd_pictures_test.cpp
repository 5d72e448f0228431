#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

#include "tests/toolbox/quickdraw_test_support.h"
#include "tests/toolbox/resources_fixture.h"
#include "toolbox/memory.h"
#include "toolbox/quickdraw.h"
#include "toolbox/resources.h"

namespace {

using bytes = std::vector<uint8_t>;

// A pixel map over pixels of its own, of depth 32, 8 (the default colours) or 1.
struct picture_image {
  std::vector<uint8_t> data;
  PixMap pm = {};
  picture_image(int depth, int width, int height) {
    int row_bytes = depth == 1 ? (width + 15) / 16 * 2 : width * depth / 8;
    data.assign(size_t(row_bytes * height), 0);
    pm.baseAddr = reinterpret_cast<Ptr>(data.data());
    pm.rowBytes = int16_t(0x8000 | row_bytes);
    pm.bounds = {0, 0, int16_t(height), int16_t(width)};
    pm.pixelSize = int16_t(depth);
    pm.pixelType = depth == 32 ? RGBDirect : 0;
    if (depth == 8) pm.pmTable = NewDefaultColorTable8();
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        uint8_t* row = data.data() + y * row_bytes;
        if (depth == 32) reinterpret_cast<uint32_t*>(row)[x] = uint32_t(x * 10) << 16 | uint32_t(y * 16) << 8 | 0x40;
        if (depth == 8) row[x] = uint8_t((x * 7 + y * 31) % 216);
        if (depth == 1 && (x + y) % 3 == 0) row[x >> 3] |= uint8_t(0x80 >> (x & 7));
      }
  }
  ~picture_image() { DisposeCTable(pm.pmTable); }
  const BitMap* bits() const { return reinterpret_cast<const BitMap*>(&pm); }
};

// Off-screen worlds of 64 x 64 pixels, erased to white.
class QdPictures : public ::testing::Test {
 protected:
  void SetUp() override { InitGraf(); }
  void TearDown() override {
    for (GWorldPtr w : worlds_) DisposeGWorld(w);
  }
  GWorldPtr world(int16_t depth = 32) {
    GWorldPtr w = nullptr;
    EXPECT_EQ(NewGWorld(&w, depth, &bounds_, nullptr, nullptr, 0), noErr);
    worlds_.push_back(w);
    SetGWorld(w, nullptr);
    EraseRect(&bounds_);
    return w;
  }
  static std::vector<uint32_t> pixels(GWorldPtr w) {
    const PixMap& pm = **GetGWorldPixMap(w);
    std::vector<uint32_t> all;
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x)
        all.push_back(reinterpret_cast<const uint32_t*>(pm.baseAddr + y * (pm.rowBytes & 0x3FFF))[x] & 0xFFFFFF);
    return all;
  }
  static uint32_t at(GWorldPtr w, int x, int y) { return pixels(w)[size_t(y * 64 + x)]; }

  Rect bounds_ = {0, 0, 64, 64};
  std::vector<GWorldPtr> worlds_;
};

// Something of every kind the program draws: shapes in each verb, lines, a polygon, a region,
// text, copies of 32-, 8- and 1-bit maps (scaled, masked), colours, pen states and a clip.
void draw_scene() {
  picture_image photo(32, 24, 16), grey(8, 16, 8), mono(1, 16, 8);
  GrafPtr port = qd.thePort;
  Rect r = rect(2, 2, 20, 14);
  PaintRect(&r);
  RGBColor red = {0xFFFF, 0, 0};
  RGBForeColor(&red);
  PenSize(2, 3);
  Rect oval = rect(20, 4, 44, 20);
  FrameOval(&oval);
  PenNormal();
  ForeColor(blueColor);
  Rect round = rect(4, 24, 30, 40);
  FillRoundRect(&round, 8, 6, &qd.gray);
  Rect arc = rect(34, 24, 60, 50);
  PaintArc(&arc, 45, 120);
  ForeColor(blackColor);
  PenPat(&qd.ltGray);
  PenMode(patXor);
  MoveTo(0, 60);
  LineTo(63, 44);
  PenNormal();
  PolyHandle poly = OpenPoly();
  MoveTo(40, 2);
  LineTo(60, 10);
  LineTo(50, 22);
  LineTo(40, 2);
  ClosePoly();
  PaintPoly(poly);
  KillPoly(poly);
  RgnHandle rgn = NewRgn();
  OpenRgn();
  Rect a = rect(8, 42, 20, 52), b = rect(14, 46, 26, 60);
  FrameRect(&a);
  FrameOval(&b);
  CloseRgn(rgn);
  InvertRgn(rgn);
  Rect erased = rect(10, 4, 14, 8);
  EraseRect(&erased);

  Rect src = rect(0, 0, 24, 16), dst = rect(30, 40, 54, 56);
  CopyBits(photo.bits(), &port->portBits, &src, &dst, srcCopy, nullptr);
  Rect half = rect(0, 0, 12, 8), big = rect(40, 52, 64, 64);
  CopyBits(photo.bits(), &port->portBits, &half, &big, srcCopy, rgn);
  Rect grey_src = rect(0, 0, 16, 8), grey_dst = rect(0, 20, 16, 28);
  CopyBits(grey.bits(), &port->portBits, &grey_src, &grey_dst, srcCopy, nullptr);
  RGBForeColor(&red);
  Rect mono_dst = rect(46, 0, 62, 8);
  CopyBits(mono.bits(), &port->portBits, &grey_src, &mono_dst, srcOr, nullptr);
  ForeColor(blackColor);
  DisposeRgn(rgn);

  Rect clip = rect(0, 0, 40, 64);
  ClipRect(&clip);
  TextFont(geneva);
  TextSize(12);
  MoveTo(2, 62);
  DrawString(reinterpret_cast<const unsigned char*>("\003Pic"));
  Rect wide = rect(30, 30, 60, 34);
  PaintRect(&wide);  // cut at the clip
}

PicHandle record_scene(const Rect& frame) {
  PicHandle pic = OpenPicture(&frame);
  EXPECT_NE(pic, nullptr);
  draw_scene();
  ClosePicture();
  return pic;
}

bytes contents(PicHandle pic) {
  auto* p = reinterpret_cast<uint8_t*>(*pic);
  return bytes(p, p + GetHandleSize(reinterpret_cast<Handle>(pic)));
}

PicHandle to_handle(const bytes& b) {
  auto pic = reinterpret_cast<PicHandle>(NewHandle(Size(b.size())));
  if (!b.empty()) std::memcpy(*pic, b.data(), b.size());
  return pic;
}

TEST_F(QdPictures, ARecordedPictureDrawsAsTheOriginal) {
  world();
  draw_scene();
  GWorldPtr reference = worlds_.back();

  world();
  PicHandle pic = record_scene(bounds_);
  EXPECT_EQ(QDError(), noErr);
  EXPECT_EQ((**pic).picFrame.right, 64);
  EXPECT_EQ(uint16_t((**pic).picSize), uint16_t(GetHandleSize(reinterpret_cast<Handle>(pic))));
  Point pen;
  GetPen(&pen);
  EXPECT_EQ(qd.thePort->pnVis, 0);  // shown again by ClosePicture

  GWorldPtr played = world();
  RGBColor green = {0, 0xFFFF, 0};
  RGBForeColor(&green);  // playing starts from black on white, and puts the port back after
  PenSize(5, 5);
  DrawPicture(pic, &bounds_);
  EXPECT_EQ(QDError(), noErr);
  EXPECT_EQ(pixels(played), pixels(reference));
  std::vector<uint32_t> drawn = pixels(reference);
  EXPECT_GT(std::count_if(drawn.begin(), drawn.end(), [](uint32_t p) { return p != 0xFFFFFF; }), 1500);
  EXPECT_EQ(played->pnSize.h, 5);
  EXPECT_EQ(played->rgbFgColor.green, 0xFFFF);

  // Drawn at twice the size into a picture frame at an offset: a painted rectangle maps too.
  world();
  DrawPicture(pic, &bounds_);
  GWorldPtr scaled = world();
  Rect quarter = rect(-10, -10, 22, 22);
  Rect frame = rect(0, 0, 64, 64);
  PicHandle small = OpenPicture(&frame);
  PaintRect(&quarter);
  ClosePicture();
  Rect twice = rect(0, 0, 128, 128);
  DrawPicture(small, &twice);
  EXPECT_EQ(at(scaled, 43, 43), 0x000000u);
  EXPECT_EQ(at(scaled, 44, 44), 0xFFFFFFu);
  KillPicture(small);
  KillPicture(pic);
}

// A picture played under a clip of a few rows unpacks only its images' rows within the clip:
// played band by band (as the clipboard import does) or under a clip of another shape, it draws
// what playing it whole under the same clip draws.
TEST_F(QdPictures, APictureDrawnInBandsDrawsAsWhole) {
  world();
  PicHandle pic = record_scene(bounds_);
  GWorldPtr whole = world();
  DrawPicture(pic, &bounds_);

  GWorldPtr banded = world();
  for (int16_t top = 0; top < 64; top += 7) {
    Rect band = rect(0, top, 64, int16_t(top + 7));
    ClipRect(&band);
    DrawPicture(pic, &bounds_);
  }
  EXPECT_EQ(QDError(), noErr);
  EXPECT_EQ(pixels(banded), pixels(whole));

  RgnHandle oval = NewRgn();
  Rect oval_box = rect(6, 35, 58, 61);
  OpenRgn();
  FrameOval(&oval_box);
  CloseRgn(oval);
  GWorldPtr oval_whole = world();
  DrawPicture(pic, &bounds_);
  RgnHandle all = NewRgn();
  RectRgn(all, &bounds_);
  SectRgn(all, oval, all);
  GWorldPtr reference = world();
  SetClip(all);
  CopyBits(&reinterpret_cast<GrafPtr>(oval_whole)->portBits, &reinterpret_cast<GrafPtr>(reference)->portBits,
           &bounds_, &bounds_, srcCopy, nullptr);
  GWorldPtr oval_played = world();
  SetClip(oval);
  DrawPicture(pic, &bounds_);
  EXPECT_EQ(pixels(oval_played), pixels(reference));
  DisposeRgn(all);
  DisposeRgn(oval);
  KillPicture(pic);
}

// When memory runs out while recording, the picture ends after the last opcode it holds whole.
TEST_F(QdPictures, ARecordingOutOfMemoryEndsWhereItHadRoom) {
  GWorldPtr w = world();
  picture_image photo(32, 64, 64);
  PicHandle pic = OpenPicture(&bounds_);
  Rect r = rect(2, 2, 10, 10);
  PaintRect(&r);
  Size saved_budget = heap_budget();
  heap_budget_set(heap_bytes_in_use() + 2000);
  CopyBits(photo.bits(), &w->portBits, &bounds_, &bounds_, srcCopy, nullptr);  // too big to record
  heap_budget_set(saved_budget);
  Rect later = rect(20, 20, 30, 30);
  PaintRect(&later);
  ClosePicture();
  EXPECT_EQ(QDError(), memFullErr);

  GWorldPtr played = world();
  DrawPicture(pic, &bounds_);
  EXPECT_EQ(QDError(), noErr);
  EXPECT_EQ(at(played, 5, 5), 0x000000u);
  EXPECT_EQ(at(played, 25, 25), 0xFFFFFFu);
  KillPicture(pic);
}

TEST_F(QdPictures, CommentsAreRecordedAndPlayedThroughTheCommentProc) {
  world();
  PicHandle pic = OpenPicture(&bounds_);
  PicComment(100, 0, nullptr);
  Handle data = NewHandle(4);
  std::memcpy(*data, "abcd", 4);
  PicComment(200, 4, data);
  PicComment(300, 100, data);  // no more than the handle holds
  ClosePicture();

  static std::vector<std::pair<int, std::string>> seen;
  seen.clear();
  QDProcs procs;
  SetStdProcs(&procs);
  procs.commentProc = [](int16_t kind, int16_t size, Handle h) {
    seen.push_back({kind, h ? std::string(*h, size_t(size)) : std::string()});
  };
  qd.thePort->grafProcs = &procs;
  DrawPicture(pic, &bounds_);
  qd.thePort->grafProcs = nullptr;
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0], (std::pair<int, std::string>{100, ""}));
  EXPECT_EQ(seen[1], (std::pair<int, std::string>{200, "abcd"}));
  EXPECT_EQ(seen[2], (std::pair<int, std::string>{300, "abcd"}));
  DisposeHandle(data);
  KillPicture(pic);
}

// Pictures written by hand, as other programs write them.
struct pict_writer {
  bytes b;
  bool v2;
  pict_writer(const Rect& frame, bool version2) : b(10), v2(version2) {
    Picture header = {0, frame};
    std::memcpy(b.data(), &header, 10);
    if (!v2) {
      add({0x11, 0x01});
      return;
    }
    op(0x0011, {0x02, 0xFF});
    bytes h = {0xFF, 0xFE, 0, 0, 0, 0x48, 0, 0, 0, 0x48, 0, 0};
    add_rect(&h, frame);
    h.insert(h.end(), 4, 0);
    op(0x0C00, h);
  }
  void add(const bytes& more) { b.insert(b.end(), more.begin(), more.end()); }
  static void add_rect(bytes* out, const Rect& r) {
    for (int16_t v : {r.top, r.left, r.bottom, r.right}) {
      out->push_back(uint8_t(v >> 8));
      out->push_back(uint8_t(v));
    }
  }
  void op(int opcode, const bytes& data) {
    if (v2 && (b.size() & 1)) b.push_back(0);
    if (v2) b.push_back(uint8_t(opcode >> 8));
    b.push_back(uint8_t(opcode));
    add(data);
  }
  bytes end() {
    op(0xFF, {});
    return b;
  }
};

bytes rect_bytes(const Rect& r) {
  bytes out;
  pict_writer::add_rect(&out, r);
  return out;
}
bytes cat(std::initializer_list<bytes> parts) {
  bytes out;
  for (const bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// A pixel map record after rowBytes and bounds: version, packType, packSize, resolutions, then
// pixelType, pixelSize, cmpCount, cmpSize, planeBytes, table, reserved.
bytes pixmap_fields(int pack_type, int pixel_type, int pixel_size, int cmp_count, int cmp_size) {
  return {0, 0, 0, uint8_t(pack_type), 0, 0, 0, 0, 0, 0x48, 0, 0, 0, 0x48, 0, 0, 0, uint8_t(pixel_type),
          0, uint8_t(pixel_size), 0, uint8_t(cmp_count), 0, uint8_t(cmp_size), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
}

// 8 x 2 pixels, 32 bits, packType 4: row 0 all (255, 0, 128); row 1 red rising, green 0, blue 255.
bytes direct_bits_8x2() {
  Rect r = rect(0, 0, 8, 2);
  return cat({{0, 0, 0, 0xFF, 0x80, 32}, rect_bytes(r), pixmap_fields(4, 16, 32, 3, 8), rect_bytes(r),
              rect_bytes(r), {0, 0},
              {6, 0xF9, 0xFF, 0xF9, 0x00, 0xF9, 0x80},
              {13, 7, 0, 10, 20, 30, 40, 50, 60, 70, 0xF9, 0x00, 0xF9, 0xFF}});
}

// 8 x 1 pixels, 8 bits with a table of red (0) and blue (1), packed, drawn at (4, 2).
bytes pack_bits_8x1() {
  Rect r = rect(0, 0, 8, 1);
  return cat({{0x80, 8}, rect_bytes(r), pixmap_fields(0, 0, 8, 1, 8),
              {0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0xFF, 0xFF, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0xFF, 0xFF}, rect_bytes(r),
              rect_bytes(rect(4, 2, 12, 3)), {0, 0}, {9, 7, 0, 1, 0, 1, 1, 1, 0, 0}});
}

bytes version2_picture() {
  pict_writer w(rect(0, 0, 16, 16), true);
  w.op(0x9A, direct_bits_8x2());
  w.op(0x98, pack_bits_8x1());
  w.op(0x1A, {0, 0, 0xFF, 0xFF, 0, 0});                  // green
  w.op(0x31, rect_bytes(rect(10, 10, 12, 12)));           // paintRect
  w.op(0xA1, {0, 1, 0, 3, 'x', 'y', 'z'});                // a long comment of odd length
  w.op(0x8201, {0, 0, 0, 2, 0xAB, 0xCD});                 // data of an opcode not drawn
  w.op(0x31, rect_bytes(rect(12, 12, 14, 14)));
  return w.end();
}

TEST_F(QdPictures, PlaysVersion2PixelOpcodesAndShapes) {
  GWorldPtr w = world();
  PicHandle pic = to_handle(version2_picture());
  Rect frame = rect(0, 0, 16, 16);
  DrawPicture(pic, &frame);
  EXPECT_EQ(QDError(), noErr);
  for (int x = 0; x < 8; ++x) {
    EXPECT_EQ(at(w, x, 0), 0xFF0080u) << x;
    EXPECT_EQ(at(w, x, 1), uint32_t(x * 10) << 16 | 0xFF) << x;
  }
  const uint32_t indexed[8] = {0xFF0000, 0x0000FF, 0xFF0000, 0x0000FF, 0x0000FF, 0x0000FF, 0xFF0000, 0xFF0000};
  for (int x = 0; x < 8; ++x) EXPECT_EQ(at(w, 4 + x, 2), indexed[x]) << x;
  EXPECT_EQ(at(w, 10, 10), 0x00FF00u);
  EXPECT_EQ(at(w, 13, 13), 0x00FF00u);  // after the skipped opcodes
  EXPECT_EQ(at(w, 9, 10), 0xFFFFFFu);
  KillPicture(pic);
}

// An extended header's source rectangle is the space the opcodes are in (here twice the frame,
// as at 144 pixels an inch), so the picture fills the frame's rectangle.
TEST_F(QdPictures, ExtendedHeaderSourceRectangleMapsOntoTheDestination) {
  GWorldPtr w = world();
  bytes b(10);
  Picture header = {0, rect(0, 0, 10, 10)};
  std::memcpy(b.data(), &header, 10);
  b.insert(b.end(), {0, 0x11, 0x02, 0xFF, 0x0C, 0x00, 0xFF, 0xFE, 0, 0, 0, 0x90, 0, 0, 0, 0x90, 0, 0});
  pict_writer::add_rect(&b, rect(0, 0, 20, 20));
  b.insert(b.end(), {0, 0, 0, 0, 0, 0x31});
  pict_writer::add_rect(&b, rect(0, 0, 20, 20));
  b.insert(b.end(), {0, 0xFF});
  PicHandle pic = to_handle(b);
  Rect dst = rect(0, 0, 10, 10);
  DrawPicture(pic, &dst);
  EXPECT_EQ(QDError(), noErr);
  EXPECT_EQ(at(w, 9, 9), 0x000000u);
  EXPECT_EQ(at(w, 10, 10), 0xFFFFFFu);
  KillPicture(pic);
}

TEST_F(QdPictures, PlaysVersion1Pictures) {
  GWorldPtr w = world();
  pict_writer v1(rect(0, 0, 16, 16), false);
  // BitsRect of 16 x 2: row 0 the left half black, row 1 the right half; then paintRect.
  v1.op(0x90, cat({{0, 2}, rect_bytes(rect(0, 0, 16, 2)), rect_bytes(rect(0, 0, 16, 2)),
                   rect_bytes(rect(0, 4, 16, 6)), {0, 0}, {0xFF, 0x00, 0x00, 0xFF}}));
  v1.op(0x31, rect_bytes(rect(2, 8, 4, 10)));
  PicHandle pic = to_handle(v1.end());
  Rect frame = rect(0, 0, 16, 16);
  DrawPicture(pic, &frame);
  EXPECT_EQ(QDError(), noErr);
  EXPECT_EQ(at(w, 3, 4), 0x000000u);
  EXPECT_EQ(at(w, 12, 4), 0xFFFFFFu);
  EXPECT_EQ(at(w, 12, 5), 0x000000u);
  EXPECT_EQ(at(w, 3, 9), 0x000000u);
  KillPicture(pic);
}

// Rows of 64 32-bit pixels take 256 bytes, so their counts should be two bytes; some writers
// give them one. A count that no packing of the row could need is read as the one-byte count
// it is; a true two-byte count of such rows still reads as before.
TEST_F(QdPictures, WideDirectRowsReadWithOneOrTwoByteCounts) {
  const Rect r = rect(0, 0, 64, 2);
  const bytes head = cat({{0, 0, 0, 0xFF, 0x81, 0x00}, rect_bytes(r), pixmap_fields(4, 16, 32, 3, 8), rect_bytes(r),
                          rect_bytes(r), {0, 0}});
  // Each row: red, green and blue planes, each one run of 64 bytes.
  const bytes row_0 = {0xC1, 10, 0xC1, 20, 0xC1, 30}, row_1 = {0xC1, 200, 0xC1, 100, 0xC1, 50};
  for (bool two_byte : {false, true}) {
    GWorldPtr w = world();
    pict_writer pw(rect(0, 0, 64, 64), true);
    const bytes count = two_byte ? bytes{0, 6} : bytes{6};
    pw.op(0x9A, cat({head, count, row_0, count, row_1}));
    PicHandle pic = to_handle(pw.end());
    Rect frame = rect(0, 0, 64, 64);
    DrawPicture(pic, &frame);
    EXPECT_EQ(QDError(), noErr) << two_byte;
    for (int x : {0, 31, 63}) {
      EXPECT_EQ(at(w, x, 0), 0x0A141Eu) << two_byte << " " << x;
      EXPECT_EQ(at(w, x, 1), 0xC86432u) << two_byte << " " << x;
    }
    EXPECT_EQ(at(w, 0, 2), 0xFFFFFFu);
    KillPicture(pic);
  }
}

// The clipboard's picture: the 10 picture bytes in memory order, then a packed bitmap.
bytes dib_picture(int width, int height, int bit_count, const bytes& palette, const bytes& rows) {
  bytes b(10 + 40);
  Picture header = {0, rect(0, 0, int16_t(width), int16_t(height < 0 ? -height : height))};
  std::memcpy(b.data(), &header, 10);
  auto le32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
  };
  le32(10, 40);
  le32(14, uint32_t(width));
  le32(18, uint32_t(height));
  b[22] = 1;
  b[24] = uint8_t(bit_count);
  le32(42, uint32_t(palette.size() / 4));
  b.insert(b.end(), palette.begin(), palette.end());
  b.insert(b.end(), rows.begin(), rows.end());
  int16_t size = int16_t(b.size());
  std::memcpy(b.data(), &size, 2);
  return b;
}

TEST_F(QdPictures, PlaysTheClipboardsBitmapForm) {
  // 3 x 2 at 24 bits: rows of 12 bytes, bottom row first; 74 bytes in all.
  bytes rows = {0, 0, 255, 0, 255, 0, 255, 0, 0, 0, 0, 0,            // bottom: red, green, blue
                255, 255, 255, 0, 0, 0, 128, 128, 128, 0, 0, 0};   // top: white, black, grey
  bytes block = dib_picture(3, 2, 24, {}, rows);
  ASSERT_EQ(block.size(), 74u);
  GWorldPtr w = world();
  PicHandle pic = to_handle(block);
  Rect r = rect(0, 0, 3, 2);
  DrawPicture(pic, &r);
  EXPECT_EQ(QDError(), noErr);
  const uint32_t expected[2][3] = {{0xFFFFFF, 0x000000, 0x808080}, {0xFF0000, 0x00FF00, 0x0000FF}};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(at(w, x, y), expected[y][x]) << x << "," << y;

  // Scaled, and clipped as the import draws it band by band.
  Rect twice = rect(10, 10, 16, 14), band = rect(0, 12, 64, 14);
  ClipRect(&band);
  DrawPicture(pic, &twice);
  EXPECT_EQ(at(w, 10, 11), 0xFFFFFFu);  // above the band: not drawn
  EXPECT_EQ(at(w, 15, 13), 0x0000FFu);
  KillPicture(pic);

  // 8 bits with a table, top-down.
  GWorldPtr w8 = world();
  bytes palette = {0, 0, 255, 0, 255, 0, 0, 0};  // red, blue
  pic = to_handle(dib_picture(2, -1, 8, palette, {1, 0, 0, 0}));
  Rect two = rect(0, 0, 2, 1);
  DrawPicture(pic, &two);
  EXPECT_EQ(at(w8, 0, 0), 0x0000FFu);
  EXPECT_EQ(at(w8, 1, 0), 0xFF0000u);
  KillPicture(pic);
}

// A port's own picture-data procedure feeding the picture from elsewhere, as a file reader
// does; at the end it hands back the end opcode, two bytes even when one was asked for.
bytes stream_data;
size_t stream_at = 0;
void stream_get(void* data, int16_t count) {
  auto* out = static_cast<uint8_t*>(data);
  size_t n = size_t(count), left = stream_data.size() - stream_at;
  if (n > left) {
    std::memset(out, 0, n);
    out[0] = 0, out[1] = 0xFF;
    return;
  }
  std::memcpy(out, stream_data.data() + stream_at, n);
  stream_at += n;
}

TEST_F(QdPictures, StreamsThroughThePortsGetPicProc) {
  world();
  PicHandle pic = record_scene(bounds_);
  GWorldPtr whole = world();
  DrawPicture(pic, &bounds_);

  bytes all = contents(pic);
  stream_data.assign(all.begin() + 10, all.end());
  stream_at = 0;
  auto header_only = reinterpret_cast<PicHandle>(NewHandle(10));
  std::memcpy(*header_only, all.data(), 10);
  GWorldPtr streamed = world();
  CQDProcs procs;
  SetStdCProcs(&procs);
  procs.getPicProc = stream_get;
  streamed->grafProcs = &procs;
  DrawPicture(header_only, &bounds_);
  EXPECT_EQ(QDError(), noErr);
  EXPECT_EQ(pixels(streamed), pixels(whole));

  // A short file: drawing ends where the data does.
  stream_data.resize(stream_data.size() / 2);
  stream_at = 0;
  EraseRect(&bounds_);
  DrawPicture(header_only, &bounds_);
  EXPECT_EQ(at(streamed, 5, 5), 0x000000u);  // the first rectangle
  streamed->grafProcs = nullptr;
  DisposeHandle(reinterpret_cast<Handle>(header_only));
  KillPicture(pic);
}

TEST_F(QdPictures, DamagedPicturesStopSafely) {
  world();
  bytes good = version2_picture();
  PicHandle scene = record_scene(bounds_);
  bytes recorded = contents(scene);
  KillPicture(scene);
  world();
  Rect frame = rect(0, 0, 16, 16);
  // Every cut of the hand-written picture, and many of the recorded one, ends in the error.
  for (const bytes* source : {&good, &recorded}) {
    size_t step = source == &good ? 1 : 7;
    for (size_t cut = 0; cut < source->size(); cut += step) {
      PicHandle pic = to_handle(bytes(source->begin(), source->begin() + long(cut)));
      DrawPicture(pic, &frame);
      EXPECT_EQ(QDError(), pictureDataErr) << cut;
      KillPicture(pic);
    }
  }

  Rect r = rect(0, 0, 8, 2);
  auto v2_with = [&](int opcode, const bytes& data) {
    pict_writer w(frame, true);
    w.op(opcode, data);
    return w.end();
  };
  bytes direct_head = cat({{0, 0, 0, 0xFF, 0x80, 32}, rect_bytes(r), pixmap_fields(4, 16, 32, 3, 8), rect_bytes(r),
                           rect_bytes(r), {0, 0}});
  const bytes damaged[] = {
      v2_with(0x01, {0x7F, 0xFF, 0, 0, 0, 0, 0, 10, 0, 10}),                           // region longer than the data
      v2_with(0x01, cat({{0, 16}, rect_bytes(r), {0, 1, 0, 2, 0, 4, 0x7F, 0xFF}})),  // scan line never ended
      v2_with(0x71, {0x7F, 0xFF, 0, 0}),                                              // polygon too long
      v2_with(0x9A, cat({direct_head, {200}})),                                       // row count past the end
      v2_with(0x9A, cat({direct_head, {6, 0xF9, 0xFF, 0xF9, 0x00, 0x80, 0x80}})),    // row comes short
      v2_with(0x9A, cat({direct_head, {4, 0x81, 0xFF, 0x81, 0x00}})),                // run past the row
      v2_with(0x9A, cat({{0, 0, 0, 0xFF, 0x80, 8}, rect_bytes(rect(0, 0, 30000, 30000)),
                         pixmap_fields(4, 16, 32, 3, 8)})),                            // rows too short for the width
      v2_with(0x9A, cat({{0, 0, 0, 0xFF, 0xBF, 0xFF}, rect_bytes(rect(0, 0, 4000, 30000)),
                         pixmap_fields(4, 16, 32, 3, 8), rect_bytes(r), rect_bytes(r), {0, 0}})),  // huge, no rows
      v2_with(0x98, cat({{0x80, 8}, rect_bytes(r), pixmap_fields(0, 0, 8, 1, 8), {0, 0, 0, 0, 0, 0, 1, 0x2C}})),
      v2_with(0xA1, {0, 1, 0x7F, 0xFF, 'x'}),                                         // comment past the end
      v2_with(0x8100, {0x7F, 0xFF, 0xFF, 0xFF}),                                      // reserved data past the end
      v2_with(0x28, {0, 1, 0, 1, 200, 'a'}),                                          // text past the end
      dib_picture(3, 2, 24, {}, bytes(10)),                                           // rows missing
      dib_picture(3, 2, 7, {}, bytes(24)),                                            // no such depth
      dib_picture(30000, 30000, 32, {}, bytes(16)),                                   // huge, no rows
      dib_picture(2, 1, 8, bytes(1024 + 4), bytes(4)),                                // table of 257 colours
      bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13},                                // nothing recognisable
  };
  // A small region record that would come to millions of rectangles: 3,000 spans on its first
  // line, then 400 lines that each change one more place.
  bytes vast = {0, 0};
  pict_writer::add_rect(&vast, rect(0, 0, 32000, 2000));
  auto word = [&](int v) {
    vast.push_back(uint8_t(v >> 8));
    vast.push_back(uint8_t(v));
  };
  word(0);
  for (int x = 0; x < 6000; ++x) word(x * 2);
  word(0x7FFF);
  for (int y = 1; y <= 400; ++y) {
    word(y);
    word(20000 + y);
    word(0x7FFF);
  }
  word(0x7FFF);
  vast[0] = uint8_t(vast.size() >> 8), vast[1] = uint8_t(vast.size());
  PicHandle pic = to_handle(v2_with(0x01, vast));
  DrawPicture(pic, &frame);
  EXPECT_EQ(QDError(), pictureDataErr);
  KillPicture(pic);

  for (size_t i = 0; i < std::size(damaged); ++i) {
    PicHandle pic = to_handle(damaged[i]);
    DrawPicture(pic, &frame);
    EXPECT_EQ(QDError(), pictureDataErr) << i;
    KillPicture(pic);
  }
}

// 'PICT' resources keep their header big-endian, as the resource compiler writes it; loaded,
// it is in machine order, and a recorded picture added to a file comes back as it went.
class PictureResources : public ResourceFolder {
 protected:
  void SetUp() override {
    ResourceFolder::SetUp();
    InitGraf();
    ASSERT_EQ(NewGWorld(&world_, 32, &bounds_, nullptr, nullptr, 0), noErr);
    SetGWorld(world_, nullptr);
    EraseRect(&bounds_);
  }
  void TearDown() override {
    DisposeGWorld(world_);
    ResourceFolder::TearDown();
  }
  Rect bounds_ = {0, 0, 16, 16};
  GWorldPtr world_ = nullptr;
};

TEST_F(PictureResources, HeadersAreBigEndianInTheFileAndInMachineOrderInMemory) {
  bytes picture = version2_picture();
  make_file("Pictures", {{four_cc("PICT"), 128, "", 0, std::string(picture.begin(), picture.end())}});
  bytes file_order = {0, 0, 0, 0, 0, 0, 0, 16, 0, 16, 0, 0x11, 0x02, 0xFF};  // size 0, frame 16 x 16
  std::ifstream stored(path("Pictures"), std::ios::binary);
  std::string file((std::istreambuf_iterator<char>(stored)), std::istreambuf_iterator<char>());
  EXPECT_NE(file.find(std::string(file_order.begin(), file_order.begin() + 14)), std::string::npos);
  ASSERT_GT(open("Pictures"), 0);
  auto pic = reinterpret_cast<PicHandle>(GetResource(four_cc("PICT"), 128));
  ASSERT_NE(pic, nullptr);
  EXPECT_EQ((**pic).picFrame.right, 16);
  DrawPicture(pic, &bounds_);
  EXPECT_EQ(QDError(), noErr);
  EXPECT_EQ(reinterpret_cast<uint32_t*>((**GetGWorldPixMap(world_)).baseAddr)[0] & 0xFFFFFF, 0xFF0080u);

  ASSERT_EQ(create_resource_file_at(path("Saved")), noErr);
  short saved = open("Saved");
  PicHandle recorded = OpenPicture(&bounds_);
  PaintRect(&bounds_);
  ClosePicture();
  bytes original = contents(recorded);
  AddResource(reinterpret_cast<Handle>(recorded), four_cc("PICT"), 32, pascal("brush").data());
  close(saved);
  ASSERT_GT(open("Saved"), 0);
  auto again = reinterpret_cast<PicHandle>(GetResource(four_cc("PICT"), 32));
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(contents(again), original);
}

}  // namespace
