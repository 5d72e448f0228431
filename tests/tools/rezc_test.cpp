// The resource compiler: YAML sources compiled into resource files that the Resource Manager reads.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "toolbox/memory.h"
#include "toolbox/packbits.h"
#include "toolbox/quickdraw/pictures/pictures.h"
#include "toolbox/resources.h"
#include "toolbox/resources/big_endian.h"
#include "tools/rezc/compiler.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Each int is cut to its low byte, so expected resource bytes can be written as small numbers and
// joined to text with the operators below.
Bytes bytes_of(std::initializer_list<int> values) {
  Bytes out;
  for (int v : values) out.push_back(uint8_t(v));
  return out;
}

// Appends the string's raw bytes with no length prefix, so escapes such as \xC9 in the
// expectations stand for the single Mac Roman bytes the compiler must produce from UTF-8 sources.
Bytes operator+(Bytes a, const std::string& text) {
  a.insert(a.end(), text.begin(), text.end());
  return a;
}
Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Each test gets a fresh temporary folder for its source, image files and output; ref_ keeps the
// resource file that compile opened so TearDown can close it before the folder is deleted.
class Compiler : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp rewrites the trailing XXXXXX in place and creates the directory, so the pattern has
    // to be a writable array.
    char pattern[] = "/tmp/tarnwick-rezc-XXXXXX";
    folder_ = mkdtemp(pattern);
  }
  void TearDown() override {
    // ref_ stays -1 when compiling or opening failed, so only a file that was really opened gets
    // closed.
    if (ref_ > 0) CloseResFile(ref_);
    std::filesystem::remove_all(folder_);
  }

  std::string write(const std::string& name, const std::string& text) {
    std::string path = folder_ + "/" + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  // Compiles the one source and opens the result.
  bool compile(const std::string& yaml, std::string* error = nullptr) {
    std::string message;
    // The source is always named source.yaml, which is why a YAML syntax error is expected to name
    // that file; image files the source refers to are written beside it in folder_.
    bool ok = compile_resource_sources({write("source.yaml", yaml)}, folder_ + "/out.rsrc", &message);
    if (error) *error = message;
    // A failed compile never opens the output, leaving ref_ at -1.
    if (!ok) return false;
    ref_ = open_resource_file_at(folder_ + "/out.rsrc", fsRdPerm);
    return ref_ > 0;
  }

  // Copies the resource's bytes out of its handle; a missing resource gives an empty vector, so
  // comparisons fail instead of dereferencing null.
  Bytes data(const char (&type)[5], short id) {
    Handle h = Get1Resource(four_cc(type), id);
    if (!h) return {};
    return Bytes(reinterpret_cast<uint8_t*>(*h), reinterpret_cast<uint8_t*>(*h) + GetHandleSize(h));
  }

  std::string folder_;
  short ref_ = -1;
};

TEST_F(Compiler, TextTemplatesNamesAndAttributes) {
  ASSERT_TRUE(compile(R"(
- type: STR
  id: 128
  name: "Version…"
  attributes: [purgeable, protected]
  text: "1.0 ©"
- type: STR#
  id: 1
  strings: ["Out of memory.", "", "A “quoted” word"]
- type: MENU
  id: 129
  title: "File"
  items:
    - text: "New"
      key: 1
      mark: 0x12
    - text: "-"
      enabled: false
    - text: "Recent"
      submenu: 200
      style: [bold, italic]
)"));
  // The source type STR is looked up as the four-character type "STR ", with a trailing space.
  Handle str = Get1Resource(four_cc("STR "), 128);
  Str255 name;
  short id = 0;
  ResType type = 0;
  GetResInfo(str, &id, &type, name);
  // The name's ellipsis comes back as one Mac Roman byte, not the three UTF-8 bytes of the source.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(name + 1), name[0]), "Version\xC9");
  EXPECT_EQ(GetResAttrs(str), resPurgeable | resProtected);
  EXPECT_EQ(data("STR ", 128), bytes_of({5}) + "1.0 \xA9");
  // A count word of 3, then each string behind its length byte: 14 for "Out of memory.", 0 for the
  // empty one and 15 for the last, since each curly quote becomes one byte.
  EXPECT_EQ(data("STR#", 1), bytes_of({0, 3, 14}) + "Out of memory." + bytes_of({0, 15}) + "A \xD2quoted\xD3 word");
  Str255 item;
  // GetIndString counts from 1, so index 1 is the first string of STR# 1.
  GetIndString(item, 1, 1);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(item + 1), item[0]), "Out of memory.");
  // The key 1 becomes the character '1', the submenu id 200 sits in the mark byte after the key
  // 0x1B, bold and italic give style 3, and a final 0 ends the items; the word 0x0B has bits 0, 1
  // and 3 set and bit 2 clear for the disabled second item.
  EXPECT_EQ(data("MENU", 129), bytes_of({0, 129, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x0B, 4}) + "File" +
                                   bytes_of({3}) + "New" + bytes_of({0, '1', 0x12, 0, 1}) + "-" + bytes_of({0, 0, 0, 0, 6}) +
                                   "Recent" + bytes_of({0, 0x1B, 200, 3, 0}));
}

