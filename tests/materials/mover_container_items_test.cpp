/*
 * Moves floater items between library containers. copy_container_item copies an item by name from
 * one library to another, replacing any item of that name there, and rename_container_item renames
 * an item in place. mover_floater builds a 130 by 250 floater with two painted rows, store writes
 * it under a name, and mover_row and tile_entries read back a stored item's pixels and tile array.
 * Every floater and read-back item is listed in mover_items_ and released in TearDown before the
 * libraries close.
 */
#include "materials/libraries/mover_container_items.h"

#include <algorithm>
#include <vector>

#include "floaters/floater_records.h"
#include "imagestore/layers/layer_items.h"
#include "imagestore/pixels/pixel_rows.h"
#include "materials/libraries/library_items.h"
#include "shell/pstrings.h"
#include "tests/materials/library_fixture.h"

namespace {

class MoverContainerTest : public LibraryFolder {
 protected:
  void TearDown() override {
    for (cruiser* item : mover_items_) release_image_record(item);
    LibraryFolder::TearDown();
  }
  // A floater whose rows 5 (tiles across the top) and 125 (the first tile of the second row)
  // are painted; its other tiles were never made.
  image_record* mover_floater(uint32_t seed) {
    image_record* floater = new_floater_record(0, 0);
    floater->height = 130;
    floater->width = 250;
    EXPECT_TRUE(make_tile_grid(&floater->image_grid, floater, 250, 130, tiles_none));
    floater->header.bounds = {0, 0, 130, 250};
    for (int16_t y : {5, 125}) {
      // Row 5 spans the full width of 250, while row 125 is only 20 pixels long, starting at x 0.
      std::vector<uint32_t> row(size_t(y == 5 ? 250 : 20));
      // The same pixel formula as elsewhere: seed * 2654435761 + i, modulo 2^32.
      for (size_t i = 0; i < row.size(); ++i) row[i] = seed * 2654435761u + uint32_t(i);
      write_pixel_row(&floater->image_grid, y, 0, int16_t(row.size()), row.data());
    }
    // The floater is tracked so that TearDown releases it.
    mover_items_.push_back(&floater->header);
    return floater;
  }
  record_position store(library_container* lib, image_record* floater, const char* name) {
    return write_library_floater(lib, &floater->header, pascal(name).data(), true, 0, 0);
  }
  std::vector<uint32_t> mover_row(library_container* lib, const char* name, int16_t y) {
    cruiser* back = read_library_floater(lib, true, find_floater_position(lib, pascal(name).data()), 1, true);
    // A failed read returns an empty row, so a comparison with it fails instead of reading from
    // null.
    if (back == nullptr) return {};
    mover_items_.push_back(back);
    std::vector<uint32_t> row(size_t(image_of(back)->width));
    read_pixel_row(&image_of(back)->image_grid, y, 0, image_of(back)->width, row.data());
    return row;
  }
  // Returns the words stored after the floater header of the record found by name,
  // floater_array_words of them.
  std::vector<uint32_t> tile_entries(library_container* lib, const char* name) {
    OSType type;
    Handle body = read_record_at(lib, find_floater_position(lib, pascal(name).data()), &type);
    std::vector<uint32_t> words;
    for (int64_t i = 0; i < floater_array_words(*body); ++i)
      words.push_back(body_u32(*body, floater_header_bytes + uint32_t(i) * 4));
    DisposeHandle(body);
    return words;
  }

