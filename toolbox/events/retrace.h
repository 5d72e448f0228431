// Tick tasks (the vertical retrace queue): procedures run once a tick on the one thread, from
// the event pump and from every toolbox call that waits or polls the mouse.
#pragma once

#include "toolbox/types.h"

struct VBLTask;
using VBLProcPtr = void (*)(VBLTask* task);

// A task runs when its count, lowered by one each tick, reaches 0; it sets the count again
// to run again.
struct VBLTask {
  VBLTask* qLink;
  SInt16 qType;  // vType
  VBLProcPtr vblAddr;
  SInt16 vblCount;
  SInt16 vblPhase;
};

enum : SInt16 { vType = 1 };
enum : OSErr { vTypErr = -2 };

OSErr VInstall(VBLTask* task);
OSErr VRemove(VBLTask* task);

bool tick_tasks_installed();
// Runs the tasks once for every tick from the last run up to now.
void run_tick_tasks(UInt32 now);
void tick_tasks_reset(UInt32 now);
