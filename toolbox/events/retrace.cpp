#include "toolbox/events/retrace.h"

namespace {
VBLTask* first_task = nullptr;
UInt32 last_run_tick = 0;

// One tick: every task's count goes down; a task at 0 runs. The next link is read before
// the call, so that a task may remove itself.
void run_one_tick() {
  for (VBLTask* task = first_task; task;) {
    VBLTask* next = task->qLink;
    if (task->vblCount > 0 && --task->vblCount == 0) task->vblAddr(task);
    task = next;
  }
}
}  // namespace

OSErr VInstall(VBLTask* task) {
  if (!task || task->qType != vType || !task->vblAddr) return vTypErr;
  task->qLink = nullptr;
  VBLTask** link = &first_task;
  while (*link) link = &(*link)->qLink;
  *link = task;
  return noErr;
}

OSErr VRemove(VBLTask* task) {
  for (VBLTask** link = &first_task; *link; link = &(*link)->qLink) {
    if (*link == task) {
      *link = task->qLink;
      task->qLink = nullptr;
      return noErr;
    }
  }
  return qErr;
}

bool tick_tasks_installed() { return first_task != nullptr; }

void run_tick_tasks(UInt32 now) {
  while (UInt32(now - last_run_tick) > 0 && UInt32(now - last_run_tick) < 0x80000000u) {
    ++last_run_tick;
    run_one_tick();
  }
}

void tick_tasks_reset(UInt32 now) {
  first_task = nullptr;
  last_run_tick = now;
}
