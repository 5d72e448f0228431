// The palette-definition language: each note of the table, on an item of a fresh Main page,
// against the messages it shows; the headers of documents; words in any case.
#include "tests/palettes/palette_compiler_fixture.h"

namespace {

// Runs the palette compiler on small documents and checks the messages it gives. compile_notes
// makes a Main page of palette 2 with one item per note, stacked 10 units apart, and returns what
// compile_alone reports. The table test clears all palettes and compiler state between rows, and
// the other tests look into palette_tables to see what a compile left behind. Besides notes, the
// tests cover a document's background header (its PALETTE, STATE and CLOSED_SIZE words), lowercase
// words, and the refusal of a file name or page number that clashes with one already compiled.
class PaletteNotes : public PaletteCompile {
 protected:
  // A Main page of palette 2 with the items (name, note) given, compiled in that order.
  std::vector<std::string> compile_notes(const std::vector<const char*>& notes) {
    // Named Notes.Main with the header PALETTE 2, so every compile here targets palette 2's base
    // page.
    image_record* d = document("Notes.Main", 200, 100, "PALETTE 2");
    int16_t top = 0;
    for (const char* note : notes) {
      // Item k of the list spans rows 10k to 10k + 10 at columns 0 to 20; the third note's item is
      // {20, 0, 30, 20}.
      item(d, "item", {top, 0, int16_t(top + 10), 20}, 0x00FF0000, note);
      top = int16_t(top + 10);
    }
    return compile_alone(d);
  }
};

// One table row holds the notes for successive items and every message expected, in order; an
// empty list means a compile with no messages.
struct note_case {
  std::vector<const char*> notes;
  std::vector<std::string> messages;
};

TEST_F(PaletteNotes, EachNoteShowsItsMessages) {
  // Bounds show in neighbouring rows: slider instance 69 is taken and 70 is refused. Rows with two
  // notes put the object on the first item and the command that refers to it on the second.
  const std::vector<note_case> cases = {
      {{"O 3 R O 4"}, {"object number multiply defined"}},
      {{"O 3 R SL SI 0 1 0.1 70"}, {"slider instance number out of range"}},
      {{"O 3 R SL SI 0 1 0.1 69"}, {}},
      {{"O 3 R UR"}, {"unknown rectangular object"}},
      {{"O 3 R A UR"}, {}},
      {{"LX"}, {"command not recognized"}},
      {{"QUIT"}, {"command not recognized"}},
      {{"EXTRA 3"}, {"command not recognized"}},
      {{"WIDE"}, {"command not recognized"}},
      {{"3 O"}, {"identifier expected"}},
      {{"MBOFFSET 4"}, {"mboffset keyword found outside menubar definition"}},
      {{"O 3 R MENUBAR MBHEADINGS 6"}, {"too many/few menu bar headings"}},
      {{"O 3 R MENUBAR MBOFFSET 1 MBPITCH 2"}, {"menu bar syntax error"}},
      {{"O 3 R MENUBAR MBOFFSET 1 MBPITCH 2 MBHEADINGS 2 128 129"}, {}},
      {{"DR 1 STATE 0 FRONT 5 MAXROWS 2 PITCH 36 SIDEWAYS"},
       {"illegal identifier in drawer definition",
        "syntax: DR # STATE # FRONT # MAXROWS # PITCH # [TITLED #] [TEAROFF] [LIBRARY #] [LIBRARYL #] [LIBRARYW #] "
        "[POPUPW #]"}},
      {{"DR 1 STATE 0 FRONT"}, {"number on front expected"}},
      {{"DR 14 STATE 0 FRONT 5 MAXROWS 2 PITCH 36"}, {"drawer number out of range"}},
      {{"O 3"}, {"either r or nr must be present"}},
      {{"R M"}, {"missing object number"}},
      {{"O 3 R"}, {"object kind expected"}},
      {{"O 3 R NR M"}, {"multiple r/nr commands present"}},
      {{"BS 2 R"}, {"push button shadow added before object"}},
      {{"O 3 R M", "RS 5 R"}, {"illegal dependency"}},
      {{"RS 5 R"}, {"shadow dependence added before object"}},
      {{"O 3 R SL", "RE 9 R"}, {"emphasis object not found"}},
      {{"O 3 R TX", "RE 3 R"}, {"rectangular shadow not allowed on this object"}},
      {{"O 3 R TX", "SB 3 R"}, {"slider body command added to non-slider object"}},
      {{"O 3 R TX", "PE 3 R"}, {"picture emphasis not allowed on this object"}},
      {{"O 3 R TX", "SEL 3 R"}, {"rectangular shadow not allowed on this object"}},
      {{"O 3 R SPB"}, {"standard button pieces haven't been loaded"}},
      {{"O 1 R TX HICOLOR 1 2"}, {"hilite color blue component expected"}},
      {{"O 1 R TX HILITE 2 HILITE 3"}, {"hilite set number multiply defined"}},
      {{"RB"}, {"Syntax: RB RCP #"}},
      {{"RB RCP"}, {"radio button change proc expected"}},
      {{"RB RCP 45"}, {"radio button group instance number out of range"}},
      {{"RB RCP 4", "O 3 R TX"}, {"radio button icon must be unmasked rectangle"}},
      {{"IG SX"}, {"SE or SH expected after IG"}},
      {{"O 1 R M MI 8"}, {"masked 24 bit object instance number out of range"}},
      {{"O 1 R QCB QCI 25"}, {"check box object instance number out of range"}},
      {{"O 1 R SCROLLBAR SCROLLBARI"}, {"scroll bar index expected"}},
      {{"O 1 R F M"}, {}},
  };
  // Each row is traced by its last note and then cleared away; many rows reuse object 3 of palette
  // 2, and the clearing keeps one row's records and compiler state out of the next.
  for (const note_case& c : cases) {
    SCOPED_TRACE(c.notes.back());
    EXPECT_EQ(compile_notes(c.notes), c.messages);
    dispose_all_palettes();
    reset_compiler_state();
  }
}

// A message ends its note only: the items after it are still compiled.
TEST_F(PaletteNotes, AMessageEndsItsNoteOnly) {
  // The first note names object 3 and then object 4, which is refused; the second note, object 5
  // with text instance 7, still compiles.
  EXPECT_EQ(compile_notes({"O 3 R O 4", "O 5 R TX TI 7"}), std::vector<std::string>{"object number multiply defined"});
  palette_record* palette = table_entry(palette_tables.palette_by_number, 2);
  ASSERT_NE(palette, nullptr);
  // Only object 5 exists, so the refused note added nothing to the palette.
  EXPECT_EQ(palette->objects.count, 1);
  // The text table's entry 7 points at object 5, the second item's object.
  EXPECT_EQ(table_entry(palette_tables.text_objects, 7), object(palette->objects, 5));
}

TEST_F(PaletteNotes, WordsAreReadInAnyCase) {
  EXPECT_TRUE(compile_notes({"O 12 R M", "o 13 r m"}).empty());
  palette_record* palette = table_entry(palette_tables.palette_by_number, 2);
  ASSERT_NE(palette, nullptr);
  palette_object* upper = object(palette->objects, 12);
  palette_object* lower = object(palette->objects, 13);
  ASSERT_NE(upper, nullptr);
  ASSERT_NE(lower, nullptr);
  EXPECT_EQ(upper->kind, kind_masked_24_bit);
  EXPECT_EQ(lower->kind, kind_masked_24_bit);
  // The same kind and the same flags show that the lowercase words were read as the uppercase
  // ones.
  EXPECT_EQ(upper->flags, lower->flags);
}

struct header_case {
  const char* name;
  const char* header;
  const char* message;  // none: compiled
};

TEST_F(PaletteNotes, DocumentHeaders) {
  // Main files accept PALETTE and CLOSED_SIZE but refuse a trailing word. Page files also need
  // STATE and ignore words after CLOSED_SIZE 20. Palette numbers 8 and -1 are both refused.
  const header_case cases[] = {
      {"NoDot", "PALETTE 2", "filename does not match palette naming specifications"},
      {"Tools.Main", "PALETTE 2 CLOSED_SIZE 40 AGAIN", "Main type palette file expected in note text"},
      {"Tools.Main", "PALETTE 2 CLOSED_SIZE 40", nullptr},
      {"Tools.Main", "PALETTE 8", "palette number out of range in file background note text"},
      {"Tools.Main", "PALETTE -1", "palette number out of range in file background note text"},
      {"Tools.Main", "PALET 2", "palette expected in file background note text"},
      {"Tools.Main", "PALETTE", "palette number expected in file background note text"},
      {"Tools.Brushes", "PALETTE 2", "state expected in file background note text"},
      {"Tools.Brushes", "PALETTE 2 STATE", "state number expected in file background note text"},
      {"Tools.Brushes", "PALETTE 2 STATE 1 CLOSED_SIZE", "size of closed palette expected in file background note text"},
      {"Tools.Brushes", "PALETTE 2 STATE 1 CLOSED_SIZE 20 anything after", nullptr},
  };
  for (const header_case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + ": " + c.header);
    image_record* d = document(c.name, 100, 50, c.header);
    item(d, "text", {0, 0, 10, 40}, 0, "O 1 NR TX");
    // Cleared so the comparison below sees only this row's messages.
    diagnostics.clear();
    // The compile's result, the exact messages and the presence of palette 2 must all agree with
    // the row.
    EXPECT_EQ(compile_palette_file(d), c.message == nullptr);
    EXPECT_EQ(diagnostics, c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{});
    EXPECT_EQ(table_entry(palette_tables.palette_by_number, 2) != nullptr, c.message == nullptr);
    dispose_all_palettes();
    reset_compiler_state();
  }
}

