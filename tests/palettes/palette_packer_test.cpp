// The palette packer: the size of a packed palette, the ids its pictures take, and a rebuild
// that commits nothing unless every document compiled and every palette packed.
#include <algorithm>

#include "tests/palettes/palette_compiler_fixture.h"

namespace {

class PalettePacker : public PaletteCompile {
 protected:
  // Palette n, "name": one slider on its own page, one text on page 1.
  palette_record* slider_and_text(int16_t n, const char* name) {
    const std::string main_header = "PALETTE " + std::to_string(n);
    const std::string page_header = main_header + " STATE 1";
    image_record* main = document((std::string(name) + ".Main").c_str(), 100, 40, main_header.c_str());
    item(main, "slider", {0, 0, 12, 80}, 0, "O 1 R SL");
    image_record* page = document((std::string(name) + ".Page").c_str(), 100, 40, page_header.c_str());
    item(page, "text", {0, 0, 12, 80}, 0, "O 1 NR TX");
    EXPECT_TRUE(compile_palette_file(main));
    EXPECT_TRUE(compile_palette_file(page));
    return table_entry(palette_tables.palette_by_number, n);
  }
  // A Main page of palette n with count rect pictures numbered from 1.
  void pictures(int16_t n, int count) {
    const std::string header = "PALETTE " + std::to_string(n);
    image_record* d = document(("P" + std::to_string(n) + ".Main").c_str(), 100, 40, header.c_str());
    for (int i = 1; i <= count; ++i) {
      const std::string note = "O " + std::to_string(i) + " NR RP";
      item(d, "picture", {0, 0, 2, 2}, 0x00102030, note.c_str());
    }
    ASSERT_TRUE(compile_palette_file(d));
  }
  std::vector<int16_t> resource_ids(ResType type) const {
    std::vector<int16_t> ids;
    const short saved = CurResFile();
    UseResFile(scratch_file());
    for (int16_t i = 1; i <= Count1Resources(type); ++i) {
      SetResLoad(false);
      Handle h = Get1IndResource(type, i);
      SetResLoad(true);
      short id = 0;
      ResType t = 0;
      GetResInfo(h, &id, &t, nullptr);
      ids.push_back(id);
    }
    UseResFile(saved);
    std::sort(ids.begin(), ids.end());
    return ids;
  }
};

// One slider on the palette's own page and a page with one text: 138 + 148 + 112 + 132 bytes.
TEST_F(PalettePacker, APaletteOfASliderAndATextPacksInto530Bytes) {
  palette_record* p = slider_and_text(6, "Size");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(packed_palette_size(p), 530);
  ASSERT_TRUE(commit_compiled_palettes(scratch_file()));
  UseResFile(scratch_file());
  Handle packed = Get1Resource(palette_resource_type, 6);
  ASSERT_NE(packed, nullptr);
  EXPECT_EQ(GetHandleSize(packed), 530);
  unsigned char name[256];
  short id = 0;
  ResType type = 0;
  GetResInfo(packed, &id, &type, name);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(name + 1), name[0]), "Size");
  EXPECT_FALSE(p->build_mark);
}

