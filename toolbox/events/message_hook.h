// The porting library's message hook: while installed it sees each event that GetNextEvent and
// WaitNextEvent are about to hand out, null events too; answering 0 it keeps the event from the
// caller, which gets a null event instead. Events taken while the hook runs do not reach it.
#pragma once

#include "toolbox/events/events.h"

using message_hook_proc = int (*)(void* context, EventRecord* event);
void install_message_hook(message_hook_proc hook, void* context);
void remove_message_hook();
