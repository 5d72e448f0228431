// The records of Photoshop documents in machine order: the file header, image resource heads,
// resolution information and path records, the blend keys, and PackBits rows.
#pragma once

#include <cstdint>

#include "masks/frisket_records.h"
#include "toolbox/types.h"

enum psd_message : int16_t {
  message_psd_damaged = 31,       // a read error, a bad signature, a record out of place
  message_psd_colour_mode = 33,   // a colour mode or depth the reader does not read
  message_psd_progress = 34,      // "Reading the Photoshop document..."
  message_psd_compression = 209,  // merged image compression other than raw or PackBits
};

enum psd_colour_mode : uint16_t { psd_greyscale = 1, psd_rgb = 3, psd_multichannel = 7 };

constexpr int32_t psd_header_bytes = 26;
constexpr int32_t psd_resolution_bytes = 16;
constexpr int32_t psd_path_record_bytes = 26;
constexpr int16_t psd_resolution_resource = 1005;
constexpr int16_t psd_first_path = 2000;
constexpr int16_t psd_last_path = 2998;

inline uint16_t psd_u16(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }
inline uint32_t psd_u32(const uint8_t* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

struct psd_header {
  OSType signature;
  uint16_t version;
  uint16_t channels;
  uint32_t height;
  uint32_t width;
  uint16_t depth;
  uint16_t mode;
};
void swap_psd_header(const uint8_t bytes[psd_header_bytes], psd_header* header);

struct psd_resolution_info {
  Fixed horizontal;  // 16.16 pixels per unit
  int16_t horizontal_unit;  // 2: per centimetre
  int16_t width_unit;
  Fixed vertical;
  int16_t vertical_unit;
  int16_t height_unit;
};
void swap_resolution_info(const uint8_t bytes[psd_resolution_bytes], psd_resolution_info* info);

// A path record: a selector and, for knots, the control before the anchor, the anchor and the
// control after it, each (vertical, horizontal) in 8.24 fractions of the image's height and width.
enum psd_path_selector : uint16_t {
  closed_subpath_length = 0,
  closed_linked_knot = 1,
  closed_unlinked_knot = 2,
  open_subpath_length = 3,
  open_linked_knot = 4,
  open_unlinked_knot = 5,
};
struct psd_path_point {
  int32_t vertical;
  int32_t horizontal;
};
struct psd_path_record {
  uint16_t selector;
  uint16_t knot_count;  // length records
  psd_path_point points[3];  // knots: before, anchor, after
};
void swap_path_point(const uint8_t bytes[8], psd_path_point* point);
void swap_path_record(const uint8_t bytes[psd_path_record_bytes], psd_path_record* record);
// One path point as a frisket point of 16.16 pixels, within 16,383 pixels either way.
frisket_point path_point_to_cpt(const psd_path_point& point, int32_t height, int32_t width);

// The floater's composite method of a layer's blend key; 0 for a key without one.
int16_t composite_method_of_blend_key(OSType key);

// The sum of count 16-bit big-endian row byte counts.
uint32_t sum_row_counts(const uint8_t* counts, int32_t count);

// Unpacks one PackBits row of `size` coded bytes into exactly `length` bytes (what the row does
// not fill is left as it was); false when the coded bytes end early or overrun the row.
bool unpack_psd_row(const uint8_t* coded, int32_t size, uint8_t* row, int32_t length);
