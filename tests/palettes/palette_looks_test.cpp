// The palettes' looks: backgrounds and button pieces loaded from resources, faces and shadows
// assembled from the pieces, and the resources written back.
#include <filesystem>

#include "fileformats/resource_byte_order.h"
#include "palettes/button_pieces.h"
#include "palettes/compiler/palette_resources.h"
#include "palettes/palette_backgrounds.h"
#include "tests/palettes/palettes_fixture.h"
#include "toolbox/resources.h"

namespace {

// Writes the high byte first, as the stored resources are big-endian; a negative value goes
// through uint16_t, so be16(-2) gives 0xFF 0xFE, which the damaged-background case relies on.
std::string be16(int v) { return {char(uint16_t(v) >> 8), char(v & 0xFF)}; }
std::string be32(uint32_t v) { return be16(int(v >> 16)) + be16(int(v & 0xFFFF)); }

// A stored pic: its header Rect, then the pixels (4 bytes each, or 1 for a pic8).
std::string stored_pic(int16_t rows, int16_t cols, uint32_t value, int bytes_per_pixel = 4) {
  // The header Rect is top, left, bottom, right = 0, 0, rows, cols, eight bytes; stored_pic(4, 3,
  // 1) is then 8 + 12 × 4 = 56 bytes.
  std::string data = be16(0) + be16(0) + be16(rows) + be16(cols);
  // A pic8 keeps only the low byte of value.
  for (int i = 0; i < rows * cols; ++i) data += bytes_per_pixel == 4 ? be32(value) : std::string(1, char(value));
  return data;
}

// One resource to put in the test's program file; data is written as given, already in stored byte
// order.
struct stored_resource {
  ResType type;
  int16_t id;
  std::string data;
};

// Each test gets a fresh temporary folder and an empty palette_background; TearDown closes the
// file and gives back everything the test loaded, so no background or button piece leaks into the
// next test.
class PaletteLooks : public PaletteTest {
 protected:
  void SetUp() override {
    PaletteTest::SetUp();
    saved_file_ = CurResFile();
    // mkdtemp rewrites the XXXXXX in place, so the pattern must be a writable array.
    char pattern[] = "/tmp/tarnwick-looks-XXXXXX";
    folder_ = mkdtemp(pattern);
    saved_background_ = palette_background;
    palette_background = {};
  }
  void TearDown() override {
    // The test's file is closed before the saved file is made current again.
    close_program_file();
    set_resource_flip(nullptr, nullptr);
    UseResFile(saved_file_);
    for (background_picture* b : {&palette_background, &rect_program_background})
      if (b->picture) DisposeHandle(b->picture);
    palette_background = saved_background_;
    rect_program_background = {};
    // Each table entry names a member of button_pieces; the handle is freed and nulled so the next
    // test starts with no pieces.
    for (const button_piece_entry& entry : button_piece_table) {
      Handle& piece = button_pieces.*entry.piece;
      if (piece) DisposeHandle(piece);
      piece = nullptr;
    }
    std::filesystem::remove_all(folder_);
    PaletteTest::TearDown();
  }

  // The program's resource file with these resources stored big-endian, open and current, its
  // types converted to memory order as they load.
  void program_file(const std::vector<stored_resource>& resources, SignedByte permission = fsRdWrPerm) {
    // Tests call this more than once; each call closes the previous file and writes a new one from
    // scratch.
    close_program_file();
    // No flip while writing, so the bytes land in the file exactly as the test gave them.
    set_resource_flip(nullptr, nullptr);
    const std::string path = folder_ + "/program";
    std::filesystem::remove(path);
    ASSERT_EQ(create_resource_file_at(path), noErr);
    // Always opened read/write for filling; permission applies only to the reopen below.
    short file = open_resource_file_at(path, fsRdWrPerm);
    for (const stored_resource& r : resources) {
      Handle h = NewHandle(Size(r.data.size()));
      std::memcpy(*h, r.data.data(), r.data.size());
      const unsigned char no_name[1] = {0};
      AddResource(h, r.type, r.id, no_name);
    }
    // Closing the file writes the added resources out.
    CloseResFile(file);
    // The flip is installed before reopening, so every resource loaded afterwards is converted to
    // memory order.
    set_resource_flip(resource_flip_callback, swap_type_table);
    file_ = open_resource_file_at(path, permission);
    ASSERT_GT(file_, 0);
  }
  void close_program_file() {
    // file_ is -1 when nothing is open, so a second call closes nothing.
    if (file_ > 0) CloseResFile(file_);
    file_ = -1;
  }
  // The resource as the file now holds it, in memory order; empty when missing.
  std::string resource(ResType type, int16_t id, std::string* name = nullptr) {
    Handle h = Get1Resource(type, id);
    if (h == nullptr) return {};
    // The bytes are copied out so the handle can be released before returning.
    std::string data(*h, size_t(GetHandleSize(h)));
    if (name) {
      int16_t got_id;
      ResType got_type;
      Str255 got;
      GetResInfo(h, &got_id, &got_type, got);
      // got is a Pascal string: its first byte is the length.
      name->assign(reinterpret_cast<char*>(got + 1), got[0]);
    }
    ReleaseResource(h);
    return data;
  }

