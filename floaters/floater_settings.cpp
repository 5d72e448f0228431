// Feather, opacity, mode pairs and the other settings of the current layer item.
#include "floaters/floater_settings.h"

#include <cstdio>

#include "floaters/drop_floaters.h"
#include "floaters/floater_controls.h"
#include "floaters/floater_fields.h"
#include "floaters/floater_neighbours.h"
#include "floaters/item_window_rects.h"
#include "floaters/layer_moves.h"
#include "floaters/selection_changes.h"
#include "imagestore/layers/layer_neighbours.h"
#include "imagestore/layers/layer_walk.h"
#include "imagestore/undo/undo_store.h"
#include "imagestore/view/view_transform.h"
#include "imagestore/windows/document_windows.h"
#include "masks/frisk_ren/frisk_ren.h"
#include "masks/frisket_mask.h"
#include "masks/frisket_records.h"
#include "masks/frisket_state.h"
#include "masks/shape_geometry/shape_bounds.h"
#include "masks/shape_items.h"
#include "shell/messages.h"
#include "shell/pstrings.h"
#include "shell/units.h"
#include "toolbox/cursors.h"
#include "toolbox/dialogs.h"

namespace {

// Messages passed to report_error; feather_alert is the alert that shows the largest feather.
constexpr int16_t message_feather_refused = 348, message_no_undo = 249, message_no_selected_frisket = 359;
constexpr int16_t feather_alert = 127;
// Menu item names given to begin_undo for each command's undo step.
constexpr int16_t menu_name_feather = 97, menu_name_modes = 99, menu_name_mask = 101;

// Puts the feather slider back to its value from before the last change and syncs the palette with
// argument 1.
void restore_feather_slider() {
  floater_controls.feather_slider_value = floater_controls.previous_feather_value;
  floater_hooks.sync_floater_palette(1);
}

// The largest feather in pixels, "%5.1f" with the user's decimal separator, in alert 127.
void show_feather_limit(Fixed limit) {
  char text[32];
  // The 16.16 value is divided by 65536, so 0x28000 prints as "  2.5".
  std::snprintf(text, sizeof text, "%5.1f", double(limit) / 65536.0);
  use_locale_decimal(text);
  // The text is turned into a Pascal string in place and becomes the alert's first parameter.
  c_to_pstr(text);
  ParamText(reinterpret_cast<ConstStr255Param>(text), nullptr, nullptr, nullptr);
  show_stop_alert(feather_alert);
}

// The floater's mask made again from its active friskets.
void render_mask_from_friskets(image_record* floater) {
  // The whole mask is first filled with 0, so anything outside every frisket is cleared; the
  // friskets are then rendered within mask_bounds_of.
  Rect whole = {0, 0, floater->height, floater->width};
  fill_mask_rect(floater, &whole, 0);
  Rect changed = mask_bounds_of(floater);
  render_friskets(floater, &floater->frisket_ring, &changed);
  SetCursor(&arrow_cursor);
  frisket_fields fields = frisket_fields_of(floater);
  // Marks the mask as rendered from the friskets and not edited since.
  fields.friskets_rendered = 1;
  fields.mask_edited = 0;
  floater->mask_touched = 0;
}

// The friskets get the feather before rendering, so the new mask uses the new feather.
void apply_feather(image_record* floater, Fixed feather) {
  floater->feather = feather;
  floater->feather_on = 1;
  set_frisket_ring_feather(&floater->frisket_ring, feather);
  render_mask_from_friskets(floater);
}

// True only when there is a current document whose current item is an image item; otherwise
// *floater is left unset.
bool current_image_floater(image_record** floater) {
  image_record* document = current_document;
  if (document == nullptr || !is_image_item(document->current_item)) return false;
  *floater = image_of(document->current_item);
  return true;
}

// With no current document, nothing is redrawn and nothing is marked changed.
void invalidate_current(cruiser* item) {
  if (current_document == nullptr) return;
  invalidate_doc_rect(current_document, item);
  current_document->changed = 1;
}

// A mode pair of the current floater chosen in its radio group, with undo (kind 18).
void set_mode_pair(int16_t index, bool mask_pair) {
  image_record* floater;
  if (!current_image_floater(&floater)) return;
  uint8_t on = 0, variant = 0;
  // mode_flags_of splits the radio index into its on byte and variant byte.
  mode_flags_of(index, &on, &variant);
  uint8_t& stored_on = mask_pair ? mask_on_of(floater) : visibility_on_of(floater);
  uint8_t& stored_variant = mask_pair ? mask_inverted_of(floater) : visibility_variant_of(floater);
  // The visibility variant is stored inverted; visibility_mode_radio_get inverts it back before
  // calling mode_index_of.
  if (!mask_pair) variant = !variant;
  // The undo step is optional: if begin_undo fails, the new mode is still applied, only without an
  // undo step.
  if (begin_undo(current_document, undo_frisket_display, menu_name_modes)) {
    undo_record* record = newest_undo_record(current_document);
    record->other_item = &floater->header;
    record->floater_record = mask_pair ? 1 : 0;
    // The order in which the reversal exchanges the two bytes.
    record->saved_values[0] = mask_pair ? stored_on : stored_variant;
    record->saved_values[1] = mask_pair ? stored_variant : stored_on;
    record->flags[0] = mask_pair ? 1 : 0;
    record->flags[1] = 1;
  }
  // Written through the references, so the floater's own bytes change.
  stored_on = on;
  stored_variant = variant;
  // The mask pair is copied to the document's own mask bytes as well.
  if (mask_pair) {
    mask_on_of(current_document) = on;
    mask_inverted_of(current_document) = variant;
  }
  invalidate_current(&floater->header);
}

}  // namespace