// A palette name that exists with another number, or a page with another number, is refused and
// leaves the records as they were.
TEST_F(PaletteNotes, NamesAndNumbersMustMatch) {
  // Palette 2 is compiled first as Tools.Main with object 1; a second Tools.Main claiming palette
  // 3 is then refused.
  image_record* main = document("Tools.Main", 100, 50, "PALETTE 2");
  item(main, "text", {0, 0, 10, 40}, 0, "O 1 NR TX");
  ASSERT_TRUE(compile_palette_file(main));
  image_record* other = document("Tools.Main", 100, 50, "PALETTE 3");
  item(other, "text", {0, 0, 10, 40}, 0, "O 2 NR TX");
  EXPECT_EQ(compile_alone(other), std::vector<std::string>{"palette names and numbers don't match"});
  // Page 1 of Tools.Brushes compiles; the same file name claiming page 4 is refused next.
  image_record* page = document("Tools.Brushes", 100, 50, "PALETTE 2 STATE 1");
  item(page, "text", {0, 0, 10, 40}, 0, "O 3 NR TX");
  ASSERT_TRUE(compile_palette_file(page));
  image_record* renumbered = document("Tools.Brushes", 100, 50, "PALETTE 2 STATE 4");
  item(renumbered, "text", {0, 0, 10, 40}, 0, "O 4 NR TX");
  EXPECT_EQ(compile_alone(renumbered), std::vector<std::string>{"state replacement number does not match"});
  // After both refusals, palette 2 still has object 1 and exactly one page, and that page holds
  // object 3.
  palette_record* palette = table_entry(palette_tables.palette_by_number, 2);
  ASSERT_NE(palette, nullptr);
  EXPECT_NE(object(palette->objects, 1), nullptr);
  EXPECT_EQ(palette->states.count, 1);
  EXPECT_NE(object(find_palette_state(palette, 1)->objects, 3), nullptr);
}

}  // namespace
