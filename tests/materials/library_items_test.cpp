/*
 * Stores floaters and groups as library items with write_library_floater and checks what
 * read_library_floater brings back. A floater made by blank_floater has no tiles until paint_row
 * writes pixels into it, so the tests can check that tiles never touched are stored as no_block,
 * which record_array reads straight from the stored record. Every floater made here and every item
 * read back is passed to keep, and TearDown releases them before LibraryFolder closes the
 * libraries. The failure cases either reopen the file read-only or build a record by hand, then
 * check which message numbers were collected.
 */
#include "materials/libraries/library_items.h"

#include "floaters/floater_fields.h"
#include "floaters/floater_records.h"
#include "imagestore/layers/layer_items.h"
#include "imagestore/pixels/pixel_rows.h"
#include "shell/pstrings.h"
#include "tests/materials/library_fixture.h"

namespace {

class LibraryItemsTest : public LibraryFolder {
 protected:
  void TearDown() override {
    // Items are released before the base TearDown, so none outlives the libraries it was read
    // from.
    for (cruiser* item : items_) release_image_record(item);
    LibraryFolder::TearDown();
  }

  // A floater of height x width at (left, top) whose tiles were never made.
  image_record* blank_floater(int16_t height, int16_t width, int16_t left = 0, int16_t top = 0) {
    image_record* floater = new_floater_record(0, 0);
    floater->height = height;
    floater->width = width;
    // tiles_none leaves every tile unmade until a row is written into it.
    EXPECT_TRUE(make_tile_grid(&floater->image_grid, floater, width, height, tiles_none));
    // The bounds Rect is in top, left, bottom, right order: 130 by 250 at left 40 and top 30 gives
    // {30, 40, 160, 290}.
    floater->header.bounds = {top, left, int16_t(top + height), int16_t(left + width)};
    return floater;
  }
  // Its own floaters and groups are released at the end.
  cruiser* keep(cruiser* item) {
    items_.push_back(item);
    return item;
  }
  static void paint_row(image_record* image, int16_t y, int16_t x, int16_t count, uint32_t seed) {
    std::vector<uint32_t> row(static_cast<size_t>(count));
    // Each pixel is seed * 2654435761 + i, taken modulo 2^32, so rows painted with different seeds
    // differ and neighbouring pixels differ. With seed 1 the row starts 2654435761, 2654435762.
    for (size_t i = 0; i < row.size(); ++i) row[i] = seed * 2654435761u + uint32_t(i);
    write_pixel_row(&image->image_grid, y, x, count, row.data());
  }
  static std::vector<uint32_t> row_of(image_record* image, int16_t y) {
    std::vector<uint32_t> row(size_t(image->width));
    // Always reads the full width of row y, starting at column 0.
    read_pixel_row(&image->image_grid, y, 0, image->width, row.data());
    return row;
  }
  // Returns the words stored after the floater header of the record at `at`, floater_array_words
  // of them. Each word is read with body_u32 at floater_header_bytes + 4 * i, and the handle is
  // disposed before returning.
  static std::vector<uint32_t> record_array(library_container* lib, record_position at) {
    OSType type;
    Handle body = read_record_at(lib, at, &type);
    std::vector<uint32_t> words;
    for (int64_t i = 0; i < floater_array_words(*body); ++i)
      words.push_back(body_u32(*body, floater_header_bytes + uint32_t(i) * 4));
    DisposeHandle(body);
    return words;
  }

  // The open file taken back to read permission, so that every write fails.
  void reopen_read_only(library_container* lib, const std::string& file) {
    ParamBlockRec close = {};
    // The library's own file reference is closed without the library knowing, so lib keeps its
    // header in memory while the file underneath changes permission.
    close.ioParam.ioRefNum = lib->io.ioParam.ioRefNum;
    PBClose(&close, false);
    // name_ is a member because ioNamePtr keeps pointing at it once this method returns.
    name_ = pascal(file);
    lib->io.ioParam.ioNamePtr = name_.data();
    lib->io.ioParam.ioVRefNum = volume;
    // The same name and volume are reopened through lib->io with read permission only, so the
    // library's later writes land on a file that refuses them.
    lib->io.ioParam.ioPermssn = fsRdPerm;
    ASSERT_EQ(PBOpen(&lib->io, false), noErr);
  }

