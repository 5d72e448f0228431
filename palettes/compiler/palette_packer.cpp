// Packing palettes into resources. The pictures of a palette take new ids in packing order (its
// drawer's things, its objects, then each page's things and objects); the ids are written into
// the packed stream only, the live records keep theirs.
#include "palettes/compiler/palette_packer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "palettes/compiler/palette_resources.h"
#include "palettes/palette_stored_form.h"
#include "palettes/record_walks.h"
#include "shell/library_files.h"
#include "shell/messages.h"
#include "toolbox/memory.h"
#include "toolbox/resources.h"

namespace {

void set_pname(unsigned char* to, const unsigned char* from, uint8_t longest) {
  // The length byte is clipped to longest, and only that many characters are copied.
  to[0] = std::min(from[0], longest);
  std::memcpy(to + 1, from + 1, to[0]);
}

bool report_no_memory(const palette_record* palette) {
  char text[128];
  // The message names the palette; the function returns false so callers can return its result
  // directly.
  std::snprintf(text, sizeof text, "not enough memory to pack palette \"%.*s\"", palette->name[0], palette->name + 1);
  debug_message(text);
  return false;
}

// The pictures of one palette being packed, with the ids they take in the stream.
class picture_packer {
 public:
  picture_packer(palette_record* palette, palette_pack* pack) : palette_(palette), pack_(pack) {}
  ~picture_packer() {
    // Pictures handed over without a copy get id -1 back when the packer ends, after the stream
    // has been written.
    for (picture_ref* picture : given_) picture->id = -1;
  }

  // Gives the picture its id for the stream and puts it in the pack; false when memory is short.
  bool add(picture_ref& picture, ResType type, const unsigned char* name) {
    // A missing picture is written as id -1 and takes no id.
    if (picture.pic == nullptr) {
      picture.id = -1;
      return true;
    }
    Handle data = picture.pic;
    bool owned = false;
    // A picture loaded from the file goes with the file's palette resources: the pack keeps a copy.
    if (picture.id != -1) {
      // The resource data is loaded before HandToHand replaces data with a copy owned by the pack;
      // a failed copy reports short memory.
      LoadResource(data);
      if (HandToHand(&data) != noErr) return false;
      owned = true;
    }
    // Grey pictures and colour pictures count from separate bases and keep separate lists of used
    // ids.
    const bool grey = type == grey_picture_resource_type;
    int16_t& next = grey ? pack_->next_grey_id : pack_->next_picture_id;
    std::vector<int16_t>& used = grey ? pack_->grey_ids : pack_->picture_ids;
    while (std::find(used.begin(), used.end(), next) != used.end()) ++next;
    packed_resource resource{type, next++, {}, data, owned};
    set_pname(resource.name, name, 255);
    used.push_back(resource.id);
    pack_->resources.push_back(resource);
    // Only pictures packed without a copy are remembered for the id reset.
    if (!owned) given_.push_back(&picture);
    picture.id = resource.id;
    return true;
  }

  bool add_object(palette_object* object) {
    switch (object->kind) {
      case kind_masked_24_bit: {
        auto& k = object->masked_24_bit;
        // The && stops at the first picture that fails, so later pictures of the object are not
        // added.
        return add(k.first, picture_resource_type, object->name) && add(k.second, picture_resource_type, object->name) &&
               add(k.third, picture_resource_type, object->name);
      }
      case kind_radio_button_icon: return add(object->radio_button_icon.picture, picture_resource_type, object->name);
      // A shaped shadow's picture is grey and takes its id from the grey series.
      case kind_shaped_shadow: return add(object->shaped_shadow.shadow, grey_picture_resource_type, object->name);
      case kind_two_state_button: {
        auto& k = object->two_state_button;
        for (picture_ref* p : {&k.off, &k.on, &k.off_overlay, &k.on_overlay})
          if (!add(*p, picture_resource_type, object->name)) return false;
        return true;
      }
      case kind_mini_button: return add(object->mini_button.picture, picture_resource_type, object->name);
      case kind_rect_picture: return add(object->rect_picture.picture, picture_resource_type, object->name);
      // Kinds without pictures add nothing.
      default: return true;
    }
  }

  bool add_page(drawer_record* drawer, record_ring& objects) {
    bool added = true;
    if (drawer != nullptr)
      for_each_record<thing_record>(drawer->things, [&](thing_record* thing) {
        // Once one add fails, the && skips every add after it while the walk goes on.
        added = added && add(thing->picture, picture_resource_type, thing->name);
      });
    for_each_record<palette_object>(objects, [&](palette_object* object) { added = added && add_object(object); });
    return added;
  }

 private:
  palette_record* palette_;
  palette_pack* pack_;
  std::vector<picture_ref*> given_;  // their ids go back to -1 once the stream is written
};

// The stored form's size: a fixed size per radio group, the drawer with a fixed size per thing,
// and each object's own size.
Size page_size(const record_ring& groups, drawer_record* drawer, const record_ring& objects) {
  Size size = stored_radio_group_size * ring_count(&groups.head);
  if (drawer != nullptr) size += stored_drawer_size + stored_thing_size * ring_count(&drawer->things.head);
  for_each_record<palette_object>(objects, [&](palette_object* object) { size += palette_object_size(object); });
  return size;
}

}  // namespace

