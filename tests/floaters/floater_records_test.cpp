/*
 * Checks how floater records are made, named and freed. A new floater is an unlinked image item
 * with a fixed resolution, fixed units and all its tiles allocated, and none is made when the heap
 * budget is spent. release_image_record drops one holder per call and frees the record at the
 * last, letting go of any reference source and any group members. Floater names come from a
 * counter kept per document.
 */
#include "floaters/floater_records.h"

#include "imagestore/layers/layer_items.h"
#include "tests/floaters/floaters_fixture.h"
#include "toolbox/resources.h"

using FloaterRecordsTest = FloatersTest;

TEST_F(FloaterRecordsTest, NewFloaterIsAnUnlinkedImageItemWithEveryTileMade) {
  // Height 130 and width 10 need two grid rows, and both tiles exist as soon as the record is
  // made.
  image_record* floater = new_floater_record(130, 10);
  ASSERT_NE(floater, nullptr);
  EXPECT_EQ(floater->zoom_index, -1000);
  EXPECT_FLOAT_EQ(floater->resolution, 72.0f);
  EXPECT_EQ(floater->width_unit, 2);
  EXPECT_EQ(floater->height_unit, 2);
  EXPECT_EQ(floater->resolution_display_unit, 1);
  EXPECT_EQ(floater->header.kind, cruiser_image);
  EXPECT_EQ(floater->opacity, 0);
  EXPECT_EQ(floater->current_item, nullptr);
  EXPECT_EQ(floater->window, nullptr);
  EXPECT_TRUE(ring_is_empty(&floater->frisket_ring));
  EXPECT_EQ(floater->image_grid.rows, 2);
  EXPECT_EQ(count_grid_tiles(&floater->image_grid), 2);
  release_image_record(&floater->header);

  // Zero height gives a record with no tile slots at all.
  image_record* empty = new_floater_record(0, 10);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->image_grid.slots, nullptr);
  release_image_record(&empty->header);
}

TEST_F(FloaterRecordsTest, NoMemoryGivesNoFloater) {
  const Size budget = heap_budget();
  // Capping the budget at current use makes the first allocation fail.
  heap_budget_set(heap_bytes_in_use());
  EXPECT_EQ(new_floater_record(10, 10), nullptr);
  heap_budget_set(budget);
}

// The first holder is not counted: a record is freed only when no further holder is left.
TEST_F(FloaterRecordsTest, ReleaseDropsOneHolderAndFreesAtTheLast) {
  image_record* floater = new_floater_record(10, 10);
  floater->reference_count = 3;
  release_image_record(&floater->header);
  EXPECT_EQ(floater->reference_count, 2);

  floater->reference_count = 1;
  release_image_record(&floater->header);
  EXPECT_EQ(floater->reference_count, 0);
  const Size before = heap_bytes_in_use();
  // At a count of 0 the release frees the record, so heap use falls.
  release_image_record(&floater->header);
  EXPECT_LT(heap_bytes_in_use(), before);
  // A null record is accepted.
  release_image_record(nullptr);
}

TEST_F(FloaterRecordsTest, AReferenceFloaterLetsGoOfItsSource) {
  image_record* source_floater = new_floater_record(10, 10);
  source_floater->reference_count = 1;
  image_record* reference = new_floater_record(10, 10);
  // reference_kind 1 with a source makes this a reference floater; releasing it drops one hold on
  // the source.
  reference->reference_kind = 1;
  reference->reference_source = source_floater;
  release_image_record(&reference->header);
  EXPECT_EQ(source_floater->reference_count, 0);  // one holder dropped, still alive
  release_image_record(&source_floater->header);

  // A document source is disposed of (here its last holder).
  image_record* source_document = new_image(10, 10, nullptr);
  reference = new_floater_record(10, 10);
  reference->reference_kind = 1;
  reference->reference_source = source_document;
  // The document source is freed along with the reference, so at least two image_record sizes come
  // back.
  const Size before = heap_bytes_in_use();
  release_image_record(&reference->header);
  EXPECT_GE(before - heap_bytes_in_use(), Size(sizeof(image_record)) * 2);
}

// A reference floater that leaves as a layer item (a layer list freed, an undo entry dropped)
// lets go of its source as release_image_record does.
TEST_F(FloaterRecordsTest, ADisposedReferenceItemLetsGoOfItsSource) {
  image_record* source_floater = new_floater_record(10, 10);
  source_floater->reference_count = 1;
  image_record* reference = new_floater_record(10, 10);
  reference->reference_kind = 1;
  reference->reference_source = source_floater;
  dispose_cruiser(&reference->header);
  EXPECT_EQ(source_floater->reference_count, 0);
  release_image_record(&source_floater->header);
}

TEST_F(FloaterRecordsTest, ReleasingAGroupFreesItsMembers) {
  make_flat_document(20, 20);
  cruiser* group = new_group_cruiser();
  add(group, make_floater({0, 0, 5, 5}, 1));
  add(group, make_floater({5, 5, 10, 10}, 2));
  release_image_record(group);  // the sanitizer's leak check sees anything left behind
}

TEST_F(FloaterRecordsTest, FloatersAreNumberedPerDocumentFromOne) {
  // Naming needs the program's resource file open.
  const short resources = open_resource_file_at(std::string(TARNWICK_BINARY_DIR) + "/TARNWICK.RSR", fsRdPerm);
  ASSERT_NE(resources, -1);
  auto name_of = [](image_record* floater) {
    name_new_floater(floater);
    // Names are length-prefixed: byte 0 is the length.
    return std::string(reinterpret_cast<const char*>(floater->header.name + 1), floater->header.name[0]);
  };
  image_record* document = make_flat_document(20, 20);
  image_record* floater = new_floater_record(1, 1);
  EXPECT_EQ(name_of(floater), "Floater 1");
  // Each call takes the next number from the current document's float_counter.
  EXPECT_EQ(name_of(floater), "Floater 2");
  image_record* other = make_other_document(20, 20);
  current_document = other;
  // Another document counts from its own 1.
  EXPECT_EQ(name_of(floater), "Floater 1");
  current_document = nullptr;
  // With no current document the name is Floater 1 and no counter moves, as the first document's
  // stays at 2.
  EXPECT_EQ(name_of(floater), "Floater 1");
  EXPECT_EQ(document->float_counter, 2);
  release_image_record(&floater->header);
  CloseResFile(resources);
}
