// Rings: the circular doubly linked lists in which every list of records is kept.
//
// A ring_node is the first field of every record on a ring, so a record's address is its
// node's. The head is a node of the same shape owned by the record that holds the ring; it is
// never an element, and the ring is empty when the head's next is the head itself.
#pragma once

#include <cstdint>

#include "toolbox/types.h"

struct ring_node {
  ring_node* next;
  ring_node* prev;
};

ring_node* ring_init(ring_node* head);  // returns the head
bool ring_is_empty(const ring_node* head);
// Links node in behind at (after the head: first; after the head's prev: last); returns node.
ring_node* ring_insert_after(ring_node* at, ring_node* node);
// Unlinks node; its own links are left as they were and must not be followed, so a walk that
// removes elements reads next before it removes.
void ring_remove(ring_node* node);
int16_t ring_count(const ring_node* head);

// The same for records in relocatable blocks: the block of each handle begins with an
// hring_node whose links are handles, and each step dereferences the handle in hand.
struct hring_node {
  Handle next;
  Handle prev;
};

Handle hring_init(Handle head);  // returns the head
bool hring_is_empty(Handle head);
Handle hring_insert_after(Handle at, Handle node);
void hring_remove(Handle node);
int16_t hring_count(Handle head);
