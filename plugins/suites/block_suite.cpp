#include "plugins/suites/block_suite.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "imagestore/tiles/tile_store.h"
#include "plugins/suites/suite_lookup.h"
#include "toolbox/resources.h"

namespace {

// The head keeps the block's size; it is as wide as the strictest alignment, so that a module
// may keep any value at the block's start.
constexpr size_t head_bytes = alignof(std::max_align_t);

bool make_room(int32_t size) {
  const short resources = CurResFile();
  const bool made = ensure_memory(size);
  UseResFile(resources);
  return made;
}

char* head_of(void* block) { return static_cast<char*>(block) - head_bytes; }

// One attempt, then, when the heap refuses a small block, another after making room; a large
// block has had its room made before the first.
template <typename Take>
ai_result take_block(int32_t size, Take take, void** block) {
  if (size < 0) return AI_NO_MEMORY;
  if (size > small_block_bytes && !make_room(size)) return AI_NO_MEMORY;
  void* memory = take(head_bytes + size_t(size));
  if (!memory && size <= small_block_bytes && make_room(size)) memory = take(head_bytes + size_t(size));
  if (!memory) return AI_NO_MEMORY;
  std::memcpy(memory, &size, sizeof size);
  *block = static_cast<char*>(memory) + head_bytes;
  return AI_NO_ERROR;
}

served_suite block_suite_entry = {"AI Block Suite", 3, sizeof(ai_block_suite), [](void* table) {
  *static_cast<ai_block_suite*>(table) = {block_allocate, block_dispose, block_reallocate, block_size, block_nothing,
                                          block_clear_pair};
}};

}  // namespace

ai_result block_allocate(int32_t size, void** block) {
  if (!block) return AI_BAD_PARAMETER;
  *block = nullptr;
  return take_block(size, [](size_t bytes) { return std::malloc(bytes); }, block);
}

ai_result block_dispose(void* block) {
  if (block) std::free(head_of(block));
  return AI_NO_ERROR;
}

ai_result block_reallocate(void* block, int32_t size, void** new_block) {
  if (!new_block) return AI_BAD_PARAMETER;
  *new_block = block;
  if (!block) return block_allocate(size, new_block);
  int32_t stored;
  std::memcpy(&stored, head_of(block), sizeof stored);
  if (stored == size) return AI_NO_ERROR;
  char* head = head_of(block);
  return take_block(size, [head](size_t bytes) { return std::realloc(head, bytes); }, new_block);
}

ai_result block_size(void* block, int32_t* size) {
  if (!block || !size) return AI_BAD_PARAMETER;
  std::memcpy(size, head_of(block), sizeof *size);
  return AI_NO_ERROR;
}

ai_result block_nothing() { return AI_NO_ERROR; }

ai_result block_clear_pair(uint32_t* first, uint32_t* second) {
  if (first) *first = 0;
  if (second) *second = 0;
  return AI_NO_ERROR;
}

void serve_block_suite() { serve_suite(&block_suite_entry); }
