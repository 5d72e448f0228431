// The images a map channel can be given as a new texture: a blank image, the current pattern
// or paper grain repeated, or a flattened copy of an open document. Each is an ordinary untitled
// document record of the image store, marked changed, without a window yet.
#pragma once

#include <cstdint>

struct image_record;

enum channel_texture_choice : int16_t {
  remove_texture_choice = 0,
  copy_document_choice = 1,
  open_file_choice = 2,
  blank_image_choice = 3,
  pattern_image_choice = 4,
  paper_image_choice = 5,
};

constexpr int16_t texture_size_limit = 4096;  // sides run from 1 to 4095

// What the map channel dialog asked for.
struct texture_request {
  int16_t choice;
  int16_t height, width;    // a blank image: its size; the pattern and the paper: the repeats down and across
  image_record* document;   // a copy: the document copied
};

// The pixel size of a new blank, pattern or paper texture; for the pattern and the paper their
// size times the repeats (0 x 0 while there is none). False when a side is not 1 to 4095.
bool new_texture_size(const texture_request& request, int16_t* height, int16_t* width);

// A blank (opaque white, or opaque black for the glow channel 4), pattern or paper texture of
// new_texture_size, named as every new document; its paper colour is the blank fill. None when
// the size is not valid or memory is short.
image_record* new_filled_texture(int16_t channel, const texture_request& request);

// The document's visible layers flattened into an opaque copy named after it, with its
// resolution and paper colour. None, with message 73 or 11, when memory is short.
image_record* copy_document_texture(image_record* document);
