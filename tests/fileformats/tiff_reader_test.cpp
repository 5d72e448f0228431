// Reading TIFF files: files written by libtiff, tiffcp and ImageMagick read as libtiff reads
// them; the sample mappings, directory choices and resolutions of hand-made files; damaged files
// give their message and no document.
#include <gtest/gtest.h>

#include <cstdlib>

#include "fileformats/file_messages.h"
#include "fileformats/file_stream.h"
#include "fileformats/open_image_command.h"
#include "fileformats/tiff/tiff_reader.h"
#include "masks/frisket_state.h"
#include "shell/messages.h"
#include "tests/fileformats/tiff_fixture.h"

namespace {

// Adds nothing to TiffFileTest; the tests use its file helpers and the read_back, put_file and
// messages it inherits.
class TiffReader : public TiffFileTest {};

// Each variant is written by libtiff and read back, and libtiff's own RGBA decoding of the same
// file is the oracle; opaque() forces the reader's mask byte to 255, so only colours are compared.
TEST_F(TiffReader, LibtiffFilesReadAsLibtiffReadsThem) {
  struct variant {
    const char* name;
    libtiff_options options;
  };
  const variant variants[] = {
      {"plain", {}},
      {"lzw", {.compression = COMPRESSION_LZW}},
      {"lzw-differencing", {.compression = COMPRESSION_LZW, .predictor = PREDICTOR_HORIZONTAL}},
      {"packbits", {.compression = COMPRESSION_PACKBITS, .rows_per_strip = 5}},
      {"big-endian", {.compression = COMPRESSION_LZW, .big_endian = true}},
      {"grey-lzw-differencing",
       {.compression = COMPRESSION_LZW, .predictor = PREDICTOR_HORIZONTAL, .samples = 1,
        .photometric = PHOTOMETRIC_MINISBLACK}},
      {"one-strip", {.rows_per_strip = 1000}},
      {"rows-one-a-strip", {.compression = COMPRESSION_LZW, .rows_per_strip = 1}},
      {"planar", {.planar = PLANARCONFIG_SEPARATE}},
      {"planar-lzw-differencing",
       {.compression = COMPRESSION_LZW, .predictor = PREDICTOR_HORIZONTAL, .planar = PLANARCONFIG_SEPARATE}},
      {"planar-packbits", {.compression = COMPRESSION_PACKBITS, .planar = PLANARCONFIG_SEPARATE}},
  };
  constexpr uint32_t width = 97, height = 41;
  for (const variant& v : variants) {
    SCOPED_TRACE(v.name);
    const std::string name = std::string(v.name) + ".tif";
    // The write is asserted first, so a failed write is not taken for a fault in the reader.
    ASSERT_TRUE(libtiff_write(path_of(name), width, height, v.options, test_samples(width, height, v.options.samples)));
    image_record* document = read_back(name);
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->file_settings[0], tiff_image_kind);
    const std::vector<uint32_t> read = pixels(document);
    EXPECT_EQ(opaque(read), libtiff_rgb(path_of(name)));
    // Chunky images are opaque; planar ones keep mask 0.
    EXPECT_EQ(read[5] >> 24, v.options.planar == PLANARCONFIG_SEPARATE ? 0u : 255u);
  }
  // messages is not cleared between variants, so this one check covers all eleven.
  EXPECT_TRUE(messages.empty());
}

