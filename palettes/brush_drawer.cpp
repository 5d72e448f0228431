// The brush drawer: the library's icons as the things of drawer 2, the front row that radio
// group 7 stands for, and the choice of a brush from it.
#include "palettes/brush_drawer.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "brush/brush_library.h"
#include "palettes/control_tables.h"
#include "palettes/controls_by_number.h"
#include "palettes/drawers.h"
#include "palettes/palette_places.h"
#include "palettes/pics.h"
#include "palettes/record_walks.h"
#include "shell/messages.h"
#include "shell/pstrings.h"
#include "toolbox/memory.h"
#include "toolbox/quickdraw.h"
#include "toolbox/quickdraw/devices.h"
#include "toolbox/resources.h"

namespace {

// The icon's resource id rides in the thing's library reference: the brush's full name is
// read back by it (a thing's own name holds 31 characters).
void set_icon_id(thing_record* thing, int16_t id) { std::memcpy(thing->library_ref, &id, sizeof id); }
int16_t icon_id(const thing_record* thing) {
  int16_t id;
  std::memcpy(&id, thing->library_ref, sizeof id);
  return id;
}

drawer_record* brush_drawer() { return table_entry(palette_tables.drawer_by_number, brush_drawer_number); }

// One front position of a front row: the thing number (1-based) it shows, chosen, pinned.
struct front_entry {
  int16_t thing, chosen, pinned;
};

// The arrangement to keep over the next fill, when the drawer is filled again from the same
// library; by icon id, since a new brush may shift the numbers.
struct kept_front_entry {
  int16_t icon_id, chosen, pinned;
};
std::vector<kept_front_entry> kept_front_row;
bool choose_after_fill = true;
short filled_from_library = -1;

// The arrangement is used when each of the first positions (as many as there are positions and
// icons) names an icon once and one of them is chosen; the last chosen one counts.
bool arrangement_consistent(const std::vector<front_entry>& front, int16_t positions, int16_t icons, int16_t* chosen) {
  const size_t used = std::min({front.size(), size_t(std::max<int16_t>(positions, 0)), size_t(std::max<int16_t>(icons, 0))});
  if (used == 0) return false;
  std::vector<bool> seen(size_t(icons) + 1, false);
  *chosen = -1;
  for (size_t i = 0; i < used; ++i) {
    const int16_t n = front[i].thing;
    if (n < 1 || n > icons || seen[size_t(n)]) return false;
    seen[size_t(n)] = true;
    if (front[i].chosen) *chosen = int16_t(i);
  }
  return *chosen != -1;
}

// The front row's buttons (and, open, the inside icons) lose their pictures: the things that
// showed them are about to go, and the icons may go with their library.
void clear_drawer_pictures(drawer_record* drawer, record_ring& objects) {
  for_each_record<palette_object>(objects, [drawer](palette_object* object) {
    if (object->kind != kind_radio_button_icon) return;
    auto& k = object->radio_button_icon;
    if (k.group != drawer->front_group && !(drawer->open && k.group == drawer->inside_group)) return;
    k.picture = {nullptr, -1};
    object->flags &= ~object_pin_mark;
  });
}

void free_things(drawer_record* drawer) {
  if (drawer->things.head.next == nullptr) ring_init(&drawer->things.head);
  for_each_record<thing_record>(drawer->things, [](thing_record* thing) {
    // Its picture is a resource (of the library, or of the palettes): the file keeps it.
    ring_remove(&thing->links);
    DisposePtr(reinterpret_cast<Ptr>(thing));
  });
  drawer->things.count = 0;
}

palette_object* front_button(drawer_record* drawer, record_ring& objects, int16_t position) {
  return find_record<palette_object>(objects, [drawer, position](const palette_object* o) {
    return o->kind == kind_radio_button_icon && o->radio_button_icon.group == drawer->front_group &&
           drawer->front_group != nullptr && o->radio_button_icon.value == position;
  });
}

void bind_front_thing(drawer_record* drawer, record_ring& objects, thing_record* thing, int16_t position) {
  thing->front = 1;
  thing->front_slot = position;
  palette_object* button = front_button(drawer, objects, position);
  if (button == nullptr) return;
  button->radio_button_icon.picture = thing->picture;
  if (thing->pinned) button->flags |= object_pin_mark;
  thing->front_object = button;
  thing->front_rect = button->hit_rect;
}

// The front row shows the chosen position (none: -1) as its chosen button.
void show_chosen_position(drawer_record* drawer, record_ring& objects, int16_t position) {
  radio_group_record* group = drawer->front_group;
  if (group == nullptr) return;
  group->chosen = nullptr;
  for_each_record<palette_object>(objects, [&](palette_object* o) {
    if (o->kind != kind_radio_button_icon || o->radio_button_icon.group != group) return;
    auto& k = o->radio_button_icon;
    k.selected = k.value == position;
    k.raised = !k.selected;
    if (k.selected) group->chosen = o;
  });
  group->value = group->chosen != nullptr ? position : int16_t(0);
}

struct library_icon {
  int16_t id;
  Str255 name;
  Handle pic;
};

// The library's icons in index order. They stay the library's resources, as the palettes' own
// pictures are theirs (a picture with an id is not freed with its thing or button), and go with
// the library file; the drawer is filled anew whenever another library opens. An icon that does
// not hold a whole pic is left out.
std::vector<library_icon> read_library_icons() {
  std::vector<library_icon> icons;
  if (brush_library.file == -1) return icons;
  in_brush_library library;
  const short count = Count1Resources(brush_icon_type);
  for (short i = 1; i <= count; ++i) {
    Handle h = Get1IndResource(brush_icon_type, i);
    if (h == nullptr) continue;
    library_icon icon{};
    ResType type;
    GetResInfo(h, &icon.id, &type, icon.name);
    if (!pic_block_fits(h, 4)) {
      ReleaseResource(h);
      continue;
    }
    icon.pic = h;
    icons.push_back(icon);
  }
  return icons;
}

std::vector<front_entry> saved_front_row(const void* saved_front_slots, const std::vector<library_icon>& icons) {
  std::vector<front_entry> front;
  if (saved_front_slots != nullptr) {
    const auto* slots = static_cast<const layout_front_slot*>(saved_front_slots);
    for (int16_t i = 0; i < layout_front_slots; ++i) front.push_back({slots[i].thing, slots[i].chosen, slots[i].pinned});
    return front;
  }
  for (const kept_front_entry& kept : kept_front_row) {
    const auto at = std::find_if(icons.begin(), icons.end(), [&kept](const library_icon& icon) { return icon.id == kept.icon_id; });
    front.push_back({at == icons.end() ? int16_t(0) : int16_t(at - icons.begin() + 1), kept.chosen, kept.pinned});
  }
  return front;
}

thing_record* thing_at(drawer_record* drawer, int16_t position) {
  return find_record<thing_record>(drawer->things,
                                   [position](const thing_record* t) { return t->front && t->front_slot == position; });
}

// The front row as it stands, by icon id, kept for the next fill.
void keep_front_row(drawer_record* drawer) {
  kept_front_row.assign(size_t(std::max<int16_t>(drawer->front_slots, 0)), {0, 0, 0});
  for_each_record<thing_record>(drawer->things, [](thing_record* t) {
    if (!t->front || t->front_slot < 0 || size_t(t->front_slot) >= kept_front_row.size()) return;
    const bool chosen = t->front_object != nullptr && t->front_object->radio_button_icon.selected;
    kept_front_row[size_t(t->front_slot)] = {icon_id(t), int16_t(chosen), t->pinned};
  });
}

// The brush name of a thing: its icon's full name, else the thing's own.
void brush_name_of(const thing_record* thing, Str255 name) {
  copy_pstring(name, thing->name);
  if (brush_library.file == -1) return;
  in_brush_library library;
  if (Handle icon = find_unloaded(brush_icon_type, icon_id(thing))) {
    short id;
    ResType type;
    GetResInfo(icon, &id, &type, name);
  }
}

}  // namespace