void set_frisket_ring_feather(ring_node* ring, Fixed feather) {
  // Recurses into compound friskets, which do not take the feather themselves; only plain friskets
  // at any depth store it, as an unsigned 32-bit value.
  for (ring_node* node = ring->next; node != ring; node = node->next) {
    frisket_shape* frisket = frisket_of(node);
    if (frisket->compound)
      set_frisket_ring_feather(&frisket->children, feather);
    else
      frisket->feather = uint32_t(feather);
  }
}

void floater_feather_command(image_record* floater, Fixed feather, uint8_t with_undo) {
  if (floater == nullptr) return;
  // Refused before anything changes when the mask is marked edited or there are no friskets; the
  // slider goes back to its former value.
  if (mask_edited_of(floater) || ring_is_empty(&floater->frisket_ring)) {
    report_error(message_feather_refused);
    restore_feather_slider();
    return;
  }
  bool limited = false;
  // For example, with a largest feather of 10.0 and a request of 15.0: the alert shows 10.0, the
  // feather becomes 10.0, and the slider is set to 10.0 after its old value is kept for
  // restore_feather_slider.
  if (feather > floater->maximum_feather) {
    show_feather_limit(floater->maximum_feather);
    feather = floater->maximum_feather;
    floater_controls.previous_feather_value = floater_controls.feather_slider_value;
    floater_controls.feather_slider_value = feather;
    limited = true;
  }
  image_record* document = current_document;
  // The undo step goes to current_document, not to a document of the floater. Unlike the mode
  // pairs, a failed begin_undo cancels the whole command.
  if (with_undo && document != nullptr) {
    if (!begin_undo(document, undo_feather, menu_name_feather)) {
      report_error(message_no_undo);
      restore_feather_slider();
      return;
    }
    undo_record* record = newest_undo_record(document);
    record->other_item = &floater->header;
    // The old feather is saved before apply_feather overwrites it.
    record->saved_long = uint32_t(floater->feather);
  }
  apply_feather(floater, feather);
  invalidate_current(&floater->header);
  // After clamping, the palette is synced so that it shows the clamped value.
  if (limited) floater_hooks.sync_floater_palette(0);
}

void set_floater_opacity(cruiser* item, Fixed opacity) {
  if (item == nullptr) return;
  // The palette is synced only when the slider's value actually changes.
  if (opacity != floater_controls.opacity_slider_value) {
    floater_controls.opacity_slider_value = opacity;
    floater_hooks.sync_floater_palette(0);
  }
  // 0x10000 (1.0) and above is stored as 65535; for example, 0x8000 is stored as 32768.
  const uint16_t stored = opacity < 0x10000 ? uint16_t(opacity) : uint16_t(65535);
  // Other kinds store no opacity but are still redrawn.
  if (item->kind == cruiser_image) {
    image_of(item)->opacity = stored;
  } else if (item->kind == cruiser_shape) {
    shape_of(item)->fill_opacity = stored;
  }
  invalidate_current(item);
}

void set_shape_stroke_width(cruiser* item, Fixed width) {
  if (item == nullptr) return;
  // The control value is updated for any item kind; only a shape is changed.
  floater_controls.stroke_width_value = width;
  if (item->kind == cruiser_shape) {
    // Redrawn before and after the change, because shape_bounds can change the bounds, so both the
    // old and the new area are repainted.
    invalidate_current(item);
    shape_of(item)->stroke_width = width;
    // A positive width sets the stroked flag; zero or a negative width clears it.
    if (width > 0)
      item->flags |= shape_stroked;
    else
      item->flags &= ~shape_stroked;
    shape_bounds(shape_of(item));
    // The selection rectangle follows the shape's newly computed bounds.
    if (current_document != nullptr) current_document->header.bounds = item->bounds;
  }
  invalidate_current(item);
}

