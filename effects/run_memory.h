// The working blocks of one run of an effect, taken from the heap budget and all given back
// when the run ends, whichever way it ends.
#pragma once

#include <cstdint>
#include <vector>

#include "toolbox/memory.h"

class run_memory {
 public:
  run_memory() = default;
  run_memory(const run_memory&) = delete;
  run_memory& operator=(const run_memory&) = delete;
  ~run_memory() {
    for (Ptr block : blocks_) DisposePtr(block);
  }
  // count elements of T, or none (and short_of_memory from then on).
  template <typename T>
  T* take(int64_t count) {
    Ptr block = count > 0 ? NewPtr(Size(count) * Size(sizeof(T))) : nullptr;
    if (block == nullptr) {
      short_ = true;
      return nullptr;
    }
    blocks_.push_back(block);
    return reinterpret_cast<T*>(block);
  }
  bool short_of_memory() const { return short_; }

 private:
  std::vector<Ptr> blocks_;
  bool short_ = false;
};
