// The blocks an image reader holds while it works, released when it leaves.
#pragma once

#include <algorithm>
#include <cstdint>

#include "fileformats/file_stream.h"
#include "toolbox/memory.h"

struct heap_block {
  Ptr pointer = nullptr;
  heap_block() = default;
  heap_block(const heap_block&) = delete;
  heap_block& operator=(const heap_block&) = delete;
  ~heap_block() { release(); }
  // A cleared block of size bytes (at least 1); false when size is out of range or memory short.
  bool allocate(int64_t size) {
    release();
    if (size < 0 || size > INT32_MAX) return false;
    pointer = NewPtrClear(Size(std::max<int64_t>(size, 1)));
    return pointer != nullptr;
  }
  void release() {
    if (pointer != nullptr) DisposePtr(pointer);
    pointer = nullptr;
  }
  uint8_t* bytes() const { return reinterpret_cast<uint8_t*>(pointer); }
  uint32_t* longs() const { return reinterpret_cast<uint32_t*>(pointer); }
};

// Releases the shared I/O buffer when the reader leaves.
struct io_buffer_release {
  ~io_buffer_release() { io_buffer_free(); }
};
