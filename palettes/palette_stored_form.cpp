// Palette records to and from their stored bytes. Each record's fields are listed once, in a
// template that a reader and a writer both walk, so the two directions cannot disagree.
#include "palettes/palette_stored_form.h"

#include <algorithm>
#include <cstring>

#include "shell/messages.h"
#include "toolbox/memory.h"

namespace {

// Reads fields out of stored bytes in big-endian order, most significant byte first. Offsets count
// from the start of the record's bytes, and nothing checks them against a length, so the caller
// must hand over at least the record's full stored size.
struct stored_reader {
  const uint8_t* bytes;

  // Builds the value one byte at a time: for bytes 0x01 0x02 at width 2 the value goes 0x01, then
  // 0x0102 (258). The 16-bit readers cast the result, so 0xFFFF comes back as -1.
  uint32_t be(Size at, int width) const {
    uint32_t value = 0;
    for (int i = 0; i < width; ++i) value = (value << 8) | bytes[at + i];
    return value;
  }
  void u8(Size at, uint8_t& field) const { field = bytes[at]; }
  void i16(Size at, int16_t& field) const { field = int16_t(be(at, 2)); }
  void u16(Size at, uint16_t& field) const { field = uint16_t(be(at, 2)); }
  void u32(Size at, uint32_t& field) const { field = be(at, 4); }
  void fixed(Size at, Fixed& field) const { field = Fixed(be(at, 4)); }
  void rect(Size at, Rect& field) const {
    i16(at, field.top);
    i16(at + 2, field.left);
    i16(at + 4, field.bottom);
    i16(at + 6, field.right);
  }
  void raw(Size at, uint8_t* field, Size n) const { std::memcpy(field, bytes + at, size_t(n)); }
  // Gap bytes are skipped on reading; the writer's matching call fills them with zeros.
  void zero(Size, Size) const {}
  // The first four stored bytes are not looked at. The pic is left as none, to be loaded later by
  // its id from offset 4.
  void picture(Size at, picture_ref& field) const {
    field.pic = nullptr;
    i16(at + 4, field.id);
  }
  // The ring is left empty and only the stored count at offset 8 is kept, so the records that
  // belong in it must be linked in by whoever reads them. The 8 bytes before the count are not
  // read.
  void ring(Size at, record_ring& field) const {
    ring_init(&field.head);
    i16(at + 8, field.count);
  }
};

// Writes the same fields in the same big-endian layout the reader takes. Every byte a template
// names is set, either from a field or to zero.
struct stored_writer {
  uint8_t* bytes;

