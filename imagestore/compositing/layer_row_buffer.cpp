// The shared layer row buffer and the window background colour.
#include "imagestore/compositing/layer_row_buffer.h"

#include <algorithm>

#include "imagestore/compositing/layer_compositing.h"
#include "toolbox/memory.h"

uint32_t window_background_colour = 0;

namespace {

uint32_t* layer_row_buffer = nullptr;

}  // namespace

bool alloc_layer_row_buffer(const image_record* record) {
  // At least one pixel even for an empty image; the longer side is used, so a column run fits as
  // well as a row run.
  const Size count = std::max<Size>({record->height, record->width, 1});
  auto* buffer = reinterpret_cast<uint32_t*>(NewPtr(count * Size(sizeof(uint32_t))));
  if (buffer == nullptr) return false;
  // The old block is freed only after the new one is had, so a failure keeps the previous buffer.
  free_layer_row_buffer();
  layer_row_buffer = buffer;
  return true;
}

void set_layer_row_buffer(uint32_t* pointer) { layer_row_buffer = pointer; }

void free_layer_row_buffer() {
  if (layer_row_buffer != nullptr) DisposePtr(reinterpret_cast<Ptr>(layer_row_buffer));
  layer_row_buffer = nullptr;
}

uint32_t* borrow_layer_row(int32_t count) {
  const Size bytes = Size(std::max(count, 1)) * Size(sizeof(uint32_t));
  // GetPtrSize measures the shared block, so a run too long for it gets a block of its own.
  if (layer_row_buffer != nullptr && GetPtrSize(reinterpret_cast<Ptr>(layer_row_buffer)) >= bytes)
    return layer_row_buffer;
  return reinterpret_cast<uint32_t*>(NewPtr(bytes));
}

void return_layer_row(uint32_t* row) {
  // Only blocks made for the call are freed; the shared buffer stays until free_layer_row_buffer.
  if (row != nullptr && row != layer_row_buffer) DisposePtr(reinterpret_cast<Ptr>(row));
}