TEST_F(Compiler, DialogTemplates) {
  ASSERT_TRUE(compile(R"(
- type: DLOG
  id: 130
  rect: [40, 50, 140, 350]
  proc: 1
  goaway: true
  refcon: 0x01020304
  title: "Hi"
  position: 0x300A
- type: ALRT
  id: 131
  rect: [1, 2, 3, 4]
  items: 200
- type: WIND
  id: 132
  rect: [1, 2, 3, 4]
  visible: false
  title: "W"
- type: DITL
  id: 130
  items:
    - {kind: button, rect: [10, 20, 30, 80], text: "OK"}
    - {kind: static, rect: [0, 0, 10, 10], text: "abc", disabled: true}
    - {kind: icon, rect: [0, 0, 32, 32], id: 128}
    - {kind: user, rect: [0, 0, 1, 1]}
- type: CNTL
  id: 133
  rect: [1, 2, 3, 4]
  value: 1
  max: 10
  proc: 16
  title: "C"
)"));
  // Coordinates are big-endian words, so right 350 appears as 1, 94 (1 × 256 + 94); the items id
  // 130 is not in the source and equals the resource's own id, and the 3-byte title "Hi" is padded
  // with a 0 before the position word 0x300A.
  EXPECT_EQ(data("DLOG", 130), bytes_of({0, 40, 0, 50, 0, 140, 1, 94, 0, 1, 1, 0, 1, 0, 1, 2, 3, 4, 0, 130, 2}) + "Hi" +
                                   bytes_of({0, 0x30, 0x0A}));
  // With no stages given, the last word is written as 0x5555.
  EXPECT_EQ(data("ALRT", 131), bytes_of({0, 1, 0, 2, 0, 3, 0, 4, 0, 200, 0x55, 0x55}));
  // visible: false gives a zero word, and no position word follows the title when none is given.
  EXPECT_EQ(data("WIND", 132), bytes_of({0, 1, 0, 2, 0, 3, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}) + "W");
  // The first word is the item count less one; static text with disabled: true has type 136, 8
  // plus the flag 128, and its odd-length "abc" gets a pad byte before the icon item, whose data
  // is a length of 2 and the id 128.
  EXPECT_EQ(data("DITL", 130), bytes_of({0, 3, 0, 0, 0, 0, 0, 10, 0, 20, 0, 30, 0, 80, 4, 2}) + "OK" +
                                   bytes_of({0, 0, 0, 0, 0, 0, 0, 0, 0, 10, 0, 10, 136, 3}) + "abc" +
                                   bytes_of({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 32, 0, 32, 32, 2, 0, 128}) +
                                   bytes_of({0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0}));
  // The fields run rect, value 1, visible 1 with a pad byte, max 10, min 0, proc 16, a zero
  // refcon, then the title.
  EXPECT_EQ(data("CNTL", 133),
            bytes_of({0, 1, 0, 2, 0, 3, 0, 4, 0, 1, 1, 0, 0, 10, 0, 0, 0, 16, 0, 0, 0, 0, 1}) + "C");
}

TEST_F(Compiler, BitImageTemplates) {
  const std::string row16 = "    - \"X...............\"\n";
  std::string curs = "- type: CURS\n  id: 1\n  hotspot: [3, 4]\n  image:\n    - \"XoI.............\"\n";
  for (int i = 1; i < 16; ++i) curs += row16;
  std::string icon = "- type: ICN#\n  id: 2\n  image:\n";
  for (int i = 0; i < 32; ++i) icon += "    - \"" + std::string(i == 0 ? "Xo" : "..") + std::string(30, '.') + "\"\n";
  ASSERT_TRUE(compile(curs + icon + R"(
- type: PAT#
  id: 3
  patterns:
    - ["X.......", "........", "........", "........", "........", "........", "........", ".......X"]
- type: crsr
  id: 4
  hotspot: [0, 0]
  colors: {y: "#FFFF00", k: "#000000"}
  image:
    - "yk.............."
)" + [] {
    // The crsr needs 16 rows, but only its first holds coloured pixels, so the other 15 blank rows
    // are built here.
    std::string rows;
    for (int i = 1; i < 16; ++i) rows += "    - \"................\"\n";
    return rows;
  }()));

  Bytes cursor = data("CURS", 1);
  // 68 bytes: a 32-byte image and a 32-byte mask, 16 rows of 2 bytes each, then the hotspot as two
  // words at 64 and 66.
  ASSERT_EQ(cursor.size(), 68u);
  EXPECT_EQ(cursor[0], 0xA0);   // X and I set in the image
  EXPECT_EQ(cursor[32], 0xC0);  // X and o in the mask
  // Byte 2 is the first byte of the second row, where only X is set.
  EXPECT_EQ(cursor[2], 0x80);
  EXPECT_EQ(read_be16(&cursor[64]), 3);
  EXPECT_EQ(read_be16(&cursor[66]), 4);

  Bytes icn = data("ICN#", 2);
  // 256 bytes: a 128-byte image then a 128-byte mask, 32 rows of 4 bytes.
  ASSERT_EQ(icn.size(), 256u);
  EXPECT_EQ(icn[0], 0x80);
  EXPECT_EQ(icn[128], 0xC0);

  // A count word of 1, then the pattern's 8 row bytes: the top-left pixel gives 0x80 and the
  // bottom-right pixel gives 1.
  EXPECT_EQ(data("PAT#", 3), bytes_of({0, 1, 0x80, 0, 0, 0, 0, 0, 0, 1}));

  Bytes color = data("crsr", 4);
  ASSERT_GE(color.size(), 146u);
  EXPECT_EQ(read_be16(&color[0]), 0x8001);
  EXPECT_EQ(read_be32(&color[2]), 96u);
  EXPECT_EQ(read_be32(&color[6]), 146u);
  EXPECT_EQ(color[20], 0x40);  // one-bit image: the black pixel
  EXPECT_EQ(color[52], 0xC0);  // mask: both coloured pixels
  EXPECT_EQ(read_be16(&color[96 + 4]), 0x8000 | 4);  // 2 bits a pixel: 4 row bytes
  EXPECT_EQ(read_be16(&color[96 + 32]), 2);  // pixel size
  const uint32_t table = read_be32(&color[96 + 42]);
  // At two bits a pixel, values 1 and 2 in the first two places give the bits 01 10 00 00, which
  // is 0x60.
  EXPECT_EQ(color[146], 0x60);  // pixels 1 (yellow) and 2 (black)
  // The colour table ends the resource: an 8-byte header then three 8-byte entries.
  ASSERT_EQ(color.size(), table + 8 + 3 * 8);
  // The size word is the entry count less one, so 2 means three entries.
  EXPECT_EQ(read_be16(&color[table + 6]), 2);  // three colours: white, yellow, black
  // Entry 1 starts after the header and entry 0, and its red component is at +2: full red for
  // yellow.
  EXPECT_EQ(read_be16(&color[table + 8 + 8 + 2]), 0xFFFF);
}

