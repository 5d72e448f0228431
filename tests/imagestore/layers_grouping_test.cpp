// Grouping and ungrouping the selected items, with their undo notes and the nesting limit.
#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "imagestore/layers/layer_grouping.h"
#include "imagestore/layers/layer_walk.h"
#include "tests/imagestore/layers_fixture.h"
#include "toolbox/files.h"
#include "toolbox/resources.h"

namespace {

// The grouping code's undo hooks, installed in SetUp, write here. begun gets one entry per
// begin_undo call and grouped one item-and-predecessor pair per note_grouped_item call. kept,
// other, saved_rect and flags hold the arguments of the latest keep_grouping call, so a later call
// overwrites an earlier one.
struct undo_notes {
  std::vector<std::pair<int16_t, int16_t>> begun;  // kind, menu name
  std::vector<std::pair<cruiser*, ring_node*>> grouped;
  cruiser* kept = nullptr;
  ring_node* other = nullptr;
  Rect saved_rect = {};
  uint8_t flags[2] = {};
};
// Kept at namespace scope so the hook lambdas, which capture nothing, can reach it. SetUp resets
// it before each test.
undo_notes undo;

// Counts selections the way grouping sees them. An open group is not counted itself but searched
// recursively, while a closed group or a plain item counts once if selected. In the first grouping
// test, b at the top and c inside the open folder give 2.
int16_t count_selected(cruiser* holder) {
  int16_t count = 0;
  for (ring_node* node = holder->children.next; node != &holder->children; node = node->next) {
    cruiser* item = cruiser_of(node);
    if (is_group(item) && item->open)
      count = int16_t(count + count_selected(item));
    else if (item->selected)
      ++count;
  }
  return count;
}

class LayerGroupingTest : public LayersTest {
 protected:
  void SetUp() override {
    LayersTest::SetUp();
    undo = {};
    ASSERT_NE(make_document(240, 240), nullptr);
    // Fills in only the count, leaving the rectangle and the item untouched. It answers false when
    // nothing is selected.
    layer_neighbours.current_item_bounds = [](Rect*, int16_t* count, cruiser**) {
      *count = count_selected(&current_document->header);
      return *count > 0;
    };
    // Always agrees to begin the undo record and logs its kind and menu name.
    layer_neighbours.begin_undo = [](image_record*, int16_t kind, int16_t menu_name) {
      undo.begun.emplace_back(kind, menu_name);
      return true;
    };
    layer_neighbours.note_grouped_item = [](cruiser* item, ring_node* predecessor) {
      undo.grouped.emplace_back(item, predecessor);
    };
    layer_neighbours.keep_grouping = [](cruiser* kept, ring_node* other, const Rect& rect, uint8_t a, uint8_t b) {
      undo.kept = kept;
      undo.other = other;
      undo.saved_rect = rect;
      undo.flags[0] = a;
      undo.flags[1] = b;
    };
  }
  void TearDown() override {
    // strings_file_ stays 0 unless install_group_name_format opened a file, so only that test
    // closes one.
    if (strings_file_ > 0) CloseResFile(strings_file_);
    LayersTest::TearDown();
  }

  // String list 1 with the group name format as item 248.
  void install_group_name_format(const char* format) {
    const std::string path = (folder_ / "strings.rsrc").string();
    ASSERT_EQ(create_resource_file_at(path), noErr);
    strings_file_ = open_resource_file_at(path, fsRdWrPerm);
    ASSERT_GT(strings_file_, 0);
    // The list opens with its 16-bit item count, bytes 0 and 248, meaning 248 items. Items 1 to
    // 247 are empty Pascal strings of one zero length byte each.
    std::string list = {0, char(248)};
    list.append(247, '\0');
    // Item 248 is the format as a Pascal string: its length byte, then its text.
    list.push_back(char(std::string(format).size()));
    list.append(format);
    Handle data = NewHandle(Size(list.size()));
    std::memcpy(*data, list.data(), list.size());
    // Stored as resource STR# 1 with an empty name.
    AddResource(data, four_cc("STR#"), 1, reinterpret_cast<ConstStr255Param>("\0"));
  }

  cruiser* item(cruiser* holder, const Rect& bounds, bool selected) {
    // Puts a new shape with no flags at the top of holder's ring and sets its selection.
    cruiser* shape = &add(holder, make_shape(bounds, 0))->header;
    shape->selected = selected;
    return shape;
  }

