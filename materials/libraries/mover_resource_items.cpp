/*
 * Moves resource-based library items (brushes, papers, gradations and lighting sets) between
 * resource files. Each item is a named resource with companions found by name or by id. A brush
 * also owns variant resources of its name, each with companions under the variant's id. A copy
 * first detaches everything from the source into memory, deletes any same-named item in the
 * destination while keeping its id, then adds each piece under destination ids. Every lookup uses
 * the Get1 calls, which search only the current file, so in_resource_file selects the file for a
 * scope and restores the previous one.
 */
#include "materials/libraries/mover_resource_items.h"

#include <vector>

#include "brush/brush_library.h"
#include "brush/captured_dab.h"
#include "brush/packed_brushes.h"
#include "brush/variant_records.h"
#include "effects/lighting/light_sets.h"
#include "materials/gradations/grad_library.h"
#include "materials/paper.h"
#include "shell/messages.h"
#include "shell/program_state.h"
#include "shell/pstrings.h"
#include "toolbox/dialogs.h"
#include "toolbox/memory.h"
#include "toolbox/resources.h"

namespace {

constexpr ResType gradation_type = four_cc("QJRA"), gradation_icon_type = four_cc("QJRI");
// The resources kept under a brush variant's id.
constexpr ResType variant_companions[] = {captured_dab_type, packed_brush_type};
constexpr int16_t message_list = 1;

// The companion that takes the item's id and name: a gradation's icon, a lighting set's picture.
ResType named_companion(mover_kind kind) {
  if (kind == mover_gradations) return gradation_icon_type;
  if (kind == mover_lighting) return light_set_picture_type;
  return 0;
}

// The resource file in use while it lives; the one before it afterwards.
struct in_resource_file {
  short saved;
  explicit in_resource_file(short file) : saved(CurResFile()) { UseResFile(file); }
  ~in_resource_file() { UseResFile(saved); }
};

// A handle without data, enough for its id, name or removal.
Handle named_unloaded(ResType type, ConstStr255Param name) {
  SetResLoad(false);
  Handle h = Get1NamedResource(type, name);
  SetResLoad(true);
  return h;
}

short id_of(Handle resource) {
  short id = 0;
  ResType type;
  Str255 name;
  GetResInfo(resource, &id, &type, name);
  return id;
}

bool named(Handle resource, ConstStr255Param name) {
  short id;
  ResType type;
  Str255 own;
  GetResInfo(resource, &id, &type, own);
  return equal_pstring(own, name);
}

void remove_if_there(Handle resource) {
  if (resource != nullptr) RemoveResource(resource);
}

void remove_by_id(ResType type, short id) {
  SetResLoad(false);
  Handle h = Get1Resource(type, id);
  SetResLoad(true);
  remove_if_there(h);
}

// The brush's variants, last index first, so that removing one keeps the indices before it.
template <typename Visit>
void each_variant_backwards(ConstStr255Param name, Visit visit) {
  for (short i = Count1Resources(variant_type); i >= 1; --i) {
    SetResLoad(false);
    Handle variant = Get1IndResource(variant_type, i);
    SetResLoad(true);
    if (variant != nullptr && named(variant, name)) visit(variant);
  }
}

// Ids above longest_protected_brush_id need no question; lower ids go ahead only when the user
// answers item 1.
bool protected_brush_agrees(Handle picture, ConstStr255Param name, int16_t alert) {
  if (id_of(picture) > longest_protected_brush_id) return true;
  ParamText(name, nullptr, nullptr, nullptr);
  return show_caution_alert(alert) == 1;
}

// A resource read whole and taken out of its file: its handle and the id and name it had.
struct detached_resource {
  // Owned by whoever holds it until add_written hands it to a file.
  Handle data = nullptr;
  short id = 0;
};
// The data is loaded before detaching, since a detached handle is no longer read from its file. A
// null handle gives an empty entry.
detached_resource detach(Handle h) {
  if (h == nullptr) return {};
  LoadResource(h);
  const short id = id_of(h);
  DetachResource(h);
  return {h, id};
}

struct detached_variant {
  detached_resource variant;
  // In the order of variant_companions, each found under the variant's source id.
  detached_resource companions[std::size(variant_companions)];
};

// Everything a copy brings, out of the source.
struct detached_item {
  detached_resource item;
  detached_resource companion;
  std::vector<detached_variant> variants;

  // Disposes every handle not handed to a file; add_written nulls the ones it passes on, so none
  // is freed twice.
  ~detached_item() {
    auto dispose = [](detached_resource& r) {
      if (r.data != nullptr) DisposeHandle(r.data);
      r.data = nullptr;
    };
    dispose(item);
    dispose(companion);
    for (detached_variant& v : variants) {
      dispose(v.variant);
      for (detached_resource& c : v.companions) dispose(c);
    }
  }
};

void read_variants(ConstStr255Param name, std::vector<detached_variant>* variants) {
  const short count = Count1Resources(variant_type);
  // No more than max_brush_variants variants are taken.
  for (short i = 1; i <= count && variants->size() < size_t(max_brush_variants); ++i) {
    SetResLoad(false);
    Handle variant = Get1IndResource(variant_type, i);
    SetResLoad(true);
    if (variant == nullptr || !named(variant, name)) continue;
    detached_variant taken;
    taken.variant = detach(variant);
    for (size_t c = 0; c < std::size(variant_companions); ++c)
      taken.companions[c] = detach(Get1Resource(variant_companions[c], taken.variant.id));
    variants->push_back(taken);
  }
}

// Adds the handle as a resource of the file in use, writes it and lets it go; false when the
// file would not take it (the handle is then still the caller's).
bool add_written(detached_resource& r, ResType type, short id, ConstStr255Param name) {
  AddResource(r.data, type, id, name);
  if (ResError() != noErr) return false;
  WriteResource(r.data);
  DetachResource(r.data);
  DisposeHandle(r.data);
  r.data = nullptr;
  return true;
}

}  // namespace