// Decodes the pixels of a picture written by the compiler back to RGB, row by row.
std::vector<uint32_t> decode_picture(const Bytes& pict, int* width, int* height) {
  *height = read_be16(&pict[6]);
  *width = read_be16(&pict[8]);
  // The first 10 bytes are the size word and the frame, whose bottom and right at 6 and 8 serve as
  // height and width, so the frame is taken to start at the origin.
  size_t at = 10 + 4 + 2 + 24 + 2 + 2 + 10;  // version, header, hilite, clip
  const uint16_t op = read_be16(&pict[at]);
  at += 2;
  // 0x009A marks direct pixels and 0x0098 indexed ones; a direct pixel map begins with a 4-byte
  // base address, skipped here.
  const bool direct = op == 0x009A;
  if (direct) at += 4;
  // The top bit of the row-bytes word is a flag and is masked off to get the byte count.
  const uint32_t row_bytes = read_be16(&pict[at]) & 0x7FFF;
  at += 46;
  std::vector<uint32_t> colors;
  if (!direct) {
    // The size word is the entry count less one; each 8-byte entry is an index and then 16-bit
    // red, green and blue, of which only the high bytes are kept.
    const uint32_t count = read_be16(&pict[at + 6]) + 1u;
    at += 8;
    for (uint32_t i = 0; i < count; ++i, at += 8)
      colors.push_back((uint32_t(pict[at + 2]) << 16) | (uint32_t(pict[at + 4]) << 8) | pict[at + 6]);
  }
  // Skips the source rectangle, destination rectangle and mode, 8 + 8 + 2 bytes.
  at += 18;
  // A direct row unpacks to all its red bytes, then all green, then all blue, so 300 pixels take
  // 900 bytes; an indexed row is row_bytes one-byte indices.
  const size_t unpacked = direct ? size_t(*width) * 3 : row_bytes;
  std::vector<uint32_t> pixels;
  for (int y = 0; y < *height; ++y) {
    // Each packed row is preceded by its length: one byte when rows are at most 250 bytes, two
    // when wider, as for the 300-pixel image.
    const size_t length = row_bytes > 250 ? read_be16(&pict[at]) : pict[at];
    at += row_bytes > 250 ? 2 : 1;
    Bytes row(unpacked);
    const Byte* source = &pict[at];
    Byte* destination = row.data();
    // Unpacking must stay inside the packed length and fill exactly one unpacked row.
    EXPECT_TRUE(unpack_bits_bounded(&source, &pict[at] + length, &destination, long(unpacked)));
    at += length;
    for (int x = 0; x < *width; ++x)
      pixels.push_back(direct ? (uint32_t(row[size_t(x)]) << 16) | (uint32_t(row[size_t(*width + x)]) << 8) |
                                    row[size_t(2 * *width + x)]
                              : colors.at(row[size_t(x)]));
  }
  // Opcodes are word-aligned, so an odd position is padded before the end opcode 0x00FF.
  if (at % 2) ++at;
  EXPECT_EQ(read_be16(&pict[at]), 0x00FF);
  EXPECT_EQ(at + 2, pict.size());
  // The picture's leading size word must equal the resource's whole length.
  EXPECT_EQ(read_be16(&pict[0]), pict.size());
  return pixels;
}

