// Layer items: note texts, copies of headers, disposal of every kind, bounds.
#include <cstring>
#include <string>
#include <vector>

#include "tests/imagestore/layers_fixture.h"
#include "toolbox/quickdraw/geometry.h"

namespace {

// Adds nothing to LayersTest.
class LayerItemsTest : public LayersTest {};

// links comes first so that a ring_node pointer passed to the hooks can be cast back to the whole
// frisket.
struct test_frisket {
  ring_node links;
  uint32_t flags;
  long_rect bounds;  // 16.16, first x; empty when min > max
};

// Points the frisket hooks at test_frisket's fields. The bounds hook copies the stored rectangle
// and returns true when its first minimum exceeds its first maximum, which is the empty case.
void use_test_friskets() {
  layer_neighbours.frisket_flags = [](ring_node* f) { return reinterpret_cast<test_frisket*>(f)->flags; };
  layer_neighbours.frisket_shape_bounds = [](ring_node* f, long_rect* bounds) {
    *bounds = reinterpret_cast<test_frisket*>(f)->bounds;
    return bounds->min.first > bounds->max.first;
  };
}

TEST_F(LayerItemsTest, NoteTextsAreMadeOnceAndCopiedWithTheHeader) {
  allocate_note_text(nullptr);
  EXPECT_TRUE(diagnosed("Can't allocate_note_text for null cruiser!"));

  cruiser* group = new_group_cruiser();
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->kind, cruiser_group);
  EXPECT_TRUE(ring_is_empty(&group->children));
  // A fresh note is an empty Pascal string. Asking for a note again keeps the same buffer and its
  // text.
  allocate_note_text(group);
  ASSERT_NE(group->note_text, nullptr);
  EXPECT_EQ(group->note_text[0], 0);
  std::memcpy(group->note_text, "\x04note", 5);
  StringPtr note = group->note_text;
  allocate_note_text(group);
  EXPECT_EQ(group->note_text, note);
  std::memcpy(group->name, "\x05group", 6);

  image_record copy;
  // The copy gets its own note buffer with the same text and an empty child ring, so it shares
  // nothing with the group's tree.
  copy_cruiser_header(group, &copy);
  EXPECT_EQ(copy.header.kind, cruiser_group);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(copy.header.name + 1), copy.header.name[0]), "group");
  ASSERT_NE(copy.header.note_text, nullptr);
  EXPECT_NE(copy.header.note_text, group->note_text);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(copy.header.note_text + 1), 4), "note");
  EXPECT_TRUE(ring_is_empty(&copy.header.children));
  EXPECT_EQ(copy.width, 0);
  // The copy lives on the stack and is never disposed, so its note is freed by hand.
  free_note_text(&copy.header);
  EXPECT_EQ(copy.header.note_text, nullptr);
  dispose_cruiser(group);
}

TEST_F(LayerItemsTest, ThereIsNoNoteWhenMemoryIsShort) {
  cruiser* group = new_group_cruiser();
  ASSERT_NE(group, nullptr);
  // Only 100 more bytes are allowed on the heap, and the note is expected to stay null with a
  // diagnosis logged.
  heap_budget_set(heap_bytes_in_use() + 100);
  allocate_note_text(group);
  EXPECT_EQ(group->note_text, nullptr);
  EXPECT_TRUE(diagnosed("allocate_note_text failed"));
  dispose_cruiser(group);
}

TEST_F(LayerItemsTest, DisposingAGroupFreesEveryKindBelowItDeepestFirst) {
  const Size heap_before = heap_bytes_in_use();
  cruiser* outer = new_group_cruiser();
  cruiser* inner = add(outer, new_group_cruiser());
  cruiser* deep = &add(inner, make_shape({0, 0, 1, 1}, 0))->header;
  image_record* floater = add(outer, make_floater({0, 0, 4, 4}, 2));
  ASSERT_NE(floater, nullptr);
  allocate_note_text(&floater->header);
  cruiser* last = &add(outer, make_shape({0, 0, 1, 1}, 0))->header;
  allocate_note_text(last);
  // Shapes go through the dispose hook: deep, two groups down, goes before last. The heap returns
  // to where it started, the notes and the floater's pixels included.
  dispose_cruiser(outer);
  EXPECT_EQ(disposed_shapes, (std::vector<cruiser*>{deep, last}));
  EXPECT_EQ(heap_bytes_in_use(), heap_before);
}