  std::string folder_;
  short file_ = -1, saved_file_ = 0;
  background_picture saved_background_{};
};

// Layout: grey flag, its negation, two colour words (the second is read back as colour2), rows,
// cols, then pixels; the header is 1 + 1 + 4 + 4 + 2 + 2 = 14 bytes.
std::string background(uint8_t grey, int16_t rows, int16_t cols, const std::string& pixels) {
  return std::string(1, char(grey)) + std::string(1, char(!grey)) + be32(grey ? 0 : 0x102030) +
         be32(grey ? 0xFFFFFF : 0x405060) + be16(rows) + be16(cols) + pixels;
}

// Id 0 feeds the palette background and id 7 the rect program background; one is grey, the other
// colour.
TEST_F(PaletteLooks, BackgroundsLoadGreyOrColour) {
  program_file({{background_resource_type, 0, background(1, 2, 3, "\x0a\x0b\x0c\x0d\x0e\x0f")},
                {background_resource_type, 7, background(0, 1, 2, be32(0x00112233) + be32(0x00445566))}});
  load_palette_background();
  load_rect_program_background();
  ASSERT_NE(palette_background.picture, nullptr);
  EXPECT_TRUE(palette_background.grey);
  Rect r;
  get_pic_rect(palette_background.picture, &r);
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.bottom, 2);
  EXPECT_EQ(r.right, 3);
  // An 8-byte pic header plus one byte for each of the 2 × 3 grey pixels.
  EXPECT_EQ(GetHandleSize(palette_background.picture), 8 + 6);
  // Index 5 is the last pixel, row 1 column 2.
  EXPECT_EQ(pic8_pixels(palette_background.picture)[5], 0x0f);
  ASSERT_NE(rect_program_background.picture, nullptr);
  EXPECT_FALSE(rect_program_background.grey);
  EXPECT_EQ(rect_program_background.colour2, 0x405060u);
  EXPECT_EQ(pic_pixels(rect_program_background.picture)[1], 0x00445566u);
}

TEST_F(PaletteLooks, ABackgroundThatDoesNotHoldItsPixelsIsRefused) {
  program_file({{background_resource_type, 0, background(1, 2, 3, "\x0a\x0b\x0c\x0d\x0e\x0f")}});
  load_palette_background();
  const Handle loaded = palette_background.picture;
  ASSERT_NE(loaded, nullptr);
  // Each is too short for what it claims: 4 × 4 grey needs 16 pixel bytes but has 5; 2 × 2 colour
  // needs 16 but has 4; rows is negative; three bytes cannot hold the 14-byte header.
  for (const std::string& damaged : {background(1, 4, 4, "\x01\x02\x03\x04\x05"), background(0, 2, 2, be32(1)),
                                     background(1, -2, 3, ""), std::string("\x01\x00\x00", 3)}) {
    program_file({{background_resource_type, 0, damaged}});
    load_palette_background();
    EXPECT_EQ(palette_background.picture, loaded);  // the current one kept
  }
  // A missing resource also keeps the current background.
  program_file({});
  load_palette_background();
  EXPECT_EQ(palette_background.picture, loaded);
}

// Four face pieces, ids 1 to 4, four bytes a pixel, and three one-byte shadow pieces, ids 4 to 6,
// each filled with its own value so the assembled picture shows which piece each column came from.
std::vector<stored_resource> all_pieces() {
  return {{button_piece_type, 1, stored_pic(4, 3, 0x00000001)},
          {button_piece_type, 2, stored_pic(4, 2, 0x00000002)},
          {button_piece_type, 3, stored_pic(4, 1, 0x00000003)},
          {button_piece_type, 4, stored_pic(2, 5, 0x00000004)},
          {button_shadow_piece_type, 4, stored_pic(12, 5, 0x11, 1)},
          {button_shadow_piece_type, 5, stored_pic(12, 4, 0x22, 1)},
          {button_shadow_piece_type, 6, stored_pic(12, 1, 0x33, 1)}};
}

