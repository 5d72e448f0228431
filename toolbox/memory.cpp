/*
 * Implements the Memory Manager on the C heap, charging every live block against one budget held
 * in a single lazily created Heap. Pointer blocks carry a PtrHeader just before the caller's bytes
 * and never move. A handle is the address of a HandleRecord whose first member is the master
 * pointer; records form a list from oldest to newest, and each handle block starts with a
 * BlockHeader pointing back at its record. Allocation calls reserve first, which empties unlocked
 * purgeable handles oldest first when the budget is short. Public calls record their outcome
 * through set_error for MemError.
 */
#include "toolbox/memory.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// header_of and record_of accept a block only when it carries the matching value; DisposePtr and
// DisposeHandle stamp kDeadMagic before freeing, so a stale pointer or handle fails those checks.
constexpr uint32_t kPtrMagic = 0x50545221;     // "PTR!"
constexpr uint32_t kHandleMagic = 0x484E4421;  // "HND!"
constexpr uint32_t kDeadMagic = 0xDEADDEAD;

// Every pointer block begins with this header; the caller's bytes follow it.
struct alignas(16) PtrHeader {
  uint32_t magic;
  Size size;
  // The size at allocation; SetPtrSize never lets size grow beyond it.
  Size capacity;
};

struct HandleRecord;

// Every handle's block begins with this header, so RecoverHandle can find its owner.
struct alignas(16) BlockHeader {
  // Set by allocate_block and resize_block; RecoverHandle reads it from the word just before a
  // block.
  HandleRecord* owner;
};

// A handle points at `master`, the record's first member.
struct HandleRecord {
  // Being first, a Handle cast from the record dereferences straight to the block; nullptr while
  // the handle is empty.
  Ptr master;
  // Meaningful only while master is non-null; GetHandleSize reports 0 for an empty handle.
  Size size;
  SignedByte state;
  uint32_t magic;
  // Purging walks these links from oldest to newest, so older purgeable handles are emptied first.
  HandleRecord* older;
  HandleRecord* newer;
};

struct Heap {
  // Negative means unset: budget() fills it from default_budget on first use.
  Size budget = -1;
  Size in_use = 0;
  OSErr error = noErr;
  HandleRecord* oldest = nullptr;
  HandleRecord* newest = nullptr;
  PurgeNotifyProc purge_notify = nullptr;
};

Heap& heap() {
  static Heap the_heap;
  return the_heap;
}

Size default_budget() {
  // Example: TARNWICK_HEAP_MB=64 gives 64 * 1024 * 1024 = 67108864 bytes; a zero, negative or
  // non-numeric value falls through to the machine size.
  if (const char* megabytes = std::getenv("TARNWICK_HEAP_MB")) {
    long value = std::strtol(megabytes, nullptr, 10);
    if (value > 0) return Size(value) * 1024 * 1024;
  }
  long pages = sysconf(_SC_PHYS_PAGES);
  long page_size = sysconf(_SC_PAGE_SIZE);
  // When sysconf reports nothing usable, 2^31 bytes are assumed, which halves to a 1 GiB budget.
  Size physical = (pages > 0 && page_size > 0) ? Size(pages) * page_size : Size(1) << 31;
  // Half the machine, capped so that 32-bit sums of free memory in the program stay valid.
  Size budget = physical / 2;
  // Example: on a 16 GiB machine half is 8 GiB, so the cap of 1900 MiB (1992294400 bytes) wins.
  const Size cap = Size(1900) * 1024 * 1024;
  return budget < cap ? budget : cap;
}

Size budget() {
  Heap& h = heap();
  // heap_budget_set with a negative value also brings the next call back here to recompute.
  if (h.budget < 0) h.budget = default_budget();
  return h.budget;
}

OSErr set_error(OSErr err) {
  heap().error = err;
  return err;
}

// A handle is the record's own address, so validity comes down to the magic value stored in it.
HandleRecord* record_of(Handle h) {
  if (!h) return nullptr;
  auto* record = reinterpret_cast<HandleRecord*>(h);
  return record->magic == kHandleMagic ? record : nullptr;
}