TEST_F(LayerItemsTest, AnImageItemWithAnotherHolderKeepsItsNote) {
  image_record* floater = make_floater({0, 0, 4, 4}, 2);
  ASSERT_NE(floater, nullptr);
  allocate_note_text(&floater->header);
  // With a count of 1, the first dispose only lowers the count and keeps the item and its note.
  // The second dispose frees it.
  floater->reference_count = 1;
  dispose_cruiser(&floater->header);
  EXPECT_EQ(floater->reference_count, 0);
  EXPECT_NE(floater->header.note_text, nullptr);
  dispose_cruiser(&floater->header);
}

TEST_F(LayerItemsTest, AnItemOfAnUnknownKindIsReportedAndKept) {
  cruiser* odd = new_group_cruiser();
  odd->kind = 7;
  // Kind 7 is reported and the item is left in place, so it is disposed again once its kind is
  // restored.
  dispose_cruiser(odd);
  EXPECT_TRUE(diagnosed(" dispose_cruiser: unknown type field"));
  odd->kind = cruiser_group;
  dispose_cruiser(odd);
}

TEST_F(LayerItemsTest, BoundsOfGroupsAndOfFloatersCutByFriskets) {
  use_test_friskets();
  cruiser* group = new_group_cruiser();
  image_record* floater = add(group, make_floater({10, 20, 40, 60}, 1));
  ASSERT_NE(floater, nullptr);
  cruiser* shape = &add(group, make_shape({50, 0, 55, 5}, 0))->header;
  (void)shape;
  // {10, 20, 40, 60} and {50, 0, 55, 5} join into {10, 0, 55, 60}.
  group_bounds(group);
  EXPECT_EQ(group->bounds, (Rect{10, 0, 55, 60}));

  // Friskets are relative to the floater; the active ones count, grown by the feather.
  test_frisket inactive = {{}, 0, {{0, 0}, {65536 * 30, 65536 * 20}}};
  test_frisket active = {{}, layer_frisket_active, {{65536 * 2, 65536 * 3}, {65536 * 5 + 1, 65536 * 6}}};
  ring_insert_after(floater->frisket_ring.prev, &inactive.links);
  Rect rect;
  layer_item_bounds(&floater->header, &rect);
  // The only frisket is inactive, and the result is an empty rectangle rather than the floater's
  // full bounds.
  EXPECT_TRUE(EmptyRect(&rect));

  ring_insert_after(floater->frisket_ring.prev, &active.links);
  floater->feather = 65536;
  // The frisket spans x from 2 to just over 5 and y from 3 to 6, offset by the floater's left of
  // 20 and top of 10. With the one-pixel feather, left is 20+2-1 = 21 and top is 10+3-1 = 12.
  // Right is 20+6+1 = 27, the fractional 5 rounded up to 6, and bottom is 10+6+1 = 17.
  layer_item_bounds(&floater->header, &rect);
  EXPECT_EQ(rect, (Rect{10 + 2, 20 + 1, 10 + 7, 20 + 7}));

  test_frisket pending = {{}, layer_frisket_pending, {}};
  // A pending frisket at the front of the ring makes the floater's own bounds the answer.
  ring_insert_after(&floater->frisket_ring, &pending.links);
  layer_item_bounds(&floater->header, &rect);
  EXPECT_EQ(rect, floater->header.bounds);
  // The stack friskets are detached before the group is disposed.
  ring_init(&floater->frisket_ring);

  // The first amount moves left and right, the second top and bottom. The floater goes from {10,
  // 20, 40, 60} to {0, 25, 30, 65}, and the group's bounds move the same way.
  offset_item_bounds(group, 5, -10);
  EXPECT_EQ(floater->header.bounds, (Rect{0, 25, 30, 65}));
  EXPECT_EQ(group->bounds, (Rect{0, 5, 45, 65}));
  dispose_cruiser(group);
}

}  // namespace
