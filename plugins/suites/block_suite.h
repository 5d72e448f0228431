// "AI Block Suite": memory blocks of a module, from the runtime heap, each with its size kept in
// a head before it. Blocks above 8,192 bytes first make room in the tile store; smaller ones do
// so only when the heap refuses them.
#pragma once

#include <cstdint>

#include "plugins/plugin_interface.h"

constexpr int32_t small_block_bytes = 8192;

ai_result block_allocate(int32_t size, void** block);
ai_result block_dispose(void* block);
ai_result block_reallocate(void* block, int32_t size, void** new_block);
ai_result block_size(void* block, int32_t* size);
ai_result block_nothing();
ai_result block_clear_pair(uint32_t* first, uint32_t* second);

void serve_block_suite();
