// The selection and floater fields of the image record, by name.
//
// A document keeps its selection in its own record: the header's selected byte (a selection is
// present) and bounds (the selection rectangle), the current item and a few bytes of the
// floating state. A floater (a record of kind 0 in a layer ring, zoom index -1000) keeps its
// mask pair, feather and opacity in the same fields. The record stores several of these bytes in
// small arrays; these accessors name them.
//
// Mode pairs: two bytes, a switch and a variant; mode 0 is the switch clear. Mask pair and
// drawing-mode pair: mode 1 = both set, mode 2 = switch set, variant clear. Visibility pair:
// mode 1 = switch set, variant clear, mode 2 = both set.
#pragma once

#include <cstdint>

#include "imagestore/image/floater_mark.h"
#include "imagestore/image/image_record.h"

// The floating state: the mask pair's variant, the floating byte, the mask pair's switch.
inline uint8_t& mask_inverted_of(image_record* r) { return r->floating_flags[0]; }
inline uint8_t& floating_of(image_record* r) { return r->floating_flags[1]; }
inline uint8_t& mask_on_of(image_record* r) { return r->floating_flags[2]; }
// The mask bookkeeping and the frisket visibility and drawing-mode pairs.
// The same bytes the frisket upkeep names (masks/frisket_state.h): one record, one meaning.
inline uint8_t& mask_edited_of(image_record* r) { return r->mask_state[1]; }
inline uint8_t& mask_traced_of(image_record* r) { return r->outlines_traced; }
inline uint8_t& visibility_on_of(image_record* r) { return r->mask_state[2]; }
inline uint8_t& visibility_variant_of(image_record* r) { return r->mask_state[3]; }
inline uint8_t& drawing_on_of(image_record* r) { return r->mask_state[4]; }
inline uint8_t& drawing_variant_of(image_record* r) { return r->mask_state[5]; }
// The part of the image in which the mask byte may differ from clear.
inline Rect& mask_bounds_of(image_record* r) { return r->mask_changed_rect; }

// A reference floater's settings: the source's mask and friskets carried over (1) or the source
// taken as opaque (0); the rendering, 0 nearest pixel or 1 smooth; a word carried from the
// native file that no operation interprets.
inline uint8_t& use_source_mask_of(image_record* r) { return r->reference_mode; }
inline uint8_t& render_quality_of(image_record* r) { return r->reference_render; }
inline int16_t& reference_extra_of(image_record* r) { return r->reference_state; }
inline bool is_image_item(const cruiser* item) { return item != nullptr && item->kind == cruiser_image; }

// Drawing mode 2: the active friskets count as the selection.
inline bool friskets_select(image_record* document) {
  return drawing_on_of(document) && !drawing_variant_of(document);
}