TEST_F(TiffReader, TiffcpAndImageMagickFilesReadAsLibtiffReadsThem) {
  const std::string source = path_of("plasma.tif");
  // ImageMagick's convert makes an 83 x 58 uncompressed 8-bit true-colour plasma with a fixed
  // seed; the test needs convert and tiffcp on the path and fails here without them.
  ASSERT_EQ(std::system(("convert -size 83x58 -seed 7 plasma:fractal -depth 8 -type TrueColor -compress none '" +
                         source + "' 2>/dev/null").c_str()),
            0);
  struct copy {
    const char* name;
    const char* options;
  };
  // im.tif is ImageMagick's file unchanged (options nullptr); the rest are tiffcp rewrites: LZW
  // with horizontal differencing in 9-row strips, PackBits, separate planes with LZW, and
  // big-endian LZW with differencing.
  for (const copy& c : {copy{"im.tif", nullptr}, copy{"lzw2.tif", "-c lzw:2 -r 9"}, copy{"packbits.tif", "-c packbits"},
                        copy{"separate.tif", "-p separate -c lzw"}, copy{"big.tif", "-B -c lzw:2"}}) {
    SCOPED_TRACE(c.name);
    if (c.options != nullptr) {
      ASSERT_EQ(std::system(("tiffcp " + std::string(c.options) + " '" + source + "' '" + path_of(c.name) + "'").c_str()), 0);
    } else {
      std::filesystem::copy_file(source, path_of(c.name));
    }
    image_record* document = read_back(c.name);
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->width, 83);
    EXPECT_EQ(opaque(pixels(document)), libtiff_rgb(path_of(c.name)));
  }
}

// In both chunky and planar layouts the first three samples are the colour, and the mask byte is
// 255 minus the fourth, so a fourth sample of 255 gives mask 0.
TEST_F(TiffReader, FourSamplesKeepTheFourthAsTheMaskInverted) {
  constexpr uint32_t width = 19, height = 6;
  const std::vector<uint8_t> samples = test_samples(width, height, 4);
  for (uint16_t planar : {PLANARCONFIG_CONTIG, PLANARCONFIG_SEPARATE}) {
    SCOPED_TRACE(planar);
    const std::string name = "rgba" + std::to_string(planar) + ".tif";
    ASSERT_TRUE(libtiff_write(path_of(name), width, height, {.compression = COMPRESSION_LZW, .samples = 4, .planar = planar},
                              samples));
    image_record* document = read_back(name);
    ASSERT_NE(document, nullptr);
    const std::vector<uint32_t> read = pixels(document);
    for (size_t i = 0; i < read.size(); ++i) {
      const uint8_t* s = &samples[i * 4];
      ASSERT_EQ(read[i], uint32_t(255 - s[3]) << 24 | uint32_t(s[0]) << 16 | uint32_t(s[1]) << 8 | s[2]) << i;
    }
    // A fourth sample counts as a mask edit, and the whole image, as top, left, bottom, right, is
    // marked as changed.
    EXPECT_EQ(frisket_fields_of(document).mask_edited, 1);
    EXPECT_EQ(document->mask_changed_rect, (Rect{0, 0, int16_t(height), int16_t(width)}));
  }
}

// A 2 x 1 image of one strip, as samples; the expected pixels.
struct mapping_case {
  // The case name is shown by SCOPED_TRACE.
  const char* name;
  // Bits per sample, samples per pixel and the photometric value go into the directory as given.
  uint32_t bits, samples, photometric;
  std::vector<uint8_t> strip;
  std::vector<uint32_t> expected;
};

