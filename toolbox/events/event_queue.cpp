/*
 * Holds queued events in a fixed array of elements, linked oldest to newest from one header. An
 * element counts as in use while its qType is evType; queue_remove clears it back to 0 so that
 * free_element can hand it out again. When every slot is in use, queue_append removes the head,
 * the oldest event, and reuses that slot. Finding, removing and flushing all walk the links from
 * the head.
 */
#include "toolbox/events/event_queue.h"

namespace {
EvQEl elements[event_queue_capacity];
QHdr header = {0, nullptr, nullptr};

EvQEl* head() { return reinterpret_cast<EvQEl*>(header.qHead); }

// Kinds of 16 and above never match, so the shift never runs past the 16-bit mask.
bool in_mask(EventKind what, EventMask mask) { return what < 16 && (mask & (1u << what)) != 0; }

EvQEl* free_element() {
  for (EvQEl& element : elements) {
    if (element.qType != evType) return &element;
  }
  return nullptr;
}
}  // namespace

QHdrPtr GetEvQHdr() { return &header; }

EvQEl* queue_append(const EventRecord& event) {
  EvQEl* element = free_element();
  if (!element) {
    element = head();
    queue_remove(element);
  }
  *element = {nullptr, evType, event.what, UInt32(event.message), event.when, event.where, event.modifiers};
  if (header.qTail) {
    reinterpret_cast<EvQEl*>(header.qTail)->qLink = element;
  } else {
    header.qHead = reinterpret_cast<QElemPtr>(element);
  }
  header.qTail = reinterpret_cast<QElemPtr>(element);
  return element;
}

EvQEl* queue_find(EventMask mask) {
  for (EvQEl* element = head(); element; element = element->qLink) {
    if (in_mask(element->evtQWhat, mask)) return element;
  }
  return nullptr;
}

void queue_remove(EvQEl* element) {
  EvQEl* previous = nullptr;
  for (EvQEl* e = head(); e; previous = e, e = e->qLink) {
    if (e != element) continue;
    if (previous) {
      previous->qLink = e->qLink;
    } else {
      header.qHead = reinterpret_cast<QElemPtr>(e->qLink);
    }
    // Removing the tail moves the tail back to the previous element, or to null when the queue
    // becomes empty.
    if (header.qTail == reinterpret_cast<QElemPtr>(e)) header.qTail = reinterpret_cast<QElemPtr>(previous);
    e->qLink = nullptr;
    e->qType = 0;
    return;
  }
}

EventRecord queue_event(const EvQEl& element) {
  return {element.evtQWhat, element.evtQMessage, element.evtQWhen, element.evtQWhere, element.evtQModifiers};
}

void queue_reset() {
  for (EvQEl& element : elements) element = {};
  header = {0, nullptr, nullptr};
}

void FlushEvents(EventMask whichMask, EventMask stopMask) {
  for (EvQEl* element = head(); element;) {
    // The next link is saved first because queue_remove clears the removed element's qLink.
    EvQEl* next = element->qLink;
    // The first event of stopMask ends the flush before that event or any later one is removed.
    if (in_mask(element->evtQWhat, stopMask)) return;
    if (in_mask(element->evtQWhat, whichMask)) queue_remove(element);
    element = next;
  }
}