// The handle's record, or nullptr with MemError set for a nil or foreign handle.
HandleRecord* checked_record(Handle h) {
  HandleRecord* record = record_of(h);
  if (!record) set_error(h ? memWZErr : nilHandleErr);
  return record;
}

// The pointer header sits immediately before the caller's bytes.
PtrHeader* header_of(Ptr p) {
  if (!p) return nullptr;
  auto* header = reinterpret_cast<PtrHeader*>(p - sizeof(PtrHeader));
  return header->magic == kPtrMagic ? header : nullptr;
}

bool is_locked(const HandleRecord* r) { return (r->state & kHandleLockedBit) != 0; }
bool is_purgeable(const HandleRecord* r) { return (r->state & kHandlePurgeBit) != 0; }

// Subtracts r->size from the count, so size must still hold the block's size here; callers that
// empty a handle set size to 0 afterwards.
void free_block(HandleRecord* r) {
  if (!r->master) return;
  std::free(r->master - sizeof(BlockHeader));
  heap().in_use -= r->size;
  r->master = nullptr;
}

// Empties purgeable, unlocked, non-empty handles, oldest first, until `needed` bytes are free
// (or all of them when needed < 0). Returns whether `needed` is now free.
bool purge_until_free(Size needed) {
  Heap& h = heap();
  for (HandleRecord* r = h.oldest; r; r = r->newer) {
    // The goal is checked before each record, so purging stops once enough is free. Example:
    // budget 100, in use 90, needed 30: handles are emptied until at most 70 bytes are in use.
    if (needed >= 0 && budget() - h.in_use >= needed) return true;
    if (r->master && is_purgeable(r) && !is_locked(r)) {
      free_block(r);
      r->size = 0;
      // Called after master is null and size 0, so the callback sees the handle already empty.
      if (h.purge_notify) h.purge_notify(reinterpret_cast<Handle>(r));
    }
  }
  // With needed < 0 every eligible handle has been emptied and the answer is always true.
  return needed < 0 || budget() - h.in_use >= needed;
}

// Makes room in the budget for `bytes` more, purging when needed.
bool reserve(Size bytes) {
  if (bytes < 0) return false;
  // Enough room already: no handle is purged.
  if (budget() - heap().in_use >= bytes) return true;
  return purge_until_free(bytes);
}

Ptr allocate_block(HandleRecord* owner, Size size, bool clear) {
  void* raw = clear ? std::calloc(1, sizeof(BlockHeader) + size) : std::malloc(sizeof(BlockHeader) + size);
  if (!raw) return nullptr;
  auto* header = static_cast<BlockHeader*>(raw);
  header->owner = owner;
  // Only the caller's bytes count against the budget, not the header.
  heap().in_use += size;
  return reinterpret_cast<Ptr>(header + 1);
}

Ptr new_ptr(Size byte_count, bool clear) {
  if (byte_count < 0) {
    set_error(memSCErr);
    return nullptr;
  }
  if (!reserve(byte_count)) {
    set_error(memFullErr);
    return nullptr;
  }
  // Budget room is checked before the C allocation; a C-heap failure after a successful reserve
  // still reports memFullErr.
  void* raw = clear ? std::calloc(1, sizeof(PtrHeader) + byte_count) : std::malloc(sizeof(PtrHeader) + byte_count);
  if (!raw) {
    set_error(memFullErr);
    return nullptr;
  }
  auto* header = new (raw) PtrHeader{kPtrMagic, byte_count, byte_count};
  heap().in_use += byte_count;
  set_error(noErr);
  return reinterpret_cast<Ptr>(header + 1);
}

HandleRecord* new_record() {
  // Starts unlocked, not purgeable and empty, linked after the current newest record.
  auto* r = new (std::nothrow) HandleRecord{nullptr, 0, 0, kHandleMagic, heap().newest, nullptr};
  if (!r) return nullptr;
  Heap& h = heap();
  // In an empty list the new record is also the oldest.
  if (h.newest) h.newest->newer = r; else h.oldest = r;
  h.newest = r;
  return r;
}

void unlink_record(HandleRecord* r) {
  Heap& h = heap();
  // A record at either end moves the heap's oldest or newest pointer instead of a neighbour's
  // link.
  if (r->older) r->older->newer = r->newer; else h.oldest = r->newer;
  if (r->newer) r->newer->older = r->older; else h.newest = r->older;
}