TEST_F(TiffReader, SamplesMapToPixelsByKind) {
  // Photometric 1 reads 0 as black and photometric 0 reads 0 as white; the first pixel is the
  // byte's high bits, so 0xF8 holds 15 then 8, and 0xFC 0x10 hold 111111 then 000001.
  const mapping_case cases[] = {
      {"grey 1 bit", 1, 1, 1, {0b1000'0000}, {0xFFFF'FFFF, 0xFF00'0000}},
      {"white is zero", 1, 1, 0, {0b1000'0000}, {0xFF00'0000, 0xFFFF'FFFF}},
      {"grey 4 bits", 4, 1, 1, {0xF8}, {0xFFF0'F0F0, 0xFF80'8080}},  // 15 x 256 / 16
      {"grey 6 bits", 6, 1, 1, {0xFC, 0x10}, {0xFFFC'FCFC, 0xFF04'0404}},  // 63 and 1 x 4
      {"grey 8 bits", 8, 1, 1, {0xFF, 0x7B}, {0xFFFF'FFFF, 0xFF7B'7B7B}},
      {"rgb", 8, 3, 2, {1, 2, 3, 4, 5, 6}, {0xFF01'0203, 0xFF04'0506}},
  };
  for (const mapping_case& c : cases) {
    SCOPED_TRACE(c.name);
    tiff_test_file file;
    // tiff_image takes width, height, bits, samples, photometric and the strip's bytes.
    file.directories = {tiff_image(2, 1, c.bits, c.samples, c.photometric, c.strip)};
    image_record* document = read_file("map.tif", file);
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(pixels(document), c.expected);
  }
  EXPECT_TRUE(messages.empty());
}

TEST_F(TiffReader, PaletteImagesTakeTheHighBytesOfTheColourMap) {
  // The colour map is 3 x 256 values: all reds, then all greens, then all blues; entries left at
  // zero read as black.
  std::vector<uint32_t> map(768, 0);
  map[7] = 0x12FF;          // red of entry 7
  map[256 + 7] = 0x3400;    // green
  map[512 + 7] = 0xAB01;    // blue
  map[512 + 200] = 0xFFFF;  // entry 200: blue
  tiff_test_file file;
  file.directories = {tiff_image(2, 1, 8, 1, 3, {7, 200})};
  // Tag 320 is ColorMap, written as SHORTs.
  set_tag(&file.directories[0], {320, tiff_short, map});
  image_record* document = read_file("palette.tif", file);
  ASSERT_NE(document, nullptr);
  // Each component is the high byte of its 16-bit value, so 0x12FF gives 0x12 and 0xAB01 gives
  // 0xAB; the low byte never rounds.
  EXPECT_EQ(pixels(document), (std::vector<uint32_t>{0xFF12'34AB, 0xFF00'00FF}));
  // The same file read by libtiff: the colours agree.
  EXPECT_EQ(pixels(document), libtiff_rgb(path_of("palette.tif")));
}

TEST_F(TiffReader, BigEndianFilesReadAsLittleEndianOnes) {
  // Strip offsets stored as LONG and as SHORT are both tried, since byte order changes how each
  // one is read.
  for (uint16_t offsets_type : {tiff_long, tiff_short}) {
    tiff_test_file little;
    little.directories = {tiff_image(3, 2, 8, 3, 2, test_samples(3, 2, 3))};
    little.directories[0].strip_offset_type = offsets_type;
    // big differs from little only in byte order, so equal pixels show that both orders decode
    // alike.
    tiff_test_file big = little;
    big.big_endian = true;
    image_record* a = read_file("little.tif", little);
    image_record* b = read_file("big.tif", big);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(pixels(a), pixels(b));
    EXPECT_EQ(pixels(b), opaque(libtiff_rgb(path_of("big.tif"))));
  }
}

TEST_F(TiffReader, StripTablesOfEveryFormReadAlike) {
  // Two strips of one row each: LONG offsets out of line, and two SHORT offsets in the entry.
  for (int form = 0; form < 4; ++form) {
    // Forms 0 and 1 are little-endian LONG and SHORT, and 2 and 3 are the same in big-endian.
    const uint16_t type = form % 2 ? tiff_short : tiff_long;
    tiff_test_file file;
    file.big_endian = form >= 2;
    tiff_test_directory d = tiff_image(2, 2, 8, 1, 1, {10, 20});
    // The second strip holds row two; RowsPerStrip (278) of 1 makes two strips of 2 bytes, read as
    // greys 10, 20, 30 and 40.
    d.strips.push_back({30, 40});
    d.strip_offset_type = type;
    set_tag(&d, {278, tiff_long, {1}});
    file.directories = {d};
    image_record* document = read_file("strips.tif", file);
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(pixels(document), (std::vector<uint32_t>{0xFF0A'0A0A, 0xFF14'1414, 0xFF1E'1E1E, 0xFF28'2828}));
  }
  // RowsPerStrip 0 is one strip.
  tiff_test_file file;
  file.directories = {tiff_image(2, 2, 8, 1, 1, {1, 2, 3, 4})};
  set_tag(&file.directories[0], {278, tiff_long, {0}});
  image_record* document = read_file("zero-rows.tif", file);
  ASSERT_NE(document, nullptr);
  // With 0 the whole 2 x 2 strip is read, so the last pixel is sample 4.
  EXPECT_EQ(pixels(document)[3], 0xFF04'0404u);
}

TEST_F(TiffReader, ReducedResolutionAndMaskDirectoriesArePassedOver) {
  tiff_test_file file;
  tiff_test_directory thumbnail = tiff_image(1, 1, 8, 1, 1, {9});
  // NewSubfileType (254) of 1 marks a reduced-resolution image, and 4 a transparency mask.
  thumbnail.entries.push_back({254, tiff_long, {1}});
  tiff_test_directory mask = tiff_image(1, 1, 8, 1, 1, {9});
  mask.entries.push_back({254, tiff_long, {4}});
  file.directories = {thumbnail, mask, tiff_image(2, 1, 8, 1, 1, {50, 60})};
  image_record* document = read_file("pages.tif", file);
  ASSERT_NE(document, nullptr);
  EXPECT_EQ(document->width, 2);
  // Only the third directory is read: width 2, and its second pixel is 60 (0x3C).
  EXPECT_EQ(pixels(document)[1], 0xFF3C'3C3Cu);
}

// XResolution (282) is divided in whole numbers, so 2999/10 gives 299; unit 3 (centimetres) is
// scaled by 2.54, so 118 gives 299.72 with resolution_unit 2.
TEST_F(TiffReader, ResolutionIsTheWholeQuotientInItsUnit) {
  struct resolution_case {
    std::vector<uint32_t> rational;  // empty: none
    uint32_t unit;
    float resolution;
    int16_t unit_field;
  };
  // A zero denominator, a zero value or no tag at all gives 72 with resolution_unit 1, even when
  // the unit is centimetres.
  const resolution_case cases[] = {
      {{300, 1}, 2, 300.0f, 1}, {{118, 1}, 3, 299.72f, 2}, {{2999, 10}, 2, 299.0f, 1},
      {{300, 0}, 2, 72.0f, 1},  {{}, 3, 72.0f, 1},          {{0, 1}, 2, 72.0f, 1},
  };
  for (const resolution_case& c : cases) {
    SCOPED_TRACE(c.resolution);
    tiff_test_file file;
    file.directories = {tiff_image(1, 1, 8, 1, 1, {0})};
    if (!c.rational.empty()) set_tag(&file.directories[0], {282, tiff_rational, c.rational});
    // ResolutionUnit (296) is always written; 2 is inches.
    set_tag(&file.directories[0], {296, tiff_short, {c.unit}});
    image_record* document = read_file("dpi.tif", file);
    ASSERT_NE(document, nullptr);
    EXPECT_NEAR(document->resolution, c.resolution, 0.01f);
    EXPECT_EQ(document->resolution_unit, c.unit_field);
  }
}

// Each case changes one tag of an otherwise readable 2 x 1 RGB image with compression 5 (LZW), so
// that tag alone causes the refusal and its single message.
TEST_F(TiffReader, FilesItCannotReadGiveTheirMessage) {
  struct refusal_case {
    const char* name;
    uint16_t tag;
    std::vector<uint32_t> value;
    int16_t message;
  };
  // Coding 32865 gets its own message while JPEG (7) shares the compression message with
  // floating-point differencing; a width of 0 finds no image, and 40000 fails with the general
  // no-document message.
  const refusal_case cases[] = {
      {"private coding", 259, {32865}, message_tiff_private_coding},
      {"jpeg coding", 259, {7}, message_tiff_compression},
      {"floating-point differencing", 317, {3}, message_tiff_compression},
      {"separated colour", 262, {5}, message_tiff_photometric},
      {"16 bits", 258, {16, 16, 16}, message_tiff_bits},
      {"planar 3", 284, {3}, message_tiff_planar},
      {"no width", 256, {0}, message_tiff_no_image},
      {"too wide", 256, {40000}, message_no_document},
  };
  for (const refusal_case& c : cases) {
    SCOPED_TRACE(c.name);
    tiff_test_file file;
    file.directories = {tiff_image(2, 1, 8, 3, 2, {1, 2, 3, 4, 5, 6}, 5)};
    // ImageWidth (256) is set as LONG, every other tag as SHORT.
    set_tag(&file.directories[0], {c.tag, c.tag == 256 ? uint16_t(tiff_long) : uint16_t(tiff_short), c.value});
    messages.clear();
    EXPECT_EQ(read_file("refused.tif", file), nullptr);
    EXPECT_EQ(messages, std::vector<int16_t>{c.message});
  }
}

TEST_F(TiffReader, DamagedFilesGiveTheirMessageAndNoDocument) {
  constexpr uint32_t width = 40, height = 30;
  ASSERT_TRUE(libtiff_write(path_of("whole.tif"), width, height, {.compression = COMPRESSION_LZW}, test_samples(width, height, 3)));
  // The good LZW file's bytes; they are the base for the overwritten strip and for the cuts below.
  const std::vector<uint8_t> whole = file_bytes("whole.tif");

  struct damage_case {
    const char* name;
    std::vector<uint8_t> bytes;
    int16_t message;
  };
  std::vector<damage_case> cases;
  // Magic 43 where a TIFF holds 42.
  cases.push_back({"not a tiff", {'I', 'I', 43, 0, 8, 0, 0, 0}, message_not_tiff});
  cases.push_back({"empty", {}, message_not_tiff});
  // The header is valid, but the first directory offset 0xFFFF lies past the file's eight bytes.
  cases.push_back({"directory past the end", {'I', 'I', 42, 0, 0xFF, 0xFF, 0, 0}, message_tiff_no_image});
  tiff_test_file looping;
  tiff_test_directory thumbnail = tiff_image(1, 1, 8, 1, 1, {9});
  thumbnail.entries.push_back({254, tiff_long, {1}});
  looping.directories = {thumbnail, thumbnail};
  // The directory chain loops back, and both directories are thumbnails, so reading must stop with
  // no image rather than follow the chain forever.
  looping.loop_back = true;
  cases.push_back({"looping chain", looping.bytes(), message_tiff_no_image});
  tiff_test_file no_palette;
  no_palette.directories = {tiff_image(2, 1, 8, 1, 3, {1, 2})};
  // Photometric 3 (palette) with no ColorMap tag.
  cases.push_back({"palette without a colour map", no_palette.bytes(), message_tiff_no_image});
  // The bytes here are replaced in the loop by a copy with one strip overwritten.
  cases.push_back({"a strip overwritten", whole, message_tiff_damaged_strips});
  tiff_test_file short_strip;
  short_strip.directories = {tiff_image(8, 2, 8, 1, 1, {})};
  short_strip.directories[0].strips.clear();
  // A StripOffsets (273) entry holding 0 is added first, so the file is built at its final size.
  short_strip.directories[0].entries.push_back({273, tiff_long, {0}});
  const uint32_t short_length = uint32_t(short_strip.bytes().size());
  // Changing the value keeps the file's size, so the 16-byte strip (8 x 2 at 8 bits) now starts 3
  // bytes before the end.
  short_strip.directories[0].entries.back().values = {short_length - 3};
  cases.push_back({"a strip that runs past the end", short_strip.bytes(), message_tiff_damaged_strips});
  tiff_test_file far_strip;
  far_strip.directories = {tiff_image(2, 1, 8, 1, 1, {1, 2})};
  far_strip.directories[0].strips.clear();
  far_strip.directories[0].entries.push_back({273, tiff_long, {0x7FFF'0000}});
  cases.push_back({"strip offset past the end", far_strip.bytes(), message_tiff_damaged_strips});
  tiff_test_file bad_packbits;
  // Compression 32773 is PackBits; control byte 5 asks for six literal bytes, but only two follow.
  bad_packbits.directories = {tiff_image(8, 2, 8, 1, 1, {0x05, 1, 2}, 32773)};
  cases.push_back({"packbits strip that ends early", bad_packbits.bytes(), message_tiff_damaged_strips});
  tiff_test_file bad_lzw;
  // The first 9-bit LZW code in these bytes is 511, beyond the 258 entries the table holds at the
  // start.
  bad_lzw.directories = {tiff_image(8, 2, 8, 1, 1, {0xFF, 0xFF, 0xFF, 0xFF}, 5)};
  cases.push_back({"lzw code past the table", bad_lzw.bytes(), message_tiff_damaged_strips});

  for (damage_case& c : cases) {
    SCOPED_TRACE(c.name);
    // libtiff gives the last strip's offset, and eight bytes there become 0xFF, damaging that
    // strip's LZW data.
    if (std::string(c.name) == "a strip overwritten") {
      TIFF* tiff = TIFFOpen(path_of("whole.tif").c_str(), "r");
      uint64_t* offsets = nullptr;
      TIFFGetField(tiff, TIFFTAG_STRIPOFFSETS, &offsets);
      const uint64_t last = offsets[TIFFNumberOfStrips(tiff) - 1];
      TIFFClose(tiff);
      c.bytes = whole;
      std::fill(c.bytes.begin() + std::ptrdiff_t(last), c.bytes.begin() + std::ptrdiff_t(last) + 8, 0xFF);
    }
    put_file("damaged.tif", c.bytes);
    messages.clear();
    EXPECT_EQ(read_back("damaged.tif"), nullptr);
    // Exactly one message for each case, with no document.
    EXPECT_EQ(messages, std::vector<int16_t>{c.message});
  }
  // Every cut of a good file ends with a message or a document, never beyond the file (libtiff
  // writes the directory last, so these cut the directory).
  for (size_t cut = 0; cut < whole.size(); cut += 97) {
    put_file("cut.tif", std::vector<uint8_t>(whole.begin(), whole.begin() + std::ptrdiff_t(cut)));
    messages.clear();
    if (read_back("cut.tif") == nullptr) {
      // A refused cut must give exactly one message; a cut that still reads passes too. The first
      // cut is the empty file.
      EXPECT_EQ(messages.size(), 1u) << cut;
    }
  }
}

TEST_F(TiffReader, WithoutMemoryForItsBuffersTheReaderSaysSoAndKeepsNothing) {
  ASSERT_TRUE(libtiff_write(path_of("lzw.tif"), 64, 64, {.compression = COMPRESSION_LZW}, test_samples(64, 64, 3)));
  const Size in_use = heap_bytes_in_use();
  // The budget is set from the heap in use, so only the reader's own buffers count against it.
  heap_budget_set(in_use + 80'000);  // less than the LZW tables take
  EXPECT_EQ(read_back("lzw.tif"), nullptr);
  EXPECT_EQ(messages, std::vector<int16_t>{message_no_memory});
  // The heap is back at its size before the read, so every buffer taken before the failure was
  // given back.
  EXPECT_EQ(heap_bytes_in_use(), in_use);
  heap_budget_set(in_use + 8'000'000);
  EXPECT_NE(read_back("lzw.tif"), nullptr);
}

TEST_F(TiffReader, LzwStripsDecodingPast262144BytesAreRefused) {
  constexpr uint32_t width = 1024;
  for (uint32_t rows : {85u, 86u}) {  // 85 x 3072 = 261,120 bytes; 86 rows pass the limit
    SCOPED_TRACE(rows);
    ASSERT_TRUE(libtiff_write(path_of("wide.tif"), width, rows, {.compression = COMPRESSION_LZW, .rows_per_strip = rows},
                              test_samples(width, rows, 3)));
    messages.clear();
    image_record* document = read_back("wide.tif");
    // 85 rows read with no message, while 86 are refused with the compression message.
    EXPECT_EQ(document != nullptr, rows == 85);
    EXPECT_EQ(messages, rows == 85 ? std::vector<int16_t>{} : std::vector<int16_t>{message_tiff_compression});
  }
}

TEST_F(TiffReader, CcittRowsReadAsLibtiffReadsThem) {
  constexpr int32_t width = 2100;
  ccitt_writer writer;
  writer.row({2000, 100});                    // a white run through the shared make-up codes
  writer.row({0, 1800, 300});                 // starting black; a black run of 1,800
  writer.row({3, 5, 64, 1, 1727, 500});       // runs summing past the width are cut there
  writer.row({width});
  writer.row({7, 8, 2085});                   // ends exactly on a byte boundary
  tiff_test_file file;
  // Compression 2 (CCITT run lengths), 1 bit, photometric 0; runs alternate white and black,
  // starting white.
  tiff_test_directory d = tiff_image(width, 5, 1, 1, 0, writer.bytes, 2);
  file.directories = {d};
  image_record* document = read_file("fax.tif", file);
  ASSERT_NE(document, nullptr);
  const std::vector<uint32_t> read = pixels(document);
  const std::vector<uint32_t> oracle = libtiff_rgb(path_of("fax.tif"));
  ASSERT_EQ(read.size(), oracle.size());
  // libtiff drops a run that passes the width; here it is cut there (row 2, below).
  for (size_t i = 0; i < read.size(); ++i) {
    // In row 2 the runs reach 1800 before the black run of 500, which passes 2100.
    if (i / width == 2) continue;
    ASSERT_EQ(read[i], oracle[i]) << "row " << i / width << ", column " << i % width;
  }
  EXPECT_EQ(read[1999], 0xFFFF'FFFFu);  // white
  EXPECT_EQ(read[2000], 0xFF00'0000u);  // black
  EXPECT_EQ(read[width + 1800], 0xFFFF'FFFFu);
  // Row 2 is white from 73 to 1799, after 3 white, 5 black, 64 white and 1 black.
  EXPECT_EQ(read[2 * width + 1799], 0xFFFF'FFFFu);
  EXPECT_EQ(read[2 * width + 1800], 0xFF00'0000u);
  EXPECT_EQ(read[2 * width + width - 1], 0xFF00'0000u);  // the black run of 500 cut at the width
}

// ThunderScan rows: runs, 2- and 3-bit deltas and raw values, two rows in one strip.
TEST_F(TiffReader, ThunderScanRowsReadAsLibtiffReadsThem) {
  constexpr uint32_t width = 12;
  const std::vector<uint8_t> codes = {
      0xC0 | 9,                    // raw 9
      0x40 | (1 << 4) | (3 << 2) | 2,  // +1, -1, none: 10, 9
      0x80 | (3 << 3) | 5,         // +3, -3: 12, 9
      0x03,                        // run of 3: 9 9 9
      0x00,                        // run of 0: nothing
      0xC0 | 15, 0xC0 | 0, 0xC0 | 4, 0xC0 | 4,  // raw 15, 0, 4, 4
      0xC0 | 1, 0x80 | (6 << 3) | 4,   // second row: raw 1, -2: 15 (modulo 16), none
      0x40 | (1 << 4) | (1 << 2) | 1,  // +1 three times: 0, 1, 2
      0xC0 | 7, 0xC0 | 7, 0xC0 | 7, 0xC0 | 7, 0xC0 | 7, 0xC0 | 7, 0xC0 | 7,
  };
  tiff_test_file file;
  // Compression 32809 is ThunderScan: 4-bit grey with photometric 1, read by libtiff as bytes with
  // the first pixel in the high nibble.
  file.directories = {tiff_image(width, 2, 4, 1, 1, codes, 32809)};
  image_record* document = read_file("thunder.tif", file);
  ASSERT_NE(document, nullptr);
  const std::vector<std::vector<uint8_t>> rows = libtiff_rows(path_of("thunder.tif"));
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0], (std::vector<uint8_t>{0x9A, 0x9C, 0x99, 0x99, 0xF0, 0x44}));
  EXPECT_EQ(rows[1], (std::vector<uint8_t>{0x1F, 0x01, 0x27, 0x77, 0x77, 0x77}));
  const std::vector<uint32_t> read = pixels(document);
  for (uint32_t y = 0; y < 2; ++y)
    for (uint32_t x = 0; x < width; ++x) {
      // Even columns take the high nibble, odd ones the low nibble.
      const uint32_t sample = (rows[y][x / 2] >> (x % 2 ? 0 : 4)) & 0x0F;
      // A 4-bit sample is scaled by 16, so 9 reads as 144 (0x90).
      const uint32_t grey = sample * 16;
      EXPECT_EQ(read[y * width + x], 0xFF00'0000u | grey << 16 | grey << 8 | grey) << x << ", " << y;
    }
}

// Opened as File > Open opens it (*.tiff names a TIFF too): the kind is kept, and the paper is
// the new images' one, where a native file keeps its own.
TEST_F(TiffReader, OpenedTiffsKeepTheirKindAndTakeThePaperOfNewImages) {
  // The paper hook is saved here and put back at the end, so later tests see the real one.
  const open_image_neighbours_table saved = open_image_neighbours;
  open_image_neighbours.new_image_paper_colour = [] { return 0x0012'3456u; };
  ASSERT_TRUE(libtiff_write(path_of("paper.tiff"), 4, 3, {}, test_samples(4, 3, 3)));
  const image_name_info tiff = spec("paper.tiff");
  image_record* document = keep(open_image_command(&tiff));
  ASSERT_NE(document, nullptr);
  EXPECT_EQ(document->file_settings[0], tiff_image_kind);
  // The TIFF takes the hook's colour.
  EXPECT_EQ(document->paper_colour, 0x0012'3456u);

  // A native document with its own paper, saved as .rif and reopened, keeps 0xABCDEF rather than
  // the hook's colour.
  image_record* native = make_document(4, 4);
  native->paper_colour = 0x00AB'CDEF;
  const image_name_info info = spec("paper.rif");
  ASSERT_TRUE(save_document_as_native(native, &info));
  image_record* reread = keep(open_image_command(&info));
  ASSERT_NE(reread, nullptr);
  EXPECT_EQ(reread->paper_colour, 0x00AB'CDEFu);
  EXPECT_TRUE(messages.empty());
  open_image_neighbours = saved;
}

// A reader that made its document but met a read error other than the end of the file (here one
// left in the stream after the last row, as a failing disk leaves it) gives message 19 and the
// document stays open; the end of the file is no error.
TEST_F(TiffReader, AReadErrorAfterTheImageGivesMessage19AndKeepsTheDocument) {
  ASSERT_TRUE(libtiff_write(path_of("error.tif"), 4, 3, {}, test_samples(4, 3, 3)));
  const image_name_info tiff = spec("error.tif");
  // Static, so the capture-free lambda can read the error that each case sets.
  static OSErr left_in_stream;
  // The wrapper reads as read_tiff does, then leaves the case's error in global_stream as if the
  // read had met it; tiff_size_probe stays the probe.
  install_image_reader(four_cc("TIFF"), [](const image_name_info* spec, bool replace, bool read_chunks) {
    image_record* document = read_tiff(spec, replace, read_chunks);
    global_stream.kept_error = left_in_stream;
    return document;
  }, tiff_size_probe);
  struct stream_case {
    OSErr left;
    std::vector<int16_t> messages;
  };
  // eofErr gives no message, and ioErr gives message_unreadable_file; in both cases the document
  // opens with the file's pixels.
  for (const stream_case& c : {stream_case{eofErr, {}}, stream_case{ioErr, {message_unreadable_file}}}) {
    SCOPED_TRACE(c.left);
    left_in_stream = c.left;
    messages.clear();
    image_record* document = keep(open_image_command(&tiff));
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(messages, c.messages);
    EXPECT_EQ(opaque(pixels(document)), libtiff_rgb(path_of("error.tif")));
  }
  // The real TIFF reader goes back in place for the tests that follow.
  install_tiff_reader();
}

TEST_F(TiffReader, TheSizeProbeReadsTheChosenDirectory) {
  tiff_test_file file;
  tiff_test_directory thumbnail = tiff_image(30, 20, 8, 1, 1, {0});
  thumbnail.entries.push_back({254, tiff_long, {1}});
  file.directories = {thumbnail, tiff_image(300, 200, 8, 1, 1, {0})};
  file.big_endian = true;
  put_file("probe.tif", file.bytes());
  put_file("junk.tif", {'M', 'M', 0, 42, 0, 0, 0, 8, 0xFF});
  // The probe skips the 30 x 20 thumbnail as the reader does, and returns height then width of the
  // 300 x 200 big-endian image.
  EXPECT_EQ(probed_size(four_cc("TIFF"), "probe.tif"), (std::vector<int32_t>{200, 300}));
  // The junk header points at offset 8, where only one byte lies, so its directory cannot be read
  // and the probe gives 0, 0.
  EXPECT_EQ(probed_size(four_cc("TIFF"), "junk.tif"), (std::vector<int32_t>{0, 0}));
}

}  // namespace
