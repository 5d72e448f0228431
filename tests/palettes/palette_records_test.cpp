// Palette records in their stored form: sizes by kind, every field read and written at its
// offset, whole streams written and read back, and damaged streams refused.
#include "palettes/palette_stored_form.h"

#include "tests/palettes/palettes_fixture.h"

namespace {

using PaletteRecords = PaletteTest;

// Each kind from 1 to 26 must give the size in the table and no diagnostic; each kind outside that
// range must give 0 and add one diagnostic.
TEST_F(PaletteRecords, ObjectSizesByKind) {
  // Pairs of kind and stored size; 124 is the smallest and is shared by kinds 4, 5, 13 to 16 and
  // 25.
  const std::pair<int16_t, Size> sizes[] = {
      {1, 152}, {2, 140}, {3, 130}, {4, 124},  {5, 124},  {6, 158},  {7, 136},  {8, 148},  {9, 172},
      {10, 128}, {11, 132}, {12, 142}, {13, 124}, {14, 124}, {15, 124}, {16, 124}, {17, 134}, {18, 134},
      {19, 130}, {20, 126}, {21, 130}, {22, 140}, {23, 130}, {24, 134}, {25, 124}, {26, 148},
  };
  palette_object object{};
  for (const auto& [kind, size] : sizes) {
    object.kind = kind;
    EXPECT_EQ(palette_object_size(&object), size) << kind;
  }
  EXPECT_TRUE(diagnostics.empty());
  // Zero, one past the last kind and a negative kind each fall outside the table.
  for (int16_t kind : {0, 27, -1}) {
    object.kind = kind;
    EXPECT_EQ(palette_object_size(&object), 0);
  }
  // There is one identical diagnostic for each unknown kind, three in all.
  EXPECT_EQ(diagnostics, std::vector<std::string>(3, "palette_object_size: unknown object type"));
}

// Stored bytes of an object of the kind: a pattern in every field, with the bytes that are
// links, pointers, run-time handles and reserved bytes at 0, as a written record has them.
std::vector<uint8_t> stored_object(int16_t kind) {
  // The buffer's size comes from the kind alone, so every offset in the table below must lie
  // inside it for that kind.
  std::vector<uint8_t> bytes(size_t(stored_object_size(kind)));
  // Each byte differs by offset and by kind, so a field read or written at the wrong offset
  // changes the result; for kind 1, byte 2 is 2 * 7 + 13 + 1 = 28, and values wrap modulo 256.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i * 7 + size_t(kind) * 13 + 1);
  // Offsets 10 and 11 hold the kind as a big-endian word with high byte 0, so the reader picks
  // this kind's layout.
  bytes[10] = 0;
  bytes[11] = uint8_t(kind);
  // These are byte ranges that a read and write cannot keep; the entry for kind 0 applies to every
  // kind, and each other entry applies only to its own kind.
  struct run_time {
    int16_t kind;
    std::vector<std::pair<int, int>> ranges;  // offset, length
  };
  static const run_time zeroed[] = {
      {0, {{0, 8}, {16, 8}}},  // every kind: links, owning palette and state
      {1, {{124, 4}, {130, 4}, {144, 4}}},
      {2, {{124, 4}, {136, 4}}},
      {3, {{124, 4}}},
      {6, {{124, 4}, {130, 4}, {136, 4}, {142, 4}, {153, 1}}},
      {7, {{124, 4}, {133, 1}, {135, 1}}},
      {8, {{124, 4}, {134, 2}}},
      {9, {{124, 8}, {152, 4}, {158, 4}, {171, 1}}},
      {10, {{124, 4}}},
      {11, {{125, 1}}},
      {12, {{124, 4}, {130, 4}, {139, 1}}},
      {17, {{124, 4}}},
      {19, {{124, 4}}},
      {21, {{126, 4}}},
      {23, {{127, 1}}},
      {24, {{130, 4}}},
  };
  // This clears the shared ranges and then the kind's own; for kind 3 that is bytes 0 to 7, 16 to
  // 23 and 124 to 127. Without it, the written record, which has these at 0, would not equal the
  // stored one.
  for (const run_time& r : zeroed)
    if (r.kind == 0 || r.kind == kind)
      for (auto [offset, length] : r.ranges) std::fill_n(bytes.begin() + offset, length, 0);
  return bytes;
}

// Reading a kind's stored bytes and writing them back must give the same bytes, for every kind
// from first_object_kind to last_object_kind.
TEST_F(PaletteRecords, EveryKindKeepsEveryStoredField) {
  for (int16_t kind = first_object_kind; kind <= last_object_kind; ++kind) {
    const std::vector<uint8_t> stored = stored_object(kind);
    palette_object object{};
    read_palette_object(stored.data(), &object);
    // The output starts as 0xEE, so a byte that the writer leaves untouched shows up as a mismatch
    // instead of matching by chance.
    std::vector<uint8_t> written(stored.size(), 0xEE);
    write_palette_object(&object, written.data());
    EXPECT_EQ(written, stored) << "kind " << kind;
  }
  // Fields land where they are stored: a slider's control number at 132, a popup's at 168, the
  // third picture of a masked object at 148.
  palette_object object{};
  std::vector<uint8_t> stored = stored_object(kind_slider);
  // Fields are big-endian: bytes 0x01 and 0x02 read as 0x0102.
  stored[132] = 0x01, stored[133] = 0x02;
  read_palette_object(stored.data(), &object);
  EXPECT_EQ(object.slider.control, 0x0102);
  stored = stored_object(kind_popup);
  // The bytes 0x00 and 0x16 read as 22.
  stored[168] = 0x00, stored[169] = 0x16;
  read_palette_object(stored.data(), &object);
  EXPECT_EQ(object.popup.control, 22);
  stored = stored_object(kind_masked_24_bit);
  // 0xFFFF reads as -1 in the signed 16-bit id.
  stored[148] = 0xFF, stored[149] = 0xFF;
  read_palette_object(stored.data(), &object);
  EXPECT_EQ(object.masked_24_bit.third.id, -1);
  // The buffer starts at zero, so the 0xFF at 144 and 147 can only come from the writer.
  std::vector<uint8_t> written(stored.size());
  write_palette_object(&object, written.data());
  EXPECT_EQ(written[144], 0xFF);  // a picture without an id is stored with the handle word -1
  EXPECT_EQ(written[147], 0xFF);
}

// NewPtrClear allocates a zeroed block the size of R, so every field, links included, starts at
// zero.
template <class R>
R* new_record() {
  return reinterpret_cast<R*>(NewPtrClear(sizeof(R)));
}
template <class R>
void append(record_ring& ring, R* record) {
  ring_insert_after(ring.head.prev, &record->links);
}
// A palette owns three rings, and each must be initialised before any append reads its head.prev.
void init_rings(palette_record* p) {
  for (record_ring* ring : {&p->objects, &p->states, &p->radio_groups}) ring_init(&ring->head);
}
// A state has two rings of its own: objects and radio groups.
void init_rings(state_record* s) {
  for (record_ring* ring : {&s->objects, &s->radio_groups}) ring_init(&ring->head);
}

// The record gets every stored field of the kind from the pattern bytes; the temporary buffer
// lives until the read returns.
palette_object* object_of(int16_t kind) {
  palette_object* object = new_record<palette_object>();
  read_palette_object(stored_object(kind).data(), object);
  return object;
}

// The drawer's things are numbered 1 to things; front_slot is i - 2, so thing 1 gets -1 and thing
// 2 gets 0, and picture ids run from 401.
drawer_record* drawer_with_things(int16_t things) {
  drawer_record* drawer = new_record<drawer_record>();
  drawer->number = 4;
  drawer->front_slots = 5;
  drawer->library_id = -1;
  drawer->outline_rects[1].right = 99;
  ring_init(&drawer->things.head);
  for (int16_t i = 1; i <= things; ++i) {
    thing_record* thing = new_record<thing_record>();
    thing->number = i;
    thing->front_slot = int16_t(i - 2);
    thing->picture.id = int16_t(400 + i);
    thing->library_ref[3] = 0xAB;
    // The name is a length byte of 4 followed by the four letters.
    thing->name[0] = 4;
    std::memcpy(thing->name + 1, "Oils", 4);
    append(drawer->things, thing);
  }
  return drawer;
}

// The record is filled in member order; the first member, the links, is left empty for append to
// set.
radio_group_record* radio_group(int16_t first, int16_t control) {
  radio_group_record* group = new_record<radio_group_record>();
  *group = {{}, 1, first, 3, radio_group_follows_zoom, nullptr, control};
  return group;
}

// A palette with a group, a drawer of three things, one object of every kind, and two states:
// one with its own group, drawer and objects, one with a single object.
palette_record* every_kind_palette() {
  palette_record* p = new_record<palette_record>();
  init_rings(p);
  p->number = 3;
  p->current_state = 1;
  // Length byte 5, then the five letters of the name.
  p->name[0] = 5;
  std::memcpy(p->name + 1, "Tools", 5);
  p->width = 120;
  p->open_height = 300;
  append(p->radio_groups, radio_group(3, 22));
  p->drawer_flag = 1;
  p->drawer = drawer_with_things(3);
  // One object of each kind is added, 26 in all, in kind order.
  for (int16_t kind = first_object_kind; kind <= last_object_kind; ++kind) append(p->objects, object_of(kind));
  state_record* first = new_record<state_record>();
  init_rings(first);
  first->number = 1;
  first->closed = 1;
  first->drawer_flag = 1;
  first->drawer = drawer_with_things(1);
  // A second group, owned by the first state, with control -1.
  append(first->radio_groups, radio_group(7, -1));
  append(first->objects, object_of(kind_popup));
  append(first->objects, object_of(kind_text));
  append(p->states, first);
  state_record* second = new_record<state_record>();
  init_rings(second);
  second->number = 2;
  append(second->objects, object_of(kind_menu_bar));
  append(p->states, second);
  return p;
}

// Writing, reading back and writing again must give the same bytes, and the records read must be
// linked and counted as they were built.
TEST_F(PaletteRecords, StreamsReadBackAsTheyWereWritten) {
  palette_record* built = every_kind_palette();
  std::vector<uint8_t> stream;
  write_palette_stream(built, &stream);
  // The palette is 138, its group 22, its drawer 76 and three things 94 each. The first state is
  // 112, with a group of 22, a drawer of 76, one thing of 94 and objects of 172 and 132. The
  // second state is 112 with an object of 148, and then come each of the palette's objects.
  Size expected = 138 + 22 + 76 + 3 * 94 + 112 + 22 + 76 + 94 + 172 + 132 + 112 + 148;
  for (int16_t kind = first_object_kind; kind <= last_object_kind; ++kind) expected += stored_object_size(kind);
  EXPECT_EQ(Size(stream.size()), expected);
  palette_record* read = read_palette_stream(stream.data(), Size(stream.size()));
  // ASSERT because the checks below dereference the result.
  ASSERT_NE(read, nullptr);
  // Both the stored count and the ring's length are checked, so the reader must set the count as
  // well as link the records.
  EXPECT_EQ(read->objects.count, 26);
  EXPECT_EQ(ring_count(&read->objects.head), 26);
  EXPECT_EQ(ring_count(&read->states.head), 2);
  ASSERT_NE(read->drawer, nullptr);
  EXPECT_EQ(ring_count(&read->drawer->things.head), 3);
  // Casting head.next works only while links is the state's first member; the owning palette and
  // state pointers are zeroed in stored form, so the reader must set them again.
  const state_record* first = reinterpret_cast<state_record*>(read->states.head.next);
  EXPECT_EQ(first->palette, read);
  EXPECT_EQ(reinterpret_cast<palette_object*>(first->objects.head.next)->state, first);
  std::vector<uint8_t> again;
  // A second write of the records read gives the identical stream, so a round trip loses or
  // changes nothing that is stored.
  write_palette_stream(read, &again);
  EXPECT_EQ(again, stream);
  dispose_palette_records(read);
  dispose_palette_records(built);
}

// The palette is 138 bytes, its group 22 and one 124-byte vertical divider, with no drawer or
// states: 284 in all.
TEST_F(PaletteRecords, TheSmallestPaletteIs284Bytes) {
  palette_record* p = new_record<palette_record>();
  init_rings(p);
  p->number = 1;
  append(p->radio_groups, radio_group(1, 0));
  append(p->objects, object_of(kind_vert_divider));
  std::vector<uint8_t> stream;
  write_palette_stream(p, &stream);
  EXPECT_EQ(stream.size(), 284u);
  // Counts are big-endian words whose low bytes are 31, 41 and 51; the state count's two bytes, 40
  // and 41, are the ones the damaged-stream test overwrites.
  EXPECT_EQ(stream[31], 1);  // object count
  EXPECT_EQ(stream[41], 0);  // state count
  EXPECT_EQ(stream[51], 1);  // radio group count
  dispose_palette_records(p);
}

// Every prefix tried and each corrupted field must make the reader return nullptr.
TEST_F(PaletteRecords, DamagedStreamsAreRefused) {
  palette_record* built = every_kind_palette();
  std::vector<uint8_t> stream;
  write_palette_stream(built, &stream);
  // The stream holds its own bytes, so the built records can be disposed at once.
  dispose_palette_records(built);
  // Every stream cut short of its counts.
  for (size_t size = 0; size < stream.size(); size += 7) {
    // Sizes run 0, 7, 14 and on, each short of the full stream; ASSERT stops at the first prefix
    // that is accepted.
    std::vector<uint8_t> cut(stream.begin(), stream.begin() + std::ptrdiff_t(size));
    palette_record* read = read_palette_stream(cut.data(), Size(cut.size()));
    ASSERT_EQ(read, nullptr) << size;
  }
  // A negative count and an unknown kind.
  std::vector<uint8_t> negative = stream;
  // The state count at 40 becomes 0xFFFF, which is -1.
  negative[40] = 0xFF, negative[41] = 0xFF;
  EXPECT_EQ(read_palette_stream(negative.data(), Size(negative.size())), nullptr);
  std::vector<uint8_t> unknown = stream;
  // The palette's first object follows the header of 138, the group of 22, the drawer of 76 and
  // three things of 94: offset 518.
  const size_t first_object = 138 + 22 + 76 + 3 * 94;
  // Its kind word at 528 and 529 becomes 27, one past the last kind.
  unknown[first_object + 10] = 0, unknown[first_object + 11] = 27;
  EXPECT_EQ(read_palette_stream(unknown.data(), Size(unknown.size())), nullptr);
}

}  // namespace
