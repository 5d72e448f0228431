/*
 * Scales a group by one whole percentage. Dialog 162 takes the figure, then
 * scale_item_about_centre walks the group's tree. Each image floater is resampled with cubic
 * weights into a new floater, placed about the group's centre, which takes the old one's place in
 * the layers. The new floater also takes the old one's settings and a scaled copy of its friskets.
 * Items that are neither images nor groups are left alone, and group bounds are remade on the way
 * back up.
 */
#include "floaters/transforms/scale_layer_items.h"

#include "floaters/floater_fields.h"
#include "floaters/floater_neighbours.h"
#include "floaters/floater_records.h"
#include "floaters/floater_replacement.h"
#include "floaters/item_window_rects.h"
#include "floaters/selection_changes.h"
#include "floaters/transforms/scale_floater.h"
#include "imagestore/layers/layer_items.h"
#include "imagestore/view/view_transform.h"
#include "masks/frisket_transforms.h"
#include "shell/dialog_helpers.h"
#include "shell/messages.h"
#include "shell/numeric_items.h"
#include "toolbox/cursors.h"
#include "toolbox/fixmath.h"
#include "toolbox/memory.h"
#include "toolbox/windows.h"

int16_t scale_percent = 100;

namespace {

constexpr int16_t group_scale_dialog_id = 162, percent_item = 3;
constexpr int16_t ok_item = 1, cancel_item = 2;
constexpr int16_t undo_name_scale = 78, message_no_memory = 11;
constexpr uint8_t cubic_resampling = 1;

// OK takes a whole percentage from 1 to 1000 (a message and the dialog stays open otherwise).
bool percent_confirmed(DialogPtr dialog) {
  // Loops until Cancel or an accepted OK; any other item is left to the dialog and the ring is
  // drawn again.
  for (;;) {
    draw_default_ring(dialog);
    int16_t hit = 0;
    ModalDialog(alert_key_filter, &hit);
    if (hit == cancel_item) return false;
    if (hit != ok_item) continue;
    int16_t typed = 0;
    if (get_item_short(dialog_item_handle(dialog, percent_item), &typed, 1, 1000)) {
      scale_percent = typed;
      return true;
    }
    // A rejected figure is selected whole so that the next typing replaces it.
    SelectDialogItemText(dialog, percent_item, 0, 32767);
  }
}

// (value - centre) x scale, rounded, + centre.
int64_t scaled_about(int64_t value, int64_t centre, Fixed scale) { return (((value - centre) * scale + 32768) >> 16) + centre; }
// Lengths round half up: at 150% (FixRatio gives 98304), a width of 101 gives (101 x 98304 +
// 32768) >> 16 = 152, which is 151.5 rounded.
int64_t scaled_length(int64_t length, Fixed scale) { return (length * scale + 32768) >> 16; }

// A side must be 1 to 32,767 pixels and lie wholly within 16-bit coordinates; for example, top
// 32,700 with height 100 fails.
bool fits(int64_t low, int64_t length) { return length >= 1 && length <= INT16_MAX && low >= INT16_MIN && low + length <= INT16_MAX; }

// What the resampled floater takes over from the one it replaces.
void take_group_member_settings(image_record* from, image_record* to) {
  // Everything but the bounds, which the caller sets from the scaled place.
  to->header.selected = from->header.selected;
  BlockMoveData(from->header.name, to->header.name, sizeof(Str32));
  copy_note_text(&from->header, &to->header);
  to->feather_on = from->feather_on;
  to->feather = from->feather;
  to->maximum_feather = from->maximum_feather;
  mask_bounds_of(to) = mask_bounds_of(from);
  to->opacity = from->opacity;
  to->composite_method = from->composite_method;
  to->header.depth = from->header.depth;
  to->header.open = from->header.open;
  mask_on_of(to) = mask_on_of(from);
  mask_inverted_of(to) = mask_inverted_of(from);
  visibility_on_of(to) = visibility_on_of(from);
  visibility_variant_of(to) = visibility_variant_of(from);
}

// The friskets are copied rather than moved over, so that the old floater brings its own back
// when the scale is undone.
void carry_scaled_friskets(image_record* from, image_record* to, Fixed scale) {
  // A floater without friskets leaves the new one's ring and drawing flag as they were made.
  if (ring_is_empty(&from->frisket_ring)) return;
  copy_frisket_ring(&to->frisket_ring, &from->frisket_ring);
  // Scaled about {0, 0}, with the one factor on both axes.
  scale_frisket_ring(&to->frisket_ring, {0, 0}, scale, scale, {0, 0});
  drawing_on_of(to) = 1;
}

bool scale_floater_about_centre(image_record* document, image_record* floater, Fixed scale, Point centre,
                                undo_record* record) {
  const Rect& old = floater->header.bounds;
  const int64_t height = scaled_length(floater->height, scale), width = scaled_length(floater->width, scale);
  // At 150% about centre row 50, a top of 70 becomes ((20 x 98304 + 32768) >> 16) + 50 = 80.
  const int64_t top = scaled_about(old.top, centre.v, scale), left = scaled_about(old.left, centre.h, scale);
  // Out of range is not a memory failure: the result is true and the floater stays as it was.
  if (!fits(top, height) || !fits(left, width)) return true;
  // building is raised only around the allocation of the new floater.
  if (record != nullptr) record->building = 1;
  image_record* scaled = new_floater_record(int16_t(height), int16_t(width));
  if (record != nullptr) record->building = 0;
  // No room for the new floater also returns true with the old one kept; only a failed resampling
  // returns false.
  if (scaled == nullptr) return true;
  floater_rows source = {floater, 0}, sink = {scaled, 0};
  if (floater_hooks.resample_rows(cubic_resampling, floater->height, floater->width, scaled->height, scaled->width,
                                  scale_row_source, &source, scale_row_sink, &sink, false) != 0) {
    // The half-made floater is released and the old one is untouched.
    release_image_record(&scaled->header);
    return false;
  }
  // The old area is invalidated before the replacement and the new one after, so both the vacated
  // and the covered pixels are redrawn.
  invalidate_doc_rect(document, &floater->header);
  take_group_member_settings(floater, scaled);
  carry_scaled_friskets(floater, scaled, scale);
  // Set before the replacement, so the layers and the undo record see the new place.
  scaled->header.bounds = {int16_t(top), int16_t(left), int16_t(top + height), int16_t(left + width)};
  follow_replacement(document, &floater->header, &scaled->header);
  replace_layer_item(record, &floater->header, &scaled->header);
  invalidate_doc_rect(document, &scaled->header);
  return true;
}

}  // namespace

