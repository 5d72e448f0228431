// A block of working memory from NewPtr, counted against the heap budget like every other, and
// freed when its owner goes out of scope.
#pragma once

#include "toolbox/memory.h"

template <typename T>
class pointer_block {
 public:
  pointer_block() = default;
  pointer_block(const pointer_block&) = delete;
  pointer_block& operator=(const pointer_block&) = delete;
  ~pointer_block() { release(); }

  // Room for count elements; false when memory is short. A count of 0 has nothing to allocate.
  bool allocate(Size count) {
    release();
    if (count == 0) return true;
    data_ = reinterpret_cast<T*>(NewPtr(count * Size(sizeof(T))));
    return data_ != nullptr;
  }
  void release() {
    if (data_ != nullptr) DisposePtr(reinterpret_cast<Ptr>(data_));
    data_ = nullptr;
  }
  T* get() const { return data_; }
  T& operator[](Size i) const { return data_[i]; }

 private:
  T* data_ = nullptr;
};