Handle make_brush_icon(Handle picture) {
  if (picture == nullptr || *picture == nullptr || GetHandleSize(picture) < Size(sizeof(Picture))) return nullptr;
  const Rect frame = (**reinterpret_cast<PicHandle>(picture)).picFrame;
  const int16_t rows = int16_t(frame.bottom - frame.top), cols = int16_t(frame.right - frame.left);
  if (rows <= 0 || cols <= 0) return nullptr;
  const Rect bounds = {0, 0, rows, cols};
  GWorldPtr world = nullptr;
  if (NewGWorld(&world, 32, &bounds, nullptr, nullptr, 0) != noErr || world == nullptr) return nullptr;
  Handle drawn = new_pic(rows, cols);
  if (drawn != nullptr) {
    CGrafPtr saved_port;
    GDHandle saved_device;
    GetGWorld(&saved_port, &saved_device);
    SetGWorld(world, nullptr);
    ForeColor(blackColor);
    BackColor(whiteColor);
    ClipRect(&bounds);
    EraseRect(&bounds);
    DrawPicture(reinterpret_cast<PicHandle>(picture), &bounds);
    SetGWorld(saved_port, saved_device);
    const PixMap& map = **GetGWorldPixMap(world);
    const Size row_bytes = map.rowBytes & 0x3FFF;
    for (int16_t y = 0; y < rows; ++y) {
      const auto* from = reinterpret_cast<const uint32_t*>(map.baseAddr + y * row_bytes);
      uint32_t* to = pic_pixels(drawn) + Size(y) * cols;
      for (int16_t x = 0; x < cols; ++x) to[x] = from[x] & 0x00FFFFFFu;
    }
  }
  DisposeGWorld(world);
  if (drawn == nullptr) return nullptr;
  Handle icon = resize_pic(drawn, brush_icon_side, brush_icon_side);
  if (icon != drawn) DisposeHandle(drawn);
  return icon;
}

