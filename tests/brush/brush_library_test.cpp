// The brush library: opening, the Variants menu, choosing, saving and deleting variants, with
// libraries made in a fresh folder and read through the program's byte-order conversion.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "brush/brush_library.h"
#include "brush/brush_palette_controls.h"
#include "brush/brush_states.h"
#include "brush/captured_dab.h"
#include "brush/packed_brushes.h"
#include "brush/variant_commands.h"
#include "brush/variant_editing.h"
#include "brush/variant_records.h"
#include "fileformats/resource_byte_order.h"
#include "imagestore/windows/current_tool.h"
#include "shell/dialog_popups.h"
#include "tests/brush/brush_test_support.h"
#include "tests/toolbox/resources_fixture.h"
#include "toolbox/menus.h"
#include "toolbox/resources.h"

namespace {

// One variant to write into a test library. The brush name becomes the resource name; the tests
// set flags to 1 for the variants that should come up current.
struct library_variant {
  int16_t id;
  std::string brush;
  std::string name;
  uint16_t flags = 0;
  std::string packed = {};  // raw 'PBDF' bytes stored beside it, when not empty
  bool captured = false;    // a 'PPIC' beside it
};

std::vector<unsigned char> brush_library_pname(const std::string& text) { return pascal(text); }

class BrushLibrary : public BrushTest {
 protected:
  void SetUp() override {
    BrushTest::SetUp();
    // Variant resources go through the program's byte-order conversion on read and write; TearDown
    // removes it.
    set_resource_flip(resource_flip_callback, swap_type_table);
    // A fresh program resource file is the current file, so string lists added by tests are read
    // from it.
    const std::string program = (folder / "program resources").string();
    ASSERT_EQ(create_resource_file_at(program), noErr);
    program_file_ = open_resource_file_at(program, fsRdWrPerm);
    UseResFile(program_file_);
    brush_library = {};
  }
  void TearDown() override {
    // The open library is closed before the program file, and the variants menu is deleted and
    // disposed before menus_reset.
    if (brush_library.file != -1) CloseResFile(brush_library.file);
    brush_library = {};
    if (MenuHandle menu = GetMenuHandle(brush_variants_menu)) {
      DeleteMenu(brush_variants_menu);
      DisposeMenu(menu);
    }
    menus_reset();
    discard_dab_table(current_pen);
    free_captured_dab();
    CloseResFile(program_file_);
    set_resource_flip(nullptr, nullptr);
    alerts_quiet = false;
    BrushTest::TearDown();
  }

  // A library of these variants (a soft round dab of radius 3 each), opened as the current one.
  void open_library(const std::string& file, const std::vector<library_variant>& variants) {
    // Fails the test when opening is refused.
    make_library(file, variants);
    ASSERT_TRUE(open_brush_library(brush_library_pname(file).data(), -2));
  }
  // Each variant record starts from the current settings, then gets a radius-3 soft round dab with
  // method 2. Its packed brush and captured dab resources share its id and brush name, and the
  // program file is current again afterwards.
  void make_library(const std::string& file, const std::vector<library_variant>& variants) {
    const std::string path = (folder / file).string();
    ASSERT_EQ(create_resource_file_at(path), noErr);
    const short ref = open_resource_file_at(path, fsRdWrPerm);
    ASSERT_GT(ref, 0);
    UseResFile(ref);
    for (const library_variant& v : variants) {
      variant_record record = current_variant_record(brush_library_pname(v.name).data());
      record.pen.min_size = record.pen.max_size = 3 * one;
      record.pen.squeeze = one;
      record.pen.profile = 2;
      record.method.method = 2;
      record.flags = v.flags;
      Handle h = NewHandle(variant_record_size);
      write_variant_record(record, reinterpret_cast<uint8_t*>(*h));
      AddResource(h, variant_type, v.id, brush_library_pname(v.brush).data());
      if (!v.packed.empty()) AddResource(handle_with(v.packed), packed_brush_type, v.id, brush_library_pname(v.brush).data());
      if (v.captured) AddResource(handle_with(std::string(24, '\1')), captured_dab_type, v.id, brush_library_pname(v.brush).data());
    }
    CloseResFile(ref);
    UseResFile(program_file_);
  }

