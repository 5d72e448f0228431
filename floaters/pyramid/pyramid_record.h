// Pyramids: an image kept at several resolutions, level 0 at full size and each further level
// half the one before, down to the first that fits in one tile. A pyramid is backed by an open
// pyramid file whose levels are read only when first needed, or built in memory from a floater
// (whose level 0 is that floater). File > Open reads a document from one at a chosen
// resolution; a reference floater over one renders from the level that fits its scale.
#pragma once

#include <cstdint>

#include "floaters/pyramid/pyramid_file.h"
#include "imagestore/image/image_record.h"

struct pyramid_record {
  int16_t level_count;
  // Holders: a pyramid opened from a file starts at 0, one built in memory at 1; the record is
  // freed when a release takes the count below 1, so 0 and 1 both mean one holder.
  int16_t pyramid_refs;
  image_record* levels[pyramid_most_levels];  // floater records; none while not read
  uint8_t from_file;
  int16_t file_refnum;
  pyramid_header header;  // machine order
  image_name_info file_spec;
};

// Opens a pyramid file read-only and reads its header. None, after message 18 (too many files
// open) or message 347 with the file's name (cannot be opened, or its header is damaged or
// promises blocks the file does not hold).
pyramid_record* open_pyramid_record(const image_name_info* spec);
// The height and width of level 0 from the header of the open file; both 0 when it is no
// sound pyramid file. The open dialog's size line.
void probe_pyramid_size(short ref_num, int32_t* height, int32_t* width);
// One more holder, and one less: the last release frees the levels (a built pyramid's level 0
// is its source floater, whose holder the pyramid was), closes the file and frees the record.
void retain_pyramid_record(pyramid_record* pyramid);
void release_pyramid_record(pyramid_record* pyramid);

// Reads a level of a file-backed pyramid straight into the tile buffers of a new floater
// record. The level stays absent when there is no memory for it or a read fails; a record
// whose grid does not match the level's entry stays blank after "tile map shape mismatch".
void read_pyramid_tiles(pyramid_record* pyramid, int16_t level);
// The size of a level, false when the pyramid has no such level.
bool pyramid_level_size(const pyramid_record* pyramid, int16_t level, int16_t* height, int16_t* width);
// A level's record, read from the file when it is not held yet; none when it cannot be had.
image_record* pyramid_level_record(pyramid_record* pyramid, int16_t level);

// A pyramid in memory over the floater (level 0, not counted here: the caller counts the
// floater's holder), reduced by 2 x 2 means down to one tile, with progress (item 464). None
// when the record or its row buffers cannot be had.
pyramid_record* build_pyramid_levels(image_record* floater);

// The pixel at a 16.16 level-0 point, blended between level L and L + 1 of a 16.16 level
// (held within the levels there are); 0 when a level cannot be had.
uint32_t sample_pyramid(pyramid_record* pyramid, Fixed x, Fixed y, Fixed level);

// A new document read from the pyramid at a resolution (16.16 pixels per inch, the unit only
// how it is shown) with a level offset (16.16 levels; -0.5 reads the level whose size is
// nearest): progress item 466. None when the size or memory fails.
image_record* read_pyramid_image(pyramid_record* pyramid, Fixed resolution, int16_t unit, Fixed level_offset);

// The size of level 0 read at a resolution, the same rounding as read_pyramid_image.
void pyramid_read_size(const pyramid_record* pyramid, double pixels_per_inch, double* height, double* width);

// Writes the image as a pyramid file named by its file spec: into a temporary file beside it
// that replaces the old one only once complete, with progress (item 465). 0 written; 1 failed
// before or at the file; 2 failed while writing with no file error. On failure the temporary
// is deleted and the message shown; the old file is left as it was.
int16_t write_pyramid_file(image_record* image);
