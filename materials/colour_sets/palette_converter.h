// Old 'ARPL' colour palettes turned into ".PCS" colour-set files: each palette resource of a
// chosen file becomes a set named after its first eight characters, in the program's folder.
#pragma once

#include <cstdint>
#include <string>

// The set's text of one palette resource: its 16-byte big-endian entries (packed hue, saturation
// and lightness, then the three variabilities in 16.16), the first 14 of them.
std::string palette_resource_text(const uint8_t* bytes, int32_t size);
// The file name of a palette resource's set: its first eight characters with blanks, full stops
// and slashes made '_', then ".PCS".
std::string palette_set_file_name(const unsigned char* resource_name);
// Writes a set file for every palette resource of the open resource file into the folder;
// files that cannot be written are passed over. The current resource file is kept.
void convert_palettes_of(short resource_file, int16_t volume);
// Asks for a palette file (type 'QJST') and converts its palettes into the program's folder.
void convert_palette_resources();
