/*
 * Both kinds of ring share templates that differ only in how a node's links are reached: directly
 * through a pointer, or by dereferencing a handle to a relocatable block. init points the head at
 * itself, and insert, remove and count use only next and prev.
 */
#include "shell/rings.h"

namespace {

// One implementation for both kinds of ring: Ref is how a node is named (a pointer or a
// handle) and links(ref) reaches the node's two links.
template <typename Ref, typename Links>
Ref init(Ref head, Links links) {
  links(head).next = head;
  links(head).prev = head;
  return head;
}

template <typename Ref, typename Links>
Ref insert_after(Ref at, Ref node, Links links) {
  // old_next is read first because at's next is overwritten below. On an empty ring old_next is
  // the head itself, so the head's prev becomes node too.
  Ref old_next = links(at).next;
  links(node).next = old_next;
  links(node).prev = at;
  links(at).next = node;
  links(old_next).prev = node;
  return node;
}

template <typename Ref, typename Links>
void remove(Ref node, Links links) {
  Ref next = links(node).next;
  Ref prev = links(node).prev;
  links(prev).next = next;
  links(next).prev = prev;
}

template <typename Ref, typename Links>
int16_t count(Ref head, Links links) {
  int16_t n = 0;
  // The walk starts after the head and stops on reaching it again, so an empty ring gives 0.
  for (Ref r = links(head).next; r != head; r = links(r).next) n = int16_t(n + 1);
  return n;
}

ring_node& ring_links(ring_node* node) { return *node; }
const ring_node& const_ring_links(const ring_node* node) { return *node; }
// Each call dereferences the handle afresh, because the hring_node lies at the start of the block.
hring_node& hring_links(Handle node) { return *reinterpret_cast<hring_node*>(*node); }

}  // namespace

ring_node* ring_init(ring_node* head) { return init(head, ring_links); }
bool ring_is_empty(const ring_node* head) { return head->next == head; }
ring_node* ring_insert_after(ring_node* at, ring_node* node) { return insert_after(at, node, ring_links); }
void ring_remove(ring_node* node) { remove(node, ring_links); }
int16_t ring_count(const ring_node* head) {
  return count<const ring_node*>(head, const_ring_links);
}

Handle hring_init(Handle head) { return init(head, hring_links); }
bool hring_is_empty(Handle head) { return hring_links(head).next == head; }
Handle hring_insert_after(Handle at, Handle node) { return insert_after(at, node, hring_links); }
void hring_remove(Handle node) { remove(node, hring_links); }
int16_t hring_count(Handle head) { return count(head, hring_links); }