  // Lists holder's direct children from bottom to top; items inside groups are not included.
  std::vector<cruiser*> ring_of(cruiser* holder) {
    std::vector<cruiser*> items;
    for (ring_node* node = holder->children.next; node != &holder->children; node = node->next)
      items.push_back(cruiser_of(node));
    return items;
  }

  short strings_file_ = 0;
};

TEST_F(LayerGroupingTest, GroupingMovesTheSelectedItemsIntoANamedGroupInPlaceOfTheFirst) {
  install_group_name_format("Group %d of the layers, a long name");
  cruiser* top = &document_->header;
  cruiser* a = item(top, {0, 0, 10, 10}, false);
  cruiser* b = item(top, {5, 5, 20, 30}, true);
  cruiser* folder = add(top, new_group_cruiser());
  folder->open = 1;
  cruiser* c = item(folder, {50, 60, 70, 80}, true);
  cruiser* d = item(top, {0, 0, 1, 1}, false);
  document_->group_counter = 6;
  document_->header.bounds = {1, 2, 3, 4};

  ASSERT_TRUE(group_selected_layers());
  cruiser* group = document_->current_item;
  ASSERT_NE(group, nullptr);
  // The new group takes b's place just above a, b being the first selected item in layer order.
  // The folder stays in the ring even though it is now empty.
  EXPECT_EQ(ring_of(top), (std::vector<cruiser*>{a, group, folder, d}));
  EXPECT_EQ(ring_of(group), (std::vector<cruiser*>{b, c}));
  EXPECT_TRUE(ring_of(folder).empty());
  // The name is the format filled with the counter's next value, 7, and cut to its first 32
  // characters.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(group->name + 1), group->name[0]),
            "Group 7 of the layers, a long na");
  EXPECT_EQ(document_->group_counter, 7);
  EXPECT_FALSE(b->selected || c->selected);
  EXPECT_TRUE(group->selected);
  EXPECT_FALSE(group->open);
  // This is the union of b's {5, 5, 20, 30} and c's {50, 60, 70, 80}: the smallest top and left,
  // and the largest bottom and right.
  EXPECT_EQ(group->bounds, (Rect{5, 5, 70, 80}));
  EXPECT_EQ(document_->header.bounds, group->bounds);
  EXPECT_TRUE(document_->header.selected && document_->floating_flags[1] && document_->changed);

  EXPECT_EQ(undo.begun, (std::vector<std::pair<int16_t, int16_t>>{{13, 93}}));
  // Each moved item is noted with the node before it. b came right after a, so its predecessor is
  // a's links. c was first in the folder, so its predecessor is the folder's ring head.
  EXPECT_EQ(undo.grouped, (std::vector<std::pair<cruiser*, ring_node*>>{{b, &a->links}, {c, &folder->children}}));
  EXPECT_EQ(undo.kept, group);
  // These are the document bounds from before the call, set to {1, 2, 3, 4} above, not the group's
  // new bounds.
  EXPECT_EQ(undo.saved_rect, (Rect{1, 2, 3, 4}));
  EXPECT_EQ(undo.flags[0], 1);
  EXPECT_EQ(undo.flags[1], 1);
}

TEST_F(LayerGroupingTest, NothingIsGroupedWithoutASelection) {
  cruiser* a = item(&document_->header, {0, 0, 10, 10}, false);
  // With no selection, the call fails before anything changes: the counter does not step and no
  // undo record is begun.
  EXPECT_FALSE(group_selected_layers());
  EXPECT_EQ(ring_of(&document_->header), (std::vector<cruiser*>{a}));
  EXPECT_EQ(document_->group_counter, 0);
  EXPECT_TRUE(undo.begun.empty());
}

