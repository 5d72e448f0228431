/*
 * Parses and formats the short text that describes an image hose's grid, and turns selector values
 * into item indices, item numbers, source cells and destination rectangles. parse_hose_description
 * fills the counts, item size, columns and rows that the other functions then read from the shared
 * image_hose. hose_item_index keeps a per-dimension sequence counter for sequential choice.
 * hose_grid_shape picks the rows and columns used when a hose image is built from layer items.
 */
#include "brush/image_hose.h"

#include <cstdio>
#include <cstring>

#include "shell/tokenizer.h"

image_hose_state image_hose = {};

namespace {

bool read_expected_word(const char** text, const char* expected) {
  char word[kWordLength + 1];
  skip_separators(text);
  return read_word(text, word, true) && std::strcmp(word, expected) == 0;
}

bool read_expected_char(const char** text, char expected) {
  skip_separators(text);
  if (**text != expected) return false;
  ++*text;
  return true;
}

bool read_count(const char** text, int16_t* value) {
  skip_separators(text);
  return read_int(text, value);
}

// An optional "BY" and count: the text goes on from before the word when it is not "BY".
bool read_optional_by(const char** text, int16_t* count) {
  // Reads from a copy of the position, so the caller's text pointer moves only when both the word
  // and the count were read.
  const char* ahead = *text;
  if (!read_expected_word(&ahead, "BY")) return false;
  if (!read_count(&ahead, count)) return false;
  *text = ahead;
  return true;
}

}  // namespace

bool parse_hose_description(const char* text, int16_t image_width, int16_t image_height, image_hose_state* hose) {
  image_hose_state& h = *hose;
  // Each count and the dimensions are reset first, so dimensions not given stay at 1.
  h.counts[0] = h.counts[1] = h.counts[2] = 1;
  h.dimensions = 1;
  const char* p = text;
  if (!read_expected_word(&p, "IMAGE") || !read_expected_word(&p, "HOSE") ||
      !read_count(&p, &h.counts[0]))
    return false;
  // A third count is looked for only after a second one was found.
  if (read_optional_by(&p, &h.counts[1])) {
    h.dimensions = 2;
    if (read_optional_by(&p, &h.counts[2])) h.dimensions = 3;
  }
  int16_t height = 0, width = 0;
  if (!read_expected_word(&p, "ITEMS") || !read_expected_char(&p, '(') ||
      !read_expected_word(&p, "HEIGHT") || !read_count(&p, &height) || !read_expected_char(&p, ',') ||
      !read_expected_word(&p, "WIDTH") || !read_count(&p, &width) || !read_expected_char(&p, ')'))
    return false;
  skip_separators(&p);
  // Anything left after the closing parenthesis makes the whole text fail.
  if (*p != '\0') return false;
  // Items of no size would leave the cells undefined, and counts below 1 name no item.
  if (height < 1 || width < 1) return false;
  for (int16_t count : h.counts)
    if (count < 1) return false;
  h.item_height = height;
  h.item_width = width;
  // Integer division drops partial cells: a 130 by 80 image with 30 by 40 items gives 4 columns
  // and 2 rows.
  h.columns = int16_t(image_width / width);
  h.rows = int16_t(image_height / height);
  const int32_t items = int32_t(h.counts[0]) * h.counts[1] * h.counts[2];
  // With 8 cells, "3 by 4" (12 items) fails and "2 by 4" (8 items) fits.
  return h.columns >= 1 && h.rows >= 1 &&
         items <= int32_t(h.columns) * h.rows;
}

void format_hose_description(char* text, const image_hose_state* hose) {
  const image_hose_state& h = *hose;
  switch (h.dimensions) {
    case 3:
      std::snprintf(text, 256, "image hose %d by %d by %d items (height %d, width %d)", h.counts[0],
                    h.counts[1], h.counts[2], h.item_height, h.item_width);
      break;
    case 2:
      std::snprintf(text, 256, "image hose %d by %d items (height %d, width %d)", h.counts[0], h.counts[1],
                    h.item_height, h.item_width);
      break;
    default:
      std::snprintf(text, 256, "image hose %d items (height %d, width %d)", h.counts[0], h.item_height,
                    h.item_width);
  }
}

int16_t hose_item_index(int k, Fixed value, bool advance) {
  // Dimensions beyond those described always choose index 0.
  if (k >= image_hose.dimensions) return 0;
  const int16_t count = image_hose.counts[k];
  // A value of 0..65535 scales the count: with count 4, 0x8000 gives index 2.
  if (value != hose_sequential) return int16_t((int32_t(count) * value) >> 16);
  // Without advance the current index is returned again; with it the counter steps first and wraps
  // to 0 at the count.
  if (advance && ++image_hose.sequence[k] >= count) image_hose.sequence[k] = 0;
  return image_hose.sequence[k];
}

int32_t hose_item_number(const int16_t indices[3]) {
  // Dimension 0 varies fastest: counts {3,4,2} and indices {1,2,1} give (1*4+2)*3+1 = 19.
  return (int32_t(indices[2]) * image_hose.counts[1] + indices[1]) * image_hose.counts[0] + indices[0];
}

Rect hose_item_cell(int32_t item) {
  // Items fill the source row by row: with 4 columns, item 6 lies in row 1, column 2.
  const int32_t row = item / image_hose.columns, column = item % image_hose.columns;
  const int32_t top = row * image_hose.item_height, left = column * image_hose.item_width;
  return Rect{int16_t(top), int16_t(left), int16_t(top + image_hose.item_height),
              int16_t(left + image_hose.item_width)};
}

Rect hose_item_destination(const Fixed position[2]) {
  const int16_t height = image_hose.item_height, width = image_hose.item_width;
  // The 16.16 position is rounded to whole pixels and the item is centred on it.
  int32_t top = ((position[1] + 0x8000) >> 16) - height / 2;
  int32_t left = ((position[0] + 0x8000) >> 16) - width / 2;
  if (image_hose.snap) {
    // Snapping rounds to the nearest multiple of the item size: with height 40, a top of 55
    // becomes (55+20)/40*40 = 40.
    top = ((top + height / 2) / height) * height;
    left = ((left + width / 2) / width) * width;
  }
  return Rect{int16_t(top), int16_t(left), int16_t(top + height), int16_t(left + width)};
}

void hose_grid_shape(int16_t n, int16_t* rows, int16_t* columns) {
  // Tries n, then larger counts, until one factors as r rows by items/r columns with r at most the
  // square root and items/(r*r) below 3; 7 fails (only 1 by 7) and 8 gives 2 rows by 4 columns.
  for (int32_t items = n;; ++items) {
    int32_t r = 1;
    while ((r + 1) * (r + 1) <= items) ++r;
    while (items % r != 0) --r;
    if (items / (r * r) < 3) {
      *rows = int16_t(r);
      *columns = int16_t(items / r);
      return;
    }
  }
}
