/*
 * Checks the circular lists: ring_node rings linked by pointers and hring_node rings linked by
 * handles. A head node with no value marks the start and end of every walk, and an empty ring is a
 * head pointing at itself both ways. Removal only unlinks a node; the caller still owns its
 * storage.
 */
#include "shell/rings.h"

#include <gtest/gtest.h>

#include <vector>

#include "toolbox/memory.h"

namespace {

// links comes first, so a ring_node pointer can be cast back to the item that holds it.
struct item {
  ring_node links;
  int value;
};

std::vector<int> walk(ring_node* head) {
  std::vector<int> values;
  // Walks from head->next until it returns to head, so the head's own value is never read.
  for (ring_node* n = head->next; n != head; n = n->next) values.push_back(reinterpret_cast<item*>(n)->value);
  return values;
}

std::vector<int> walk_backwards(ring_node* head) {
  std::vector<int> values;
  for (ring_node* n = head->prev; n != head; n = n->prev) values.push_back(reinterpret_cast<item*>(n)->value);
  return values;
}

TEST(Rings, InsertAfterHeadReversesInsertAfterLastKeepsOrder) {
  ring_node head;
  EXPECT_EQ(ring_init(&head), &head);
  EXPECT_TRUE(ring_is_empty(&head));
  EXPECT_EQ(ring_count(&head), 0);

  item a{{}, 1}, b{{}, 2}, c{{}, 3};
  // Each node inserted after the head becomes the first, so the forward walk reads 3, 2, 1.
  for (item* i : {&a, &b, &c}) EXPECT_EQ(ring_insert_after(&head, &i->links), &i->links);
  EXPECT_EQ(walk(&head), (std::vector<int>{3, 2, 1}));
  EXPECT_EQ(walk_backwards(&head), (std::vector<int>{1, 2, 3}));

  ring_init(&head);
  // Inserting after head.prev, the current last node, appends, so the order is kept.
  for (item* i : {&a, &b, &c}) ring_insert_after(head.prev, &i->links);
  EXPECT_EQ(walk(&head), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(ring_count(&head), 3);
}

TEST(Rings, RemovedNodeKeepsItsLinksSoAWalkReadsNextFirst) {
  ring_node head;
  ring_init(&head);
  item items[5];
  for (int i = 0; i < 5; ++i) {
    items[i].value = i;
    ring_insert_after(head.prev, &items[i].links);
  }
  // Remove the even values while walking.
  for (ring_node* n = head.next; n != &head;) {
    // next is taken before any removal; the check below shows that ring_remove leaves the removed
    // node's own links unchanged.
    ring_node* next = n->next;
    if (reinterpret_cast<item*>(n)->value % 2 == 0) {
      ring_remove(n);
      EXPECT_EQ(n->next, next);  // left as it was
    }
    n = next;
  }
  EXPECT_EQ(walk(&head), (std::vector<int>{1, 3}));
  EXPECT_EQ(walk_backwards(&head), (std::vector<int>{3, 1}));

  ring_remove(&items[1].links);
  ring_remove(&items[3].links);
  EXPECT_TRUE(ring_is_empty(&head));
  // Once the last node is removed, the head's prev and next both point back to the head.
  EXPECT_EQ(head.prev, &head);
}

// Records in relocatable blocks: the ring survives the blocks moving, since every link is a
// handle.
TEST(Rings, HandleRingsFollowMovedBlocks) {
  struct block {
    hring_node links;
    int value;
  };
  // Reads through the handle each time, since the block may have moved since the last read.
  auto value_of = [](Handle h) { return reinterpret_cast<block*>(*h)->value; };
  Handle head = NewHandleClear(sizeof(block));
  ASSERT_NE(head, nullptr);
  EXPECT_EQ(hring_init(head), head);
  EXPECT_TRUE(hring_is_empty(head));

  Handle nodes[3];
  for (int i = 0; i < 3; ++i) {
    nodes[i] = NewHandleClear(sizeof(block));
    ASSERT_NE(nodes[i], nullptr);
    reinterpret_cast<block*>(*nodes[i])->value = i;
    // The head is dereferenced afresh each time to find its current last node.
    hring_insert_after(reinterpret_cast<hring_node*>(*head)->prev, nodes[i]);
  }
  // Growing each block to 100,000 bytes lets the memory manager move it; links stored as handles
  // still lead to the right blocks.
  for (Handle h : nodes) SetHandleSize(h, 100'000);  // may move every block
  EXPECT_EQ(hring_count(head), 3);

  std::vector<int> values;
  for (Handle h = reinterpret_cast<hring_node*>(*head)->next; h != head; h = reinterpret_cast<hring_node*>(*h)->next)
    values.push_back(value_of(h));
  EXPECT_EQ(values, (std::vector<int>{0, 1, 2}));

  hring_remove(nodes[1]);
  EXPECT_EQ(hring_count(head), 2);
  // Removing the middle node joins its two neighbours directly.
  EXPECT_EQ(reinterpret_cast<hring_node*>(*nodes[0])->next, nodes[2]);
  hring_remove(nodes[0]);
  hring_remove(nodes[2]);
  EXPECT_TRUE(hring_is_empty(head));
  for (Handle h : nodes) DisposeHandle(h);
  DisposeHandle(head);
}

}  // namespace
