// The layer walks: orders and depths, nested walks, questions about the walk, the for-each walks.
#include <string>
#include <utility>
#include <vector>

#include "imagestore/layers/layer_walk.h"
#include "tests/imagestore/layers_fixture.h"

namespace {

class LayerWalkTest : public LayersTest {
 protected:
  // Top-level p, group g holding q and r, then s.
  void SetUp() override {
    LayersTest::SetUp();
    // Each test gets a 120 by 120 document holding p, then g with q and r, then s.
    ASSERT_NE(make_document(120, 120), nullptr);
    cruiser* top = &document_->header;
    p_ = &add(top, make_shape({0, 0, 10, 10}, 0))->header;
    g_ = add(top, new_group_cruiser());
    q_ = &add(g_, make_shape({0, 0, 10, 10}, 0))->header;
    r_ = &add(g_, make_shape({0, 0, 10, 10}, 0))->header;
    s_ = &add(top, make_shape({0, 0, 10, 10}, 0))->header;
    names_ = {{p_, "p"}, {g_, "g"}, {q_, "q"}, {r_, "r"}, {s_, "s"}};
  }

  // Items without a name entry print as "?".
  std::string name_of(const cruiser* item) const {
    for (const auto& [known, name] : names_)
      if (known == item) return name;
    return "?";
  }

  // The items of a whole walk as "name depth" texts.
  std::vector<std::string> walk(bool backward, bool groups) {
    std::vector<std::string> found;
    if (backward)
      layer_iter_begin_reverse(&document_->header.children, groups);
    else
      layer_iter_begin(&document_->header.children, groups);
    // Backward walks are read with layer_iter_prev and forward ones with layer_iter_next. Each
    // runs until the walk returns nullptr.
    for (cruiser* item = backward ? layer_iter_prev() : layer_iter_next(); item != nullptr;
         item = backward ? layer_iter_prev() : layer_iter_next())
      found.push_back(name_of(item) + std::to_string(item->depth));
    return found;
  }