  // A string list of the program's resources (its count big-endian, as GetIndString reads it).
  void add_string_list(int16_t id, const std::vector<std::string>& items) {
    // Counts above 255 items would need both count bytes, hence the split.
    std::string bytes = {char(items.size() >> 8), char(items.size() & 0xFF)};
    for (const std::string& item : items) bytes += char(item.size()) + item;
    UseResFile(program_file_);
    AddResource(handle_with(bytes), four_cc("STR#"), id, brush_library_pname("").data());
  }

  // The brush is chosen by name, the same way a palette choice would.
  void choose(const std::string& brush) {
    const auto name = brush_library_pname(brush);
    std::memcpy(brush_library.brush_name, name.data(), name.size());
    choose_brush();
  }

  // A resource of the open library, loaded; none when it has none.
  Handle library_resource(ResType type, int16_t id) {
    // Get1Resource searches only the current file, so the library is made current for the call and
    // the program file restored after; null when the library lacks it.
    UseResFile(brush_library.file);
    Handle h = Get1Resource(type, id);
    UseResFile(program_file_);
    return h;
  }

  // A nonzero mark counts as checked; the list is empty when the menu does not exist.
  std::vector<bool> menu_checks() {
    std::vector<bool> checks;
    MenuHandle menu = GetMenuHandle(brush_variants_menu);
    for (int16_t i = 1; menu && i <= CountMenuItems(menu); ++i) {
      int16_t mark = 0;
      GetItemMark(menu, i, &mark);
      checks.push_back(mark != 0);
    }
    return checks;
  }

  std::string variant_text() const {
    return std::string(reinterpret_cast<const char*>(brush_library.variant_name + 1), brush_library.variant_name[0]);
  }