  // Fills from the last byte back, taking the low byte each time: 0x0102 at width 2 puts 0x02 at
  // at+1, then 0x01 at at.
  void be(Size at, uint32_t value, int width) const {
    for (int i = width - 1; i >= 0; --i, value >>= 8) bytes[at + i] = uint8_t(value);
  }
  void u8(Size at, const uint8_t& field) const { bytes[at] = field; }
  // Going through uint16_t stores negative values in two's complement, so -1 is written as FF FF.
  void i16(Size at, const int16_t& field) const { be(at, uint16_t(field), 2); }
  void u16(Size at, const uint16_t& field) const { be(at, field, 2); }
  void u32(Size at, const uint32_t& field) const { be(at, field, 4); }
  void fixed(Size at, const Fixed& field) const { be(at, uint32_t(field), 4); }
  void rect(Size at, const Rect& field) const {
    i16(at, field.top);
    i16(at + 2, field.left);
    i16(at + 4, field.bottom);
    i16(at + 6, field.right);
  }
  void raw(Size at, const uint8_t* field, Size n) const { std::memcpy(bytes + at, field, size_t(n)); }
  void zero(Size at, Size n) const { std::memset(bytes + at, 0, size_t(n)); }
  // The four leading bytes get 0xFFFFFFFF when the picture has no resource (id -1), else zero; the
  // reader ignores them.
  void picture(Size at, const picture_ref& field) const {
    u32(at, field.id == -1 ? 0xFFFFFFFFu : 0);
    i16(at + 4, field.id);
  }
  // A ring whose head has been set is counted live, so the stored count follows records added or
  // removed since loading. A ring whose head.next is still none writes back the count it was read
  // with.
  void ring(Size at, const record_ring& field) const {
    zero(at, 8);
    i16(at + 8, field.head.next != nullptr ? ring_count(&field.head) : field.count);
  }
};

// Each template lists a record's stored bytes in order. V is stored_reader or stored_writer and R
// the record, so one list serves both directions; gaps are named with zero. The palette's stored
// form ends with drawer_flag at 136, 138 bytes in all. current, window and drawer are not listed,
// so a read leaves them as they were and a write leaves them out.
template <class V, class R>
void palette_fields(const V& v, R& p) {
  v.zero(0, 8);
  v.i16(8, p.number);
  v.u8(10, p.build_mark);
  v.u8(11, p.run_time_window);
  v.zero(12, 2);
  v.u8(14, p.closed);
  v.zero(15, 7);
  v.ring(22, p.objects);
  v.ring(32, p.states);
  v.ring(42, p.radio_groups);
  v.i16(52, p.current_state);
  v.zero(54, 8);
  v.raw(62, p.name, 64);
  v.i16(126, p.width);
  v.i16(128, p.closed_height);
  v.i16(130, p.open_height);
  v.zero(132, 4);
  v.i16(136, p.drawer_flag);
}

// A page's stored form is 112 bytes. Its palette and drawer pointers are not listed, so a read
// leaves them unchanged.
template <class V, class R>
void state_fields(const V& v, R& s) {
  v.zero(0, 8);
  v.i16(8, s.number);
  v.ring(10, s.radio_groups);
  v.ring(20, s.objects);
  v.zero(30, 4);
  v.raw(34, s.name, 64);
  v.i16(98, s.width);
  v.i16(100, s.closed_height);
  v.i16(102, s.open_height);
  v.zero(104, 4);
  v.i16(108, s.drawer_flag);
  v.u8(110, s.closed);
  v.zero(111, 1);
}

// 22 bytes. The chosen pointer is not listed and is left unchanged by a read.
template <class V, class R>
void radio_group_fields(const V& v, R& g) {
  v.zero(0, 8);
  v.i16(8, g.value);
  v.i16(10, g.first_button);
  v.i16(12, g.button_count);
  v.u16(14, g.flags);
  v.zero(16, 4);
  v.i16(20, g.control);
}

// 76 bytes, with no leading gap, unlike the other records. open has no stored byte (offset 12 is
// zeroed), and the group, button and thing-ring pointers are not listed.
template <class V, class R>
void drawer_fields(const V& v, R& d) {
  v.i16(0, d.number);
  v.i16(2, d.front_slots);
  v.i16(4, d.rows_shown);
  v.i16(6, d.max_rows);
  v.i16(8, d.height);
  v.i16(10, d.icon_pitch);
  v.zero(12, 1);
  v.u8(13, d.bits);
  v.i16(14, d.return_page);
  v.i16(16, d.outline_count);
  v.zero(18, 4);
  v.rect(22, d.outline_rects[0]);
  v.rect(30, d.outline_rects[1]);
  v.zero(38, 4);
  v.ring(42, d.things);
  v.zero(52, 12);
  v.i16(64, d.state_number);
  v.i16(66, d.library_id);
  v.i16(68, d.title_id);
  v.i16(70, d.library_left);
  v.i16(72, d.library_width);
  v.i16(74, d.popup_width);
}

// 94 bytes. The drawer, inside_object and front_object pointers are not listed.
template <class V, class R>
void thing_fields(const V& v, R& t) {
  v.zero(0, 8);
  v.i16(8, t.drawer_number);
  v.i16(10, t.number);
  v.u8(12, t.pinned);
  v.zero(13, 1);
  v.u8(14, t.front);
  v.u8(15, t.disabled);
  v.i16(16, t.age);
  v.i16(18, t.front_slot);
  v.picture(20, t.picture);
  v.raw(26, t.library_ref, 8);
  v.rect(34, t.front_rect);
  v.rect(42, t.inside_rect);
  v.raw(50, t.name, 32);
  v.zero(82, 12);
}

// The 124 bytes every object has, with the kind at offset 10. palette, state and next_instance are
// not listed.
template <class V, class R>
void object_common_fields(const V& v, R& o) {
  v.zero(0, 8);
  v.i16(8, o.id);
  v.i16(10, o.kind);
  v.u32(12, o.flags);
  v.zero(16, 8);
  v.i16(24, o.state_number);
  v.i16(26, o.set_number);
  v.rect(28, o.hit_rect);
  v.rect(36, o.draw_rect);
  v.rect(44, o.second_rect);
  v.rect(52, o.third_rect);
  v.raw(60, o.name, 64);
}

// The kind part, by the object's kind; kinds with none (and unknown kinds) have nothing here.
template <class V, class R>
void object_kind_fields(const V& v, R& o) {
  // When reading, o.kind has already been set by object_common_fields, so the case taken matches
  // the stored bytes. Each case touches only its own union member. On a read, the fields a case
  // leaves out, such as a group pointer or a native control, keep what they held.
  switch (o.kind) {
    case kind_masked_24_bit: {
      auto& k = o.masked_24_bit;
      v.picture(124, k.first);
      v.picture(130, k.second);
      v.rect(136, k.third_place);
      // The third picture is stored after third_place, not beside the other two pictures.
      v.picture(144, k.third);
      v.i16(150, k.control);
      break;
    }
    case kind_radio_button_icon: {
      auto& k = o.radio_button_icon;
      v.picture(124, k.picture);
      v.u8(130, k.raised);
      v.u8(131, k.selected);
      v.u8(132, k.look);
      v.u8(133, k.pressed);
      v.i16(134, k.value);
      v.zero(136, 4);
      break;
    }
    case kind_shaped_shadow:
      v.picture(124, o.shaped_shadow.shadow);
      break;
    case kind_two_state_button: {
      auto& k = o.two_state_button;
      v.picture(124, k.off);
      v.picture(130, k.on);
      v.picture(136, k.off_overlay);
      v.picture(142, k.on_overlay);
      v.u8(148, k.state);
      v.u8(149, k.raised);
      v.u8(150, k.framed);
      v.u8(151, k.dimmed);
      v.u8(152, k.pressed);
      v.zero(153, 1);
      v.i16(154, k.frame_width);
      v.i16(156, k.control);
      break;
    }
    case kind_rect_program: {
      auto& k = o.rect_program;
      v.picture(124, k.picture);
      v.i16(130, k.control);
      v.u8(132, k.raised);
      v.zero(133, 1);
      v.u8(134, k.dimmed);
      v.zero(135, 1);
      break;
    }
    case kind_slider: {
      auto& k = o.slider;
      v.zero(124, 4);
      v.fixed(128, k.value);
      v.i16(132, k.control);
      v.zero(134, 2);
      v.fixed(136, k.minimum);
      v.fixed(140, k.maximum);
      v.fixed(144, k.step);
      break;
    }
    case kind_popup: {
      auto& k = o.popup;
      v.zero(124, 8);
      v.i16(132, k.popup.popup_item);
      v.i16(134, k.popup.label_item);
      v.rect(136, k.popup.popup_rect);
      v.rect(144, k.popup.label_rect);
      v.zero(152, 4);
      v.i16(156, k.popup.menu_id);
      v.zero(158, 4);
      v.raw(162, k.flags, 6);
      v.i16(168, k.control);
      v.u8(170, k.label);
      v.zero(171, 1);
      break;
    }
    case kind_drawer_outline:
      v.zero(124, 4);
      break;
    case kind_text: {
      auto& k = o.text;
      v.u8(124, k.small_font);
      v.zero(125, 1);
      v.i16(126, k.control);
      v.u32(128, k.colour);
      break;
    }
    case kind_push_button: {
      auto& k = o.push_button;
      v.picture(124, k.face);
      v.picture(130, k.shadow);
      v.u8(136, k.normal_look);
      v.u8(137, k.disabled);
      v.u8(138, k.tinted);
      v.zero(139, 1);
      v.i16(140, k.control);
      break;
    }
    case kind_mini_button: {
      auto& k = o.mini_button;
      v.picture(124, k.picture);
      v.u8(130, k.disabled);
      v.u8(131, k.pressed);
      v.i16(132, k.control);
      break;
    }
    case kind_rect_flat_color: {
      auto& k = o.rect_flat_color;
      v.u32(124, k.colour);
      v.u32(128, k.hilite_colour);
      v.i16(132, k.split);
      break;
    }
    case kind_rect_picture:
      v.picture(124, o.rect_picture.picture);
      break;
    case kind_quickdraw_rect:
      v.i16(124, o.quickdraw_rect.control);
      break;
    case kind_scroll_bar:
      v.i16(124, o.scroll_bar.control);
      v.zero(126, 4);
      break;
    case kind_narrow_slider: {
      auto& k = o.narrow_slider;
      v.i16(124, k.control);
      v.i16(126, k.value);
      v.i16(128, k.state_count);
      v.i16(130, k.drag_offset);
      v.i16(132, k.tracked_value);
      v.i16(134, k.track_set);
      v.i16(136, k.value_set_base);
      v.raw(138, k.tracking, 2);
      break;
    }
    case kind_check_box: {
      auto& k = o.check_box;
      v.u8(124, k.state);
      v.u8(125, k.dimmed);
      v.u8(126, k.pressed);
      v.zero(127, 1);
      v.i16(128, k.control);
      break;
    }
    case kind_radio_button: {
      auto& k = o.radio_button;
      v.raw(124, k.look, 4);
      v.i16(128, k.value);
      v.zero(130, 4);
      break;
    }
    case kind_menu_bar: {
      auto& k = o.menu_bar;
      v.i16(124, k.heading_offset);
      v.i16(126, k.heading_pitch);
      v.i16(128, k.heading_count);
      // Five headings at 130, 132, 134, 136 and 138, so the colour follows at 140.
      for (int i = 0; i < 5; ++i) v.i16(130 + 2 * i, k.headings[i]);
      v.u32(140, k.colour);
      v.u32(144, k.spare);
      break;
    }
    default:
      break;
  }
}

// Stored size of each kind, indexed by kind, with index 0 unused. Each is 124 plus the bytes its
// case above covers: kind 1 ends with its control at 150, giving 152. Kinds with no part (4, 5, 13
// to 16, 25) are 124 alone.
constexpr Size object_sizes[] = {0,   152, 140, 130, 124, 124, 158, 136, 148, 172, 128, 132, 142, 124,
                                 124, 124, 124, 134, 134, 130, 126, 130, 140, 130, 134, 124, 148};

}  // namespace

