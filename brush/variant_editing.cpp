/*
 * Adds, replaces and removes a brush's variant resources in the library file under an
 * in_brush_library scope, then updates the file and flushes its volume. Saving builds the new
 * record and adds it under a fresh id. Only then does it remove any variant of the same name and
 * clear the mark on the previous current variant. Deleting removes the current variant's
 * resources, rebuilds the menu and selects the first variant left.
 */
#include "brush/variant_editing.h"

#include <cstring>

#include "brush/brush_library.h"
#include "brush/brush_services.h"
#include "brush/brush_settings.h"
#include "brush/captured_dab.h"
#include "brush/packed_brushes.h"
#include "brush/variant_records.h"
#include "shell/messages.h"
#include "shell/name_dialog.h"
#include "shell/pstrings.h"
#include "toolbox/dialogs.h"
#include "toolbox/files.h"
#include "toolbox/memory.h"
#include "toolbox/resources.h"

namespace {

constexpr int16_t out_of_memory_message = 11, too_many_variants_message = 85, only_variant_message = 559;
constexpr int16_t replace_variant_alert = 28, delete_variant_alert = 31;
constexpr int16_t brush_name_dialog = 7, variant_name_dialog = 27;
constexpr int16_t message_list = 1, supplied_kind_item = 128, saved_kind_item = 129;
constexpr int16_t answer_confirm = 1;

// Whether a variant came with the library or was saved by the program, as an alert's first text.
void variant_kind_text(int16_t id, Str255 text) {
  // Ids below first_saved_variant_id take the supplied text; the rest take the saved text.
  GetIndString(text, message_list, id < first_saved_variant_id ? supplied_kind_item : saved_kind_item);
}

// The index (1-based) of the current brush's variant of that name, or 0.
int16_t variant_named(ConstStr255Param name) {
  in_brush_library library;
  for (int16_t i = 1; i <= brush_library.variant_count; ++i) {
    // Positions are 1-based while variant_ids is 0-based; missing resources are skipped.
    Handle h = Get1Resource(variant_type, brush_library.variant_ids[i - 1]);
    if (h == nullptr) continue;
    Str63 kept;
    variant_name(h, kept);
    ReleaseResource(h);
    if (equal_pstring(kept, name)) return i;
  }
  return 0;
}

// A variant's resources: the record, its packed brush and its captured dab.
void remove_variant_resources(int16_t id) {
  // A type with no resource for the id is skipped, so a variant without a captured dab is still
  // removed.
  for (ResType type : {variant_type, packed_brush_type, captured_dab_type}) {
    Handle h = find_unloaded(type, id);
    if (h == nullptr) continue;
    RemoveResource(h);
    // Disposed only once it is out of the map; on failure it is released and stays listed.
    if (ResError() == noErr)
      DisposeHandle(h);
    else
      ReleaseResource(h);
  }
}

// A variant id not used in any open file, from first_saved_variant_id up.
int16_t new_variant_id() {
  int16_t id;
  // Draws again until UniqueID gives an id at or above first_saved_variant_id.
  do id = UniqueID(variant_type);
  while (id < first_saved_variant_id);
  return id;
}

void write_library() {
  UpdateResFile(brush_library.file);
  FlushVol(nullptr, brush_library.volume);
}

}  // namespace

bool save_variant(ConstStr255Param name) {
  if (brush_library.file == -1) return false;
  const int16_t replaced = variant_named(name);
  const int16_t replaced_id = replaced ? brush_library.variant_ids[replaced - 1] : 0;
  // Replacing is allowed even at the limit, since the count does not grow.
  if (replaced == 0 && brush_library.variant_count >= max_brush_variants) {
    report_error(too_many_variants_message);
    return false;
  }
  if (replaced != 0) {
    Str255 kind;
    variant_kind_text(replaced_id, kind);
    // The alert text is the kind, the variant name, the brush name and an empty fourth.
    ParamText(kind, name, brush_library.brush_name, reinterpret_cast<ConstStr255Param>(""));
    if (show_caution_alert(replace_variant_alert) != answer_confirm) return false;
  }
  // The new data is made first: when memory or the file fails, the old variant stays.
  Handle record = NewHandle(variant_record_size);
  if (record == nullptr) {
    report_error(out_of_memory_message);
    return false;
  }
  write_variant_record(current_variant_record(name), reinterpret_cast<uint8_t*>(*record));
  // A dab resource is made only when the pen is flagged captured and a dab exists.
  Handle captured = (current_pen.dab_flags & dab_captured) && captured_dab_exists() ? make_captured_dab_resource() : nullptr;

  in_brush_library library;
  const int16_t id = new_variant_id();
  AddResource(record, variant_type, id, brush_library.brush_name);
  // On failure both new handles are disposed and the old variant is untouched.
  if (ResError() != noErr) {
    DisposeHandle(record);
    if (captured) DisposeHandle(captured);
    return false;
  }
  WriteResource(record);
  ReleaseResource(record);
  // Read before removal; when it equals the replaced id, its record is already gone and its mark
  // is not cleared.
  const int16_t current_id = current_variant_id();
  if (replaced_id != 0) remove_variant_resources(replaced_id);
  if (current_id != 0 && current_id != replaced_id) {
    if (Handle h = Get1Resource(variant_type, current_id)) {
      set_variant_flags(h, uint16_t(variant_flags(h) & ~variant_is_current));
      ChangedResource(h);
      WriteResource(h);
    }
  }
  if (captured) {
    AddResource(captured, captured_dab_type, id, brush_library.brush_name);
    // A failed dab add drops the dab, but the variant stands and true is returned.
    if (ResError() == noErr)
      WriteResource(captured);
    else
      DisposeHandle(captured);
  }
  write_library();
  return true;
}

bool delete_variant(ConstStr255Param name) {
  const int16_t id = current_variant_id();
  if (id == 0) return false;
  if (brush_library.variant_count <= 1) {
    report_error(only_variant_message);
    return false;
  }
  Str255 kind;
  variant_kind_text(id, kind);
  ParamText(kind, name, brush_library.brush_name, reinterpret_cast<ConstStr255Param>(""));
  if (show_caution_alert(delete_variant_alert) != answer_confirm) return false;
  {
    in_brush_library library;
    remove_variant_resources(id);
    write_library();
  }
  build_variants_menu();
  // With nothing left after the rebuild, there is no variant to select.
  if (brush_library.variant_count == 0) return true;
  brush_library.current_variant = 1;
  select_variant_after_delete();
  return true;
}

// The same buffer supplies the starting name and receives the answer.
bool ask_brush_name(StringPtr name) { return ask_name(brush_name_dialog, name, name); }
bool ask_variant_name(StringPtr name) { return ask_name(variant_name_dialog, name, name); }