TEST_F(LayerGroupingTest, AGroupThatWouldNestDeeperThanAWalkHoldsIsRefused) {
  // Open groups down to level 13; in the deepest, a closed group holding an item.
  cruiser* holder = &document_->header;
  // Fourteen nested open groups. The document's own items sit at depth 1, so the innermost holder
  // is at depth 14, the closed group at 15 and its item at 16.
  for (int level = 0; level < 14; ++level) {
    holder = add(holder, new_group_cruiser());
    holder->open = 1;
  }
  cruiser* closed = add(holder, new_group_cruiser());
  item(closed, {0, 0, 1, 1}, false);
  cruiser* loose = item(holder, {0, 0, 1, 1}, false);

  // The loose item may go one level down (to level 15); the closed group and its item may not.
  loose->selected = 1;
  ASSERT_TRUE(group_selected_layers());
  EXPECT_EQ(document_->group_counter, 1);

  // The new group is deselected so that only the closed group is selected for the second attempt.
  document_->current_item->selected = 0;
  closed->selected = 1;
  // Grouping the closed group would put its item at depth 17, and the call is refused. The tree,
  // selection and counter stay as they were, and no second undo record is begun, so the depth
  // check comes before begin_undo.
  EXPECT_FALSE(group_selected_layers());
  EXPECT_EQ(document_->group_counter, 1);
  EXPECT_EQ(ring_of(holder).front(), closed);
  EXPECT_TRUE(closed->selected);
  EXPECT_EQ(undo.begun.size(), 1u);

  // Every item stays within reach of the walk.
  int16_t deepest = 0;
  // Groups are returned too, so their depths count. Depth 16 is reached by the closed group's item
  // and by the loose item inside its new group.
  layer_iter_begin(&document_->header.children, true);
  for (cruiser* found = layer_iter_next(); found != nullptr; found = layer_iter_next())
    deepest = std::max(deepest, found->depth);
  EXPECT_EQ(deepest, 16);
}

TEST_F(LayerGroupingTest, UngroupingPutsTheChildrenInPlaceOfTheGroup) {
  cruiser* top = &document_->header;
  cruiser* a = item(top, {0, 0, 10, 10}, false);
  cruiser* group = add(top, new_group_cruiser());
  cruiser* b = item(group, {5, 5, 20, 30}, false);
  cruiser* c = item(group, {50, 60, 70, 80}, false);
  cruiser* d = item(top, {0, 0, 1, 1}, false);
  group->selected = 1;
  document_->current_item = group;

  // The group was closed, selected and current. Ungrouping puts b and c where it stood, between a
  // and d, selects both, and makes the last child, c, the current item.
  ungroup_selected_layers();
  EXPECT_EQ(ring_of(top), (std::vector<cruiser*>{a, b, c, d}));
  EXPECT_TRUE(b->selected && c->selected);
  EXPECT_EQ(document_->current_item, c);
  EXPECT_EQ(document_->header.bounds, c->bounds);
  // Ungrouping begins its undo record with kind 12 and grouping with kind 13, both under menu name
  // 93.
  EXPECT_EQ(undo.begun, (std::vector<std::pair<int16_t, int16_t>>{{12, 93}}));
  EXPECT_EQ(undo.kept, group);
  // other is the node before the group, a's links. Each child is noted with the group's own ring
  // head as the place it came from.
  EXPECT_EQ(undo.other, &a->links);
  EXPECT_EQ(undo.flags[0], 0);
  EXPECT_EQ(undo.flags[1], 1);
  EXPECT_EQ(undo.grouped, (std::vector<std::pair<cruiser*, ring_node*>>{{b, &group->children}, {c, &group->children}}));
  // The emptied group went to keep_grouping, and this test's hook keeps only the pointer, so the
  // test frees the group itself.
  dispose_cruiser(group);  // the undo record's, here the test's
}

TEST_F(LayerGroupingTest, WithoutAnUndoRecordTheEmptiedGroupIsFreed) {
  // With the default begin_undo no undo record is made, and the test expects ungroup_layer to free
  // the emptied group itself.
  layer_neighbours.begin_undo = default_table<layer_item_neighbours>.begin_undo;
  const Size heap_before = heap_bytes_in_use();
  cruiser* group = add(&document_->header, new_group_cruiser());
  cruiser* b = item(group, {5, 5, 20, 30}, false);
  const Size heap_with_group = heap_bytes_in_use();
  ungroup_layer(group);
  EXPECT_EQ(ring_of(&document_->header), (std::vector<cruiser*>{b}));
  // Memory falls below the level it had with the group, yet stays above the starting level because
  // b is still held in the document.
  EXPECT_LT(heap_bytes_in_use(), heap_with_group);
  EXPECT_GT(heap_bytes_in_use(), heap_before);
}

}  // namespace
