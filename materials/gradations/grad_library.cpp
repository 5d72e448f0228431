/*
 * Reads and writes gradations in the library resource file and keeps its icon resources in step
 * with them. Every access to the file goes through in_library, which makes the library the current
 * resource file and then restores the previous one. Each public function first checks that a
 * library is open (ref not -1). Gradations read from the file are detached and checked with
 * gradation_is_usable before a caller gets them, so they outlive the file's resource map.
 * Selecting or reloading hands the gradation to the shared current_gradation state, loads the
 * editor's stops for the stop form, and marks the ramp stale or redraws the palette. Icon making
 * makes each gradation current in turn to draw it, then removes icons whose gradation id is gone.
 */
#include "materials/gradations/grad_library.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "imagestore/image/image_record.h"
#include "imagestore/pixels/pixel_rows.h"
#include "imagestore/tiles/tile_store.h"
#include "materials/gradations/grad_previews.h"
#include "materials/gradations/grad_ramp.h"
#include "materials/gradations/grad_stops.h"
#include "materials/gradations/gradation.h"
#include "materials/gradations/gradation_neighbours.h"
#include "shell/messages.h"
#include "shell/program_state.h"
#include "shell/pstrings.h"
#include "toolbox/memory.h"
#include "toolbox/resources.h"

// Shared with the rest of the program. Its ref is -1 while no library is open, and each public
// function here tests that before touching the file.
library_file grad_library;

namespace {

constexpr int16_t cannot_open_message = 314;
// icon_side must agree with the size grad_library_icons accepts; preview_side is the only column
// count draw_grad_preview draws into.
constexpr int16_t icon_side = 30, preview_side = 64;

// Runs `work` with the library as the current resource file; the previous one comes back.
template <typename work_fn>
auto in_library(work_fn work) {
  // The saved file is put back after work returns, so callers' later resource lookups are not left
  // pointing at the library. work must return a value, which is why the lambdas below return true
  // when they have nothing to report.
  const short saved = CurResFile();
  UseResFile(grad_library.ref);
  auto result = work();
  UseResFile(saved);
  return result;
}

// The loaded resource detached and checked; none when it is not a usable gradation.
Handle detached_gradation(Handle resource) {
  if (resource == nullptr) return nullptr;
  // Detaching makes the handle the caller's: the resource map no longer owns it, so it survives
  // the file being updated or closed, and disposing it below leaves no stale map entry.
  DetachResource(resource);
  if (gradation_is_usable(resource)) return resource;
  DisposeHandle(resource);
  return nullptr;
}

// The gradation is made the fill source before the fill-source preview and radio group are
// redrawn, so both show it.
void redraw_selected_controls() {
  gradation_neighbours.sync_text_readout(grad_name_readout, false);
  gradation_neighbours.sync_radio_group(grad_order_group, false);
  gradation_neighbours.sync_radio_group(grad_kind_group, false);
  gradation_neighbours.sync_rect_program(grad_strip_program, false);
  gradation_neighbours.sync_rect_program(grad_preview_program, false);
  gradation_neighbours.use_gradation_as_fill_source();
  gradation_neighbours.sync_rect_program(fill_source_preview_program, false);
  gradation_neighbours.sync_radio_group(fill_source_group, false);
  gradation_neighbours.sync_text_readout(grad_angle_readout, false);
  gradation_neighbours.sync_masked_object(grad_angle_dial, false);
}

// A 64 x 64 preview of the current gradation reduced to an icon; none when memory is short.
Handle make_icon() {
  // The pic is four 16-bit header values (a rectangle of 0, 0, 64, 64) followed by 32-bit pixels:
  // 8 + 4 × 64 × 64 = 16392 bytes.
  Handle preview = NewHandle(Size(8 + 4 * preview_side * preview_side));
  if (preview == nullptr) return nullptr;
  const int16_t header[4] = {0, 0, preview_side, preview_side};
  std::memcpy(*preview, header, sizeof header);
  // Zeroed so any pixel the preview leaves untouched (it returns early when no ramp can be built
  // or the kind is outside 0-3) is 0 rather than leftover memory.
  std::memset(*preview + 8, 0, size_t(4 * preview_side * preview_side));
  draw_grad_preview(preview);
  Handle icon = gradation_neighbours.resize_pic(preview, icon_side, icon_side);
  // resize_pic may return the same handle; the preview is disposed only when the icon is a
  // different one, or the icon would be freed with it.
  if (icon != preview) DisposeHandle(preview);
  return icon;
}

void add_icons_for_gradations() {
  // Indices start at 1, and the loop ends at the first index with no resource. tiles_idle runs
  // once per gradation.
  for (short index = 1;; ++index) {
    tiles_idle();
    Handle gradation = Get1IndResource(gradation_type, index);
    if (gradation == nullptr) break;
    short id = 0;
    ResType type = 0;
    Str255 name;
    GetResInfo(gradation, &id, &type, name);
    Handle usable = detached_gradation(gradation);
    if (usable == nullptr) continue;
    // make_icon draws whatever gradation is current, so each one is made current first;
    // take_gradation disposes the one before, and the last taken stays current.
    take_gradation(usable, name);
    // A stop gradation's ramp is drawn from the editor's stops.
    if (gradation_of(usable)->form == grad_stops) load_stops_from_gradation();
    // With loading off, the lookup only consults the map and does not read an existing icon's
    // data.
    SetResLoad(false);
    Handle existing = Get1Resource(gradation_icon_type, id);
    SetResLoad(true);
    if (existing != nullptr) continue;
    Handle icon = make_icon();
    if (icon == nullptr) continue;
    // The icon takes the gradation's id and name; remove_orphan_icons pairs them by that id.
    AddResource(icon, gradation_icon_type, id, name);
    if (ResError() != noErr) {
      // A failed AddResource leaves the handle outside the map, so it is still ours to dispose.
      DisposeHandle(icon);
      continue;
    }
    WriteResource(icon);
    ReleaseResource(icon);
  }
}

void remove_orphan_icons() {
  // Orphans are collected during the scan and removed only after it, since removing while indexing
  // would shift later indices and skip icons.
  std::vector<Handle> orphans;
  SetResLoad(false);
  for (short index = 1;; ++index) {
    Handle icon = Get1IndResource(gradation_icon_type, index);
    if (icon == nullptr) break;
    short id = 0;
    ResType type = 0;
    Str255 name;
    GetResInfo(icon, &id, &type, name);
    // Example: an icon of id 5 is an orphan when no gradation resource has id 5. Loading is still
    // off, so this looks only at the map.
    if (Get1Resource(gradation_type, id) == nullptr) orphans.push_back(icon);
  }
  SetResLoad(true);
  for (Handle icon : orphans) {
    RemoveResource(icon);
    // Only a successful removal hands the handle back to be disposed; on failure it stays in the
    // map.
    if (ResError() == noErr) DisposeHandle(icon);
  }
}

}  // namespace

