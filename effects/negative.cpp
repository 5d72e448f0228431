/*
 * Inverts by XOR with a bit mask chosen per image: the mask byte on a mask-editing image, the
 * three colour bytes otherwise. apply_effect_rows drives the rows, and the command finishes only
 * when they all ran.
 */
#include "effects/negative.h"

#include "effects/effect_frame.h"

namespace {

void invert_row(uint32_t* row, int16_t, int16_t, int16_t count, const void* settings) {
  const uint32_t bits = *static_cast<const uint32_t*>(settings);
  for (int16_t i = 0; i < count; ++i) row[i] ^= bits;
}

}  // namespace

bool invert_rect_rows(image_record* image, const Rect& rect, bool through_mask) {
  // Static, so the kernel's settings pointer stays valid; under colour_bits 0x12345678 becomes
  // 0x12CBA987.
  static const uint32_t mask_bits = 0xFF000000, colour_bits = 0x00FFFFFF;
  const effect_kernel kernel{invert_row, image->mask_editing ? &mask_bits : &colour_bits};
  return apply_effect_rows(image, rect, through_mask, negative_message, kernel);
}

void negative_command() {
  effect_target target;
  if (!choose_effect_target(&target)) return;
  if (!save_effect_for_undo(target, negative_undo_name)) return;
  if (invert_rect_rows(target.image, target.rect, target.through_mask)) finish_effect(target);
}