  std::vector<cruiser*> items_;
  std::vector<unsigned char> name_;
};

TEST_F(LibraryItemsTest, ImageItemRoundTripsWithUntouchedTilesUnstored) {
  library_container* lib = make_library("Items.POR");
  ASSERT_NE(lib, nullptr);
  image_record* floater = blank_floater(130, 250, 40, 30);
  keep(&floater->header);
  // A 130 by 250 floater stores 6 tile entries, three columns by two rows. These two rows touch
  // four of the tiles, which leaves two unmade.
  paint_row(floater, 5, 0, 250, 1);    // tiles (0, 0) to (2, 0)
  paint_row(floater, 125, 10, 20, 2);  // tile (0, 1)
  // The settings below are set only so that the read-back item can be checked for them.
  floater->opacity = 40'000;
  floater->composite_method = 3;
  mask_on_of(floater) = 1;
  floater->feather_on = 1;
  floater->feather = 5 << 16;
  const record_position at = write_library_floater(lib, &floater->header, pascal("Leaves").data(), true, 0, 0);
  // The position is checked against is_no_record, which is how a failed store shows.
  ASSERT_FALSE(is_no_record(at));
  EXPECT_EQ(lib->header.item_count, 1u);
  const std::vector<uint32_t> array = record_array(lib, at);
  ASSERT_EQ(array.size(), 6u);
  EXPECT_EQ(std::count(array.begin(), array.end(), no_block), 2) << "tiles (1, 1) and (2, 1) were never made";

  cruiser* back = keep(read_library_floater(lib, true, at, 1, true));
  ASSERT_NE(back, nullptr);
  image_record* image = image_of(back);
  EXPECT_EQ(image->height, 130);
  EXPECT_EQ(image->width, 250);
  EXPECT_EQ(row_of(image, 5), row_of(floater, 5));
  EXPECT_EQ(row_of(image, 125), row_of(floater, 125));
  // Row 129 was never painted, so whether or not its tile was stored it reads back as zero.
  EXPECT_EQ(row_of(image, 129)[200], 0u);
  EXPECT_EQ(image->opacity, 40'000);
  EXPECT_EQ(image->composite_method, 3);
  EXPECT_EQ(mask_on_of(image), 1);
  // The inverted flag was never set and is expected to stay 0.
  EXPECT_EQ(mask_inverted_of(image), 0);
  EXPECT_EQ(image->feather, 5 << 16);
  EXPECT_TRUE(equal_pstring(back->name, pascal("Leaves").data()));
  // A successful round trip shows no message.
  EXPECT_TRUE(messages.empty());
}

TEST_F(LibraryItemsTest, GroupMembersAreStoredRelativeToTheGroupAndNotNamed) {
  library_container* lib = make_library("Group.POR");
  ASSERT_NE(lib, nullptr);
  cruiser* group = keep(new_group_cruiser());
  // Rects are {top, left, bottom, right}: the first member is 30 by 40 at (50, 100) and the second
  // is 40 by 20 at (80, 110). Their union runs from left 50 to right 100 and from top 100 to
  // bottom 150, which is 50 by 50.
  const Rect places[2] = {{100, 50, 130, 90}, {110, 80, 150, 100}};
  for (int i = 0; i < 2; ++i) {
    image_record* member = blank_floater(int16_t(places[i].bottom - places[i].top),
                                         int16_t(places[i].right - places[i].left), places[i].left, places[i].top);
    paint_row(member, 0, 0, member->width, uint32_t(i + 7));
    // Each member gets a one-character Pascal name, "a" then "b".
    member->header.name[0] = 1, member->header.name[1] = uint8_t('a' + i);
    // Each member is inserted after the ring's last link, so the members stay in order a, b.
    ring_insert_after(group->children.prev, &member->header.links);
  }
  group_bounds(group);
  const record_position at = write_library_floater(lib, group, pascal("Pair").data(), true, 0, 0);
  ASSERT_FALSE(is_no_record(at));
  EXPECT_EQ(lib->header.item_count, 1u);
  // Only the group counts as an item: its members take up no item and cannot be found by their
  // names.
  EXPECT_TRUE(is_no_record(find_floater_position(lib, pascal("a").data())));

  cruiser* back = keep(read_library_floater(lib, true, at, 1, true));
  ASSERT_NE(back, nullptr);
  ASSERT_TRUE(is_group(back));
  ASSERT_EQ(ring_count(&back->children), 2);
  const cruiser* first = cruiser_of(back->children.next);
  const cruiser* second = cruiser_of(back->children.next->next);
  EXPECT_EQ(first->name[1], 'a');
  EXPECT_EQ(second->name[1], 'b');
  // Members come back relative to the group's corner: the first at (50 - 50, 100 - 100) = (0, 0),
  // the second at (80 - 50, 110 - 100) = (30, 10).
  EXPECT_EQ(first->bounds.left, 0);
  EXPECT_EQ(first->bounds.top, 0);
  EXPECT_EQ(second->bounds.left, 30);
  EXPECT_EQ(second->bounds.top, 10);
  EXPECT_EQ(back->bounds.right - back->bounds.left, 50);
  EXPECT_EQ(back->bounds.bottom - back->bounds.top, 50);
  // The second member's pixels match the original second member, painted with seed 8.
  EXPECT_EQ(row_of(image_of(const_cast<cruiser*>(second)), 0), row_of(image_of(cruiser_of(group->children.next->next)), 0));
}

TEST_F(LibraryItemsTest, SameNameReplacesOnlyOnceTheNewItemIsStored) {
  library_container* lib = make_library("Replace.POR");
  ASSERT_NE(lib, nullptr);
  image_record* floater = blank_floater(20, 20);
  keep(&floater->header);
  paint_row(floater, 0, 0, 20, 3);
  const record_position first = write_library_floater(lib, &floater->header, pascal("Leaf").data(), true, 0, 0);
  // Storing under a name already taken keeps the item count at 1, and the name then finds the
  // newer record at a different offset.
  const record_position second = write_library_floater(lib, &floater->header, pascal("Leaf").data(), true, 0, 0);
  EXPECT_EQ(lib->header.item_count, 1u);
  EXPECT_EQ(find_floater_position(lib, pascal("Leaf").data()).offset, second.offset);
  EXPECT_NE(first.offset, second.offset);

  // The file refuses every write: the store fails with one message and the old item stays.
  reopen_read_only(lib, "Replace.POR");
  // The in-memory header is copied before the failing store so it can be compared after a reopen.
  const library_header before = lib->header;
  paint_row(floater, 1, 0, 20, 4);
  // Row 1 is repainted so that this store has new pixels to write.
  EXPECT_TRUE(is_no_record(write_library_floater(lib, &floater->header, pascal("Leaf").data(), true, 0, 0)));
  EXPECT_EQ(messages, std::vector<int16_t>{246});
  // Closing and reopening makes the checks below read what the file holds rather than lib's header
  // in memory.
  close_library(lib);
  lib = open_library("Replace.POR");
  ASSERT_NE(lib, nullptr);
  EXPECT_EQ(find_floater_position(lib, pascal("Leaf").data()).offset, second.offset);
  EXPECT_EQ(lib->header.item_count, before.item_count);
  EXPECT_EQ(lib->header.block_count, before.block_count);
}

TEST_F(LibraryItemsTest, FailedGroupIsReportedOnceByItsMember) {
  library_container* lib = make_library("Full.POR");
  ASSERT_NE(lib, nullptr);
  cruiser* group = keep(new_group_cruiser());
  for (int i = 0; i < 2; ++i) {
    // Members are 10 by 10, placed 20 pixels apart across the top.
    image_record* member = blank_floater(10, 10, int16_t(20 * i), 0);
    paint_row(member, 0, 0, 10, uint32_t(i));
    ring_insert_after(group->children.prev, &member->header.links);
  }
  group_bounds(group);
  // With the file read-only, storing the group and its two members fails.
  reopen_read_only(lib, "Full.POR");
  EXPECT_TRUE(is_no_record(write_library_floater(lib, group, pascal("Pair").data(), true, 0, 0)));
  // The failure shows a single message, not one per member, and the library gains no item.
  EXPECT_EQ(messages, std::vector<int16_t>{246});
  EXPECT_EQ(lib->header.item_count, 0u);
}

TEST_F(LibraryItemsTest, ThumbnailsKeepTheItemsProportions) {
  const struct {
    int16_t height, width;
    int top, rows, left, columns;
  } cases[] = {
      {40, 40, 0, 32, 0, 32},   // square: all of it
      {10, 200, 15, 2, 0, 32},  // wide: white above and below
      {200, 50, 0, 32, 12, 8},  // tall: white at the sides
      {2, 1'000, 15, 1, 0, 32}, // more than 64 times wider than tall: still one row
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    image_record* floater = blank_floater(c.height, c.width);
    keep(&floater->header);
    for (int16_t y = 0; y < c.height; ++y) {
      // Every pixel is painted red so that the picture's pixels can be told apart from
      // thumbnail_margin.
      std::vector<uint32_t> red(size_t(c.width), 0x00FF0000);
      write_pixel_row(&floater->image_grid, y, 0, c.width, red.data());
    }
    Handle thumbnail = make_item_thumbnail(&floater->header, false);
    ASSERT_NE(thumbnail, nullptr);
    // The thumbnail is read as 32 by 32 words, row after row.
    const uint32_t* pixels = reinterpret_cast<const uint32_t*>(*thumbnail);
    int picture = 0, first_row = -1, first_column = -1;
    for (int r = 0; r < 32; ++r)
      for (int k = 0; k < 32; ++k)
        if (pixels[r * 32 + k] != thumbnail_margin) {
          ++picture;
          // In row-major order the first picture pixel gives both its top row and its left column,
          // since the picture is a centred rectangle.
          if (first_row < 0) first_row = r, first_column = k;
        }
    EXPECT_EQ(picture, c.rows * c.columns);
    EXPECT_EQ(first_row, c.top);
    EXPECT_EQ(first_column, c.left);
    DisposeHandle(thumbnail);
  }
}

TEST_F(LibraryItemsTest, KindFieldsCarryWrapAndHoseSettings) {
  library_container* patterns = make_library("P.PTL", pattern_kind);
  image_record* floater = blank_floater(30, 40);
  keep(&floater->header);
  floater->wrap_kind = 2;
  floater->wrap_offset = 11;
  floater->wrap_extra[0] = 5;
  floater->opacity = 1'234;
  floater->composite_method = 6;
  const record_position pattern = write_library_floater(patterns, &floater->header, pascal("Tiles").data(), true, 0, 0);
  image_record* back = image_of(keep(read_library_floater(patterns, true, pattern, 1, true)));
  // wrap_on is expected to read back as 1 even though the test never sets it on the floater.
  EXPECT_EQ(back->wrap_on, 1);
  EXPECT_EQ(back->wrap_kind, 2);
  EXPECT_EQ(back->wrap_offset, 11);
  EXPECT_EQ(back->wrap_extra[0], 5);
  EXPECT_EQ(back->opacity, 1'234);
  EXPECT_EQ(back->composite_method, 0) << "only portfolio items keep their composite method";

  library_container* nozzles = make_library("N.NZL", nozzle_kind);
  // The fields, in the order the checks below read them back, are counts, count_number,
  // item_width, item_height, snap and mask.
  const nozzle_grid grid = {{4, 3, 1}, 2, 10, 10, true, false};
  const record_position nozzle =
      write_library_floater(nozzles, &floater->header, pascal("Leaves").data(), true, 0, 0, &grid);
  nozzle_grid read{};
  keep(read_library_floater(nozzles, true, nozzle, 1, true, &read));
  EXPECT_EQ(read.counts[0], 4);
  EXPECT_EQ(read.counts[1], 3);
  EXPECT_EQ(read.count_number, 2);
  EXPECT_EQ(read.item_width, 10);
  EXPECT_EQ(read.item_height, 10);
  EXPECT_TRUE(read.snap);
  EXPECT_FALSE(read.mask);

  // A nozzle record whose items have no width is refused.
  const nozzle_grid empty = {{4, 3, 1}, 2, 0, 10, false, false};
  // The store of the bad grid is not checked; it is the read that refuses, with message 19.
  const record_position bad = write_library_floater(nozzles, &floater->header, pascal("Bad").data(), true, 0, 0, &empty);
  EXPECT_EQ(read_library_floater(nozzles, true, bad, 1, true, &read), nullptr);
  EXPECT_EQ(messages, std::vector<int16_t>{19});
}

TEST_F(LibraryItemsTest, GroupNamingItselfIsRefused) {
  library_container* lib = make_library("Self.POR");
  std::vector<uint8_t> body = floater_body("Loop", flot_top_level | flot_group);
  // flot_rows is set to 1, and eight bytes are added after the header to hold the one member's
  // position.
  set_body_i16(body.data(), flot_rows, 1);
  body.resize(floater_header_bytes + 8);
  // The record is stored once first, because its position is needed before it can be written as
  // its own member.
  const record_position at = add_attr_record(lib, body.data(), uint32_t(body.size()), floater_record_type);
  // Its one member is itself.
  set_body_position(body.data() + floater_header_bytes, 0, at);
  // The body is rewritten in place, so its one member position now names the record itself.
  ASSERT_TRUE(write_record_body(lib, at, floater_record_type, body.data(), uint32_t(body.size())));
  // Reading a group that contains itself gives nullptr and message 19, not an item.
  EXPECT_EQ(read_library_floater(lib, true, at, 1, true), nullptr);
  EXPECT_EQ(messages, std::vector<int16_t>{19});
  free_floater_record(lib, at, true);
}

}  // namespace
