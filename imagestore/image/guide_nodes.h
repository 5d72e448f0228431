// The guides of a document as records: one node a guide in the guide record's two rings
// (vertical guides in rings[0], horizontal in rings[1]), each ring in descending order of
// position from its head, and their stored form, one 10-byte entry a guide (ring byte,
// position, colour, lock), vertical guides first.
#pragma once

#include <cstdint>

#include "imagestore/image/image_record.h"

struct guide_node {
  ring_node links;
  Fixed position;   // x of a vertical guide, y of a horizontal one, in image pixels
  uint32_t colour;  // 0xRRGGBB
  uint8_t locked;
};

constexpr int32_t guide_entry_bytes = 10;

inline guide_node* guide_of(ring_node* node) { return reinterpret_cast<guide_node*>(node); }

// Links the guide into the ring in its place: after the last node, walking back from the end,
// whose position is greater (after the head when there is none).
void insert_guide_in_order(ring_node* ring, guide_node* guide);
// The guide unlinked and freed.
void remove_guide(guide_node* guide);

// The entries of every guide of the image (the 32-bit fields in machine order); none when the
// image has no guide record or memory is short. An image without guides gives an empty handle.
Handle save_guides(const image_record* image);
// Inserts a guide for each whole entry of guides in its place in the ring its first byte names
// (0 horizontal, else vertical); stops at the first guide that cannot be allocated.
void load_guides(image_record* image, Handle guides);
// Frees every guide of both rings.
void remove_guide_nodes(guide_record* guides);