TEST_F(PaletteLooks, FacesAndShadowsAreAssembledFromThePieces) {
  program_file(all_pieces());
  load_standard_button_pieces();
  // The sizes come from the pieces: height 4 from their rows, widths 3 and 2 from pieces 1 and 2,
  // slider_cols 5 from piece 4, shadow_right_width 4 from shadow piece 5.
  EXPECT_EQ(button_pieces.button_height, 4);
  EXPECT_EQ(button_pieces.left_width, 3);
  EXPECT_EQ(button_pieces.right_width, 2);
  EXPECT_EQ(button_pieces.slider_cols, 5);
  EXPECT_EQ(button_pieces.shadow_right_width, 4);
  struct {
    int16_t cols;
    std::vector<uint32_t> row;
  } faces[] = {
      {9, {1, 1, 1, 3, 3, 3, 3, 2, 2}},
      {5, {1, 1, 1, 2, 2}},  // as wide as the two ends: no middle column
  };
  for (const auto& f : faces) {
    // Filled with 0xFF so any column left unwritten would show.
    Handle face = pic(4, f.cols, 0xFF);
    EXPECT_TRUE(build_standard_button(face));
    for (int k = 0; k < f.cols; ++k) EXPECT_EQ(at(face, 3, k), f.row[size_t(k)]) << f.cols << ":" << k;
  }
  // On 17 columns: the left shadow covers 0 to 4, the middle 5 to 12 and the right piece 13 to 16;
  // row 11 is the last row.
  Handle shadow = pic8(12, 17, 0);
  EXPECT_TRUE(build_standard_button_shadow(shadow));
  const uint8_t* row = pic8_pixels(shadow) + 11 * 17;
  EXPECT_EQ(row[4], 0x11);
  EXPECT_EQ(row[5], 0x33);
  EXPECT_EQ(row[12], 0x33);
  EXPECT_EQ(row[13], 0x22);
  EXPECT_TRUE(diagnostics.empty());
  // Five rows against four-row pieces is refused with a diagnostic, and the picture is left
  // untouched.
  Handle tall = pic(5, 9, 0xFF);
  EXPECT_FALSE(build_standard_button(tall));
  EXPECT_EQ(diagnostics, std::vector<std::string>{"mismatch in build standard button"});
  EXPECT_EQ(at(tall, 0, 0), 0xFFu);
}

TEST_F(PaletteLooks, PiecesStopAtTheFirstMissingOrDamagedOne) {
  std::vector<stored_resource> pieces = all_pieces();
  // Without shadow piece 5, loading stops there, so shadow piece 6 stays unloaded although the
  // file holds it, while the face pieces are complete.
  pieces.erase(pieces.begin() + 5);  // "R5BS" 5
  program_file(pieces);
  load_standard_button_pieces();
  EXPECT_TRUE(have_button_face_pieces());
  EXPECT_NE(button_pieces.shadow_left, nullptr);
  EXPECT_EQ(button_pieces.shadow_right, nullptr);
  EXPECT_EQ(button_pieces.shadow_middle, nullptr);
  EXPECT_FALSE(build_standard_button_shadow(pic8(12, 17)));
  pieces = all_pieces();
  // One byte short makes piece 2 damaged; piece 1 is kept but nothing from piece 2 on is loaded.
  pieces[1].data.resize(pieces[1].data.size() - 1);  // the right piece lacks a byte
  program_file(pieces);
  load_standard_button_pieces();
  EXPECT_NE(button_pieces.left, nullptr);
  EXPECT_EQ(button_pieces.right, nullptr);
  EXPECT_FALSE(have_button_face_pieces());
  EXPECT_FALSE(build_standard_button(pic(4, 9)));
}

