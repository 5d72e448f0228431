// The stored form of palette records ("R5PA" streams): every field big-endian, no gaps. The
// stream of one palette is its record, its radio groups, its drawer and things (when its
// drawer flag is 1), its objects, then each state with the same parts. Links and pointers are
// stored as 0; a picture is a handle word (-1 when it has no id, else 0) and its id.
#pragma once

#include <cstdint>
#include <vector>

#include "palettes/palette_records.h"

constexpr Size stored_palette_size = 138, stored_state_size = 112, stored_radio_group_size = 22,
               stored_drawer_size = 76, stored_thing_size = 94, stored_object_common_size = 124;

// The stored size of an object of the kind; 0 for a kind outside 1 to 26.
Size stored_object_size(int16_t kind);
// The same for an object, with the diagnostic "palette_object_size: unknown object type".
Size palette_object_size(const palette_object* object);

// Each record from or to its stored bytes (which hold at least the record's stored size). A
// reader leaves links, rings and pointers empty, except that a ring gets its stored count.
void read_palette_record(const uint8_t* bytes, palette_record* record);
void write_palette_record(palette_record* record, uint8_t* bytes);
void read_state_record(const uint8_t* bytes, state_record* record);
void write_state_record(state_record* record, uint8_t* bytes);
void read_radio_group_record(const uint8_t* bytes, radio_group_record* record);
void write_radio_group_record(radio_group_record* record, uint8_t* bytes);
void read_drawer_record(const uint8_t* bytes, drawer_record* record);
void write_drawer_record(drawer_record* record, uint8_t* bytes);
void read_thing_record(const uint8_t* bytes, thing_record* record);
void write_thing_record(thing_record* record, uint8_t* bytes);
// The common part and the kind part; an unknown kind gets the common part only.
void read_palette_object(const uint8_t* bytes, palette_object* object);
void write_palette_object(palette_object* object, uint8_t* bytes);

// A stream being read: every take is checked against what is left, so that no count or size in
// the stream can make a reader go past its end.
struct palette_stream {
  const uint8_t* bytes;
  Size size;
  Size at;

  // The next n bytes, or none (and nothing taken) when fewer are left.
  const uint8_t* take(Size n);
  const uint8_t* peek(Size n) const;
};
// The kind of the object at the stream's position, or 0 when its common part is not there.
int16_t peek_object_kind(const palette_stream& in);

// A whole palette's stream, appended to out. Ring counts are written as the rings hold.
void write_palette_stream(palette_record* palette, std::vector<uint8_t>* out);
// A palette with its pages, groups, drawers, things and objects, each record a block of its
// own and linked on its rings; none when the stream is shorter than its counts say, holds a
// negative count or an object of an unknown kind, or memory cannot be had.
palette_record* read_palette_stream(const uint8_t* bytes, Size size);
// Frees the records of a palette that read_palette_stream made (not their pictures).
void dispose_palette_records(palette_record* palette);