Handle new_handle(Size byte_count, bool clear) {
  if (byte_count < 0) {
    set_error(memSCErr);
    return nullptr;
  }
  if (!reserve(byte_count)) {
    set_error(memFullErr);
    return nullptr;
  }
  HandleRecord* r = new_record();
  if (!r) {
    set_error(memFullErr);
    return nullptr;
  }
  // A failed block allocation leaves no record behind: it is unlinked and deleted.
  r->master = allocate_block(r, byte_count, clear);
  if (!r->master) {
    unlink_record(r);
    delete r;
    set_error(memFullErr);
    return nullptr;
  }
  r->size = byte_count;
  set_error(noErr);
  return reinterpret_cast<Handle>(r);
}

// Moves a handle's block to one of `new_size` bytes, keeping the common prefix.
bool resize_block(HandleRecord* r, Size new_size) {
  // An empty handle contributes no old bytes, whatever size holds.
  Size old_size = r->master ? r->size : 0;
  // Only the growth is reserved: 100 to 150 bytes reserves 50; shrinking reserves nothing.
  if (new_size > old_size && !reserve(new_size - old_size)) return false;
  void* raw = std::malloc(sizeof(BlockHeader) + new_size);
  if (!raw) return false;
  auto* header = static_cast<BlockHeader*>(raw);
  header->owner = r;
  Ptr block = reinterpret_cast<Ptr>(header + 1);
  // Copies the smaller of the two sizes; bytes added by growing are left uninitialised.
  if (r->master) std::memcpy(block, r->master, old_size < new_size ? old_size : new_size);
  // free_block subtracts the old size before the new size is added below, so the net change in use
  // is new minus old.
  free_block(r);
  r->master = block;
  r->size = new_size;
  heap().in_use += new_size;
  return true;
}

}  // namespace

// No check: a negative value makes budget() compute the default again.
void heap_budget_set(Size bytes) { heap().budget = bytes; }
Size heap_budget() { return budget(); }
Size heap_bytes_in_use() { return heap().in_use; }

OSErr MemError() { return heap().error; }

Ptr NewPtr(Size byte_count) { return new_ptr(byte_count, false); }
Ptr NewPtrClear(Size byte_count) { return new_ptr(byte_count, true); }
Ptr NewPtrSys(Size byte_count) { return new_ptr(byte_count, false); }
Ptr NewPtrSysClear(Size byte_count) { return new_ptr(byte_count, true); }

void DisposePtr(Ptr p) {
  if (!p) {
    set_error(noErr);
    return;
  }
  PtrHeader* header = header_of(p);
  if (!header) {
    set_error(memWZErr);
    return;
  }
  // The header is stamped dead before the memory is released.
  heap().in_use -= header->size;
  header->magic = kDeadMagic;
  std::free(header);
  set_error(noErr);
}

Size GetPtrSize(Ptr p) {
  PtrHeader* header = header_of(p);
  if (!header) {
    set_error(memWZErr);
    return 0;
  }
  set_error(noErr);
  return header->size;
}

void SetPtrSize(Ptr p, Size new_size) {
  PtrHeader* header = header_of(p);
  if (!header) {
    set_error(memWZErr);
    return;
  }
  if (new_size < 0) {
    set_error(memSCErr);
    return;
  }
  // A pointer block cannot move, so it grows only within the room it was given.
  if (new_size > header->capacity || (new_size > header->size && !reserve(new_size - header->size))) {
    set_error(memFullErr);
    return;
  }
  // A signed difference, so shrinking lowers the count.
  heap().in_use += new_size - header->size;
  header->size = new_size;
  set_error(noErr);
}

Handle NewHandle(Size byte_count) { return new_handle(byte_count, false); }
Handle NewHandleClear(Size byte_count) { return new_handle(byte_count, true); }
Handle NewHandleSys(Size byte_count) { return new_handle(byte_count, false); }
Handle NewHandleSysClear(Size byte_count) { return new_handle(byte_count, true); }

// An empty handle: master nullptr, size 0, nothing charged to the budget.
Handle NewEmptyHandle() {
  HandleRecord* r = new_record();
  set_error(r ? noErr : memFullErr);
  return reinterpret_cast<Handle>(r);
}

