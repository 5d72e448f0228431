// Whole "R5PA" streams: a palette with everything it holds, written and read in stream order.
// The reader trusts no count: every record is checked against what is left of the stream.
#include <cstring>

#include "palettes/palette_stored_form.h"
#include "toolbox/memory.h"

namespace {

// Calls visit for each record of the ring, reading the next link before the visit so that the
// visit may free the record.
template <class Record, class Visit>
void each_record(record_ring& ring, Visit visit) {
  // A ring whose head was never linked (null next) is taken as empty. Otherwise the walk ends when
  // it comes back round to the head.
  if (ring.head.next == nullptr) return;
  for (ring_node* node = ring.head.next; node != &ring.head;) {
    // The next link is read before the visit because the dispose visits free the node, and the
    // walk must not read a freed node.
    ring_node* next = node->next;
    visit(reinterpret_cast<Record*>(node));
    node = next;
  }
}

// --- Writing.

template <class Record>
void append(std::vector<uint8_t>* out, Size size, Record* record, void (*write)(Record*, uint8_t*)) {
  // The vector grows by the stored size and the writer fills the new tail in place. The pointer is
  // taken after resize because resize may move the buffer.
  const size_t at = out->size();
  out->resize(at + size_t(size));
  write(record, out->data() + at);
}

// Parts go in the order read_page expects: radio groups, then the drawer and its things (only when
// the flag is 1 and a drawer exists), then the objects.
void append_page_parts(std::vector<uint8_t>* out, record_ring& groups, int16_t drawer_flag, drawer_record* drawer,
                       record_ring& objects) {
  each_record<radio_group_record>(groups, [&](radio_group_record* group) {
    append(out, stored_radio_group_size, group, write_radio_group_record);
  });
  if (drawer_flag == 1 && drawer != nullptr) {
    append(out, stored_drawer_size, drawer, write_drawer_record);
    each_record<thing_record>(drawer->things,
                              [&](thing_record* thing) { append(out, stored_thing_size, thing, write_thing_record); });
  }
  each_record<palette_object>(objects, [&](palette_object* object) {
    // Objects differ in stored size by kind, so they have no fixed stride; the reader finds each
    // one's size by peeking its kind.
    append(out, stored_object_size(object->kind), object, write_palette_object);
  });
}

// --- Reading.

template <class Record>
Record* new_record() {
  // The block is zeroed so the links, pointers and back links that the record readers leave empty
  // start as null.
  return reinterpret_cast<Record*>(NewPtrClear(sizeof(Record)));
}

template <class Record>
void link_last(record_ring& ring, Record* record) {
  // Inserting after the head's prev puts the record last, so the ring keeps stream order.
  ring_insert_after(ring.head.prev, &record->links);
}

// Reads `count` records of one size onto the ring; false on a short stream or no memory.
template <class Record>
bool read_records(palette_stream& in, record_ring& ring, Size size, void (*read)(const uint8_t*, Record*)) {
  // The count was set by the record reader from the stream. Example: count 3 with 22-byte groups
  // needs 66 bytes; with 50 left the third take fails and false is returned. The two groups
  // already linked stay on the ring for the caller's dispose to free.
  const int16_t count = ring.count;
  if (count < 0) return false;
  for (int16_t i = 0; i < count; ++i) {
    const uint8_t* bytes = in.take(size);
    // A short stream gives no bytes and so no allocation; both failures end up as false.
    Record* record = bytes ? new_record<Record>() : nullptr;
    if (record == nullptr) return false;
    read(bytes, record);
    link_last(ring, record);
  }
  return true;
}

bool read_drawer(palette_stream& in, drawer_record** out) {
  const uint8_t* bytes = in.take(stored_drawer_size);
  drawer_record* drawer = bytes ? new_record<drawer_record>() : nullptr;
  if (drawer == nullptr) return false;
  read_drawer_record(bytes, drawer);
  *out = drawer;
  if (!read_records(in, drawer->things, stored_thing_size, read_thing_record)) return false;
  // Things get their back link only after all of them have been read.
  each_record<thing_record>(drawer->things, [&](thing_record* thing) { thing->drawer = drawer; });
  return true;
}

bool read_objects(palette_stream& in, record_ring& ring, palette_record* palette, state_record* state) {
  if (ring.count < 0) return false;
  for (int16_t i = 0; i < ring.count; ++i) {
    // The kind comes from the object's own common part, so a stream without a whole common part
    // gives kind 0, size 0 and a failed read.
    const Size size = stored_object_size(peek_object_kind(in));
    const uint8_t* bytes = size ? in.take(size) : nullptr;
    palette_object* object = bytes ? new_record<palette_object>() : nullptr;
    if (object == nullptr) return false;
    read_palette_object(bytes, object);
    // Base-page objects get a null state; page objects get the page that holds them.
    object->palette = palette;
    object->state = state;
    link_last(ring, object);
  }
  return true;
}

// Reads one page in the same order that append_page_parts writes it.
bool read_page(palette_stream& in, record_ring& groups, int16_t drawer_flag, drawer_record** drawer,
               record_ring& objects, palette_record* palette, state_record* state) {
  if (!read_records(in, groups, stored_radio_group_size, read_radio_group_record)) return false;
  if (drawer_flag == 1 && !read_drawer(in, drawer)) return false;
  return read_objects(in, objects, palette, state);
}

// The drawer and its things are freed only when the page has a drawer; the rings are freed record
// by record.
void dispose_page(record_ring& groups, drawer_record* drawer, record_ring& objects) {
  each_record<radio_group_record>(groups, [](radio_group_record* group) { DisposePtr(Ptr(group)); });
  if (drawer != nullptr) {
    each_record<thing_record>(drawer->things, [](thing_record* thing) { DisposePtr(Ptr(thing)); });
    DisposePtr(Ptr(drawer));
  }
  each_record<palette_object>(objects, [](palette_object* object) { DisposePtr(Ptr(object)); });
}

}  // namespace