bool scale_item_about_centre(image_record* document, cruiser* item, Fixed scale, Point centre, undo_record* record) {
  if (item->kind == cruiser_image) return scale_floater_about_centre(document, image_of(item), scale, centre, record);
  // Shapes and other kinds count as done and stay unchanged.
  if (!is_group(item)) return true;
  invalidate_doc_rect(document, item);
  bool resampled = true;
  for (ring_node* node = item->children.next; node != &item->children;) {
    // next is read before the call, so the walk never steps on from a node whose member was just
    // replaced.
    ring_node* next = node->next;
    // The call comes before &&, so every member is scaled even after one fails; any failure makes
    // the result false.
    resampled = scale_item_about_centre(document, cruiser_of(node), scale, centre, record) && resampled;
    node = next;
  }
  // The group's bounds are remade from its members' new places.
  group_bounds(item);
  return resampled;
}

void scale_layer_items(image_record* document, cruiser* group) {
  DialogPtr dialog = new_dialog_centred_half(group_scale_dialog_id, nullptr, in_front_of_all);
  if (dialog == nullptr) {
    report_error(message_no_memory);
    return;
  }
  set_item_int(dialog_item_handle(dialog, percent_item), scale_percent);
  SelectDialogItemText(dialog, percent_item, 0, 32767);
  SetCursor(&arrow_cursor);
  ShowWindow(dialog);
  const bool confirmed = percent_confirmed(dialog);
  DisposeDialog(dialog);
  // The document's window is made the port again once the dialog is gone, before anything is
  // invalidated.
  if (document->window != nullptr) SetPort(static_cast<GrafPtr>(document->window));
  if (!confirmed) {
    // Cancel changes nothing and begins no undo step.
    adjust_menus_now();
    return;
  }
  // If begin_undo fails, the scale still runs with a null record.
  undo_record* record = nullptr;
  if (begin_undo(document, undo_replace_items, undo_name_scale)) {
    record = newest_undo_record(document);
    record->target = reinterpret_cast<image_record*>(group);
    // Holds the selection bounds from before the scale, which may be overwritten below.
    record->saved_rect = document->header.bounds;
  }
  // Every member scales about the centre of the group it was given, so that the group scales as one.
  const Rect& b = group->bounds;
  // Point takes the vertical first; integer halves truncate, so top 0 and bottom 101 give row 50.
  const Point centre = {int16_t((b.top + b.bottom) / 2), int16_t((b.left + b.right) / 2)};
  if (!scale_item_about_centre(document, group, FixRatio(scale_percent, 100), centre, record))
    report_error(message_no_memory);
  document->changed = 1;
  // The selection rectangle follows the group only when it is the selected current item.
  if (group->selected && document->current_item == group) {
    document->header.bounds = group->bounds;
    invalidate_doc_rect(document, group);
    image_rect_to_window(document, &document->header.bounds, &document->selection_window_rect);
  }
  adjust_menus_now();
  update_floater_controls(1);
}