// Container kinds have no resource type and give 0.
ResType mover_item_type(mover_kind kind) {
  switch (kind) {
    case mover_brushes: return brush_picture_type;
    case mover_papers: return grain_paper_type;
    case mover_gradations: return gradation_type;
    case mover_lighting: return light_set_type;
    default: return 0;
  }
}

bool delete_resource_item(mover_kind kind, short file, ConstStr255Param name) {
  // The gradation named by string list 1 cannot be deleted from the preferences file.
  if (kind == mover_gradations && file == preferences_file) {
    Str255 kept;
    GetIndString(kept, message_list, protected_gradation_name);
    if (equal_pstring(kept, name)) return false;
  }
  in_resource_file in(file);
  Handle item = named_unloaded(mover_item_type(kind), name);
  // A protected brush stops the delete only when the user declines. A missing item still lets its
  // variants and companions be removed.
  if (item != nullptr && kind == mover_brushes && !protected_brush_agrees(item, name, remove_brush_alert)) return false;
  remove_if_there(item);
  if (kind == mover_brushes) {
    each_variant_backwards(name, [](Handle variant) {
      // Companions go before their variant, while its id can still be read.
      for (ResType companion : variant_companions) remove_by_id(companion, id_of(variant));
      RemoveResource(variant);
    });
    remove_if_there(named_unloaded(brush_icon_type, name));
  }
  if (named_companion(kind) != 0) remove_if_there(named_unloaded(named_companion(kind), name));
  return true;
}

// Nothing is written until the source item is found; missing companions or variants are simply
// left out. False with nothing changed when the item is absent, the old item cannot be deleted, or
// the destination will not take it.
bool copy_resource_item(mover_kind kind, short source, short destination, ConstStr255Param name) {
  const ResType type = mover_item_type(kind), companion_type = named_companion(kind);
  detached_item taken;
  {
    in_resource_file in(source);
    taken.item = detach(Get1NamedResource(type, name));
    // Anything already detached is disposed by taken's destructor.
    if (taken.item.data == nullptr) return false;
    if (companion_type != 0) taken.companion = detach(Get1NamedResource(companion_type, name));
    if (kind == mover_brushes) read_variants(name, &taken.variants);
  }
  short id = 0;
  {
    in_resource_file in(destination);
    Handle replaced = named_unloaded(type, name);
    if (replaced != nullptr) id = id_of(replaced);
  }
  // Reuses the replaced item's id; deleting it may ask about a protected brush, and a refusal
  // stops the copy.
  if (id != 0 && !delete_resource_item(kind, destination, name)) return false;
  in_resource_file in(destination);
  if (id == 0) id = Unique1ID(type);
  if (!add_written(taken.item, type, id, name)) return false;
  if (taken.companion.data != nullptr) {
    // Removes any resource already at that id so the companion can take it.
    remove_by_id(companion_type, id);
    // A companion that fails to add is skipped, and taken's destructor disposes it.
    add_written(taken.companion, companion_type, id, name);
  }
  for (detached_variant& v : taken.variants) {
    // Each variant takes a fresh id, and its companions follow under that id.
    const short variant_id = Unique1ID(variant_type);
    // A variant that fails to add is skipped together with its companions.
    if (!add_written(v.variant, variant_type, variant_id, name)) continue;
    for (size_t c = 0; c < std::size(variant_companions); ++c) {
      if (v.companions[c].data == nullptr) continue;
      remove_by_id(variant_companions[c], variant_id);
      add_written(v.companions[c], variant_companions[c], variant_id, name);
    }
  }
  return true;
}

// Renames the item and everything tied to it, keeping every id. False when the item is missing or
// a protected brush's rename is declined.
bool rename_resource_item(mover_kind kind, short file, ConstStr255Param old_name, ConstStr255Param new_name) {
  in_resource_file in(file);
  Handle item = Get1NamedResource(mover_item_type(kind), old_name);
  if (item == nullptr) return false;
  if (kind == mover_brushes && !protected_brush_agrees(item, old_name, rename_brush_alert)) return false;
  auto rename = [&](Handle h) {
    if (h == nullptr) return;
    // Loaded so that WriteResource has the data to write back under the new name.
    LoadResource(h);
    SetResInfo(h, id_of(h), new_name);
    ChangedResource(h);
    WriteResource(h);
  };
  rename(item);
  if (kind == mover_brushes) {
    rename(Get1NamedResource(brush_icon_type, old_name));
    // Renaming removes none, so going backwards changes nothing, and each variant is matched by
    // its old name only once.
    each_variant_backwards(old_name, [&](Handle variant) {
      for (ResType companion : variant_companions) rename(Get1Resource(companion, id_of(variant)));
      rename(variant);
    });
  }
  if (named_companion(kind) != 0) rename(Get1NamedResource(named_companion(kind), old_name));
  return true;
}