const uint8_t* palette_stream::take(Size n) {
  const uint8_t* here = peek(n);
  if (here != nullptr) at += n;
  return here;
}

// n >= 0 refuses negative sizes. Comparing size - at with n cannot overflow because at never
// passes size. Example: size 200, at 138: n 22 fits (62 left), n 76 does not.
const uint8_t* palette_stream::peek(Size n) const { return n >= 0 && size - at >= n ? bytes + at : nullptr; }

int16_t peek_object_kind(const palette_stream& in) {
  const uint8_t* common = in.peek(stored_object_common_size);
  // The kind is the big-endian word at bytes 10 and 11 of the common part. The whole 124-byte
  // common part must be present, not just those two bytes.
  return common != nullptr ? int16_t((common[10] << 8) | common[11]) : 0;
}

// Order: the palette record, the base page's parts, then for each state its record followed by its
// page's parts.
void write_palette_stream(palette_record* palette, std::vector<uint8_t>* out) {
  append(out, stored_palette_size, palette, write_palette_record);
  append_page_parts(out, palette->radio_groups, palette->drawer_flag, palette->drawer, palette->objects);
  each_record<state_record>(palette->states, [&](state_record* state) {
    append(out, stored_state_size, state, write_state_record);
    append_page_parts(out, state->radio_groups, state->drawer_flag, state->drawer, state->objects);
  });
}

palette_record* read_palette_stream(const uint8_t* bytes, Size size) {
  palette_stream in{bytes, size, 0};
  const uint8_t* record_bytes = in.take(stored_palette_size);
  palette_record* palette = record_bytes ? new_record<palette_record>() : nullptr;
  if (palette == nullptr) return nullptr;
  read_palette_record(record_bytes, palette);
  // whole turns false when the base page fails or when the stored state count is negative.
  bool whole = read_page(in, palette->radio_groups, palette->drawer_flag, &palette->drawer, palette->objects, palette,
                         nullptr) &&
               palette->states.count >= 0;
  for (int16_t i = 0; whole && i < palette->states.count; ++i) {
    const uint8_t* state_bytes = in.take(stored_state_size);
    state_record* state = state_bytes ? new_record<state_record>() : nullptr;
    whole = state != nullptr;
    if (!whole) break;
    read_state_record(state_bytes, state);
    state->palette = palette;
    // The state is linked before its page is read, so a failure frees it together with the page
    // parts read so far.
    link_last(palette->states, state);
    whole = read_page(in, state->radio_groups, state->drawer_flag, &state->drawer, state->objects, palette, state);
  }
  // On any failure, everything linked so far is freed and no palette is returned, so callers never
  // get a partial palette.
  if (!whole) {
    dispose_palette_records(palette);
    return nullptr;
  }
  return palette;
}

// States are freed first, each with its own page, then the base page and the palette record.
void dispose_palette_records(palette_record* palette) {
  each_record<state_record>(palette->states, [](state_record* state) {
    dispose_page(state->radio_groups, state->drawer, state->objects);
    DisposePtr(Ptr(state));
  });
  dispose_page(palette->radio_groups, palette->drawer, palette->objects);
  DisposePtr(Ptr(palette));
}