  cruiser *p_, *g_, *q_, *r_, *s_;
  std::vector<std::pair<const cruiser*, std::string>> names_;
};

TEST_F(LayerWalkTest, WalksVisitTheTreeInLayerOrderWithDepths) {
  // A forward walk sets depths as it goes: 1 for the document's items and 2 inside g. Without
  // groups, g itself is not returned.
  EXPECT_EQ(walk(false, false), (std::vector<std::string>{"p1", "q2", "r2", "s1"}));
  EXPECT_EQ(walk(false, true), (std::vector<std::string>{"p1", "g1", "q2", "r2", "s1"}));
  // A backward walk leaves the depth of items other than groups as it was.
  p_->depth = q_->depth = r_->depth = s_->depth = 9;
  g_->depth = 0;
  EXPECT_EQ(walk(true, false), (std::vector<std::string>{"s9", "r9", "q9", "p9"}));
  // Going backward, a group comes before its children, and g's depth is set to 1 while the other
  // items keep their 9.
  EXPECT_EQ(walk(true, true), (std::vector<std::string>{"s9", "g1", "r9", "q9", "p9"}));
}

TEST_F(LayerWalkTest, EmptyGroupsAreSkippedUnlessGroupsAreReturned) {
  // An empty group inside g is left out of a walk without groups and returned at depth 2 in a walk
  // with them.
  cruiser* empty = add(g_, new_group_cruiser());
  names_.emplace_back(empty, "e");
  empty->bounds = {1, 2, 3, 4};
  EXPECT_EQ(walk(false, false), (std::vector<std::string>{"p1", "q2", "r2", "s1"}));
  EXPECT_EQ(walk(false, true), (std::vector<std::string>{"p1", "g1", "q2", "r2", "e2", "s1"}));
  // With no children to join, group_bounds leaves the empty group's bounds as they were.
  group_bounds(empty);
  EXPECT_EQ(empty->bounds, (Rect{1, 2, 3, 4}));
}

TEST_F(LayerWalkTest, ANestedWalkBetweenSaveAndRestoreLeavesTheOuterWalkWhereItWas) {
  layer_iter_begin(&document_->header.children, false);
  EXPECT_EQ(layer_iter_next(), p_);
  EXPECT_EQ(layer_iter_next(), q_);
  // Saves the outer walk, which has just returned q, so the reverse walk run to its end before the
  // restore cannot move it.
  Handle saved = save_layer_iter();
  ASSERT_NE(saved, nullptr);
  layer_iter_begin_reverse(&document_->header.children, true);
  while (layer_iter_prev() != nullptr) {
  }
  restore_layer_iter(saved);
  // The outer walk resumes at r, the item after q.
  EXPECT_EQ(layer_iter_next(), r_);
  EXPECT_EQ(layer_iter_next(), s_);
  EXPECT_EQ(layer_iter_next(), nullptr);
}

TEST_F(LayerWalkTest, TheWalkAnswersWhereAnItemSits) {
  cruiser* inner = add(g_, new_group_cruiser());
  // inner is a closed group inside g holding t, so t sits at depth 3.
  cruiser* t = &add(inner, make_shape({0, 0, 1, 1}, 0))->header;
  cruiser* top = &document_->header;
  // top_level_item_of answers the child of top that holds the item, the item itself when it is a
  // child of top, and nullptr for an item outside the tree.
  EXPECT_EQ(top_level_item_of(top, t), g_);
  EXPECT_EQ(top_level_item_of(top, s_), s_);
  EXPECT_EQ(top_level_item_of(top, g_), g_);
  // enclosing_group_of answers the item's direct holder, which is top for top's own children.
  EXPECT_EQ(enclosing_group_of(top, t), inner);
  EXPECT_EQ(enclosing_group_of(top, inner), g_);
  EXPECT_EQ(enclosing_group_of(top, g_), top);
  EXPECT_EQ(enclosing_group_of(top, p_), top);
  cruiser stranger = {};
  EXPECT_EQ(top_level_item_of(top, &stranger), nullptr);

  // g open, inner closed: t's outermost closed group is inner; with both open, t itself.
  g_->open = 1;
  // Opening groups does not change the top-level answer, only the outermost closed group.
  ASSERT_EQ(top_level_item_of(top, t), g_);
  EXPECT_EQ(outermost_closed_group(t), inner);
  inner->open = 1;
  ASSERT_EQ(top_level_item_of(top, t), g_);
  EXPECT_EQ(outermost_closed_group(t), t);
}

// Collects items for the captureless callbacks below.
std::vector<cruiser*> passed;

TEST_F(LayerWalkTest, SelectedWalksPassClosedGroupsWholeAndLookInsideOpenOnes) {
  passed.clear();
  g_->selected = 1;
  q_->selected = 1;
  s_->selected = 1;
  // g is closed and selected, so it is passed whole, and q inside it is not.
  for_each_selected_layer([](cruiser* item) { passed.push_back(item); });
  EXPECT_EQ(passed, (std::vector<cruiser*>{g_, s_}));

  passed.clear();
  g_->open = 1;
  g_->selected = 0;
  // With g open and not selected, the walk looks inside g and passes q.
  for_each_selected_layer([](cruiser* item) { passed.push_back(item); });
  EXPECT_EQ(passed, (std::vector<cruiser*>{q_, s_}));

  passed.clear();
  // The item-and-group walk returns g before its children, while the item walk leaves groups out.
  for_each_layer_item_and_group(&document_->header, [](cruiser* item) { passed.push_back(item); });
  EXPECT_EQ(passed, (std::vector<cruiser*>{p_, g_, q_, r_, s_}));
  passed.clear();
  for_each_layer_item(&document_->header, [](cruiser* item) { passed.push_back(item); });
  EXPECT_EQ(passed, (std::vector<cruiser*>{p_, q_, r_, s_}));
}

TEST_F(LayerWalkTest, ImageWalksSkipOtherKinds) {
  // The floater, inside g, is the only image item in the tree.
  image_record* floater = add(g_, make_floater({0, 0, 4, 4}, 1));
  ASSERT_NE(floater, nullptr);
  layer_iter_begin(&document_->header.children, true);
  EXPECT_EQ(layer_iter_next_image(), &floater->header);
  EXPECT_EQ(layer_iter_next_image(), nullptr);
  // Even with groups off, the reverse image walk still reaches the floater inside g.
  layer_iter_begin_reverse(&document_->header.children, false);
  EXPECT_EQ(layer_iter_prev_image(), &floater->header);
  EXPECT_EQ(layer_iter_prev_image(), nullptr);
}

}  // namespace
