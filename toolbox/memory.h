// Memory Manager: pointer blocks, relocatable blocks (handles) and the heap budget.
//
// Every live block counts against one heap budget; FreeMem and MaxMem answer from it, and an
// allocation beyond it fails with memFullErr after the purgeable handles have been emptied.
#pragma once

#include "toolbox/types.h"

// Heap budget: TARNWICK_HEAP_MB when set, otherwise a large share of the machine's memory.
void heap_budget_set(Size bytes);
Size heap_budget();
Size heap_bytes_in_use();

OSErr MemError();

// Pointer blocks do not move: SetPtrSize can shrink a block but not grow it past its size at
// allocation.
Ptr NewPtr(Size byte_count);
Ptr NewPtrClear(Size byte_count);
Ptr NewPtrSys(Size byte_count);
Ptr NewPtrSysClear(Size byte_count);
void DisposePtr(Ptr p);
Size GetPtrSize(Ptr p);
void SetPtrSize(Ptr p, Size new_size);

// Relocatable blocks. A handle points to its master pointer, which holds the block's address
// or nullptr when the block is empty (purged or emptied).
Handle NewHandle(Size byte_count);
Handle NewHandleClear(Size byte_count);
Handle NewHandleSys(Size byte_count);
Handle NewHandleSysClear(Size byte_count);
Handle NewEmptyHandle();
void DisposeHandle(Handle h);
Size GetHandleSize(Handle h);
void SetHandleSize(Handle h, Size new_size);  // a locked handle cannot grow
void ReallocateHandle(Handle h, Size byte_count);
void EmptyHandle(Handle h);
Handle RecoverHandle(Ptr p);
bool IsValidHandle(Handle h);

// Handle state: bit 7 locked, bit 6 purgeable, bit 5 resource.
enum : SignedByte { kHandleLockedBit = SignedByte(0x80), kHandlePurgeBit = 0x40, kHandleResourceBit = 0x20 };
void HLock(Handle h);
void HUnlock(Handle h);
void HLockHi(Handle h);
void MoveHHi(Handle h);
void HPurge(Handle h);
void HNoPurge(Handle h);
void HSetRBit(Handle h);
void HClrRBit(Handle h);
SignedByte HGetState(Handle h);
void HSetState(Handle h, SignedByte flags);

// Called with the handle when the Memory Manager empties a purgeable block, so that the
// Resource Manager can note it; only one client registers.
using PurgeNotifyProc = void (*)(Handle h);
void SetPurgeNotify(PurgeNotifyProc proc);

// Copies and concatenation.
OSErr HandToHand(Handle* h);
OSErr PtrToHand(const void* src, Handle* dst, Size size);
OSErr PtrToXHand(const void* src, Handle dst, Size size);
OSErr HandAndHand(Handle a, Handle b);
OSErr PtrAndHand(const void* src, Handle h, Size size);
void BlockMove(const void* src, void* dst, Size size);
void BlockMoveData(const void* src, void* dst, Size size);
void BlockZero(void* dst, Size size);

// Heap queries and housekeeping.
Size FreeMem();
Size FreeMemSys();
Size MaxMem(Size* grow);
Size MaxBlock();
Size CompactMem(Size needed);
void PurgeMem(Size needed);
void PurgeSpace(Size* total, Size* contiguous);
void MaxApplZone();
void MoreMasters();

// Temporary memory: the same budget.
Handle TempNewHandle(Size size, OSErr* result);
Size TempFreeMem();
Size TempMaxMem(Size* grow);
