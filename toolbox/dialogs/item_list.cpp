// Item lists: each item's header (handle, rectangle, type, length) then its data, padded to
// an even length. The resource form has 4-byte handle slots and big-endian rectangles.
#include "toolbox/dialogs/item_list.h"

#include <cstring>
#include <vector>

#include "toolbox/memory.h"
#include "toolbox/resources/big_endian.h"

namespace {
// The in-memory header holds a native Handle, a native Rect, then a type byte and a length byte.
// The resource header instead holds a 4-byte handle slot, four big-endian 16-bit coordinates, the
// type byte and the length byte.
constexpr size_t header_size = sizeof(Handle) + sizeof(Rect) + 2;
constexpr size_t resource_header_size = 4 + 8 + 2;

// Rounds up to an even size: 7 becomes 8, and 8 stays 8.
size_t padded(size_t n) { return n + (n & 1); }

// The offset of the item's header (from 1), or 0 when out of range.
size_t offset_of(Handle items, int16_t item) {
  // Only indexes from 1 to item_count are walked; anything else gives 0, which read_item and
  // write_item take as "no such item".
  if (item < 1 || item > item_count(items)) return 0;
  size_t at = sizeof(int16_t);
  auto bytes = reinterpret_cast<const uint8_t*>(*items);
  // Starts after the 2-byte count and skips each earlier item by its padded header plus data,
  // reading the length from the header's last byte. For example, if header_size were 18, an item
  // with 5 data bytes would take padded(23) = 24 bytes.
  for (int16_t i = 1; i < item; ++i) at += padded(header_size + bytes[at + header_size - 1]);
  return at;
}
}  // namespace

int16_t item_count(Handle items) {
  int16_t last;
  // The list begins with the item count minus one, in native byte order, so a stored 0 means one
  // item.
  std::memcpy(&last, *items, sizeof last);
  return int16_t(last + 1);
}

bool read_item(Handle items, int16_t item, dialog_item* out) {
  size_t at = offset_of(items, item);
  if (!at) return false;
  auto bytes = reinterpret_cast<const uint8_t*>(*items) + at;
  std::memcpy(&out->handle, bytes, sizeof(Handle));
  std::memcpy(&out->box, bytes + sizeof(Handle), sizeof(Rect));
  out->type = bytes[header_size - 2];
  // The data length comes from a single byte, so an item's data holds at most 255 bytes.
  out->data.assign(reinterpret_cast<const char*>(bytes + header_size), bytes[header_size - 1]);
  return true;
}

// Only the header is rewritten; the length byte and data stay as they are, so the offsets of later
// items do not move.
void write_item(Handle items, int16_t item, Handle handle, const Rect& box, uint8_t type) {
  size_t at = offset_of(items, item);
  if (!at) return;
  auto bytes = reinterpret_cast<uint8_t*>(*items) + at;
  std::memcpy(bytes, &handle, sizeof(Handle));
  std::memcpy(bytes + sizeof(Handle), &box, sizeof(Rect));
  bytes[header_size - 2] = type;
}

Handle items_from_resource(const uint8_t* data, size_t size) {
  if (size < 2) return nullptr;
  // The resource's first word is also count minus one, but big-endian; a stored 0xFFFF gives count
  // 0 and is rejected below.
  int count = int16_t(read_be16(data)) + 1;
  if (count < 1) return nullptr;
  std::vector<uint8_t> list(sizeof(int16_t));
  int16_t last = int16_t(count - 1);
  std::memcpy(list.data(), &last, sizeof last);
  size_t at = 2;
  for (int i = 0; i < count; ++i) {
    // Each header and then its data are checked against size before being read, so a truncated
    // resource yields nullptr rather than a partial list.
    if (at + resource_header_size > size) return nullptr;
    const uint8_t* p = data + at;
    size_t length = p[13];
    if (at + resource_header_size + length > size) return nullptr;
    Rect box = {int16_t(read_be16(p + 4)), int16_t(read_be16(p + 6)), int16_t(read_be16(p + 8)),
                int16_t(read_be16(p + 10))};
    size_t out = list.size();
    // The resize zero-fills the new bytes, so each item's handle starts null and the resource's
    // handle slot is never copied.
    list.resize(out + padded(header_size + length), 0);
    std::memcpy(list.data() + out + sizeof(Handle), &box, sizeof box);
    list[out + header_size - 2] = p[12];
    list[out + header_size - 1] = uint8_t(length);
    std::memcpy(list.data() + out + header_size, p + resource_header_size, length);
    // Resource items are padded to an even length as well, so the next header starts after the pad
    // byte.
    at += padded(resource_header_size + length);
  }
  Handle items = nullptr;
  // PtrToHand copies the built bytes into a new handle; when it fails, nothing is returned.
  if (PtrToHand(list.data(), &items, Size(list.size())) != noErr) return nullptr;
  return items;
}

int16_t item_resource_id(const dialog_item& item) {
  if (item.data.size() < 2) return 0;
  return int16_t(read_be16(reinterpret_cast<const uint8_t*>(item.data.data())));
}

int16_t item_at(Handle items, Point pt) {
  dialog_item item;
  // Walks items in list order until read_item runs past the last one. Hidden items are skipped, so
  // when rectangles overlap, the earliest shown item wins.
  for (int16_t i = 1; read_item(items, i, &item); ++i)
    if (item_shown(item.box) && PtInRect(pt, &item.box)) return i;
  return 0;
}