TEST_F(Compiler, PicturesFromImageFiles) {
  // A 300 x 2 colour image of 300 colours (direct pixels) and a 9 x 3 grey one (indexed).
  std::string many = "P6 300 2 255\n";
  std::vector<uint32_t> many_expected;
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 300; ++x) {
      // Red repeats after 256 columns, so green adds 100 from x = 256 on, keeping all 600 pixels
      // distinct; the test expects direct pixels for this image.
      const uint8_t r = uint8_t(x), g = uint8_t(x / 256 * 100 + y), b = 7;
      many += std::string{char(r), char(g), char(b)};
      many_expected.push_back((uint32_t(r) << 16) | (uint32_t(g) << 8) | b);
    }
  write("many.ppm", many);
  // A text grey map with maximum 15: value 1 scales to 17 (0x11) and 15 to 0xFF, the values
  // checked below.
  write("grey.pgm", "P2\n# grey\n9 3\n15\n0 0 0 0 0 0 0 0 15\n1 2 3 4 5 6 7 8 9\n15 15 15 15 15 15 15 15 15\n");
  ASSERT_TRUE(compile(R"(
- {type: PICT, id: 128, image: many.ppm}
- {type: PICT, id: 129, image: grey.pgm}
)"));
  int width = 0, height = 0;
  // Loaded, a picture's header is in machine order: back to the file's order for decoding.
  Bytes direct = data("PICT", 128);
  flip_picture_header(direct.data(), long(direct.size()));
  ASSERT_EQ(read_be16(&direct[10 + 4 + 2 + 24 + 2 + 2 + 10]), 0x009A);
  EXPECT_EQ(decode_picture(direct, &width, &height), many_expected);
  EXPECT_EQ(width, 300);
  EXPECT_EQ(height, 2);

  Bytes indexed = data("PICT", 129);
  flip_picture_header(indexed.data(), long(indexed.size()));
  ASSERT_EQ(read_be16(&indexed[10 + 4 + 2 + 24 + 2 + 2 + 10]), 0x0098);
  std::vector<uint32_t> grey = decode_picture(indexed, &width, &height);
  ASSERT_EQ(grey.size(), 27u);
  // grey[9] is the first pixel of the second row, whose value is 1.
  EXPECT_EQ(grey[0], 0u);
  EXPECT_EQ(grey[8], 0xFFFFFFu);
  EXPECT_EQ(grey[9], 0x111111u);
}