void discard_palette_pack(palette_pack* pack) {
  for (packed_resource& resource : pack->resources)
    if (resource.owned && resource.data != nullptr) DisposeHandle(resource.data);
  *pack = {};
}

Size packed_palette_size(palette_record* palette) {
  Size size = stored_palette_size + page_size(palette->radio_groups, palette->drawer, palette->objects);
  for_each_record<state_record>(palette->states, [&](state_record* state) {
    size += stored_state_size + page_size(state->radio_groups, state->drawer, state->objects);
  });
  return size;
}

bool pack_palette(palette_record* palette, palette_pack* pack) {
  // The drawer flags are refreshed from the live drawers before the stream is sized and written.
  palette->drawer_flag = palette->drawer != nullptr ? 1 : 0;
  for_each_record<state_record>(palette->states,
                                [](state_record* state) { state->drawer_flag = state->drawer != nullptr ? 1 : 0; });
  const Size size = packed_palette_size(palette);
  Handle stream = NewHandle(size);
  if (stream == nullptr) return report_no_memory(palette);
  // Picture ids start at the palette number times 100, and grey ids 1000 above that (palette 3:
  // 300 and 1300).
  pack->next_picture_id = int16_t(palette->number * 100);
  pack->next_grey_id = int16_t(palette->number * 100 + 1000);
  std::vector<uint8_t> bytes;
  {
    // The scope ends the packer after write_palette_stream has read the new ids, and only then are
    // the handed-over ids reset.
    picture_packer pictures(palette, pack);
    bool added = pictures.add_page(palette->drawer, palette->objects);
    for_each_record<state_record>(palette->states, [&](state_record* state) {
      added = added && pictures.add_page(state->drawer, state->objects);
    });
    if (!added) {
      DisposeHandle(stream);
      return report_no_memory(palette);
    }
    write_palette_stream(palette, &bytes);
  }
  // The bytes written must match the size worked out beforehand, or nothing is added to the pack.
  if (Size(bytes.size()) != size) {
    DisposeHandle(stream);
    debug_message("pack_palette mismatch");
    return false;
  }
  std::memcpy(*stream, bytes.data(), bytes.size());
  // The palette resource takes the palette's number as its id; the pack owns the stream handle.
  packed_resource resource{palette_resource_type, palette->number, {}, stream, true};
  set_pname(resource.name, palette->name, 63);
  pack->resources.push_back(resource);
  return true;
}

bool pack_all_palettes(palette_pack* pack) {
  if (!palette_ring_made()) return true;
  for (ring_node* node = palette_ring.next; node != &palette_ring; node = node->next) {
    auto* palette = reinterpret_cast<palette_record*>(node);
    // Only palettes marked by a compile are packed. The mark is cleared after each success, and a
    // failure stops the walk with the rest still marked.
    if (!palette->build_mark) continue;
    if (!pack_palette(palette, pack)) return false;
    palette->build_mark = 0;
  }
  return true;
}

void remove_palette_resources() {
  struct kind {
    ResType type;
    const char* failure;
  };
  const kind kinds[] = {{palette_resource_type, "could not delete r5pa resource"},
                        {grey_picture_resource_type, "could not delete r5p8 resource"},
                        {picture_resource_type, "could not delete r5pc resource"}};
  for (const kind& k : kinds) {
    // Counting down removes resources from the end, so the indices not yet visited stay valid.
    for (int16_t index = Count1Resources(k.type); index >= 1; --index) {
      // Resource loading is turned off so each resource's data is not read just to be removed.
      SetResLoad(false);
      Handle resource = Get1IndResource(k.type, index);
      SetResLoad(true);
      if (resource == nullptr) {
        // The first resource that cannot be fetched stops the whole removal.
        debug_message(k.failure);
        return;
      }
      RemoveResource(resource);
      DisposeHandle(resource);
    }
  }
}

void commit_palette_pack(palette_pack* pack, bool write_button_pieces) {
  // The file's old palette resources go first, so ids from earlier packs cannot collide with the
  // new ones.
  remove_palette_resources();
  for (packed_resource& resource : pack->resources) {
    // A resource that cannot be added is skipped, and the others are still written.
    if (!add_resource_checked(resource.data, resource.type, resource.id, resource.name)) continue;
    // Pictures are marked purgeable; the palette resources are not.
    if (resource.type != palette_resource_type) SetResAttrs(resource.data, short(GetResAttrs(resource.data) | resPurgeable));
    WriteResource(resource.data);
    // Once written, each handle is detached from the resource file, so discard_palette_pack can
    // free the ones the pack owns.
    DetachResource(resource.data);
  }
  discard_palette_pack(pack);
  if (write_button_pieces) write_std_button_pieces();
  // The resource map is written and the volume flushed after the whole pack.
  UpdateResFile(CurResFile());
  flush_volume(0);
}