bool open_grad_library(ConstStr255Param name, short volume) {
  return open_library_file(grad_library, name, volume, cannot_open_message);
}

Handle find_library_gradation(ConstStr255Param name) {
  if (grad_library.ref == -1) return nullptr;
  // Get1NamedResource searches only the current file, so the lookup runs inside in_library;
  // detaching and checking happen after the previous file is back.
  return detached_gradation(in_library([&] { return Get1NamedResource(gradation_type, name); }));
}

bool library_has_gradation(ConstStr255Param name) {
  if (grad_library.ref == -1) return false;
  return in_library([&] {
    // Loading off makes this a presence test in the map; it is back on before the lambda returns.
    SetResLoad(false);
    Handle found = Get1NamedResource(gradation_type, name);
    SetResLoad(true);
    return found != nullptr;
  });
}

bool reload_gradation_by_name(ConstStr255Param name) {
  Handle found = find_library_gradation(name);
  if (found == nullptr) return false;
  // The old record is disposed here instead of through take_gradation, so the kind, angle and
  // spiral copies in current_gradation keep their values.
  if (current_gradation.record != nullptr) DisposeHandle(current_gradation.record);
  current_gradation.record = found;
  copy_pstring(current_gradation.name, name);
  // The stops are the ramp's source: left as the editor had them, they would show its edit.
  if (gradation_of(found)->form == grad_stops) load_stops_from_gradation();
  // Only the ramp is marked stale; no control is redrawn.
  mark_grad_ramp_stale();
  return true;
}

bool select_gradation_named(ConstStr255Param name) {
  Handle found = find_library_gradation(name);
  if (found == nullptr) return false;
  take_gradation(found, name);
  if (gradation_of(found)->form == grad_stops) load_stops_from_gradation();
  redraw_selected_controls();
  return true;
}