// Kinds out of range, including 0 and negatives, give 0, which callers can test for.
Size stored_object_size(int16_t kind) {
  return kind >= first_object_kind && kind <= last_object_kind ? object_sizes[kind] : 0;
}

// Like stored_object_size, but an unknown kind is also reported through debug_message; the result
// is still 0.
Size palette_object_size(const palette_object* object) {
  const Size size = stored_object_size(object->kind);
  if (size == 0) debug_message("palette_object_size: unknown object type");
  return size;
}

// Each pair hands one template a reader or a writer, so a record written and read back keeps every
// listed field.
void read_palette_record(const uint8_t* bytes, palette_record* record) { palette_fields(stored_reader{bytes}, *record); }
void write_palette_record(palette_record* record, uint8_t* bytes) { palette_fields(stored_writer{bytes}, *record); }
void read_state_record(const uint8_t* bytes, state_record* record) { state_fields(stored_reader{bytes}, *record); }
void write_state_record(state_record* record, uint8_t* bytes) { state_fields(stored_writer{bytes}, *record); }
void read_radio_group_record(const uint8_t* bytes, radio_group_record* record) {
  radio_group_fields(stored_reader{bytes}, *record);
}
void write_radio_group_record(radio_group_record* record, uint8_t* bytes) {
  radio_group_fields(stored_writer{bytes}, *record);
}
void read_drawer_record(const uint8_t* bytes, drawer_record* record) { drawer_fields(stored_reader{bytes}, *record); }
void write_drawer_record(drawer_record* record, uint8_t* bytes) { drawer_fields(stored_writer{bytes}, *record); }
void read_thing_record(const uint8_t* bytes, thing_record* record) { thing_fields(stored_reader{bytes}, *record); }
void write_thing_record(thing_record* record, uint8_t* bytes) { thing_fields(stored_writer{bytes}, *record); }

// Order matters: the common fields set object->kind, which object_kind_fields then switches on.
void read_palette_object(const uint8_t* bytes, palette_object* object) {
  object_common_fields(stored_reader{bytes}, *object);
  object_kind_fields(stored_reader{bytes}, *object);
}

void write_palette_object(palette_object* object, uint8_t* bytes) {
  // Clears the full stored size first, so a byte no case names is zero. For an unknown kind the
  // size is 0, so only the common size is cleared, and no part is written after it.
  std::memset(bytes, 0, size_t(std::max<Size>(stored_object_size(object->kind), stored_object_common_size)));
  object_common_fields(stored_writer{bytes}, *object);
  object_kind_fields(stored_writer{bytes}, *object);
}
