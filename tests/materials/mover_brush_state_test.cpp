// The current brush after the brush mover changed the program's library: removed, it gives way
// to the library's first brush; replaced by a copy, it is loaded again with its new variants;
// untouched, it stays as it was.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "brush/brush_library.h"
#include "brush/variant_records.h"
#include "fileformats/resource_byte_order.h"
#include "materials/libraries/library_mover.h"
#include "materials/libraries/mover_resource_items.h"
#include "tests/brush/brush_test_support.h"
#include "tests/toolbox/resources_fixture.h"
#include "toolbox/menus.h"
#include "toolbox/resources.h"

namespace {

// A brush of a mover library: its picture id and its variants' ids.
struct mover_brush {
  std::string name;
  int16_t picture_id;
  std::vector<int16_t> variant_ids;
};

class MoverBrushState : public BrushTest {
 protected:
  void SetUp() override {
    BrushTest::SetUp();
    // The byte-order callbacks are installed for these tests and removed again in TearDown.
    set_resource_flip(resource_flip_callback, swap_type_table);
    const std::string program = (folder / "program resources").string();
    ASSERT_EQ(create_resource_file_at(program), noErr);
    program_file_ = open_resource_file_at(program, fsRdWrPerm);
    // The program's resource file is made current, and make_library makes it current again after
    // adding resources elsewhere.
    UseResFile(program_file_);
    brush_library = {};
    saved_neighbours_ = brush_library_neighbours;
    // The lambda captures nothing, so it records the shown brush's Pascal name in the static
    // shown_brush; returning true lets the switch go ahead.
    brush_library_neighbours.show_brush = [](ConstStr255Param name) {
      shown_brush = std::string(reinterpret_cast<const char*>(name + 1), name[0]);
      return true;
    };
    shown_brush.clear();
  }
  void TearDown() override {
    // Files are closed first, then the brush neighbours are restored and the variants menu is
    // deleted if one was made; the program's file is closed last.
    if (other_file_ != -1) CloseResFile(other_file_);
    if (brush_library.file != -1) CloseResFile(brush_library.file);
    brush_library = {};
    brush_library_neighbours = saved_neighbours_;
    if (MenuHandle menu = GetMenuHandle(brush_variants_menu)) {
      DeleteMenu(brush_variants_menu);
      DisposeMenu(menu);
    }
    menus_reset();
    CloseResFile(program_file_);
    set_resource_flip(nullptr, nullptr);
    BrushTest::TearDown();
  }

  // Creates a resource file with one PICT resource per brush and one variant resource per id, all
  // named after the brush. The file is updated, the program's file is made current again, and the
  // returned ref stays open.
  short make_library(const std::string& file, const std::vector<mover_brush>& brushes) {
    const std::string path = (folder / file).string();
    EXPECT_EQ(create_resource_file_at(path), noErr);
    const short ref = open_resource_file_at(path, fsRdWrPerm);
    UseResFile(ref);
    for (const mover_brush& b : brushes) {
      const auto name = pascal(b.name);
      AddResource(handle_with("picture of " + b.name), four_cc("PICT"), b.picture_id, name.data());
      for (int16_t id : b.variant_ids) {
        variant_record record = current_variant_record(pascal("Plain").data());
        // Only the first id of each brush is flagged as the current variant.
        record.flags = id == b.variant_ids.front() ? variant_is_current : 0;
        Handle h = NewHandle(variant_record_size);
        write_variant_record(record, reinterpret_cast<uint8_t*>(*h));
        AddResource(h, variant_type, id, name.data());
      }
    }
    UpdateResFile(ref);
    UseResFile(program_file_);
    return ref;
  }
  void open_program_library(const std::vector<mover_brush>& brushes) {
    const short ref = make_library("Program.BRS", brushes);
    // The file is closed so that open_brush_library_quietly opens it afresh from volume -2.
    CloseResFile(ref);
    ASSERT_TRUE(open_brush_library_quietly(pascal("Program.BRS").data(), -2));
  }
  void choose(const std::string& brush) {
    set_brush_name(pascal(brush).data());
    choose_brush();
  }
  static std::string current() {
    // Turns the current Pascal brush name into a std::string, reading brush_name[0] characters
    // after the length byte.
    return std::string(reinterpret_cast<const char*>(brush_library.brush_name + 1), brush_library.brush_name[0]);
  }

  // Static so that the captureless show_brush lambda can write to it.
  static inline std::string shown_brush;
  short program_file_ = -1;
  short other_file_ = -1;
  brush_library_procs saved_neighbours_;
};

TEST_F(MoverBrushState, ARemovedCurrentBrushGivesWayToTheFirstBrush) {
  open_program_library({{"Chalk", 200, {1030}}, {"Pencil", 201, {1040, 1041}}});
  choose("Pencil");
  ASSERT_EQ(brush_library.variant_count, 2);
  // Pencil is deleted from the open library's file while it is still the current brush.
  ASSERT_TRUE(delete_resource_item(mover_brushes, brush_library.file, pascal("Pencil").data()));
  follow_current_brush();
  EXPECT_EQ(current(), "Chalk");
  EXPECT_EQ(shown_brush, "Chalk");
  // Chalk comes in with its single variant, 1030.
  EXPECT_EQ(brush_library.variant_count, 1);
  EXPECT_EQ(current_variant_id(), 1030);
}

TEST_F(MoverBrushState, ACopyOverTheCurrentBrushLoadsItsNewVariants) {
  open_program_library({{"Chalk", 200, {1030}}, {"Pencil", 201, {1040}}});
  choose("Pencil");
  other_file_ = make_library("Other.BRS", {{"Pencil", 300, {1050, 1051, 1052}}});
  // The copy replaces Pencil's single variant 1040 with three new ones, 1050 to 1052.
  copy_resource_item(mover_brushes, other_file_, brush_library.file, pascal("Pencil").data());
  follow_current_brush();
  EXPECT_EQ(current(), "Pencil");
  EXPECT_EQ(shown_brush, "Pencil");
  EXPECT_EQ(brush_library.variant_count, 3);
  // The variant that was current before, 1040, is gone, so another must be current.
  EXPECT_NE(current_variant_id(), 1040);
}

TEST_F(MoverBrushState, AnUntouchedCurrentBrushStaysAsItWas) {
  open_program_library({{"Chalk", 200, {1030}}, {"Pencil", 201, {1040, 1041}}});
  choose("Pencil");
  brush_library.current_variant = 2;
  select_variant(1);
  // Only Chalk is removed, so nothing about Pencil changes.
  ASSERT_TRUE(delete_resource_item(mover_brushes, brush_library.file, pascal("Chalk").data()));
  follow_current_brush();
  EXPECT_EQ(current(), "Pencil");
  EXPECT_EQ(shown_brush, "Pencil");
  // The chosen second variant of Pencil, 1041, is expected to stay current.
  EXPECT_EQ(current_variant_id(), 1041);
}

}  // namespace
