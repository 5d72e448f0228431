// The colour display mode (hue ring, hue bar or RGB sliders), kept in the preferences record's
// flag byte and stored at once with the whole record as "PTRP" 2 of the preferences file.
#pragma once

#include <cstdint>

constexpr int32_t preferences_record_size = 428;
constexpr int32_t preferences_flags_offset = 1;

// Sets the mode in the record's flag byte, then replaces "PTRP" 2 of the preferences file by a
// copy of the record. When the copy cannot be had the byte is changed and nothing is written.
// The current resource file is the same afterwards.
void set_color_display_mode(uint8_t* preferences_record, int16_t mode, short preferences_file);
