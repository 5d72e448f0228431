// Reading BMP, PCX and Targa files: files that ImageMagick writes read to the pixels that
// ImageMagick reads from them; the readers' edge cases as one table of hand-made files; damaged
// headers and cut data give their message and stay in bounds.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <tuple>

#include "fileformats/file_messages.h"
#include "fileformats/pc_images/pc_image_readers.h"
#include "masks/frisket_state.h"
#include "shell/messages.h"
#include "tests/fileformats/native_fixture.h"
#include "tests/fileformats/pc_image_files.h"
#include "toolbox/files.h"

namespace {

// Adds two helpers to the shared fixture: each writes its bytes to a file under the given name
// first, then reads it back or probes its size.
class PcImageReaders : public NativeFileTest {
 protected:
  image_record* read_bytes(const std::string& name, const std::vector<uint8_t>& bytes) {
    put_file(name, bytes);
    return read_back(name);
  }
  // The name must be at least three characters long, since its last three pick the file type.
  std::vector<int32_t> probe(const std::string& name, const std::vector<uint8_t>& bytes) {
    put_file(name, bytes);
    const std::string extension = name.substr(name.size() - 3);
    // Any extension other than bmp or pcx is probed as Targa.
    return probed_size(extension == "bmp" ? four_cc("BMP ") : extension == "pcx" ? four_cc("PCX ") : four_cc("TPIC"), name);
  }
};

TEST_F(PcImageReaders, ImageMagickFilesReadAsImageMagickReadsThem) {
  // The fixed seed makes the plasma, and so every converted file, the same on each run.
  convert_here("-size 23x17 -seed 7 plasma:fractal -depth 8 source.png");
  struct variant {
    const char* name;
    const char* options;
    int16_t kind;
    bool alpha;
  };
  // Each variant gives ImageMagick options that end in an output prefix, the reader kind expected
  // in file_settings[0], and whether an alpha channel should edit the mask.
  const variant variants[] = {
      {"true.bmp", "-type TrueColor BMP3:", bmp_image_kind, false},
      {"palette.bmp", "-colors 200 -type Palette -compress None BMP3:", bmp_image_kind, false},
      {"sixteen.bmp", "-colors 12 -type Palette BMP3:", bmp_image_kind, false},
      {"planes.pcx", "-type TrueColor PCX:", pcx_image_kind, false},
      {"palette.pcx", "-colors 200 -type Palette PCX:", pcx_image_kind, false},
      {"type1.tga", "-colors 200 -type Palette -compress None TGA:", targa_image_kind, false},
      {"type2.tga", "-type TrueColor -compress None TGA:", targa_image_kind, false},
      {"type3.tga", "-colorspace Gray -type Grayscale -compress None TGA:", targa_image_kind, false},
      {"type9.tga", "-colors 200 -type Palette -compress RLE TGA:", targa_image_kind, false},
      {"type10.tga", "-type TrueColor -compress RLE TGA:", targa_image_kind, false},
      {"type11.tga", "-colorspace Gray -type Grayscale -compress RLE TGA:", targa_image_kind, false},
      {"alpha.tga", "-alpha set -channel A -fx i/w -type TrueColorAlpha -compress RLE TGA:", targa_image_kind, true},
  };
  for (const variant& v : variants) {
    SCOPED_TRACE(v.name);
    const std::string options = v.options;
    // The last word is the output prefix, which is glued to the file name: "-type TrueColor BMP3:"
    // and "true.bmp" give "source.png -type TrueColor BMP3:true.bmp".
    const size_t colon = options.rfind(' ');
    convert_here("source.png " + options.substr(0, colon) + " " + options.substr(colon + 1) + v.name);
    image_record* document = read_back(v.name);
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->file_settings[0], v.kind);
    EXPECT_EQ(document->width, 23);
    EXPECT_EQ(document->height, 17);
    // ImageMagick reads with -auto-orient, so bottom-first and top-first files are compared in the
    // same row order.
    EXPECT_EQ(document_pixels(document), magick_pixels(v.name, "-auto-orient", true));
    // Only alpha.tga sets the mask; every other variant expects it untouched.
    EXPECT_EQ(frisket_fields_of(document).mask_edited, v.alpha ? 1 : 0);
  }
  EXPECT_TRUE(messages.empty());
}