void DisposeHandle(Handle h) {
  HandleRecord* r = checked_record(h);
  if (!r) return;
  free_block(r);
  unlink_record(r);
  r->magic = kDeadMagic;
  delete r;
  set_error(noErr);
}

Size GetHandleSize(Handle h) {
  HandleRecord* r = checked_record(h);
  if (!r) return 0;
  set_error(noErr);
  return r->master ? r->size : 0;
}

void SetHandleSize(Handle h, Size new_size) {
  HandleRecord* r = checked_record(h);
  if (!r) return;
  if (new_size < 0) {
    set_error(memSCErr);
    return;
  }
  // An empty handle cannot be resized here; ReallocateHandle gives it a block again.
  if (!r->master) {
    set_error(nilHandleErr);
    return;
  }
  if (new_size == r->size) {
    set_error(noErr);
    return;
  }
  if (is_locked(r)) {
    // A locked block stays where it is: it can give bytes back but not take more.
    if (new_size > r->size) {
      set_error(memFullErr);
      return;
    }
    // The same C block is kept; only the counted size drops.
    heap().in_use -= r->size - new_size;
    r->size = new_size;
    set_error(noErr);
    return;
  }
  set_error(resize_block(r, new_size) ? noErr : memFullErr);
}

void ReallocateHandle(Handle h, Size byte_count) {
  HandleRecord* r = checked_record(h);
  if (!r) return;
  if (is_locked(r)) {
    set_error(memPurErr);
    return;
  }
  // Old contents are discarded before resizing from size 0, so nothing is copied; on failure the
  // handle is left empty.
  free_block(r);
  r->size = 0;
  if (!resize_block(r, byte_count)) {
    set_error(memFullErr);
    return;
  }
  set_error(noErr);
}

void EmptyHandle(Handle h) {
  HandleRecord* r = checked_record(h);
  if (!r) return;
  if (is_locked(r)) {
    set_error(memPurErr);
    return;
  }
  free_block(r);
  r->size = 0;
  set_error(noErr);
}

Handle RecoverHandle(Ptr p) {
  if (!p) {
    set_error(memWZErr);
    return nullptr;
  }
  auto* header = reinterpret_cast<BlockHeader*>(p) - 1;
  HandleRecord* r = header->owner;
  // p is accepted only when the word before it names a live record whose master is exactly p.
  if (!r || r->magic != kHandleMagic || r->master != p) {
    set_error(memWZErr);
    return nullptr;
  }
  set_error(noErr);
  return reinterpret_cast<Handle>(r);
}

bool IsValidHandle(Handle h) { return record_of(h) != nullptr; }

namespace {
template <typename Change>
void change_state(Handle h, Change change) {
  HandleRecord* r = checked_record(h);
  if (!r) return;
  change(r);
  set_error(noErr);
}
}  // namespace

void HLock(Handle h) { change_state(h, [](HandleRecord* r) { r->state |= kHandleLockedBit; }); }
void HUnlock(Handle h) { change_state(h, [](HandleRecord* r) { r->state &= ~kHandleLockedBit; }); }
void HLockHi(Handle h) { HLock(h); }
// Only validates the handle: blocks are never compacted, so there is nothing to move.
void MoveHHi(Handle h) { change_state(h, [](HandleRecord*) {}); }
void HPurge(Handle h) { change_state(h, [](HandleRecord* r) { r->state |= kHandlePurgeBit; }); }
void HNoPurge(Handle h) { change_state(h, [](HandleRecord* r) { r->state &= ~kHandlePurgeBit; }); }
void HSetRBit(Handle h) { change_state(h, [](HandleRecord* r) { r->state |= kHandleResourceBit; }); }
void HClrRBit(Handle h) { change_state(h, [](HandleRecord* r) { r->state &= ~kHandleResourceBit; }); }

SignedByte HGetState(Handle h) {
  HandleRecord* r = checked_record(h);
  if (!r) return 0;
  set_error(noErr);
  return r->state;
}

void HSetState(Handle h, SignedByte flags) {
  change_state(h, [flags](HandleRecord* r) {
    // Only the locked, purgeable and resource bits are kept.
    r->state = SignedByte(flags & (kHandleLockedBit | kHandlePurgeBit | kHandleResourceBit));
  });
}

