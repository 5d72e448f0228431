// Image records: defaults, holders, resizing, filling, and the event-queue check.
#include <cstring>
#include <vector>

#include "imagestore/image/image_neighbours.h"
#include "imagestore/image/image_record.h"
#include "imagestore/layers/layer_items.h"
#include "imagestore/pixels/pixel_rows.h"
#include "tests/imagestore/tiles_fixture.h"
#include "toolbox/events/events.h"

namespace {

// Stand-ins for the undo records that a later subsystem puts on the ring.
std::vector<ring_node*> disposed_undo;

// Each test's undo disposals are collected in disposed_undo through the image_neighbours hook;
// TearDown puts back the default neighbours and clears current_document.
class ImageRecordTest : public TileStoreTest {
 protected:
  void SetUp() override {
    TileStoreTest::SetUp();
    disposed_undo.clear();
    image_neighbours.dispose_undo_record = [](ring_node* node) { disposed_undo.push_back(node); };
  }
  void TearDown() override {
    image_neighbours = image_record_neighbours{};
    current_document = nullptr;
    TileStoreTest::TearDown();
  }
  static image_name_info name_info(const char* text) {
    // Volume -2 and directory 77 come back on the record as file_volume and file_directory.
    image_name_info info = {-2, 77, {}};
    // The name becomes a Pascal string whose first byte is the strlen of the text.
    info.name[0] = uint8_t(std::strlen(text));
    std::memcpy(info.name + 1, text, info.name[0]);
    return info;
  }
  // The current document, 240 x 120, with an undo record and a layer item (an empty group).
  image_record* document_with_history() {
    // Later checks read width 240 here, so the first size argument is the height.
    image_record* document = new_image(120, 240, nullptr);
    if (document == nullptr) return nullptr;
    current_document = document;
    // The fixture's own ring_node serves as an undo record, so disposal hands it to the hook.
    ring_insert_after(&document->undo_ring, &undo_entry_);
    // An empty group is enough to make header.children non-empty.
    cruiser* group = new_group_cruiser();
    if (group == nullptr) return nullptr;
    ring_insert_after(&document->header.children, &group->links);
    return document;
  }
  ring_node undo_entry_ = {};
};

TEST_F(ImageRecordTest, ANewImageHasTheDocumentDefaults) {
  const image_name_info info = name_info("A very long document name that goes past thirty-two");
  image_record* record = new_image(1, 1, &info);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->image_grid.columns, 1);
  EXPECT_EQ(record->image_grid.rows, 1);
  EXPECT_EQ(record->image_grid.owner, record);
  EXPECT_EQ(record->image_center[0], 32768);
  EXPECT_EQ(record->image_center[1], 32768);
  EXPECT_EQ(record->resolution, 72.0f);
  EXPECT_EQ(record->file_settings[1], 256);
  EXPECT_EQ(record->resolution_display_unit, 1);
  EXPECT_EQ(record->file_volume, -2);
  EXPECT_EQ(record->file_directory, 77u);
  // The name given is longer than 32 characters; the header name is cut to 32 while file_name
  // keeps the full length.
  EXPECT_EQ(record->header.name[0], 32);
  EXPECT_EQ(record->file_name[0], info.name[0]);
  EXPECT_EQ(record->ruler->unit, 2);
  EXPECT_TRUE(ring_is_empty(&record->guides->rings[1]));
  EXPECT_TRUE(ring_is_empty(&record->undo_ring));
  EXPECT_EQ(record->reference_count, 0);
  dispose_image_record(record);
  // Disposal returns the image's tile: every pool buffer is free again.
  EXPECT_EQ(tile_pool_state().free_buffers, pool_buffers);
}

TEST_F(ImageRecordTest, NothingStaysAllocatedWhenAnImageCannotBeMade) {
  // Budgets that run out at the record, its slot array, its ruler or its guides.
  const Size in_use = heap_bytes_in_use();
  const Size budget = heap_budget();
  int failures = 0;
  // Room grows in 16-byte steps below 1500, so allocation fails at several points of new_image;
  // after each attempt heap use must be back exactly at in_use, with the failing room printed.
  for (Size room = 0; room < 1'500; room += 16) {
    heap_budget_set(in_use + room);
    image_record* record = new_image(120, 120, nullptr);
    if (record == nullptr) ++failures;
    dispose_image_record(record);
    ASSERT_EQ(heap_bytes_in_use(), in_use) << room;
  }
  heap_budget_set(budget);
  // More than three failures shows that the budget ran out at several different points.
  EXPECT_GT(failures, 3);
  EXPECT_EQ(tile_pool_state().free_buffers, pool_buffers);
}

TEST_F(ImageRecordTest, ARecordIsFreedOnlyWhenItsLastHolderLetsGo) {
  image_record* record = new_image(120, 120, nullptr);
  ASSERT_NE(record, nullptr);
  // Count 0 stands for one holder, so this makes two.
  ++record->reference_count;  // a second holder shares it
  // The first dispose only lowers the count back to 0; the record and its one tile stay.
  dispose_image_record(record);
  EXPECT_EQ(record->reference_count, 0);
  EXPECT_EQ(tile_pool_state().free_buffers, pool_buffers - 1);  // still held: its tile stays
  ring_insert_after(&record->undo_ring, &undo_entry_);
  // With no other holder left this dispose frees the record, returns its tile and passes the undo
  // entry to the hook.
  dispose_image_record(record);
  EXPECT_EQ(tile_pool_state().free_buffers, pool_buffers);
  EXPECT_EQ(disposed_undo, std::vector<ring_node*>{&undo_entry_});
}