void update_brush_icons() {
  if (brush_library.file == -1) return;
  in_brush_library library;
  bool changed = false;
  const short pictures = Count1Resources(brush_picture_type);
  for (short i = 1; i <= pictures; ++i) {
    Handle picture = find_unloaded_by_index(brush_picture_type, i);
    if (picture == nullptr) continue;
    short id;
    ResType type;
    Str255 name;
    GetResInfo(picture, &id, &type, name);
    if (find_unloaded(brush_icon_type, id) != nullptr) continue;
    LoadResource(picture);
    Handle icon = ResError() == noErr ? make_brush_icon(picture) : nullptr;
    ReleaseResource(picture);
    if (icon == nullptr) continue;
    AddResource(icon, brush_icon_type, id, name);
    if (ResError() != noErr) {
      DisposeHandle(icon);
      continue;
    }
    WriteResource(icon);
    ReleaseResource(icon);
    changed = true;
  }
  for (short i = Count1Resources(brush_icon_type); i >= 1; --i) {
    Handle icon = find_unloaded_by_index(brush_icon_type, i);
    if (icon == nullptr) continue;
    short id;
    ResType type;
    Str255 name;
    GetResInfo(icon, &id, &type, name);
    if (find_unloaded(brush_picture_type, id) != nullptr) {
      ReleaseResource(icon);
      continue;
    }
    RemoveResource(icon);
    if (ResError() == noErr) {
      DisposeHandle(icon);
      changed = true;
    }
  }
  if (changed) {
    UpdateResFile(brush_library.file);
    FlushVol(nullptr, brush_library.volume);
  }
}