void SetPurgeNotify(PurgeNotifyProc proc) { heap().purge_notify = proc; }

OSErr HandToHand(Handle* h) {
  if (!h || !record_of(*h)) return set_error(nilHandleErr);
  // *h is replaced by the copy; the original handle stays with the caller, and an empty source
  // yields a zero-length copy.
  Handle source = *h;
  Size size = GetHandleSize(source);
  Handle copy = NewHandle(size);
  if (!copy) return set_error(memFullErr);
  if (size) std::memcpy(*copy, *source, size);
  *h = copy;
  return set_error(noErr);
}

OSErr PtrToHand(const void* src, Handle* dst, Size size) {
  if (!dst) return set_error(paramErr);
  Handle h = NewHandle(size);
  if (!h) return set_error(memFullErr);
  if (size) std::memcpy(*h, src, size);
  *dst = h;
  return set_error(noErr);
}

OSErr PtrToXHand(const void* src, Handle dst, Size size) {
  if (!record_of(dst)) return set_error(nilHandleErr);
  SetHandleSize(dst, size);
  // When SetHandleSize cannot reach size (an empty handle, or a locked one asked to grow)
  // ReallocateHandle is tried, which discards the old contents; its error is returned.
  if (GetHandleSize(dst) != size) {
    ReallocateHandle(dst, size);
    if (MemError() != noErr) return MemError();
  }
  if (size) std::memcpy(*dst, src, size);
  return set_error(noErr);
}

OSErr HandAndHand(Handle a, Handle b) {
  if (!record_of(a) || !record_of(b)) return set_error(nilHandleErr);
  Size a_size = GetHandleSize(a);
  Size b_size = GetHandleSize(b);
  SetHandleSize(b, b_size + a_size);
  if (MemError() != noErr) return MemError();
  // *a and *b are read only after the resize, since resizing may have moved b's block.
  if (a_size) std::memcpy(*b + b_size, *a, a_size);
  return set_error(noErr);
}

OSErr PtrAndHand(const void* src, Handle h, Size size) {
  if (!record_of(h)) return set_error(nilHandleErr);
  Size old_size = GetHandleSize(h);
  SetHandleSize(h, old_size + size);
  if (MemError() != noErr) return MemError();
  if (size) std::memcpy(*h + old_size, src, size);
  return set_error(noErr);
}

void BlockMove(const void* src, void* dst, Size size) {
  if (size > 0) std::memmove(dst, src, size);
}
void BlockMoveData(const void* src, void* dst, Size size) { BlockMove(src, dst, size); }
void BlockZero(void* dst, Size size) {
  if (size > 0) std::memset(dst, 0, size);
}

Size FreeMem() { return budget() - heap().in_use; }
Size FreeMemSys() { return FreeMem(); }

Size MaxMem(Size* grow) {
  // Empties every eligible handle first; grow is always 0.
  purge_until_free(-1);
  if (grow) *grow = 0;
  return FreeMem();
}

// Blocks are not modelled as fragmented, so the largest block equals the free space.
Size MaxBlock() { return FreeMem(); }

Size CompactMem(Size) { return FreeMem(); }

void PurgeMem(Size needed) { set_error(purge_until_free(needed) ? noErr : memFullErr); }

void PurgeSpace(Size* total, Size* contiguous) {
  Size purgeable = 0;
  // Counts what purging would release; both outputs get the same value.
  for (HandleRecord* r = heap().oldest; r; r = r->newer)
    if (r->master && is_purgeable(r) && !is_locked(r)) purgeable += r->size;
  if (total) *total = FreeMem() + purgeable;
  if (contiguous) *contiguous = FreeMem() + purgeable;
}

// Both are no-ops: no zone to grow and no master pointer blocks to preallocate.
void MaxApplZone() {}
void MoreMasters() {}

Handle TempNewHandle(Size size, OSErr* result) {
  // Temporary memory is the same budget, so its error is just MemError.
  Handle h = NewHandle(size);
  if (result) *result = MemError();
  return h;
}

Size TempFreeMem() { return FreeMem(); }
Size TempMaxMem(Size* grow) { return MaxMem(grow); }