TEST_F(PaletteLooks, SavedBackgroundsHaveTheirStoredSizes) {
  struct {
    uint8_t grey;
    Size bytes;
  } cases[] = {{1, 6014}, {0, 24014}};
  for (const auto& c : cases) {
    program_file({});
    palette_background = {c.grey ? new_pic8(100, 60) : new_pic(100, 60), c.grey, 0x010203, 0x040506};
    // Pixel 5999 is the last, so a short write or read would lose it.
    if (c.grey)
      pic8_pixels(palette_background.picture)[5999] = 77;
    else
      pic_pixels(palette_background.picture)[5999] = 0x00778899;
    save_palette_background();
    const std::string stored = resource(background_resource_type, 0);
    ASSERT_EQ(Size(stored.size()), c.bytes);
    EXPECT_EQ(stored[0], char(c.grey));
    EXPECT_EQ(stored[1], char(!c.grey));
    // Read back as start-up reads it.
    DisposeHandle(palette_background.picture);
    palette_background = {};
    load_palette_background();
    ASSERT_NE(palette_background.picture, nullptr);
    EXPECT_EQ(palette_background.colour2, 0x040506u);
    if (c.grey)
      EXPECT_EQ(pic8_pixels(palette_background.picture)[5999], 77);
    else
      EXPECT_EQ(pic_pixels(palette_background.picture)[5999], 0x00778899u);
  }
  // No picture: nothing is written.
  program_file({});
  // Frees the last case's picture before it is cleared.
  DisposeHandle(palette_background.picture);
  palette_background = {};
  save_palette_background();
  EXPECT_TRUE(resource(background_resource_type, 0).empty());
}

TEST_F(PaletteLooks, RestoringCopiesTheDefaultOrChangesNothing) {
  const std::string current = background(1, 1, 2, "\x01\x02"), factory = background(1, 1, 3, "\x07\x08\x09");
  program_file({{background_resource_type, 0, current}, {background_resource_type, 7, current}});
  // The file holds only ids 0 and 7 here, so restoring the palette background reports false and id
  // 0 keeps its size.
  EXPECT_FALSE(restore_palette_background());
  EXPECT_EQ(resource(background_resource_type, 0).size(), current.size());
  program_file({{background_resource_type, 7, current}, {background_resource_type, 1007, factory}});
  // Id 7 becomes a copy of id 1007, and id 1007 itself stays in the file.
  EXPECT_TRUE(restore_rect_program_background());
  const std::string restored = resource(background_resource_type, 7);
  EXPECT_EQ(restored.size(), factory.size());
  EXPECT_EQ(restored.back(), '\x09');
  EXPECT_FALSE(resource(background_resource_type, 1007).empty());
}

TEST_F(PaletteLooks, PiecesAreWrittenOnlyOnceAllSevenExist) {
  program_file(all_pieces());
  load_standard_button_pieces();
  // An empty file, so only what the write adds is counted.
  program_file({});
  Handle last = button_pieces.shadow_middle;
  button_pieces.shadow_middle = nullptr;
  // With one of the seven pieces missing, nothing at all is written.
  write_std_button_pieces();
  EXPECT_EQ(Count1Resources(button_piece_type) + Count1Resources(button_shadow_piece_type), 0);
  button_pieces.shadow_middle = last;
  write_std_button_pieces();
  for (const button_piece_entry& entry : button_piece_table) {
    std::string name;
    const std::string stored = resource(entry.type, entry.id, &name);
    // Each piece is stored at its handle's size under its table name.
    EXPECT_EQ(Size(stored.size()), GetHandleSize(button_pieces.*entry.piece)) << entry.name;
    EXPECT_EQ(name, entry.name);
  }
  EXPECT_TRUE(diagnostics.empty());
}

TEST_F(PaletteLooks, AResourceThatCannotBeAddedLeavesTheOldOne) {
  const std::string current = background(1, 1, 2, "\x01\x02");
  // Opened read-only, so adding the replacement fails.
  program_file({{background_resource_type, 0, current}}, fsRdPerm);
  Handle replacement = NewHandle(20);
  std::memset(*replacement, 0, 20);
  const unsigned char name[] = "\x04Name";
  EXPECT_FALSE(replace_resource_checked(replacement, background_resource_type, 0, name));
  ASSERT_EQ(diagnostics.size(), 1u);
  // The diagnostic reports the error code, the type and the id.
  EXPECT_EQ(diagnostics[0], "AddResource error -194\n type 'R5BP', id 0");
  const std::string kept = resource(background_resource_type, 0);
  EXPECT_EQ(kept.size(), current.size());
  // The old pixels are still there, so the failed add did not remove the current resource.
  EXPECT_EQ(kept.substr(kept.size() - 2), "\x01\x02");
  DisposeHandle(replacement);
}

}  // namespace