// A drawer of five things adds 76 + 5 x 94 bytes and five "R5PC" named with the things' names.
TEST_F(PalettePacker, ADrawerOfFiveThings) {
  palette_record* p = slider_and_text(6, "Size");
  const Size without = packed_palette_size(p);
  compiler.palette = p;
  compiler.state = nullptr;
  ASSERT_NE(new_drawer_record(3, 0, 2, 2, 36, -1, false, -1, 0, 0, 0), nullptr);
  const char* names[] = {"Chalk", "Pencil", "Oil", "Water", "Felt"};
  for (int16_t i = 0; i < 5; ++i) {
    auto* thing = fixture_record<thing_record>();
    thing->number = int16_t(i + 1);
    thing->front_slot = -1;
    thing->picture = {new_pic(2, 2), -1};
    thing->name[0] = uint8_t(std::strlen(names[i]));
    std::memcpy(thing->name + 1, names[i], thing->name[0]);
    append_record(p->drawer->things, &thing->links);
  }
  EXPECT_EQ(packed_palette_size(p) - without, 546);
  ASSERT_TRUE(commit_compiled_palettes(scratch_file()));
  EXPECT_EQ(resource_ids(picture_resource_type), (std::vector<int16_t>{600, 601, 602, 603, 604}));
  UseResFile(scratch_file());
  Handle felt = Get1Resource(picture_resource_type, 604);
  ASSERT_NE(felt, nullptr);
  unsigned char name[256];
  short id = 0;
  ResType type = 0;
  GetResInfo(felt, &id, &type, name);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(name + 1), name[0]), "Felt");
  EXPECT_TRUE(GetResAttrs(felt) & resPurgeable);
  // The live things keep their pictures, with no id.
  EXPECT_EQ(reinterpret_cast<thing_record*>(p->drawer->things.head.next)->picture.id, -1);
}

// Palette 0 with 101 pictures runs past its 100 ids; palette 1's first picture then takes the
// next id that no resource holds.
TEST_F(PalettePacker, NewIdsNeverRepeatAnIdOfTheType) {
  pictures(0, 101);
  pictures(1, 2);
  ASSERT_TRUE(commit_compiled_palettes(scratch_file()));
  const std::vector<int16_t> ids = resource_ids(picture_resource_type);
  ASSERT_EQ(ids.size(), 103u);
  EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end());
  EXPECT_EQ(ids.front(), 0);
  EXPECT_EQ(ids.back(), 102);
}

// A palette whose build mark is clear is not written; a later rebuild replaces every palette
// resource of the file.
TEST_F(PalettePacker, OnlyMarkedPalettesAreWritten) {
  pictures(2, 1);
  pictures(3, 1);
  table_entry(palette_tables.palette_by_number, 2)->build_mark = 0;
  ASSERT_TRUE(commit_compiled_palettes(scratch_file()));
  EXPECT_EQ(resource_ids(palette_resource_type), std::vector<int16_t>{3});
  EXPECT_EQ(resource_ids(picture_resource_type), std::vector<int16_t>{300});
}

// No memory for a packed palette: the message names it and the file keeps what it had.
TEST_F(PalettePacker, APaletteThatCannotBePackedChangesNothing) {
  pictures(4, 1);
  ASSERT_TRUE(commit_compiled_palettes(scratch_file()));
  pictures(5, 1);
  const Size budget = heap_budget();
  heap_budget_set(budget - FreeMem() + 64);
  diagnostics.clear();
  const bool committed = commit_compiled_palettes(scratch_file());
  heap_budget_set(budget);
  EXPECT_FALSE(committed);
  EXPECT_EQ(diagnostics, std::vector<std::string>{"not enough memory to pack palette \"P5\""});
  EXPECT_EQ(resource_ids(palette_resource_type), std::vector<int16_t>{4});
  EXPECT_EQ(resource_ids(picture_resource_type), std::vector<int16_t>{400});
}

// A rebuild whose listed document cannot be opened names it and leaves the file as it was.
TEST_F(PalettePacker, ARebuildWithAFailedDocumentCommitsNothing) {
  pictures(4, 1);
  ASSERT_TRUE(commit_compiled_palettes(scratch_file()));
  std::string failed;
  const std::vector<listed_document> list = {{"Missing.Main", "/nonexistent/missing.rif"}};
  EXPECT_FALSE(rebuild_palette_resources(list, false, scratch_file(), &failed));
  EXPECT_EQ(failed, "Missing.Main");
  EXPECT_EQ(resource_ids(palette_resource_type), std::vector<int16_t>{4});
  EXPECT_EQ(resource_ids(picture_resource_type), std::vector<int16_t>{400});
}

}  // namespace
