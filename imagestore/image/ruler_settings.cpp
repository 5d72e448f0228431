/*
 * Copies a document's ruler and guide switches into a 14-byte handle and back, with a fixed offset
 * for each field. Saving zeroes the block first, so a document without a guide record stores 0 for
 * both guide bytes. Loading leaves the guide record alone when there is none, and checks the unit
 * before taking it.
 */
#include "imagestore/image/ruler_settings.h"

#include <cstring>

#include "toolbox/memory.h"

namespace {

// The unit takes bytes 2 and 3, and the two 16.16 origins take bytes 4 to 11.
enum : int {
  rulers_shown_at = 0,
  snap_to_ticks_at = 1,
  unit_at = 2,
  origin_at = 4,
  guides_shown_at = 12,
  guide_snap_at = 13,
};

}  // namespace

Handle save_ruler_settings(const image_record* image) {
  if (image->ruler == nullptr) return nullptr;
  Handle settings = NewHandleClear(ruler_settings_bytes);
  if (settings == nullptr) return nullptr;
  auto* bytes = reinterpret_cast<uint8_t*>(*settings);
  const ruler_record* ruler = image->ruler;
  bytes[rulers_shown_at] = ruler->shown;
  bytes[snap_to_ticks_at] = ruler->snap_to_ticks;
  std::memcpy(bytes + unit_at, &ruler->unit, 2);
  std::memcpy(bytes + origin_at, ruler->origin, 8);
  if (image->guides != nullptr) {
    bytes[guides_shown_at] = image->guides->shown;
    bytes[guide_snap_at] = image->guides->snap;
  }
  return settings;
}

bool load_ruler_settings(image_record* image, Handle settings) {
  // Every check comes before any field changes, so a false result leaves the records as they were.
  if (image->ruler == nullptr || settings == nullptr || GetHandleSize(settings) < ruler_settings_bytes) return false;
  const auto* bytes = reinterpret_cast<const uint8_t*>(*settings);
  ruler_record* ruler = image->ruler;
  ruler->shown = bytes[rulers_shown_at];
  ruler->snap_to_ticks = bytes[snap_to_ticks_at];
  int16_t unit;
  std::memcpy(&unit, bytes + unit_at, 2);
  // A unit the rulers do not know keeps the one the document has.
  if (unit >= ruler_unit_pixels && unit <= ruler_unit_picas) ruler->unit = unit;
  // The origin is taken as stored, with no range check.
  std::memcpy(ruler->origin, bytes + origin_at, 8);
  if (image->guides != nullptr) {
    image->guides->shown = bytes[guides_shown_at];
    image->guides->snap = bytes[guide_snap_at];
  }
  return true;
}
