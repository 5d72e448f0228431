// Loading the standard button pieces and assembling faces and shadows from them.
#include "palettes/button_pieces.h"

#include "palettes/pics.h"
#include "shell/messages.h"
#include "toolbox/memory.h"
#include "toolbox/resources.h"

// The pieces and their sizes, written by load_standard_button_pieces and read by the two builders;
// a piece stays nullptr until it loads.
standard_button_pieces button_pieces;

// Pieces load in this order, and loading stops at the first failure, so a missing left piece
// leaves every later entry null as well. The last column is the bytes per pixel that
// pic_block_fits checks: 4 for the face pieces and the narrow slider, 1 for the pic8 shadow
// pieces. The shadow ids 4 to 6 belong to their own resource type, so they do not clash with the
// narrow slider's id 4.
const button_piece_entry button_piece_table[7] = {
    {&standard_button_pieces::left, button_piece_type, 1, "std button left", 4},
    {&standard_button_pieces::right, button_piece_type, 2, "std button right", 4},
    {&standard_button_pieces::middle, button_piece_type, 3, "std button middle", 4},
    {&standard_button_pieces::narrow_slider, button_piece_type, 4, "std narrow slider", 4},
    {&standard_button_pieces::shadow_left, button_shadow_piece_type, 4, "std button shadow left", 1},
    {&standard_button_pieces::shadow_right, button_shadow_piece_type, 5, "std button shadow right", 1},
    {&standard_button_pieces::shadow_middle, button_shadow_piece_type, 6, "std button shadow middle", 1},
};

namespace {

// Callers read the rect's bottom as the row count and its right as the column count.
Rect size_of(Handle pic) {
  Rect r;
  get_pic_rect(pic, &r);
  return r;
}

// The sizes the pieces give: rows and columns of a missing piece count as 0.
void record_sizes(standard_button_pieces& p) {
  const Rect none = {0, 0, 0, 0};
  const Rect left = p.left ? size_of(p.left) : none, slider = p.narrow_slider ? size_of(p.narrow_slider) : none;
  // The button height is taken from the left piece alone; the right and middle pieces' heights are
  // not recorded.
  p.button_height = left.bottom;
  p.left_width = left.right;
  p.right_width = p.right ? size_of(p.right).right : 0;
  p.slider_rows = slider.bottom;
  p.slider_cols = slider.right;
  p.shadow_left_width = p.shadow_left ? size_of(p.shadow_left).right : 0;
  p.shadow_right_width = p.shadow_right ? size_of(p.shadow_right).right : 0;
}

// Copies the left piece, the right piece at the right edge and the one-column middle piece into
// every column between them, with the transfer of the pieces' pixel size.
bool assemble(Handle target, Handle left, Handle right, Handle middle, int16_t left_width, int16_t right_width,
              void (*copy)(Handle, const Rect*, Handle, const Rect*)) {
  if (left == nullptr || right == nullptr || middle == nullptr) return false;
  const Rect whole = size_of(target);
  const int16_t rows = whole.bottom, cols = whole.right;
  // Only the left piece is compared with the target; the copies below use the target's row count
  // for all three pieces.
  if (rows != size_of(left).bottom) {
    debug_message("mismatch in build standard button");
    return false;
  }
  const Rect left_rect = {0, 0, rows, left_width};
  copy(left, &left_rect, target, &left_rect);
  const Rect right_source = {0, 0, rows, right_width};
  // Example: a target 60 columns wide with right_width 6 gets the right piece in columns 54 to 60.
  const Rect right_place = {0, int16_t(cols - right_width), rows, cols};
  copy(right, &right_source, target, &right_place);
  const Rect column = {0, 0, rows, 1};
  // The middle piece's single column is copied once per remaining column: with left_width 5,
  // right_width 6 and 60 columns, it fills columns 5 to 53 in 49 copies.
  for (int32_t k = 0; k < cols - right_width - left_width; ++k) {
    const Rect place = {0, int16_t(left_width + k), rows, int16_t(left_width + k + 1)};
    copy(middle, &column, target, &place);
  }
  return true;
}

}  // namespace

void load_standard_button_pieces() {
  for (const button_piece_entry& entry : button_piece_table) {
    Handle& piece = button_pieces.*entry.piece;
    // The held pieces are detached handles, so DisposeHandle frees them, and a reload does not
    // keep the old ones.
    if (piece != nullptr) DisposeHandle(piece);
    piece = nullptr;
  }
  for (const button_piece_entry& entry : button_piece_table) {
    Handle resource = Get1Resource(entry.type, entry.id);
    if (resource == nullptr) break;
    if (!pic_block_fits(resource, entry.bytes_per_pixel)) {
      ReleaseResource(resource);
      break;
    }
    // Once detached, the handle no longer belongs to the resource map and outlives the resource
    // file.
    DetachResource(resource);
    button_pieces.*entry.piece = resource;
  }
  // Sizes follow whatever loaded; a piece left null counts as 0.
  record_sizes(button_pieces);
}

bool have_button_face_pieces() { return button_pieces.left && button_pieces.right && button_pieces.middle; }

bool build_standard_button(Handle face) {
  const standard_button_pieces& p = button_pieces;
  // Faces are copied with clobber_pic; shadows below use clobber_pic8, matching their pic8 pieces.
  return assemble(face, p.left, p.right, p.middle, p.left_width, p.right_width, clobber_pic);
}

bool build_standard_button_shadow(Handle shadow) {
  const standard_button_pieces& p = button_pieces;
  return assemble(shadow, p.shadow_left, p.shadow_right, p.shadow_middle, p.shadow_left_width, p.shadow_right_width,
                  clobber_pic8);
}
