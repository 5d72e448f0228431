// The names of new documents and models: "%s-%d" from a base name and one counter that every
// maker of new items shares.
#pragma once

#include <cstdint>

#include "toolbox/types.h"

// The number the next new item gets; 1 at start.
extern int16_t new_item_counter;

// Item 6 of string list 1, a hyphen and the counter; the counter then goes up by one.
void new_item_name(Str255 name);

// A layer item's name: the format with number in place of its first "%d", cut to 32 characters.
void format_numbered_name(StringPtr name, ConstStr255Param format, int16_t number);
