/*
 * Opens and closes the library mover's two sides without its dialog. The fixture makes the
 * program's pattern library, records it as mover.program and shows it on the left side. Tests then
 * call open_mover_side, close_mover_side and new_mover_library and check each side's ref and
 * container and the collected messages. TearDown closes every side whose ref is not -1 and clears
 * mover, before LibraryFolder closes the libraries it tracked.
 */
#include "materials/libraries/library_mover.h"

#include "materials/libraries/library_items.h"
#include "tests/materials/library_fixture.h"
#include "toolbox/resources.h"

namespace {

// The mover's sides without its dialog: the program's pattern library on the left.
class LibraryMoverSides : public LibraryFolder {
 protected:
  void SetUp() override {
    LibraryFolder::SetUp();
    program_ = make_library("Program.PTL", pattern_kind);
    ASSERT_NE(program_, nullptr);
    mover = {};
    mover.kind = mover_patterns;
    mover.file_type = pattern_kind;
    mover.container = true;
    mover.program = {1, volume, program_->name, program_};
    mover.sides[mover_left] = {1, program_, volume, {}, nullptr};
  }
  void TearDown() override {
    for (int16_t side : {mover_left, mover_right})
      if (mover.sides[side].ref != -1) close_mover_side(side);
    mover = {};
    LibraryFolder::TearDown();
  }
  library_container* program_ = nullptr;
};

TEST_F(LibraryMoverSides, TheProgramsLibraryIsReusedAndNeverClosed) {
  // The left side is cleared so that the right side is allowed to show the program's own file.
  mover.sides[mover_left] = {};
  ASSERT_TRUE(open_mover_side(mover_right, pascal("Program.PTL").data(), volume));
  // Opening the program's file gives back the program's container, not a second one, and closing
  // that side leaves it open.
  EXPECT_EQ(mover.sides[mover_right].container, program_);
  close_mover_side(mover_right);
  EXPECT_EQ(mover.sides[mover_right].ref, -1);
  EXPECT_TRUE(program_->open);
  EXPECT_TRUE(messages.empty());
}

TEST_F(LibraryMoverSides, TheFileTheOtherSideShowsIsRefusedWith148) {
  // One file cannot be shown on both sides: the refusal leaves the right side's ref at -1, and the
  // same refusal happens from the other side as well.
  EXPECT_FALSE(open_mover_side(mover_right, pascal("Program.PTL").data(), volume));
  EXPECT_EQ(mover.sides[mover_right].ref, -1);
  ASSERT_TRUE(create_library_file(pascal("Other.PTL").data(), volume, pattern_kind));
  ASSERT_TRUE(open_mover_side(mover_right, pascal("Other.PTL").data(), volume));
  close_mover_side(mover_left);
  EXPECT_FALSE(open_mover_side(mover_left, pascal("Other.PTL").data(), volume));
  EXPECT_EQ(messages, (std::vector<int16_t>{148, 148}));
}

TEST_F(LibraryMoverSides, ALibraryOfAnotherKindStaysClosed) {
  ASSERT_TRUE(create_library_file(pascal("Hoses.PTL").data(), volume, nozzle_kind));
  EXPECT_FALSE(open_mover_side(mover_right, pascal("Hoses.PTL").data(), volume));
  // A nozzle library is refused by the pattern mover with message 19.
  EXPECT_EQ(messages, std::vector<int16_t>{19});
}

TEST_F(LibraryMoverSides, ANewLibraryOverAnOpenFileIsRefusedAndLosesNothing) {
  std::vector<uint8_t> body = floater_body("Kept");
  ASSERT_FALSE(is_no_record(add_attr_record(program_, body.data(), uint32_t(body.size()), floater_record_type)));
  // The item count is raised and the header written, so the file has content that an overwrite
  // would change.
  ++program_->header.item_count;
  ASSERT_TRUE(write_library_header(program_));
  const auto before = bytes_of("Program.PTL");
  EXPECT_FALSE(new_mover_library(pascal("Program.PTL").data(), volume));
  EXPECT_EQ(messages, std::vector<int16_t>{148});
  // The refused overwrite leaves the file byte for byte as it was.
  EXPECT_EQ(bytes_of("Program.PTL"), before);
  EXPECT_TRUE(new_mover_library(pascal("Fresh.PTL").data(), volume));
  // A fresh library is put on the right side and starts with no items.
  EXPECT_EQ(mover.sides[mover_right].container->header.item_count, 0u);
}

TEST_F(LibraryMoverSides, AResourceFileOnBothSidesIsRefusedWith148) {
  const std::string file = path("Lights.LIT");
  ASSERT_EQ(create_resource_file_at(file), noErr);
  mover = {};
  mover.kind = mover_lighting;
  mover.item_type = mover_item_type(mover_lighting);
  // Lighting has no program library, so the left side is free to show the resource file.
  mover.program = {-1, 0, nullptr, nullptr};
  ASSERT_TRUE(open_mover_side(mover_left, pascal("Lights.LIT").data(), volume));
  EXPECT_FALSE(open_mover_side(mover_right, pascal("Lights.LIT").data(), volume));
  EXPECT_EQ(messages, std::vector<int16_t>{148});
  EXPECT_FALSE(new_mover_library(pascal("Lights.LIT").data(), volume));
  EXPECT_EQ(messages, (std::vector<int16_t>{148, 148}));
}

}  // namespace