  short program_file_ = -1;
};

// A missing file and a 64-character name each report 117, a library with no variants 143. None of
// the three replaces the library already open, and the program file stays current.
TEST_F(BrushLibrary, OpeningRefusesMissingFilesLongNamesAndLibrariesWithoutVariants) {
  open_library("Good.BRS", {{1, "Round", "Soft"}});
  const short good = brush_library.file;
  EXPECT_FALSE(open_brush_library(brush_library_pname("Missing.BRS").data(), -2));
  EXPECT_FALSE(open_brush_library(brush_library_pname(std::string(64, 'n')).data(), -2));
  const std::string empty = (folder / "Empty.BRS").string();
  ASSERT_EQ(create_resource_file_at(empty), noErr);
  EXPECT_FALSE(open_brush_library(brush_library_pname("Empty.BRS").data(), -2));
  EXPECT_EQ(messages, (std::vector<int16_t>{117, 117, 143}));
  EXPECT_EQ(brush_library.file, good);
  EXPECT_EQ(CurResFile(), program_file_);
}

// Items are sorted by id (4 before 9) and current_variant is a 1-based item number. With two
// variants marked, the higher id becomes current but both keep their checks.
TEST_F(BrushLibrary, VariantsMenuListsTheBrushsVariantsByIdAndMarksTheCurrentOne) {
  struct variants_menu_case {
    const char* what;
    std::vector<library_variant> variants;
    std::vector<std::string> items;
    int16_t current;
    std::vector<bool> checks;
  };
  const variants_menu_case cases[] = {
      {"none marked: the first", {{9, "Round", "Late"}, {4, "Round", "Early"}}, {"Early", "Late"}, 1, {false, false}},
      {"two marked: the higher id, both checked",
       {{3, "Round", "A", 1}, {7, "Round", "C", 1}, {5, "Round", "B"}},
       {"A", "B", "C"}, 3, {true, false, true}},
      {"another brush's variants left out", {{2, "Flat", "Other", 1}, {6, "Round", "Mine"}}, {"Mine"}, 1, {false}},
  };
  int n = 0;
  for (const variants_menu_case& c : cases) {
    // Each case closes the previous case's library before opening its own file.
    if (brush_library.file != -1) CloseResFile(brush_library.file);
    brush_library = {};
    open_library("Case" + std::to_string(n++) + ".BRS", c.variants);
    const auto name = brush_library_pname("Round");
    std::memcpy(brush_library.brush_name, name.data(), name.size());
    build_variants_menu();
    MenuHandle menu = GetMenuHandle(brush_variants_menu);
    ASSERT_NE(menu, nullptr) << c.what;
    std::vector<std::string> items;
    for (int16_t i = 1; i <= CountMenuItems(menu); ++i) {
      Str255 text;
      GetMenuItemText(menu, i, text);
      items.emplace_back(reinterpret_cast<char*>(text + 1), text[0]);
    }
    EXPECT_EQ(items, c.items) << c.what;
    EXPECT_EQ(brush_library.current_variant, c.current) << c.what;
    EXPECT_EQ(menu_checks(), c.checks) << c.what;
  }
}

TEST_F(BrushLibrary, OverThirtyTwoVariantsTheFirstThirtyTwoIdsAreListed) {
  std::vector<library_variant> variants;
  // Ids 40 down to 7, 34 variants: only the 32 lowest, 7 to 38, are listed, in id order.
  for (int16_t id = 40; id > 6; --id) variants.push_back({id, "Round", "V" + std::to_string(id)});
  open_library("Many.BRS", variants);
  choose("Round");
  ASSERT_EQ(brush_library.variant_count, max_brush_variants);
  EXPECT_EQ(brush_library.variant_ids[0], 7);
  EXPECT_EQ(brush_library.variant_ids[31], 38);
}

// The first choice builds the dab table from the variant and writes a sound packed brush under id
// 1 without marking the brush changed; after the table is discarded, the next choice installs that
// packed brush.
TEST_F(BrushLibrary, ChoosingAVariantWithoutAPackedBrushAddsOneAndTheNextChoiceUsesIt) {
  open_library("Round.BRS", {{1, "Round", "Soft", 1}});
  choose("Round");
  EXPECT_EQ(variant_text(), "Soft");
  ASSERT_NE(current_pen.dab_table, nullptr);
  EXPECT_FALSE(brush_changed());
  EXPECT_EQ(current_pen.min_size, 3 * one);
  Handle packed = library_resource(packed_brush_type, 1);
  ASSERT_NE(packed, nullptr);
  EXPECT_TRUE(packed_brush_is_sound(reinterpret_cast<const uint8_t*>(*packed), GetHandleSize(packed)));
  ReleaseResource(packed);

  discard_dab_table(current_pen);
  choose("Round");
  EXPECT_NE(installed_packed_brush, nullptr);
  EXPECT_NE(current_pen.dab_table, nullptr);
  EXPECT_TRUE(messages.empty());
}

// Two stored blocks are tried: a few bytes of text, and a sound packed brush whose first byte has
// the packed bit cleared. Each must be replaced by a sound packed brush with the bit set, with no
// message shown.
TEST_F(BrushLibrary, DamagedOrUnpackedPackedBrushesAreRebuiltFromTheirVariant) {
  // A sound block whose flags lack the packed bit stands for a resource that is not a packed brush.
  current_pen.min_size = current_pen.max_size = 3 * one;
  current_pen.squeeze = one;
  current_pen.profile = 2;
  build_dab_table(current_pen);
  bool reused = false;
  Handle sound = pack_pen(brush_library_pname("Soft").data(), &reused);
  ASSERT_NE(sound, nullptr);
  std::string unpacked(*sound, size_t(GetHandleSize(sound)));
  DisposeHandle(sound);
  unpacked[0] = char(unpacked[0] & ~dab_packed_brush);
  discard_dab_table(current_pen);
  // The file name is chosen by size: the short text is the damaged case.
  for (const std::string& stored : {std::string("damaged"), unpacked}) {
    if (brush_library.file != -1) CloseResFile(brush_library.file);
    brush_library = {};
    open_library(stored.size() < 100 ? "Damaged.BRS" : "Unpacked.BRS", {{1, "Round", "Soft", 1, stored}});
    choose("Round");
    EXPECT_NE(current_pen.dab_table, nullptr);
    Handle packed = library_resource(packed_brush_type, 1);
    ASSERT_NE(packed, nullptr);
    EXPECT_TRUE(packed_brush_is_sound(reinterpret_cast<const uint8_t*>(*packed), GetHandleSize(packed)));
    EXPECT_TRUE(packed_dab_flags(packed) & dab_packed_brush);
  }
  EXPECT_TRUE(messages.empty());
}

TEST_F(BrushLibrary, ChoosingAnotherVariantMovesOnlyThePreviousMark) {
  open_library("Marks.BRS", {{1, "Round", "A", 1}, {2, "Round", "B"}, {3, "Round", "C", 1}});
  choose("Round");
  ASSERT_EQ(brush_library.current_variant, 3);
  // current_variant is set to the new item first and select_variant gets the item it replaces:
  // item 3 loses its mark and flag, item 2 gains them, and item 1 stays marked.
  brush_library.current_variant = 2;
  select_variant(3);
  EXPECT_EQ(menu_checks(), (std::vector<bool>{true, true, false}));
  EXPECT_EQ(variant_flags(library_resource(variant_type, 2)), variant_is_current);
  EXPECT_EQ(variant_flags(library_resource(variant_type, 3)), 0);
  EXPECT_EQ(variant_flags(library_resource(variant_type, 1)), variant_is_current);
  EXPECT_EQ(variant_text(), "B");

  // The marks are in the file: opened again, the library has the same current variant.
  CloseResFile(brush_library.file);
  // Reopening reads the flags from the file, so choosing the brush makes item 2 current.
  brush_library = {};
  ASSERT_TRUE(open_brush_library(brush_library_pname("Marks.BRS").data(), -2));
  choose("Round");
  EXPECT_EQ(brush_library.current_variant, 2);
  EXPECT_EQ(variant_text(), "B");
}

// The pop-up shares the library's menu and value, starting at item 1; setting the value to 2 and
// reporting the choice moves the current flag to B.
TEST_F(BrushLibrary, TheVariantsPopUpShowsTheMenuAndChoosesFromIt) {
  open_library("PopUp.BRS", {{1, "Round", "A", 1}, {2, "Round", "B"}});
  choose("Round");
  dialog_popup popup{};
  popup.menu_id = -1;
  bind_variants_popup(&popup);
  EXPECT_EQ(popup.menu, GetMenuHandle(brush_variants_menu));
  EXPECT_EQ(popup.menu_id, -1) << "the menu stays the library's";
  ASSERT_NE(popup.value, nullptr);
  EXPECT_EQ(*popup.value, 1);
  *popup.value = 2;
  variants_popup_chosen();
  EXPECT_EQ(brush_library.current_variant, 2);
  EXPECT_EQ(variant_text(), "B");
  EXPECT_EQ(variant_flags(library_resource(variant_type, 1)), 0);
  EXPECT_EQ(variant_flags(library_resource(variant_type, 2)), variant_is_current);
}

// A new name becomes item 2 with an id of at least first_saved_variant_id, is made current, and
// clears the flag of id 1.
TEST_F(BrushLibrary, SavingAVariantAddsItCurrentAndReplacesOnlyAfterTheAlert) {
  open_library("Save.BRS", {{1, "Round", "Soft", 1}});
  choose("Round");
  ASSERT_TRUE(save_variant(brush_library_pname("Wide").data()));
  build_variants_menu();
  ASSERT_EQ(brush_library.variant_count, 2);
  const int16_t saved_id = brush_library.variant_ids[1];
  EXPECT_GE(saved_id, first_saved_variant_id);
  EXPECT_EQ(brush_library.current_variant, 2);
  EXPECT_EQ(variant_flags(library_resource(variant_type, 1)), 0);

  // The same name again: alert 28 (not in these resources) answers 2 and nothing changes.
  EXPECT_FALSE(save_variant(brush_library_pname("Wide").data()));
  build_variants_menu();
  EXPECT_EQ(brush_library.variant_count, 2);
  EXPECT_EQ(brush_library.variant_ids[1], saved_id);
  // Answered 1: replaced, no duplicate.
  alerts_quiet = true;
  // With alerts answering 1, the save replaces the old one: still two items, and the old id's
  // resource is gone because the replacement has a new id.
  EXPECT_TRUE(save_variant(brush_library_pname("Wide").data()));
  build_variants_menu();
  EXPECT_EQ(brush_library.variant_count, 2);
  EXPECT_EQ(library_resource(variant_type, saved_id), nullptr);
}

TEST_F(BrushLibrary, ThirtyTwoVariantsRefuseAThirtyThird) {
  std::vector<library_variant> variants;
  for (int16_t id = 1; id <= 32; ++id) variants.push_back({id, "Round", "V" + std::to_string(id)});
  open_library("Full.BRS", variants);
  choose("Round");
  // Both the menu command and a direct save at 32 variants refuse with message 85.
  save_variant_command();
  EXPECT_FALSE(save_variant(brush_library_pname("New").data()));
  EXPECT_EQ(messages, (std::vector<int16_t>{85, 85}));
}

// B also carries a stale packed brush and a captured dab, which must go with it.
TEST_F(BrushLibrary, DeletingAVariantRemovesItsPackedBrushAndDabAndLoadsTheFirst) {
  open_library("Delete.BRS", {{1, "Round", "A"}, {2, "Round", "B", 1, "stale", true}});
  choose("Round");
  ASSERT_EQ(brush_library.current_variant, 2);
  // Alert 31 not in these resources answers 2: kept.
  EXPECT_FALSE(delete_variant(brush_library_pname("B").data()));
  EXPECT_NE(library_resource(variant_type, 2), nullptr);
  alerts_quiet = true;
  // Once the alert is answered 1, the variant, packed brush and captured dab of id 2 are all
  // removed, and A becomes current with its flag set in the file.
  EXPECT_TRUE(delete_variant(brush_library_pname("B").data()));
  for (ResType type : {variant_type, packed_brush_type, captured_dab_type})
    EXPECT_EQ(library_resource(type, 2), nullptr);
  EXPECT_EQ(brush_library.variant_count, 1);
  EXPECT_EQ(brush_library.current_variant, 1);
  EXPECT_EQ(variant_flags(library_resource(variant_type, 1)), variant_is_current);
  EXPECT_EQ(variant_text(), "A");

  // The only variant left cannot be deleted.
  alerts_quiet = false;
  // The command refuses to delete the last variant with message 559.
  delete_variant_command();
  EXPECT_EQ(messages.back(), 559);
  EXPECT_NE(library_resource(variant_type, 1), nullptr);
}

// A brush with no variants leaves the pen as it was; naming a brush that is not in the library
// gives message 350.
TEST_F(BrushLibrary, ABrushWithoutVariantsKeepsTheCurrentSettings) {
  open_library("Other.BRS", {{1, "Round", "Soft", 1}});
  current_pen.min_size = current_pen.max_size = 7 * one;
  choose("Square");
  EXPECT_EQ(brush_library.variant_count, 0);
  EXPECT_EQ(current_pen.min_size, 7 * one);
  EXPECT_FALSE(select_brush_by_name(brush_library_pname("Nowhere").data()));
  EXPECT_EQ(messages, (std::vector<int16_t>{350}));
}

// --- Brush states: each end of the stylus keeps its tool and brush by their names.

constexpr Size brush_library_test_state_size = 198;

std::string brush_name_text() {
  return std::string(reinterpret_cast<const char*>(brush_library.brush_name + 1), brush_library.brush_name[0]);
}

// String list 29 names the brush and variant that the eraser end starts with.
TEST_F(BrushLibrary, AStylusEndsStateBringsBackItsBrushAndVariantAndTheEraserStartsWithStringList29s) {
  add_string_list(29, {"Flat", "Wide"});
  open_library("States.BRS", {{1, "Round", "Soft", 1}, {2, "Round", "Hard"}, {3, "Flat", "Wide", 1}, {4, "Flat", "Thin"}});
  choose("Round");
  // Item 2 (Hard) is made current, with item 1 passed as the one it replaces.
  brush_library.current_variant = 2;
  select_variant(1);
  ASSERT_EQ(variant_text(), "Hard");
  // Zeroed buffers of the state size for the two ends.
  Ptr tip = NewPtrClear(brush_library_test_state_size), eraser = NewPtrClear(brush_library_test_state_size);
  save_brush_state(tip);
  preset_eraser_brush_state(eraser);
  choose("Flat");
  brush_library.current_variant = 2;
  select_variant(1);
  // Restoring the tip's state also sets painting_tool as the current tool.
  restore_brush_state(tip);
  EXPECT_EQ(brush_name_text(), "Round");
  EXPECT_EQ(variant_text(), "Hard");
  EXPECT_EQ(current_tool, painting_tool);
  restore_brush_state(eraser);
  EXPECT_EQ(brush_name_text(), "Flat");
  EXPECT_EQ(variant_text(), "Wide");
  EXPECT_TRUE(messages.empty());
  DisposePtr(tip);
  DisposePtr(eraser);
}

// String list 16 is read in rows of four: an old brush and variant name, then the names to use
// instead.
TEST_F(BrushLibrary, RestoringByNamesFallsBackToTheFirstBrushTheRenamedVariantsOrNoVariant) {
  add_string_list(16, {"Round", "Tip", "Flat", "Wide", "Loop", "A", "Back", "B"});
  struct restore_case {
    const char* what;
    const char *brush, *variant;
    bool restored;
    const char *brush_now, *variant_now;
    std::vector<int16_t> messages;
  };
  // Cases run on one library, each from the state the previous one left: a missing brush falls
  // back to the first brush with message 199, and a missing variant leaves none current with 344.
  const restore_case cases[] = {
      {"both there", "Flat", "Thin", true, "Flat", "Thin", {}},
      {"a missing brush: the first one", "Gone", "Soft", false, "Round", "Soft", {199}},
      {"a missing variant: none current", "Round", "Gone", false, "Round", "", {344}},
      {"an old variant name of string list 16", "Round", "Tip", true, "Flat", "Wide", {}},
  };
  open_library("Names.BRS", {{1, "Round", "Soft", 1}, {3, "Flat", "Wide", 1}, {4, "Flat", "Thin"}});
  for (const restore_case& c : cases) {
    messages.clear();
    EXPECT_EQ(restore_brush_by_names(brush_library.name, brush_library.volume, brush_library_pname(c.brush).data(),
                                     brush_library_pname(c.variant).data(), true),
              c.restored)
        << c.what;
    EXPECT_EQ(brush_name_text(), c.brush_now) << c.what;
    EXPECT_EQ(variant_text(), c.variant_now) << c.what;
    EXPECT_EQ(messages, c.messages) << c.what;
  }
}

// The two rows rename Loop/A to Back/B and back again. The library has neither variant, so each
// row is tried once, then 344 is reported with no variant current.
TEST_F(BrushLibrary, TwoRowsOfOldNamesThatNameEachOtherAreEachTriedOnce) {
  add_string_list(16, {"Loop", "A", "Back", "B", "Back", "B", "Loop", "A"});
  open_library("Loop.BRS", {{1, "Loop", "X", 1}, {2, "Back", "Y", 1}});
  EXPECT_FALSE(restore_brush_by_names(brush_library.name, brush_library.volume, brush_library_pname("Loop").data(),
                                      brush_library_pname("A").data(), true));
  EXPECT_EQ(messages, (std::vector<int16_t>{344}));
  EXPECT_EQ(brush_library.current_variant, 0);
}

// A missing library gives message 198 and the open one stays; a library that exists replaces it,
// with its brush and variant chosen.
TEST_F(BrushLibrary, RestoringFromAnotherLibraryOpensItAndAMissingOneLeavesTheOpenOne) {
  make_library("Second.BRS", {{7, "Chalk", "Dry", 1}});
  open_library("First.BRS", {{1, "Round", "Soft", 1}});
  const short first = brush_library.file;
  EXPECT_FALSE(restore_brush_by_names(brush_library_pname("Missing").data(), -2, brush_library_pname("Chalk").data(),
                                      brush_library_pname("Dry").data(), true));
  EXPECT_EQ(messages, (std::vector<int16_t>{198}));
  EXPECT_EQ(brush_library.file, first);
  messages.clear();
  EXPECT_TRUE(restore_brush_by_names(brush_library_pname("Second").data(), -2, brush_library_pname("Chalk").data(),
                                     brush_library_pname("Dry").data(), false));
  EXPECT_NE(brush_library.file, first);
  EXPECT_EQ(brush_name_text(), "Chalk");
  EXPECT_EQ(variant_text(), "Dry");
  EXPECT_TRUE(messages.empty());
}

// String list 3: item 1 is an old library name matched without regard to case, item 2 the name it
// opens instead, and items 30 and 31 a second such pair. Other names gain .BRS unless they already
// end in it, in any case.
TEST_F(BrushLibrary, AStoredLibraryNameTakesTheCurrentDefaultNameAndTheExtension) {
  std::vector<std::string> names(31);
  names[0] = "Old Brushes";
  names[1] = "Tarnwick Brushes.BRS";
  names[29] = "Older";
  names[30] = "Newer";
  add_string_list(3, names);
  const std::pair<const char*, const char*> cases[] = {
      {"old brushes", "Tarnwick Brushes.BRS"}, {"OLDER", "Newer.BRS"}, {"Mine", "Mine.BRS"}, {"mine.brs", "mine.brs"}};
  for (const auto& [stored, opened] : cases) {
    Str255 name;
    const auto text = brush_library_pname(stored);
    std::memcpy(name, text.data(), text.size());
    library_name_for_restore(name);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(name + 1), name[0]), opened) << stored;
  }
}

}  // namespace
