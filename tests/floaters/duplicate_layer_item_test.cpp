/*
 * Checks duplicate_layer_item on a group that holds one floater. The copy must carry the group's
 * bounds, name and open state, and the member's pixels, settings, friskets, note and reference.
 * The copy also adds a hold on the reference source, and releasing the copy gives that hold back.
 * A second test makes the progress hook cancel the copy and expects a null result with heap use
 * unchanged.
 */
#include "floaters/duplicate_layer_item.h"

#include "floaters/floater_records.h"
#include "tests/floaters/floaters_fixture.h"

namespace {

class DuplicateLayerItemTest : public FloatersTest {
 protected:
  void SetUp() override {
    FloatersTest::SetUp();
    document = make_flat_document(40, 60);
  }
  image_record* document = nullptr;
};

TEST_F(DuplicateLayerItemTest, AGroupIsCopiedWithItsMembersPixelsAndSettings) {
  cruiser* group = add_group(&document->header, true);
  group->bounds = {1, 2, 3, 4};
  // Names are length-prefixed: byte 0 holds the length, so this is the one-character name G.
  group->name[0] = 1;
  group->name[1] = 'G';
  image_record* floater = add_floater(group, {0, 0, 10, 12}, 3);
  floater->opacity = 1234;
  floater->composite_method = 5;
  // Feathers are 16.16 fixed point, so 3 << 16 is a feather of 3.
  floater->feather = 3 << 16;
  floater->feather_on = 1;
  mask_inverted_of(floater) = 1;
  add_rect_frisket(&floater->frisket_ring, 0, 0, 4, 4, true);
  allocate_note_text(&floater->header);
  floater->header.note_text[0] = 1;
  floater->header.note_text[1] = 'n';
  image_record* source = make_other_document(10, 12);
  // The source's reference count is not raised here, so it starts at zero and any count it gains
  // comes from the copy.
  floater->reference_kind = 1;
  floater->reference_source = source;
  floater->reference_transform[3] = 77;

  cruiser* copy = duplicate_layer_item(group);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->bounds, group->bounds);
  EXPECT_EQ(copy->name[1], 'G');
  EXPECT_TRUE(copy->open);
  ASSERT_EQ(ring_count(&copy->children), 1);
  image_record* member = image_of(cruiser_of(copy->children.next));
  EXPECT_EQ(all_pixels(member), all_pixels(floater));
  EXPECT_EQ(member->header.bounds, floater->header.bounds);
  EXPECT_EQ(member->opacity, 1234);
  EXPECT_EQ(member->composite_method, 5);
  EXPECT_EQ(member->feather, 3 << 16);
  EXPECT_EQ(mask_inverted_of(member), 1);
  EXPECT_EQ(mask_on_of(member), 1);
  EXPECT_EQ(ring_count(&member->frisket_ring), 1);
  EXPECT_EQ(member->header.note_text[1], 'n');
  EXPECT_EQ(member->reference_transform[3], 77);
  EXPECT_EQ(source->reference_count, 1);  // the copy holds the source too
  release_image_record(copy);
  EXPECT_EQ(source->reference_count, 0);
  // The original floater's hold on the source was never counted, so clearing it keeps a later
  // disposal of the floater from letting go of the source again.
  floater->reference_kind = 0;
  floater->reference_source = nullptr;
}

TEST_F(DuplicateLayerItemTest, ACancelledCopyLeavesNothingBehind) {
  cruiser* group = add_group(&document->header, false);
  add_floater(group, {0, 0, 10, 10}, 1);
  // The hook answers true for any fraction above zero, which cancels the copy partway. The heap
  // check then shows that everything already made was freed.
  floater_hooks.update_progress = [](int32_t fraction) { return fraction > 0; };
  const Size before = heap_bytes_in_use();
  EXPECT_EQ(duplicate_layer_item(group), nullptr);
  EXPECT_EQ(heap_bytes_in_use(), before);
}

}  // namespace