// A hand-made file: the document's pixels, or the reader's message and no document.
struct pc_case {
  const char* name;  // the extension picks the reader
  std::vector<uint8_t> bytes;
  // Zero means a document is expected; any other value is the one message expected, with no
  // document.
  int16_t message;
  std::vector<uint32_t> first_row;  // its first pixels, top left first
  int32_t row = 0;                  // the row they are in
};

// Joins times copies of unit; zero times gives an empty vector.
std::vector<uint8_t> repeat(std::vector<uint8_t> unit, size_t times) {
  std::vector<uint8_t> out;
  for (size_t i = 0; i < times; ++i) out.insert(out.end(), unit.begin(), unit.end());
  return out;
}

std::vector<pc_case> edge_cases() {
  std::vector<pc_case> cases;
  // BMP: a 24-bit row of width 5 takes 16 bytes; the rows are bottom first.
  {
    bmp_fields f;
    // Five pixels take 15 bytes, and the 0xEE padding byte must not appear as a pixel.
    std::vector<uint8_t> row = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0xEE};
    // Four zero rows come first, so the row given last is the top row.
    f.rows = repeat(std::vector<uint8_t>(16, 0), 4);
    f.rows.insert(f.rows.end(), row.begin(), row.end());
    // Bytes 1, 2, 3 are blue, green and red, which gives 0xFF030201 with opaque alpha.
    cases.push_back({"row16.bmp", bmp_bytes(f), 0, {0xFF03'0201, 0xFF06'0504, 0xFF09'0807, 0xFF0C'0B0A, 0xFF0F'0E0D}});
  }
  {
    bmp_fields f;
    // A negative height, even with all 80 bytes of rows present, must give message 144.
    f.height = -5;
    f.rows.assign(80, 0);
    cases.push_back({"topfirst.bmp", bmp_bytes(f), 144, {}});
  }
  {
    // 4 bits: the first 16 entries of a 256-entry table; high half first.
    bmp_fields f;
    f.bits = 4;
    // Entry i is blue i, green 2i and red 3i; only the first 16 entries can be indexed.
    for (uint32_t i = 0; i < 256; ++i) f.table.insert(f.table.end(), {uint8_t(i), uint8_t(i * 2), uint8_t(i * 3), 0});
    // 0x0F, 0x12, 0x30 give indices 0, 15, 1, 2, 3. Index 15 is red 45, green 30, blue 15, so
    // 0xFF2D1E0F; the fourth byte pads the row to 4 bytes.
    f.rows = repeat({0x0F, 0x12, 0x30, 0}, 5);
    cases.push_back({"four.bmp", bmp_bytes(f), 0, {0xFF00'0000, 0xFF2D'1E0F, 0xFF03'0201, 0xFF06'0402, 0xFF09'0603}});
  }
  // Each file has one unaccepted field (run-length compression, 1 bit, or 2 planes), and each must
  // give message 147.
  for (auto [name, bits, compression, planes] : {std::tuple{"rle.bmp", 8, 1u, 1}, std::tuple{"mono.bmp", 1, 0u, 1},
                                                  std::tuple{"planes.bmp", 24, 0u, 2}}) {
    bmp_fields f;
    f.bits = uint16_t(bits);
    f.compression = compression;
    f.planes = uint16_t(planes);
    f.rows.assign(80, 0);
    cases.push_back({name, bmp_bytes(f), 147, {}});
  }
  {
    bmp_fields f;
    f.width = 4;
    // These fields have no rows, so the message depends on the header alone: width 4 gives 144,
    // width 40,000 gives message_no_document, and four bytes give 144.
    cases.push_back({"narrow.bmp", bmp_bytes(f), 144, {}});
    f.width = 40'000;
    cases.push_back({"wide.bmp", bmp_bytes(f), message_no_document, {}});
    cases.push_back({"short.bmp", {'B', 'M', 0, 0}, 144, {}});
  }
  // PCX: version 5 of 8 bits without the marker takes the header's colours; a run byte of 192
  // writes nothing.
  {
    pcx_fields f;
    f.palette16 = {10, 20, 30, 40, 50, 60};
    // 192 is a run of zero length, so it consumes the 9 and writes nothing. The six literal bytes
    // then fill the 6-byte line, and the fifth pixel is followed by one unused byte.
    std::vector<uint8_t> line = {192, 9, 0, 1, 0, 1, 0, 0};
    f.data = repeat(line, 5);
    // The trailer's first byte is 7, not 12, so the 769 bytes after the data are not used as a
    // table.
    f.trailer.assign(769, 7);
    cases.push_back({"header16.pcx", pcx_bytes(f), 0, {0xFF0A'141E, 0xFF28'323C, 0xFF0A'141E, 0xFF28'323C, 0xFF0A'141E}});
  }
  {
    pcx_fields f;
    std::vector<uint8_t> trailer(769, 0);
    // A leading 12 marks the 256-entry table that follows. Entry 200 sits at 1 + 600, with red
    // 0xAB, green 0 and blue 0xCD.
    trailer[0] = 12;
    trailer[1 + 3 * 200] = 0xAB;
    trailer[1 + 3 * 200 + 2] = 0xCD;
    // 0xC5 is a run of five of index 200, and the trailing 0 completes the 6-byte line.
    f.data = repeat({0xC5, 200, 0}, 5);
    f.trailer = trailer;
    cases.push_back({"trailer.pcx", pcx_bytes(f), 0, {0xFFAB'00CD, 0xFFAB'00CD, 0xFFAB'00CD, 0xFFAB'00CD, 0xFFAB'00CD}});
  }
  {
    // A run past the scan line is cut there; the next line starts afresh.
    pcx_fields f;
    f.palette16 = {0, 0, 0, 255, 255, 255};
    // 0xFF is a run of 63, far longer than the 6-byte line. Row 1, made of the six zeros that
    // follow, must still read black, not 1.
    f.data = {0xFF, 1};
    f.data.insert(f.data.end(), {0xC6, 0});
    f.data.insert(f.data.end(), {0xC6, 1, 0xC6, 0, 0xC6, 1});
    cases.push_back({"cutrun.pcx", pcx_bytes(f), 0, {0xFF00'0000, 0xFF00'0000}, 1});
  }
  {
    // 4 bits in one plane: two pixels a byte through the header's colours.
    pcx_fields f;
    f.bits = 4;
    f.bytes_per_line = 4;
    f.palette16 = {0, 0, 0, 1, 1, 1, 2, 2, 2};
    // 0x12, 0x01, 0x20 split high nibble first into 1, 2, 0, 1, 2, and entry i is grey i.
    f.data = repeat({0x12, 0x01, 0x20, 0}, 5);
    cases.push_back({"four.pcx", pcx_bytes(f), 0, {0xFF01'0101, 0xFF02'0202, 0xFF00'0000, 0xFF01'0101, 0xFF02'0202}});
  }
  {
    // Version 3 of 1 bit: black and white; of 1 bit and 3 planes: the eight colours.
    pcx_fields f;
    f.version = 3;
    f.bits = 1;
    f.bytes_per_line = 2;
    // 0xA0 is below 192, so it stays a literal; its bits 1010 read white, black, white, black.
    f.data = repeat({0xA0, 0}, 5);
    cases.push_back({"v3mono.pcx", pcx_bytes(f), 0, {0xFFFF'FFFF, 0xFF00'0000, 0xFFFF'FFFF, 0xFF00'0000}});
    f.planes = 3;
    // 0xF0 and 0xCC are 192 or more, so they must be coded as runs of one; pcx_encode does this.
    f.data = repeat(pcx_encode({0xF0, 0, 0xCC, 0, 0xAA, 0}), 5);
    cases.push_back({"v3eight.pcx", pcx_bytes(f), 0, {0xFFFF'FFFF, 0xFF00'FFFF, 0xFFFF'00FF, 0xFF00'00FF, 0xFFFF'FF00}});
  }
  // Each header has one bad field (manufacturer 9, zero planes, 3 bits, 4 or 200 bytes a line for
  // width 5, or 33 bits), and each must give message 145.
  for (auto [name, bits, planes, bytes_per_line, manufacturer] :
       {std::tuple{"maker.pcx", 8, 1, 6, 9}, std::tuple{"noplanes.pcx", 8, 0, 6, 10}, std::tuple{"threebits.pcx", 3, 1, 6, 10},
        std::tuple{"narrowline.pcx", 8, 1, 4, 10}, std::tuple{"wideline.pcx", 8, 1, 200, 10}, std::tuple{"bits33.pcx", 33, 1, 6, 10}}) {
    pcx_fields f;
    f.bits = uint8_t(bits);
    f.planes = uint8_t(planes);
    f.bytes_per_line = uint16_t(bytes_per_line);
    f.manufacturer = uint8_t(manufacturer);
    cases.push_back({name, pcx_bytes(f), 145, {}});
  }
  {
    pcx_fields f;
    // x_min of 5 is past x_max of 4.
    f.x_min = 5;
    cases.push_back({"backwards.pcx", pcx_bytes(f), 145, {}});
  }
  // Targa: 32 bits keep alpha as the mask byte; bottom first unless bit 5; bit 4 reverses.
  {
    tga_fields f;
    f.type = 10;
    f.depth = 32;
    // 0x84 is a run packet of five pixels; blue 1, green 2, red 3 and alpha 0x80 give 0x80030201.
    f.data = repeat({0x84, 1, 2, 3, 0x80}, 5);
    cases.push_back({"alpha.tga", tga_bytes(f), 0, {0x8003'0201, 0x8003'0201}});
  }
  {
    tga_fields f;
    f.type = 3;
    f.depth = 8;
    // Without bit 5 the last row of data is the top row, and bit 4 reverses it: 1 to 5 reads 5, 4,
    // 3.
    f.descriptor = 0x10;
    f.data = repeat({0, 0, 0, 0, 0}, 4);
    f.data.insert(f.data.end(), {1, 2, 3, 4, 5});
    cases.push_back({"upright.tga", tga_bytes(f), 0, {0xFF05'0505, 0xFF04'0404, 0xFF03'0303}});
  }
  {
    // A map of 2,000 entries of 24 bits: the first 1,024 kept, the pixels after all of them;
    // indices past the kept entries, or below the first entry number, are black.
    tga_fields f;
    f.type = 1;
    f.depth = 16;
    f.map_type = 1;
    f.map_length = 2000;
    f.first_entry = 10;
    f.entry_bits = 24;
    // Entry i is blue i low, green i high, red 0x77.
    for (uint32_t i = 0; i < 2000; ++i) f.map.insert(f.map.end(), {uint8_t(i), uint8_t(i >> 8), 0x77});
    // The 16-bit indices are 10, 11, 1034, 5 and 1000. Index 1000 is entry 990 (0x3DE), so
    // 0xFF7703DE; 1034 is entry 1024, past the kept entries, and 5 is below entry 10, so both are
    // black.
    f.data = repeat({10, 0, 11, 0, 0x0A, 0x04, 5, 0, 0xE8, 0x03}, 5);
    cases.push_back({"bigmap.tga", tga_bytes(f), 0, {0xFF77'0000, 0xFF77'0001, 0xFF00'0000, 0xFF00'0000, 0xFF77'03DE}});
    f.entry_bits = 20;  // an entry size without a conversion: passed over, every index black
    f.map.clear();
    f.map.resize(2000 * 3, 0x55);
    cases.push_back({"oddmap.tga", tga_bytes(f), 0, {0xFF00'0000, 0xFF00'0000}});
  }
  {
    // A run packet past the row's end is cut there; 15-bit colours.
    tga_fields f;
    f.type = 10;
    f.depth = 16;
    // 0x89 is a run of ten pixels of 0x7C1F in a 5-wide row. Row 1 is the green 0x03E0 packet,
    // which shows the extra five pixels do not carry into it.
    f.data = {0x89, 0x1F, 0x7C};
    f.data.insert(f.data.end(), {0x84, 0xE0, 0x03, 0x84, 0x1F, 0x00, 0x84, 0x1F, 0x00, 0x84, 0x1F, 0x00});
    cases.push_back({"cutpacket.tga", tga_bytes(f), 0, {0xFF00'F800, 0xFF00'F800}, 1});
  }
  // Image types 0 and 12, 8-bit true colour, a map of 2,049 entries, and width 4 must each give
  // message 146.
  for (auto [name, type, depth, map_length, width] :
       {std::tuple{"type0.tga", 0, 24, 0, 5}, std::tuple{"type12.tga", 12, 24, 0, 5}, std::tuple{"depth8.tga", 2, 8, 0, 5},
        std::tuple{"longmap.tga", 1, 8, 2049, 5}, std::tuple{"narrow.tga", 2, 24, 0, 4}}) {
    tga_fields f;
    f.type = uint8_t(type);
    f.depth = uint8_t(depth);
    f.map_length = uint16_t(map_length);
    f.width = uint16_t(width);
    cases.push_back({name, tga_bytes(f), 146, {}});
  }
  return cases;
}

TEST_F(PcImageReaders, EdgeCasesReadAsTheFormatsSay) {
  for (const pc_case& c : edge_cases()) {
    SCOPED_TRACE(c.name);
    // Cleared for each case, so one file's message is not checked against the next.
    messages.clear();
    image_record* document = read_bytes(c.name, c.bytes);
    if (c.message != 0) {
      EXPECT_EQ(document, nullptr);
      EXPECT_EQ(messages, std::vector<int16_t>{c.message});
      continue;
    }
    ASSERT_NE(document, nullptr);
    EXPECT_TRUE(messages.empty());
    const std::vector<uint32_t> pixels = document_pixels(document);
    // Takes first_row.size() pixels starting at row c.row; each case's expected pixels must fit
    // inside its image.
    const std::vector<uint32_t> got(pixels.begin() + c.row * document->width,
                                    pixels.begin() + c.row * document->width + std::ptrdiff_t(c.first_row.size()));
    EXPECT_EQ(got, c.first_row);
  }
}

TEST_F(PcImageReaders, DataThatEndsEarlyLeavesTheRestWhiteWithTheMessage) {
  bmp_fields bmp;
  // Three of the five 16-byte rows are given.
  bmp.rows = repeat(std::vector<uint8_t>(16, 0x40), 3);
  tga_fields tga;
  tga.type = 10;
  // Two packets fill two of the five rows.
  tga.data = repeat({0x84, 1, 2, 3}, 2);
  pcx_fields pcx;
  pcx.palette16 = {9, 9, 9};
  // Two lines of six zeros fill two rows.
  pcx.data = repeat({0xC6, 0}, 2);
  struct cut_case {
    const char* name;
    std::vector<uint8_t> bytes;
    int32_t rows_read;
    bool bottom_first;
  };
  for (const cut_case& c : {cut_case{"cut.bmp", bmp_bytes(bmp), 3, true}, cut_case{"cut.tga", tga_bytes(tga), 2, false},
                            cut_case{"cut.pcx", pcx_bytes(pcx), 2, false}}) {
    SCOPED_TRACE(c.name);
    messages.clear();
    image_record* document = read_bytes(c.name, c.bytes);
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(messages, std::vector<int16_t>{message_damaged_rows});
    const std::vector<uint32_t> pixels = document_pixels(document);
    for (int32_t y = 0; y < 5; ++y) {
      // BMP rows come bottom first, so display row y is file row 4 - y.
      const int32_t file_row = c.bottom_first ? 4 - y : y;
      const uint32_t p = pixels[size_t(y) * 5];
      // Rows that were read are opaque; rows never reached must be exactly 0x00FFFFFF, white with
      // a zero top byte.
      if (file_row < c.rows_read) EXPECT_EQ(p >> 24, 0xFFu) << y;
      else EXPECT_EQ(p, 0x00FF'FFFFu) << y;
    }
  }
  // Every cut of a good file gives a document or one message, never reads beyond the file.
  const std::vector<uint8_t> whole = tga_bytes({.map_type = 1, .type = 9, .map_length = 3, .entry_bits = 24, .depth = 8,
                                                .id = {}, .map = repeat({1, 2, 3}, 3), .data = repeat({0x84, 1}, 5)});
  // Every prefix, from no bytes up to one byte short of the whole file, must give exactly one
  // message, whether the cut falls in the header, the map or the data.
  for (size_t cut = 0; cut < whole.size(); ++cut) {
    messages.clear();
    read_bytes("cuts.tga", std::vector<uint8_t>(whole.begin(), whole.begin() + std::ptrdiff_t(cut)));
    EXPECT_EQ(messages.size(), 1u) << cut;
  }
}

TEST_F(PcImageReaders, ResolutionsComeFromTheirHeaders) {
  bmp_fields bmp;
  bmp.rows.assign(80, 0);
  bmp.per_metre = 11811;  // 118.11 per centimetre: 300 per inch
  image_record* document = read_bytes("res.bmp", bmp_bytes(bmp));
  ASSERT_NE(document, nullptr);
  EXPECT_NEAR(document->resolution, 300.0f, 0.01f);
  // A zero field falls back to 72.
  bmp.per_metre = 0;
  document = read_bytes("nores.bmp", bmp_bytes(bmp));
  ASSERT_NE(document, nullptr);
  EXPECT_EQ(document->resolution, 72.0f);
  pcx_fields pcx;
  // The PCX header's dpi is taken as it stands.
  pcx.dpi = 150;
  pcx.data = repeat({0xC6, 0}, 5);
  document = read_bytes("res.pcx", pcx_bytes(pcx));
  ASSERT_NE(document, nullptr);
  EXPECT_EQ(document->resolution, 150.0f);
}

TEST_F(PcImageReaders, SizeProbesReadTheHeadersWhole) {
  bmp_fields bmp;
  // The width exceeds 16 bits, so the probe must read the header's 32-bit field whole; results
  // come height first.
  bmp.width = 70'000;
  bmp.height = 9;
  EXPECT_EQ(probe("probe.bmp", bmp_bytes(bmp)), (std::vector<int32_t>{9, 70'000}));
  pcx_fields pcx;
  pcx.x_min = 10;
  // The size is max minus min plus one: 60,009 − 10 + 1 = 60,000 columns and 299 + 1 = 300 rows.
  pcx.x_max = 60'009;
  pcx.y_max = 299;
  EXPECT_EQ(probe("probe.pcx", pcx_bytes(pcx)), (std::vector<int32_t>{300, 60'000}));
  tga_fields tga;
  tga.width = 640;
  tga.height = 480;
  EXPECT_EQ(probe("probe.tga", tga_bytes(tga)), (std::vector<int32_t>{480, 640}));
  // A three-byte file is too short for a header, and the probe gives zero for both sizes.
  EXPECT_EQ(probe("short.tga", {0, 0, 2}), (std::vector<int32_t>{0, 0}));
}

}  // namespace
