// The image hose's commands: loading a hose image (its note text describes the items, or the
// item dialog asks for them) and making a hose image from the selected layer items.
#pragma once

#include <cstdint>

#include "brush/image_hose.h"

struct cruiser;

constexpr int16_t hose_item_dialog_id = 160;

// The numbers the item dialog holds.
struct hose_item_answers {
  int32_t width, height;  // of one item
  int32_t dimensions;
  int32_t counts[3];
};
// Whether the item dialog may accept its numbers for an image of that size: items at least one
// pixel each way that divide the image, 1 to 3 dimensions, counts 1 to 1000 each, and no more
// items than cells. When they are, hose takes the geometry.
bool accept_hose_items(const hose_item_answers& answers, int16_t image_width, int16_t image_height,
                       image_hose_state* hose);

// Makes image the hose when its note text describes its items, or when the item dialog is
// confirmed (the description is then written into the note text). The hose in use is kept
// until then: false, with it unchanged and image disposed, when the dialog is cancelled or
// memory runs short.
bool take_hose_image(image_record* image);
// Asks for an image file and takes it as the hose; cancelling keeps the hose in use.
void load_image_hose();
// Lets the hose image and its row buffers go: no hose.
void release_image_hose();

// The selected layer items (the children of item when it is a group, otherwise the current
// document's selected items) laid out in a grid of cells, each centred in its cell, as a new
// document described as a hose. False, after message 352, when one of them is a group; false
// when there are none or memory runs short.
bool make_image_hose(cruiser* item);

// Hands the stroke engine the hose painting and the document windows the hose checks.
void install_image_hose();
