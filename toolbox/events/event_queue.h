// The event queue's storage: a fixed pool of elements linked from the queue header.
#pragma once

#include "toolbox/events/events.h"

// Appends an event; a full queue first drops its oldest event.
EvQEl* queue_append(const EventRecord& event);
// The first queued event of the mask, or none.
EvQEl* queue_find(EventMask mask);
void queue_remove(EvQEl* element);
EventRecord queue_event(const EvQEl& element);
void queue_reset();