  std::vector<cruiser*> mover_items_;
};

TEST_F(MoverContainerTest, CopyBringsTilesBlockByBlockAndTheThumbnail) {
  library_container* from = make_library("From.POR");
  library_container* to = make_library("To.POR");
  ASSERT_NE(from, nullptr);
  ASSERT_NE(to, nullptr);
  image_record* floater = mover_floater(3);
  ASSERT_FALSE(is_no_record(store(from, floater, "Leaves")));
  // A copy leaves the source item in place, so each library then counts one item.
  ASSERT_TRUE(copy_container_item(from, to, pascal("Leaves").data()));
  EXPECT_EQ(to->header.item_count, 1u);
  EXPECT_EQ(from->header.item_count, 1u);
  const auto entries = tile_entries(to, "Leaves");
  ASSERT_EQ(entries.size(), 6u);
  EXPECT_EQ(std::count(entries.begin(), entries.end(), no_block), 2) << "untouched tiles stay -1";
  EXPECT_EQ(mover_row(to, "Leaves", 5), mover_row(from, "Leaves", 5));
  EXPECT_EQ(mover_row(to, "Leaves", 125), mover_row(from, "Leaves", 125));
  Handle thumbnail = read_floater_thumbnail(to, pascal("Leaves").data());
  ASSERT_NE(thumbnail, nullptr);
  Handle original = read_floater_thumbnail(from, pascal("Leaves").data());
  // The copied thumbnail matches the source's thumbnail over thumbnail_body_bytes.
  EXPECT_EQ(std::memcmp(*thumbnail, *original, thumbnail_body_bytes), 0);
  DisposeHandle(thumbnail);
  DisposeHandle(original);
  EXPECT_TRUE(messages.empty());
}

TEST_F(MoverContainerTest, CopyReplacesTheItemOfThatNameAndAGroupBringsItsMembers) {
  library_container* from = make_library("From.POR");
  library_container* to = make_library("To.POR");
  // The destination already holds a plain floater named Pair, which the group will replace.
  ASSERT_FALSE(is_no_record(store(to, mover_floater(1), "Pair")));
  cruiser* group = new_group_cruiser();
  // Releasing the group is expected to release its members too, which is why each member is taken
  // back off the list.
  mover_items_.push_back(group);
  for (uint32_t seed : {7u, 8u}) {
    image_record* member = mover_floater(seed);
    mover_items_.pop_back();  // the group holds it now
    ring_insert_after(group->children.prev, &member->header.links);
  }
  group_bounds(group);
  ASSERT_FALSE(is_no_record(write_library_floater(from, group, pascal("Pair").data(), true, 0, 0)));
  ASSERT_TRUE(copy_container_item(from, to, pascal("Pair").data()));
  // The copy replaces the old Pair rather than adding a second item.
  EXPECT_EQ(to->header.item_count, 1u);
  cruiser* back = read_library_floater(to, true, find_floater_position(to, pascal("Pair").data()), 1, true);
  ASSERT_NE(back, nullptr);
  mover_items_.push_back(back);
  ASSERT_TRUE(is_group(back));
  EXPECT_EQ(ring_count(&back->children), 2);
}

TEST_F(MoverContainerTest, AFailedCopyGivesBackWhatItTookAndKeepsTheOldItem) {
  library_container* from = make_library("From.POR");
  library_container* to = make_library("To.POR");
  ASSERT_FALSE(is_no_record(store(from, mover_floater(3), "Leaves")));
  ASSERT_FALSE(is_no_record(store(to, mover_floater(9), "Leaves")));
  const auto kept = mover_row(to, "Leaves", 5);
  const uint32_t blocks = to->header.block_count;
  // The destination's file cannot grow past its present blocks.
  const Size budget = heap_budget();
  // The heap is limited to 20,000 bytes above what is in use now, and the old limit is put back
  // right after the copy so that the reads below are not held to it.
  heap_budget_set(heap_bytes_in_use() + 20'000);
  EXPECT_FALSE(copy_container_item(from, to, pascal("Leaves").data()));
  heap_budget_set(budget);
  EXPECT_EQ(messages, std::vector<int16_t>{246});
  EXPECT_EQ(to->header.item_count, 1u);
  // The failed copy leaves the destination's item count, block count and old pixels as they were.
  EXPECT_EQ(to->header.block_count, blocks);
  EXPECT_EQ(mover_row(to, "Leaves", 5), kept);
}

TEST_F(MoverContainerTest, RenameChangesOnlyTheName) {
  library_container* lib = make_library("Names.PTL", pattern_kind);
  ASSERT_FALSE(is_no_record(store(lib, mover_floater(4), "Old")));
  const auto row = mover_row(lib, "Old", 5);
  EXPECT_TRUE(rename_container_item(lib, pascal("Old").data(), pascal("Brand new").data()));
  EXPECT_TRUE(is_no_record(find_floater_position(lib, pascal("Old").data())));
  // The renamed item keeps its pixels and the count stays at 1; renaming a name that no longer
  // exists returns false.
  EXPECT_EQ(mover_row(lib, "Brand new", 5), row);
  EXPECT_EQ(lib->header.item_count, 1u);
  EXPECT_FALSE(rename_container_item(lib, pascal("Old").data(), pascal("Again").data()));
}

}  // namespace
