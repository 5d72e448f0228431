// The layer row buffer as the compositing functions take it.
#pragma once

#include <cstdint>

// A block of at least count pixels: the layer row buffer when it is large enough, else one made
// for this call; none when memory is short.
uint32_t* borrow_layer_row(int32_t count);
// Frees a block made for the call; the layer row buffer itself stays.
void return_layer_row(uint32_t* row);