grad_store_result store_library_gradation(Handle record, ConstStr255Param name, grad_replace_question replace) {
  using result = grad_store_result;
  if (grad_library.ref == -1 || record == nullptr) return result::not_written;
  Handle copy = record;
  // HandToHand replaces copy with a new handle holding the same bytes, so the caller's record
  // never enters the file's map.
  if (HandToHand(&copy) != noErr) return result::not_written;
  return in_library([&] {
    Handle old = Get1NamedResource(gradation_type, name);
    if (old != nullptr) {
      // replace is asked only when a gradation of that name exists; declining releases the loaded
      // one and drops the copy, leaving the file untouched.
      if (!replace(name)) {
        ReleaseResource(old);
        DisposeHandle(copy);
        return result::declined;
      }
      RemoveResource(old);
      if (ResError() != noErr) {  // a read-only library keeps its gradation
        ReleaseResource(old);
        DisposeHandle(copy);
        return result::not_written;
      }
      // Once removed, the old handle is no longer in the map and is ours to dispose.
      DisposeHandle(old);
    }
    // Unique1ID gives an id unused in the library, so a replacing gradation gets a new id; the
    // icon under the old id is then an orphan for make_grad_icons to remove.
    AddResource(copy, gradation_type, Unique1ID(gradation_type), name);
    if (ResError() != noErr) {
      DisposeHandle(copy);
      return result::not_written;
    }
    WriteResource(copy);
    bool written = ResError() == noErr;
    // written is true only when both WriteResource and UpdateResFile succeed.
    UpdateResFile(grad_library.ref);
    written = written && ResError() == noErr;
    if (written) {
      // On success the copy is detached, so the DisposeHandle below frees only memory while the
      // resource stays in the file; on failure it is taken out of the map and the file updated
      // again.
      DetachResource(copy);
    } else {
      RemoveResource(copy);
      UpdateResFile(grad_library.ref);
    }
    DisposeHandle(copy);
    return written ? result::stored : result::not_written;
  });
}

Handle capture_gradation(image_record* document, const Rect& rect) {
  const int32_t height = rect.bottom - rect.top, width = rect.right - rect.left;
  // Example: a rectangle 10 high and 200 wide is read as its top row, n = 200; one 200 high and 10
  // wide as its left column, also n = 200.
  if (document == nullptr || height <= 0 || width <= 0) return nullptr;
  const bool column = height >= width;
  const int16_t n = int16_t(column ? height : width);
  // The header followed by n 32-bit colours, the layout gradation_is_usable expects for the
  // captured form. Cleared, so with no current gradation the kind, order, angle and spiral stay
  // zero.
  Handle record = NewHandleClear(Size(sizeof(gradation_record)) + 4 * Size(n));
  if (record == nullptr) return nullptr;
  gradation_record& g = *gradation_of(record);
  g.form = grad_captured;
  g.color_count = n;
  if (Handle previous = current_gradation.record) {
    const gradation_record& p = *gradation_of(previous);
    g.kind = p.kind;
    g.order = p.order;
    g.angle = p.angle;
    g.spiral = p.spiral;
  }
  uint32_t* colors = gradation_colors(record);
  if (column)
    read_pixel_column(&document->image_grid, rect.top, rect.left, n, colors);
  else
    read_pixel_row(&document->image_grid, rect.top, rect.left, n, colors);
  return record;
}

std::vector<grad_icon> grad_library_icons() {
  std::vector<grad_icon> icons;
  if (grad_library.ref == -1) return icons;
  // 8 header bytes plus 30 × 30 pixels of 4 bytes: 3608 bytes.
  constexpr Size icon_bytes = 8 + 4 * icon_side * icon_side;
  in_library([&] {
    for (short index = 1;; ++index) {
      Handle icon = Get1IndResource(gradation_icon_type, index);
      if (icon == nullptr) break;
      grad_icon entry{};
      ResType type = 0;
      GetResInfo(icon, &entry.id, &type, entry.name);
      // Detached before the check, so a rejected icon can be disposed and a kept one belongs to
      // the caller.
      DetachResource(icon);
      const int16_t* header = reinterpret_cast<const int16_t*>(*icon);
      if (GetHandleSize(icon) != icon_bytes || header[0] != 0 || header[1] != 0 || header[2] != icon_side ||
          header[3] != icon_side) {
        DisposeHandle(icon);
        continue;
      }
      entry.icon = icon;
      icons.push_back(entry);
    }
    return true;
  });
  // Sorted because the indexed order of resources in the file is not by id.
  std::sort(icons.begin(), icons.end(), [](const grad_icon& a, const grad_icon& b) { return a.id < b.id; });
  return icons;
}

void make_grad_icons() {
  if (grad_library.ref == -1) return;
  in_library([] {
    // Both passes run inside one in_library call, and the file is updated once after both.
    add_icons_for_gradations();
    remove_orphan_icons();
    UpdateResFile(grad_library.ref);
    return true;
  });
}