void mask_mode_radio_set(int16_t index) {
  // The control value is one-based; the zero-based index is passed on.
  floater_controls.mask_mode_value = int16_t(index + 1);
  set_mode_pair(index, true);
}

void visibility_mode_radio_set(int16_t index) {
  floater_controls.visibility_mode_value = int16_t(index + 1);
  set_mode_pair(index, false);
}

int16_t mask_mode_radio_get() {
  image_record* floater;
  // Without an image item, 0 is returned and the controls are left as they are.
  if (!current_image_floater(&floater)) return 0;
  // Slots 0 and 1 of mode_bytes hold the mask pair; slots 2 and 3 hold the visibility pair.
  floater_controls.mode_bytes[0] = mask_on_of(floater);
  floater_controls.mode_bytes[1] = mask_inverted_of(floater);
  const int16_t index = mode_index_of(mask_on_of(floater), mask_inverted_of(floater));
  floater_controls.mask_mode_value = int16_t(index + 1);
  return index;
}

int16_t visibility_mode_radio_get() {
  image_record* floater;
  if (!current_image_floater(&floater)) return 0;
  floater_controls.mode_bytes[2] = visibility_on_of(floater);
  floater_controls.mode_bytes[3] = visibility_variant_of(floater);
  const int16_t index = mode_index_of(visibility_on_of(floater), !visibility_variant_of(floater));
  floater_controls.visibility_mode_value = int16_t(index + 1);
  return index;
}

bool any_selected_frisket(ring_node* ring) {
  // A compound frisket counts when any member at any depth does; a plain frisket counts when it is
  // selected and not pending.
  for (ring_node* node = ring->next; node != ring; node = node->next) {
    const frisket_shape* frisket = frisket_of(node);
    if (frisket->compound) {
      if (any_selected_frisket(&frisket_of(node)->children)) return true;
    } else if ((frisket->flags & frisket_selected) && !(frisket->flags & frisket_pending)) {
      return true;
    }
  }
  return false;
}

void mask_from_selected_friskets(image_record* floater) {
  // Checked before any undo step is started, so a refusal leaves the undo store as it was.
  if (!any_selected_frisket(&floater->frisket_ring)) {
    report_error(message_no_selected_frisket);
    return;
  }
  image_record* document = current_document;
  // The floater and its friskets are saved for undo before activation and rendering change them.
  save_floater_for_undo_mode(document, true, menu_name_mask);
  copy_friskets_to_undo(document);
  activate_selected_friskets(floater);
  render_mask_from_friskets(floater);
  invalidate_current(&floater->header);
}

void set_floater_placement(ConstStr255Param name, int16_t dv, int16_t dh, int16_t method) {
  image_record* document = current_document;
  if (document == nullptr || document->current_item == nullptr) return;
  cruiser* item = document->current_item;
  // The name is copied in every case.
  copy_pstring32(item->name, name);
  const bool image = is_image_item(item);
  // The item is moved and redrawn only when the offset is nonzero or an image's method changes;
  // the redraws before and after the move repaint both its old and its new place. Shapes ignore
  // method.
  if (dv != 0 || dh != 0 || (image && image_of(item)->composite_method != method)) {
    invalidate_doc_rect(document, item);
    offset_layer_item(item, dh, dv);
    invalidate_doc_rect(document, item);
    if (image) image_of(item)->composite_method = method;
  }
  // The palette, the selection rectangle and the changed flag are updated even when nothing moved.
  floater_hooks.sync_floater_palette(0);
  document->header.bounds = item->bounds;
  image_rect_to_window(document, &document->header.bounds, &document->selection_window_rect);
  document->changed = 1;
}

void apply_to_selected_floaters(int16_t, uint8_t flag) {
  // The switch is stored even with no document; only the selected items of the current document
  // are redrawn.
  show_layer_outlines = flag;
  image_record* document = current_document;
  if (document == nullptr || document->current_item == nullptr) return;
  // The lambda captures nothing, so it reads current_document, the same document as document here.
  for_each_selected_layer_in(&document->header, [](cruiser* item) { invalidate_doc_rect(current_document, item); });
}

void set_drop_with_mask(int16_t, uint8_t flag) { drop_with_mask = flag; }

void floater_value_restored(cruiser* item, int16_t kind) {
  // Only an undone or redone feather renders the mask again, and only when the floater still has
  // friskets.
  if (kind == undo_feather && is_image_item(item) && !ring_is_empty(&image_of(item)->frisket_ring))
    apply_feather(image_of(item), image_of(item)->feather);
  if (current_document != nullptr) invalidate_doc_rect(current_document, item);
  update_floater_controls(1);
}