TEST_F(ImageRecordTest, ResizingToTheSameSizeKeepsLayersUnlessForced) {
  image_record* document = document_with_history();
  ASSERT_NE(document, nullptr);
  const tile_slot* slots = document->image_grid.slots;

  // Same size, not forced: the undo ring is cleared but the layer items stay.
  EXPECT_EQ(resize_document(120, 240, nullptr, false), document);
  EXPECT_TRUE(ring_is_empty(&document->undo_ring));
  EXPECT_FALSE(ring_is_empty(&document->header.children));
  // Forced: the layer items go as well, yet the grid's slot array is the same one.
  EXPECT_EQ(resize_document(120, 240, nullptr, true), document);
  EXPECT_TRUE(ring_is_empty(&document->header.children));
  EXPECT_EQ(document->image_grid.slots, slots);  // the grid stays

  // 121 wide by 130 tall gives a 2 x 2 grid; the new grid is owned by the document and its tiles
  // by the grid.
  EXPECT_EQ(resize_document(130, 121, nullptr, false), document);
  EXPECT_EQ(document->image_grid.columns, 2);
  EXPECT_EQ(document->image_grid.rows, 2);
  EXPECT_EQ(document->image_grid.owner, document);
  EXPECT_EQ(tile_of(grid_slot(&document->image_grid, 1, 1)->buffer)->owner, &document->image_grid);
  EXPECT_EQ(document->width, 121);
  dispose_image_record(document);
}

TEST_F(ImageRecordTest, AFailedResizeLeavesTheDocumentAsItWas) {
  image_record* document = document_with_history();
  ASSERT_NE(document, nullptr);
  uint32_t pixel = 0x0012'3456;
  write_pixel_row(&document->image_grid, 0, 0, 1, &pixel);
  const tile_grid old_grid = document->image_grid;
  // The pool cannot hold the new size, and no scratch file can be made for it.
  std::filesystem::remove_all(folder_);

  EXPECT_EQ(resize_document(2000, 2000, nullptr, false), nullptr);
  // The failure is reported as the single message 73.
  EXPECT_EQ(messages, std::vector<int16_t>{73});
  // Width, slots, undo ring, layers and the pixel written above are all as before; the hook was
  // never called and the pool is not paging.
  EXPECT_EQ(document->width, 240);
  EXPECT_EQ(document->image_grid.slots, old_grid.slots);
  EXPECT_FALSE(ring_is_empty(&document->undo_ring));
  EXPECT_FALSE(ring_is_empty(&document->header.children));
  EXPECT_TRUE(disposed_undo.empty());
  EXPECT_FALSE(tile_pool_state().paging);
  read_pixel_row(&document->image_grid, 0, 0, 1, &pixel);
  EXPECT_EQ(pixel, 0x0012'3456u);
  // Taken off the ring first, so this dispose does not hand it to the hook.
  ring_remove(&undo_entry_);
  dispose_image_record(document);
}

TEST_F(ImageRecordTest, FillingAllOrOnlyTheColourKeepsOrSetsTheMask) {
  image_record* record = new_image(130, 130, nullptr);
  ASSERT_NE(record, nullptr);
  // Passing true writes the full value, 0xFF in the top byte included, over the whole 130 x 130
  // image.
  fill_image_rect(record, Rect{0, 0, 130, 130}, 0xFF10'2030, true, false);
  // Passing false writes only the colour bytes: Rect{100,110,125,125} covers columns 110 to 124 of
  // row 120, which read 0xFF405060 though 0x00405060 was passed, while columns 109 and 125 keep
  // the first fill.
  fill_image_rect(record, Rect{100, 110, 125, 125}, 0x0040'5060, false, false);
  uint32_t row[130];
  read_pixel_row(&record->image_grid, 120, 0, 130, row);
  EXPECT_EQ(row[109], 0xFF10'2030u);
  EXPECT_EQ(row[110], 0xFF40'5060u);
  EXPECT_EQ(row[124], 0xFF40'5060u);
  EXPECT_EQ(row[125], 0xFF10'2030u);
  dispose_image_record(record);
}

TEST_F(ImageRecordTest, AWaitingSpaceIsTakenOutUnlessTheTextToolTakesIt) {
  FlushEvents(everyEvent, 0);
  EXPECT_FALSE(user_event_pending());
  // With the default space_is_text a waiting space key is not counted as pending and is taken out
  // of the queue, so EventAvail finds no key-down afterwards.
  PostEvent(keyDown, ' ');
  EXPECT_FALSE(user_event_pending());
  EventRecord event;
  EXPECT_FALSE(EventAvail(keyDownMask, &event));

  // Once the text tool takes space, the space counts as pending; other keys and mouse-downs count
  // too, and the queue is flushed between cases.
  image_neighbours.space_is_text = [] { return true; };
  PostEvent(keyDown, ' ');
  EXPECT_TRUE(user_event_pending());
  FlushEvents(everyEvent, 0);
  PostEvent(keyDown, 'a');
  EXPECT_TRUE(user_event_pending());
  FlushEvents(everyEvent, 0);
  PostEvent(mouseDown, 0);
  EXPECT_TRUE(user_event_pending());
  FlushEvents(everyEvent, 0);
}

}  // namespace