TEST_F(Compiler, GenericFieldsForTheProgramsOwnTypes) {
  ASSERT_TRUE(compile(R"(
- type: MDLP
  id: 0
  fields:
    - int16: [1, -1]
    - int32: 0x01020304
    - fixed: 1.5
    - fract: -0.5
    - byte: [255, -1]
    - pstring: "ab"
    - string: "cd"
    - hex: "0A0B 0C"
)"));
  // 1 and -1 give 0,1 and FF,FF; fixed 1.5 is 0x00018000; fract -0.5 in 2.30 form is -0x20000000,
  // written E0,0,0,0; byte 255 and -1 both give FF; pstring adds a length byte, string none; hex
  // ignores the space.
  EXPECT_EQ(data("MDLP", 0), bytes_of({0, 1, 0xFF, 0xFF, 1, 2, 3, 4, 0, 1, 0x80, 0, 0xE0, 0, 0, 0, 0xFF, 0xFF, 2}) + "ab" +
                                 "cd" + bytes_of({10, 11, 12}));
}

TEST_F(Compiler, BadSourcesAreReportedWithTheirLine) {
  struct Case {
    const char* yaml;
    const char* message;
  };
  // Each message is a fragment searched for in the error; ":n:" fragments check the reported line,
  // such as :3: for the image on the third line of the PAT entry.
  const Case cases[] = {
      {"- {type: ZZZZ, id: 1}", ":1: no template"},
      {"- {type: STR, id: 40000, text: a}", "outside"},
      {"- {type: STR, id: 1, text: a}\n- {type: STR, id: 1, text: b}", ":2: a second resource"},
      {"- {type: STR, id: 1, text: \"\\u4e00\"}", "no Mac Roman character"},
      {"- type: PAT\n  id: 1\n  image: [\"X\"]", ":3: an image of 8 rows"},
      {"- {type: PICT, id: 1, image: missing.ppm}", "cannot be read"},
      {"- {type: MDLP, id: 1, fields: [{word: 1}]}", "is not byte"},
      {"- {type: STR, id: 1, text: [", "source.yaml"},
      {"- {type: STR, id: 1, attributes: [shiny], text: a}", "attributes are"},
  };
  for (const Case& c : cases) {
    std::string error;
    // Each case overwrites source.yaml; because every case fails, no output is opened and ref_
    // stays -1.
    EXPECT_FALSE(compile(c.yaml, &error)) << c.yaml;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.yaml << " gave " << error;
  }
  // Checked after all the failing cases, so none of them left an output file.
  EXPECT_FALSE(std::filesystem::exists(folder_ + "/out.rsrc"));  // nothing written
}

TEST(BuiltResourceFiles, OpenAtTheBottomOfTheChain) {
  // TARNWICK_BINARY_DIR is where the build places the compiled resource files; a non-empty STR 128
  // shows they were opened and are searched.
  ASSERT_EQ(open_system_resource_files(TARNWICK_BINARY_DIR), noErr);
  StringHandle version = GetString(128);
  ASSERT_NE(version, nullptr);
  EXPECT_GT((*version)[0], 0);
}

}  // namespace