void fill_brush_drawer(drawer_record* drawer, palette_record* palette, state_record* state,
                       const void* saved_front_slots) {
  // Without a library there is nothing to show anew: the drawer keeps what it has.
  if (brush_library.file == -1) return;
  record_ring& objects = state != nullptr ? state->objects : palette->objects;
  clear_drawer_pictures(drawer, objects);
  free_things(drawer);
  update_brush_icons();
  filled_from_library = brush_library.file;
  std::vector<library_icon> icons = read_library_icons();
  const int16_t count = int16_t(std::min<size_t>(icons.size(), 32767));
  const std::vector<front_entry> front = saved_front_row(saved_front_slots, icons);
  const int16_t positions = std::max<int16_t>(drawer->front_slots, 0);
  int16_t chosen = -1;
  const bool arranged = arrangement_consistent(front, positions, count, &chosen);
  for (int16_t i = 1; i <= count; ++i) {
    library_icon& icon = icons[size_t(i - 1)];
    auto* thing = reinterpret_cast<thing_record*>(NewPtrClear(sizeof(thing_record)));
    if (thing == nullptr) break;
    thing->drawer_number = brush_drawer_number;
    thing->number = i;
    thing->age = i;
    thing->front_slot = -1;
    thing->picture = {icon.pic, icon.id};
    set_icon_id(thing, icon.id);
    copy_pstring32(thing->name, icon.name);
    thing->name[0] = std::min<uint8_t>(thing->name[0], 31);
    thing->drawer = drawer;
    int16_t position = -1;
    if (arranged) {
      for (int16_t p = 0; p < std::min({int16_t(front.size()), positions, count}); ++p)
        if (front[size_t(p)].thing == i) {
          position = p;
          thing->pinned = uint8_t(front[size_t(p)].pinned != 0);
        }
    } else if (i <= positions) {
      position = int16_t(i - 1);
    }
    if (position >= 0) bind_front_thing(drawer, objects, thing, position);
    append_record(drawer->things, &thing->links);
  }
  if (!arranged) chosen = count > 0 ? int16_t(0) : int16_t(-1);
  if (!choose_after_fill) chosen = current_brush_thing();
  show_chosen_position(drawer, objects, chosen);
  if (thing_record* thing = thing_at(drawer, chosen)) palette_tables.drawer_selection[brush_drawer_number] = thing->number;
  if (choose_after_fill) select_brush_thing(chosen);
}

void refill_brush_drawer() {
  drawer_record* drawer = brush_drawer();
  if (drawer == nullptr) return;
  // The front row stays as it is while the library does; another library's starts afresh.
  if (filled_from_library == brush_library.file) keep_front_row(drawer);
  choose_after_fill = false;
  refresh_drawer(brush_drawer_number);
  choose_after_fill = true;
  kept_front_row.clear();
}

void brush_library_changed() {
  if (brush_drawer() == nullptr) {
    choose_first_brush();
    return;
  }
  kept_front_row.clear();
  refresh_drawer(brush_drawer_number);
}

void select_brush_thing(int16_t position) {
  drawer_record* drawer = brush_drawer();
  thing_record* thing = drawer != nullptr ? thing_at(drawer, position) : nullptr;
  if (thing == nullptr) return;
  Str255 name;
  brush_name_of(thing, name);
  brush_library.brush_name[0] = std::min<uint8_t>(name[0], 63);
  std::memcpy(brush_library.brush_name + 1, name + 1, brush_library.brush_name[0]);
  palette_tables.drawer_selection[brush_drawer_number] = thing->number;
  choose_brush();
}

int16_t current_brush_thing() {
  drawer_record* drawer = brush_drawer();
  if (drawer == nullptr) return -1;
  Str255 shown;
  copy_pstring(shown, brush_library.brush_name);
  shown[0] = std::min<uint8_t>(shown[0], 31);
  const thing_record* thing =
      find_record<thing_record>(drawer->things, [&shown](const thing_record* t) { return equal_pstring(t->name, shown); });
  return thing != nullptr && thing->front ? thing->front_slot : int16_t(-1);
}

void brush_list_cell_proc() {
  radio_group_record* group = table_entry(palette_tables.radio_group_by_number, brush_front_group);
  if (group != nullptr && group->chosen != nullptr) select_brush_thing(group->value);
}

bool show_brush_in_drawer(ConstStr255Param name) {
  drawer_record* drawer = brush_drawer();
  if (drawer == nullptr) return false;
  Str255 shown;
  copy_pstring(shown, name);
  shown[0] = std::min<uint8_t>(shown[0], 31);
  thing_record* thing =
      find_record<thing_record>(drawer->things, [&shown](const thing_record* t) { return equal_pstring(t->name, shown); });
  if (thing == nullptr) return false;
  if (!thing->front)
    drawer_lru_insert(table_entry(palette_tables.palette_by_number, 2), thing, drawer, false);
  else
    sync_radio_group(brush_front_group, false);
  palette_tables.drawer_selection[brush_drawer_number] = thing->number;
  return true;
}
