/*
 * Checks the floater palette's controls and the commands behind them on a 60 by 80 document. It
 * covers which buttons are enabled for no document, a group or a member, how the mask and
 * visibility radio choices map to flag pairs, and how opacity and feather are clamped. It also
 * covers how stacking moves an item only past items it overlaps, and how drop all and deselecting
 * act on the layer ring. The mask, visibility, opacity, feather and stacking changes are each
 * reversed by one undo_last.
 */
#include "floaters/floater_commands.h"
#include "floaters/object_list_commands.h"

#include "floaters/floater_controls.h"
#include "floaters/floater_settings.h"
#include "floaters/floater_stacking.h"
#include "floaters/selection_changes.h"
#include "tests/floaters/floaters_fixture.h"

namespace {

class FloaterCommandsTest : public FloatersTest {
 protected:
  void SetUp() override {
    FloatersTest::SetUp();
    document = make_flat_document(60, 80);
  }
  std::vector<cruiser*> ring() {
    std::vector<cruiser*> out;
    // Lists the top-level items bottom first, following next from the document's ring head until
    // it comes back round.
    for (ring_node* n = document->header.children.next; n != &document->header.children; n = n->next)
      out.push_back(cruiser_of(n));
    return out;
  }
  image_record* document = nullptr;
};

TEST_F(FloaterCommandsTest, TheControlsFollowTheCurrentItem) {
  current_document = nullptr;
  update_floater_controls(1);
  // With no current document every listed button is disabled and the slider shows 0x10000.
  for (int16_t n : {13, 14, 15, 16, 17, 18, 19, 20, 28, 29, 30, 31, 61, 62})
    EXPECT_FALSE(floater_button_enabled(n)) << n;
  EXPECT_EQ(floater_controls.opacity_slider_value, 0x10000);

  current_document = document;
  cruiser* group = add_group(&document->header, false);
  image_record* member = add_floater(group, {0, 0, 10, 10}, 1);
  group_bounds(group);
  make_selection_current(document, group, false, false);
  for (int16_t n : {13, 14, 15, 16, 17, 18, 19, 28, 29, 30, 31, 61, 62}) EXPECT_TRUE(floater_button_enabled(n)) << n;
  EXPECT_FALSE(floater_button_enabled(mask_from_friskets_button));

  member->opacity = 0x8000;
  member->composite_method = 4;
  mask_inverted_of(member) = 1;
  make_selection_current(document, &member->header, false, false);
  // A plain member, not a group, turns the ungroup and collapse buttons off.
  EXPECT_FALSE(floater_button_enabled(ungroup_button));
  EXPECT_FALSE(floater_button_enabled(collapse_button));
  EXPECT_FALSE(floater_button_enabled(mask_from_friskets_button)) << "no friskets";
  // The popup shows one more than composite_method: method 4 gives entry 5.
  EXPECT_EQ(floater_controls.composite_popup_value, 5);
  EXPECT_EQ(floater_controls.opacity_slider_value, 0x8000);
  EXPECT_EQ(floater_controls.mask_mode_value, 2);
  // Once the member has a frisket, refreshing the controls enables the mask-from-friskets button.
  add_rect_frisket(&member->frisket_ring, 0, 0, 5, 5, true);
  update_floater_controls(1);
  EXPECT_TRUE(floater_button_enabled(mask_from_friskets_button));
}

TEST_F(FloaterCommandsTest, ModeIndexesAndFlags) {
  EXPECT_EQ(mode_index_of(0, 1), 0);
  EXPECT_EQ(mode_index_of(1, 1), 1);
  EXPECT_EQ(mode_index_of(1, 0), 2);
  uint8_t on = 7, variant = 7;
  // Index 3 is outside the three modes, so both flags are left as they were.
  mode_flags_of(3, &on, &variant);
  EXPECT_EQ(on, 7);
  mode_flags_of(2, &on, &variant);
  EXPECT_EQ(on, 1);
  EXPECT_EQ(variant, 0);
}

TEST_F(FloaterCommandsTest, ChoosingTheThirdMaskButtonUsesTheMaskDirectlyAndUndoRestores) {
  image_record* floater = add_floater(&document->header, {0, 0, 10, 10}, 1);
  mask_on_of(floater) = 0;
  make_selection_current(document, &floater->header, false, false);
  // Mode 2 sets mask_on and clears mask_inverted.
  mask_mode_radio_set(2);
  EXPECT_EQ(mask_on_of(floater), 1);
  EXPECT_EQ(mask_inverted_of(floater), 0);
  EXPECT_EQ(mask_mode_radio_get(), 2);
  undo_last(false);
  EXPECT_EQ(mask_on_of(floater), 0);
  visibility_mode_radio_set(1);
  EXPECT_EQ(visibility_on_of(floater), 1);
  EXPECT_EQ(visibility_variant_of(floater), 0);
  EXPECT_EQ(visibility_mode_radio_get(), 1);
  undo_last(false);
  EXPECT_EQ(visibility_on_of(floater), 0);
}

TEST_F(FloaterCommandsTest, AnOpacityOfOneIsKeptAsTheLargestAndUndoRestores) {
  image_record* floater = add_floater(&document->header, {0, 0, 10, 10}, 1);
  floater->opacity = 1000;
  make_selection_current(document, &floater->header, false, false);
  // 0x10000 is full opacity in 16.16 form. The 16-bit opacity field holds at most 65535, so it is
  // stored as that.
  floater_controls.opacity_slider_value = 0x10000;
  apply_opacity_to_selected();
  EXPECT_EQ(floater->opacity, 65535);
  undo_last(false);
  EXPECT_EQ(floater->opacity, 1000);
}

TEST_F(FloaterCommandsTest, AFeatherWiderThanTheFloaterAllowsIsLimited) {
  image_record* floater = add_floater(&document->header, {0, 0, 40, 40}, 1);
  add_rect_frisket(&floater->frisket_ring, 10, 10, 30, 30, true);
  // 12.5 in 16.16 fixed point.
  floater->maximum_feather = (12 << 16) + 32768;
  make_selection_current(document, &floater->header, false, false);
  // The request of 20 is cut to maximum_feather, 12.5, and turns the feather on.
  floater_feather_command(floater, 20 << 16, 1);
  EXPECT_EQ(floater->feather, (12 << 16) + 32768);
  EXPECT_EQ(floater->feather_on, 1);
  undo_last(false);
  EXPECT_EQ(floater->feather, 0);

  // Once the mask is marked edited, the feather command leaves the feather at 0.
  mask_edited_of(floater) = 1;
  floater_feather_command(floater, 2 << 16, 1);
  EXPECT_EQ(floater->feather, 0) << "the mask no longer follows the friskets";
}

TEST_F(FloaterCommandsTest, StackingMovesPastOverlappingItemsOnly) {
  // Only low {0, 0, 10, 10} and over {5, 5, 15, 15} overlap; far and top overlap nothing.
  cruiser* low = &add_floater(&document->header, {0, 0, 10, 10}, 1)->header;
  cruiser* far = &add_floater(&document->header, {40, 40, 50, 50}, 2)->header;
  cruiser* over = &add_floater(&document->header, {5, 5, 15, 15}, 3)->header;
  cruiser* top = &add_floater(&document->header, {50, 60, 55, 70}, 4)->header;

  bring_item_forward(document, low);  // past far (no overlap) to just above over
  EXPECT_EQ(ring(), (std::vector<cruiser*>{far, over, low, top}));
  bring_item_forward(document, low);  // nothing above overlaps: the top
  EXPECT_EQ(ring(), (std::vector<cruiser*>{far, over, top, low}));
  send_item_backward(document, top);  // nothing below overlaps: the bottom
  EXPECT_EQ(ring(), (std::vector<cruiser*>{top, far, over, low}));
  send_item_to_back(document, low);
  EXPECT_EQ(ring().front(), low);
  bring_item_to_front(document, low);
  EXPECT_EQ(ring().back(), low);
  undo_last(false);
  // One undo reverses only the last move, putting low back at the bottom.
  EXPECT_EQ(ring().front(), low);
}

TEST_F(FloaterCommandsTest, DropAllEmptiesTheLayers) {
  add_floater(&document->header, {0, 0, 10, 10}, 1);
  cruiser* group = add_group(&document->header, false);
  add_floater(group, {20, 20, 30, 30}, 2);
  group_bounds(group);
  drop_all_command();
  EXPECT_TRUE(ring_is_empty(&document->header.children));
}

TEST_F(FloaterCommandsTest, DeselectingEveryItemEntersOpenGroups) {
  cruiser* group = add_group(&document->header, true);
  image_record* inner = add_floater(group, {0, 0, 5, 5}, 1);
  inner->header.selected = 1;
  // True reports that something was deselected, reaching into the open group. The second call
  // finds nothing selected and gives false.
  EXPECT_TRUE(deselect_members(&document->header));
  EXPECT_FALSE(inner->header.selected);
  EXPECT_FALSE(deselect_members(&document->header));
}

}  // namespace
