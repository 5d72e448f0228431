// The colour-set file: its lines read into a set and written back, the faults that leave the
// set as it was, and the searches of the swatch block.
#include <cstring>

#include "materials/colour_sets/colour_set_file.h"
#include "materials/colour_sets/colour_set_text.h"
#include "tests/materials/colour_set_fixture.h"

namespace {

constexpr int16_t faulty_line_message = 294;

// Builds a length-prefixed copy in one static buffer, so each call overwrites what the last one
// gave.
unsigned char* pname(const char* text) {
  static unsigned char p[256];
  p[0] = uint8_t(std::strlen(text));
  std::memcpy(p + 1, text, p[0]);
  return p;
}

class ColourSetFile : public ColourSetFolder {
 protected:
  bool read_set(const std::string& text) {
    write("Set.PCS", text);
    // Writes the text to Set.PCS, then reads it back through the file reader.
    return read_color_set(false, pname("Set.PCS"), 0);
  }
};

struct good_file {
  const char* what;
  const char* text;
  colour_set_grid grid;
  int16_t count;
  uint32_t first_colour;
  Fixed first_hue_variability;
  const char* first_name;
};

TEST_F(ColourSetFile, GoodFilesGiveTheirSwatchesAndSettings) {
  const good_file files[] = {
      {"settings only", "ROWS 5\nCOLS 3\nWIDTH 22\nHEIGHT 19\nTEXTHEIGHT 0\nSPACING 5\n", {5, 3, 22, 19, 0, 5}, 0, 0, 0, nullptr},
      {"no settings: the defaults", "R: 1, G: 2, B: 3\n", {10, 10, 36, 32, 18, 2}, 1, 0x010203, 0, ""},
      {"lower case, blanks here and there, words after a setting", "rows 4 rows of them\r\nr:255,g :  0 ,B:16\r\n",
       {4, 10, 36, 32, 18, 2}, 1, 0xFF0010, 0, ""},
      {"variability and a two-word name", "R: 010, G:020, B:030 HV:0.5, SV:0, VV:0 Deep  sea\n", {10, 10, 36, 32, 18, 2}, 1,
       0x0A141E, 32768, "Deep  sea"},
      {"empty lines between lines are skipped", "R:1,G:1,B:1 one\n\n\nR:2,G:2,B:2 two\n", {10, 10, 36, 32, 18, 2}, 2,
       0x010101, 0, "one"},
      {"an alternate colour before the variability", "R:1,G:2,B:3 AR:4,AG:5,AB:6 HV:1,SV:0,VV:0 swap\n",
       {10, 10, 36, 32, 18, 2}, 1, 0x010203, 65536, "swap"},
      {"settings out of range are held to the controls' ranges", "ROWS 0\nCOLS 5000\nWIDTH -3\nSPACING -1\n",
       {1, 1024, 1, 32, 18, 0}, 0, 0, 0, nullptr},
  };
  for (const good_file& f : files) {
    SCOPED_TRACE(f.what);
    messages.clear();
    ASSERT_TRUE(read_set(f.text));
    EXPECT_TRUE(messages.empty());
    const colour_set_grid& g = color_set.grid;
    EXPECT_EQ((std::vector<int16_t>{g.rows, g.cols, g.width, g.height, g.text_height, g.spacing}),
              (std::vector<int16_t>{f.grid.rows, f.grid.cols, f.grid.width, f.grid.height, f.grid.text_height, f.grid.spacing}));
    ASSERT_EQ(color_set.count, f.count);
    // Every good read leaves the set locked and unchanged.
    EXPECT_TRUE(color_set.locked);
    EXPECT_FALSE(color_set.changed);
    // A file of settings only has no swatch to check.
    if (f.count == 0) continue;
    EXPECT_EQ(swatch_at(0)->color, f.first_colour);
    EXPECT_EQ(swatch_at(0)->hue_variability, f.first_hue_variability);
    EXPECT_STREQ(swatch_name(*swatch_at(0)), f.first_name);
  }
}

TEST_F(ColourSetFile, TheAlternateGroupGivesTheAlternateColour) {
  // Tags in the alternate group ignore case and allow blanks. A line without the group takes its
  // own colour as its alternate.
  ASSERT_TRUE(read_set("R:1,G:2,B:3 ar : 4, ag:5, ab:6 name\nR:7,G:8,B:9\n"));
  EXPECT_EQ(swatch_at(0)->alternate, 0x040506u);
  EXPECT_EQ(swatch_at(1)->alternate, 0x070809u);
}

struct faulty_file {
  const char* what;
  const char* text;
  int16_t line;
};

TEST_F(ColourSetFile, AFaultyLineIsReportedAndTheSetStaysAsItWas) {
  // A good set is read first, with cols 7 and one swatch. Each faulty file must leave that set
  // untouched, including settings from the faulty file's earlier lines, such as ROWS 5.
  ASSERT_TRUE(read_set("COLS 7\nR:9,G:9,B:9 kept\n"));
  const Handle kept = color_set.swatches;
  const faulty_file files[] = {
      {"a colon after a keyword", "ROWS: 5\n", 1},
      {"a leading line end", "\nROWS 5\n", 1},
      {"a line of blanks", "ROWS 5\n   \t\n", 2},
      {"a component above 255", "R:1,G:2,B:3\nR:1,G:256,B:3\n", 2},
      {"a negative component", "R:-1,G:2,B:3\n", 1},
      {"a name that starts the variability group without it", "R:1,G:2,B:3 HV: bright\n", 1},
      {"a missing comma", "R:1 G:2,B:3\n", 1},
      {"a wrong tag in the alternate group", "R:1,G:2,B:3 AR:1,AB:2,AG:3\n", 1},
      {"a value that cannot be read", "WIDTH wide\n", 1},
  };
  for (const faulty_file& f : files) {
    SCOPED_TRACE(f.what);
    messages.clear();
    EXPECT_FALSE(read_set(f.text));
    EXPECT_EQ(messages, std::vector<int16_t>{faulty_line_message});
    // The very same handle, not just equal contents.
    EXPECT_EQ(color_set.swatches, kept);
    ASSERT_EQ(color_set.count, 1);
    EXPECT_STREQ(swatch_name(*swatch_at(0)), "kept");
    EXPECT_EQ(color_set.grid.cols, 7);
  }
}

TEST_F(ColourSetFile, TooManyColourLinesFailAtTheFirstOneOver) {
  std::string text;
  // most_swatches + 1 colour lines, one over the limit. No set was read before in this test, so
  // none remains afterwards.
  for (int i = 0; i <= most_swatches; ++i) text += "R:1,G:2,B:3\n";
  EXPECT_FALSE(read_set(text));
  EXPECT_EQ(messages, std::vector<int16_t>{faulty_line_message});
  EXPECT_EQ(color_set.swatches, nullptr);
}

// The file's text fits in memory but the block of its swatches does not: the set read before
// stays whole.
TEST_F(ColourSetFile, AReadWithoutMemoryForItsBlockKeepsTheSet) {
  ASSERT_TRUE(read_set("COLS 7\nR:9,G:9,B:9 kept\n"));
  std::string text;
  for (int i = 0; i < 10000; ++i) text += "R:1,G:2,B:3 a longer name of this colour\n";
  write("Big.PCS", text);
  const Size budget = heap_budget();
  // Loading asks for 256,000 bytes beyond the text; the block needs about 600,000.
  heap_budget_set(heap_bytes_in_use() + Size(text.size()) + 270'000);
  const bool read = read_color_set(false, pname("Big.PCS"), 0);
  heap_budget_set(budget);
  EXPECT_FALSE(read);
  // The same message number that the editing tests call no_memory_message.
  EXPECT_EQ(messages, std::vector<int16_t>{11});
  ASSERT_EQ(color_set.count, 1);
  EXPECT_STREQ(swatch_name(*swatch_at(0)), "kept");
}

TEST_F(ColourSetFile, LongNamesAreCutTo63Characters) {
  // A name of 100 characters is kept as its first 63.
  ASSERT_TRUE(read_set("R:1,G:2,B:3 " + std::string(100, 'n') + "\n"));
  EXPECT_EQ(std::strlen(swatch_name(*swatch_at(0))), 63u);
}

TEST_F(ColourSetFile, AMissingFileFallsBackToTheDefaultSetOrFailsQuietly) {
  // A missing file gives false, with no message and no set.
  EXPECT_FALSE(read_color_set(false, pname("Absent.PCS"), 0));
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(color_set.swatches, nullptr);
}

TEST_F(ColourSetFile, ASavedSetReadsBackTheSame) {
  ASSERT_TRUE(read_set("ROWS 3\nCOLS 4\nWIDTH 20\nHEIGHT 10\nTEXTHEIGHT 12\nSPACING 1\n"
                       "R:200,G:100,B:50 AR:1,AG:1,AB:1 HV:0.25,SV:0.125,VV:1 Terracotta\n"
                       "R:0,G:0,B:0 \n"
                       "R:1,G:2,B:3 HV:0,SV:0,VV:0   indented name\n"));
  ASSERT_TRUE(write_colour_set_file(0, "Saved.PCS"));
  // Components are written as three zero-padded digits and the variability with two decimals, so
  // 0.125 becomes 0.12. Blanks before a name are dropped, and a line with no variability group is
  // written with zeros.
  EXPECT_EQ(read("Saved.PCS"),
            "ROWS 3\nCOLS 4\nWIDTH 20\nHEIGHT 10\nTEXTHEIGHT 12\nSPACING 1\n"
            "R: 200, G:100, B:050 HV:0.25, SV:0.12, VV:1.00 Terracotta\n"
            "R: 000, G:000, B:000 HV:0.00, SV:0.00, VV:0.00 \n"
            "R: 001, G:002, B:003 HV:0.00, SV:0.00, VV:0.00 indented name\n");
  EXPECT_TRUE(read_color_set(false, pname("Saved.PCS"), 0));
  ASSERT_EQ(color_set.count, 3);
  EXPECT_EQ(swatch_at(0)->alternate, swatch_at(0)->color);  // the alternate is not written
  // 0.12 * 65536 is 7864.32, kept as 7864.
  EXPECT_EQ(swatch_at(0)->saturation_variability, 7864);  // 0.12 to two decimals
  EXPECT_EQ(names(), (std::vector<std::string>{"Terracotta", "", "indented name"}));
  EXPECT_EQ(color_set.grid.text_height, 12);
  // No temporary file is left behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_), {}), 2);
}

TEST_F(ColourSetFile, AWriteThatFailsLeavesTheOldFile) {
  write("Old.PCS", "COLS 2\n");
  make_set({{"a", 0x112233}});
  std::filesystem::create_directory(path("Old.PCS.dir"));
  // A folder in the way of the temporary file's rename cannot be replaced by a file.
  EXPECT_FALSE(write_colour_set_file(0, "Old.PCS.dir"));
  EXPECT_EQ(read("Old.PCS"), "COLS 2\n");
  EXPECT_TRUE(std::filesystem::is_directory(path("Old.PCS.dir")));
  // Only Old.PCS and the directory remain, so no temporary file is left behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_), {}), 2);
}

TEST_F(ColourSetFile, SearchesFindByColourNameAndNearness) {
  make_set({{"Red", 0xFF0000}, {"Dark red", 0x800000}, {"Left", 0x000010}, {"Right", 0x000030}});
  color_swatch found{};
  ASSERT_TRUE(find_swatch_by_color(0xAB800000, &found));  // the top byte does not count
  EXPECT_STREQ(swatch_name(found), "Dark red");
  EXPECT_TRUE(find_swatch_by_name("Right", &found));
  EXPECT_FALSE(find_swatch_by_name("right", &found));
  uint8_t exact = 9;
  // 0x20 is 0x10 away from both Left and Right. The earlier one, index 2, wins, and exact is set
  // to 0.
  EXPECT_EQ(find_nearest_swatch(0x000020, &exact), 2);  // a tie goes to the earlier swatch
  EXPECT_EQ(exact, 0);
  EXPECT_EQ(find_nearest_swatch(0xFF0000, &exact), 0);
  // An exact colour match sets exact to 1.
  EXPECT_EQ(exact, 1);
  uint32_t nearest = 0;
  char name[64];
  // 0x700000 is nearest to Dark red's 0x800000.
  EXPECT_TRUE(nearest_swatch_color_and_name(0x700000, &exact, &nearest, name));
  EXPECT_EQ(nearest, 0x800000u);
  EXPECT_STREQ(name, "Dark red");
}

TEST_F(ColourSetFile, AppendingMovesTheNamesPastTheNewRecord) {
  make_set({{"first", 1}, {"second", 2}});
  colour_set_neighbours.brush_variability = [] { return colour_variability{1, 2, 3}; };
  // The new swatch gets order 0 and the brush's lightness variability of 3. The alternate
  // 0xFFFFFFFF is kept as given.
  ASSERT_TRUE(append_swatch("third", 3, 0xFFFFFFFF, true));
  EXPECT_EQ(names(), (std::vector<std::string>{"first", "second", "third"}));
  EXPECT_EQ(swatch_at(2)->order, 0);
  EXPECT_EQ(swatch_at(2)->lightness_variability, 3);
  EXPECT_EQ(swatch_at(2)->alternate, 0xFFFFFFFFu);
}

TEST_F(ColourSetFile, TheSaveQuestionAnswersWithoutAskingForAnUnchangedSet) {
  color_set.changed = 0;
  // With the set unchanged, the answer is yes and nothing is asked.
  EXPECT_TRUE(confirm_save_color_set());
  EXPECT_TRUE(messages.empty());
}

}  // namespace

namespace {

TEST_F(ColourSetFile, TheShippedDefaultSetReadsBack) {
  // The shipped file, copied from the build folder, reads with no message into 48 swatches.
  std::filesystem::copy_file(std::string(TARNWICK_BINARY_DIR) + "/Tarnwick Colours.PCS", path("Default.PCS"));
  ASSERT_TRUE(read_color_set(false, pname("Default.PCS"), 0));
  EXPECT_TRUE(messages.empty());
  ASSERT_EQ(color_set.count, 48);
  EXPECT_STREQ(swatch_name(*swatch_at(0)), "Deep Red");
  EXPECT_STREQ(swatch_name(*swatch_at(36)), "Black");
  EXPECT_EQ(swatch_at(47)->color, 0xFFFFFFu);
  // Written again, it is the same text.
  ASSERT_TRUE(write_colour_set_file(0, "Again.PCS"));
  // Writing the set back gives the file's exact text.
  EXPECT_EQ(read("Again.PCS"), read("Default.PCS"));
}

}  // namespace

#include "materials/colour_sets/palette_converter.h"

namespace {

// Four words, each written high byte first: the HLS colour, then the hue, saturation and lightness
// variability.
std::string palette_entry(uint32_t hls, uint32_t hue_v, uint32_t sat_v, uint32_t light_v) {
  std::string bytes;
  for (uint32_t v : {hls, hue_v, sat_v, light_v})
    for (int shift = 24; shift >= 0; shift -= 8) bytes += char((v >> shift) & 255);
  return bytes;
}

TEST_F(ColourSetFile, OldPalettesBecomeSetsWithFractionalVariability) {
  // Half the hue range and a tenth of the lightness: fractions, as the reader takes them.
  std::string entries = palette_entry(0x55FF8000, 0x8000, 0, 0x1999);
  // Fifteen more empty entries, 16 in all, of which only the first 14 become swatches.
  for (int i = 0; i < 15; ++i) entries += palette_entry(0x00000000, 0, 0, 0);
  make_file("Palettes", {{four_cc("ARPL"), 128, "Rose/red.x", 0, entries}});
  const short file = open("Palettes", fsRdPerm);
  ASSERT_GT(file, 0);
  convert_palettes_of(file, 0);
  // Blanks and the slash become underscores, and the extension is replaced by .PCS. That is how
  // "Rose/red.x" becomes Rose_red.PCS.
  EXPECT_EQ(palette_set_file_name(pname("Old ones.x")), "Old_ones.PCS");
  ASSERT_TRUE(read_color_set(false, pname("Rose_red.PCS"), 0));
  ASSERT_EQ(color_set.count, 14);  // the first 14 entries
  EXPECT_EQ(swatch_at(0)->hue_variability, 32768);
  // 0x1999 comes back as 6554, and 0x8000 as 32768.
  EXPECT_EQ(swatch_at(0)->lightness_variability, 6554);
  // Converted swatches are named by their position.
  EXPECT_STREQ(swatch_name(*swatch_at(0)), "color 1");
  EXPECT_EQ(color_set.grid.cols, 3);
}

}  // namespace
