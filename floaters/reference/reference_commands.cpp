// Making, committing and placing reference floaters.
#include "floaters/reference/reference_commands.h"

#include <algorithm>

#include "floaters/duplicate_layer_item.h"
#include "floaters/floater_fields.h"
#include "floaters/floater_neighbours.h"
#include "floaters/floater_records.h"
#include "floaters/item_window_rects.h"
#include "floaters/pyramid/pyramid_record.h"
#include "floaters/reference/reference_render.h"
#include "floaters/reference/reference_transform.h"
#include "floaters/selection_changes.h"
#include "floaters/selection_query.h"
#include "imagestore/layers/layer_items.h"
#include "imagestore/undo/undo_store.h"
#include "imagestore/view/view_transform.h"
#include "shell/messages.h"
#include "toolbox/fixmath.h"
#include "toolbox/memory.h"

namespace {

constexpr int16_t undo_name_place = 179, undo_name_reference = 184, undo_name_commit = 185;
constexpr int16_t message_no_memory = 11;
constexpr uint8_t longest_floater_name = 32;

// Converts an integer to 16.16 fixed point: 3 becomes 0x30000.
Fixed whole(int32_t value) { return Fixed(value << 16); }

// A false argument asks for kind reference_plain, and true asks for any other kind. The result is
// null without a document or when its current item is not an image item.
image_record* current_floater_of_kind(bool reference) {
  image_record* document = current_document;
  if (document == nullptr || !is_image_item(document->current_item)) return nullptr;
  image_record* floater = image_of(document->current_item);
  return (floater->reference_kind != reference_plain) == reference ? floater : nullptr;
}

// The new floater becomes the document's floating selection.
void take_as_selection(image_record* document, image_record* floater, uint8_t mask_on) {
  document->header.bounds = floater->header.bounds;
  image_rect_to_window(document, &document->header.bounds, &document->selection_window_rect);
  set_current_cruiser(document, &floater->header);
  mask_on_of(document) = mask_on;
  mask_inverted_of(document) = 0;
  document->header.selected = 1;
  floating_of(document) = 1;
  floater->header.selected = 1;
}

// Names are cut to 32 characters, so the destination needs room for at least 33 bytes.
void copy_name(StringPtr to, ConstStr255Param from) {
  const uint8_t length = std::min(from[0], longest_floater_name);
  BlockMoveData(from + 1, to + 1, length);
  to[0] = length;
}

void finish_floater_change(image_record* document, image_record* floater) {
  invalidate_doc_rect(document, &floater->header);
  update_floater_controls(1);
  adjust_menus_now();
}

// What a committed copy held on its source is given back.
void give_back_source(image_record* copy) {
  if (copy->reference_kind == reference_to_pyramid) {
    release_pyramid_record(copy->reference_pyramid);
  } else if (image_record* source = copy->reference_source) {
    if (is_floater(source)) release_image_record(&source->header);
    else dispose_image_record(source);
  }
  copy->reference_source = nullptr;
  copy->reference_pyramid = nullptr;
  copy->reference_kind = reference_plain;
}

}  // namespace

image_record* current_plain_floater() { return current_floater_of_kind(false); }
image_record* current_reference_floater() { return current_floater_of_kind(true); }

void make_reference_floater() {
  image_record* document = current_document;
  image_record* old = current_plain_floater();
  if (old == nullptr || !begin_document_undo(undo_name_reference)) return;
  // The predecessor is taken before the removal, so the new floater can take the old one's place
  // in the ring.
  ring_node* predecessor = old->header.links.prev;
  // The undo record takes over the layer ring's hold on the old floater.
  note_cruiser_removed(&old->header);
  // If the old floater still follows its predecessor, it was not taken out of the ring; this is
  // reported as lack of memory and nothing else is done.
  if (predecessor->next == &old->header.links) {
    report_error(message_no_memory);
    return;
  }
  old->header.selected = 0;
  reference_matrix transform;
  // The identity transform, anchored at the document bounds' top-left with the integer coordinates
  // turned into fixed point.
  identity_reference(transform, whole(document->header.bounds.left), whole(document->header.bounds.top));
  image_record* floater = make_reference_from(old, nullptr, transform, mask_on_of(old) != 0, false);
  if (floater == nullptr) {
    // The undo step begun above is undone before the message is reported.
    undo_last(true);
    report_error(message_no_memory);
    return;
  }
  ring_insert_after(predecessor, &floater->header.links);
  note_cruiser_added(&floater->header);
  take_as_selection(document, floater, 1);
  // The name and compositing settings are copied, so the reference floater looks like the floater
  // it replaces.
  copy_name(floater->header.name, old->header.name);
  floater->composite_method = old->composite_method;
  floater->opacity = old->opacity;
  floater->feather_on = old->feather_on;
  floater->feather = old->feather;
  finish_floater_change(document, floater);
}

void commit_reference_floater() {
  image_record* document = current_document;
  image_record* floater = current_reference_floater();
  if (floater == nullptr) return;
  // The duplicate is made and linked right after the reference floater before the undo step
  // starts. If the step cannot begin, the duplicate is unlinked and released and nothing has
  // changed.
  cruiser* duplicate = duplicate_layer_item(&floater->header);
  if (duplicate == nullptr) return;
  ring_insert_after(&floater->header.links, &duplicate->links);
  if (!begin_document_undo(undo_name_commit)) {
    ring_remove(&duplicate->links);
    release_image_record(duplicate);
    return;
  }
  // The undo step records the copy as added and the reference floater as removed.
  note_cruiser_added(duplicate);
  note_cruiser_removed(&floater->header);
  image_record* copy = image_of(duplicate);
  invalidate_doc_rect(document, duplicate);
  // Quality 1 is forced, so the committed pixels are the smooth rendering whatever quality the
  // floater used.
  render_quality_of(copy) = 1;
  render_reference_floater(copy, copy->reference_transform);
  // This comes after rendering, because rendering still reads the source that this releases.
  give_back_source(copy);
  duplicate->selected = 1;
  set_current_cruiser(document, duplicate);
  document->header.bounds = duplicate->bounds;
  image_rect_to_window(document, &document->header.bounds, &document->selection_window_rect);
  finish_floater_change(document, copy);
}

bool place_reference_floater(Point window_point, image_record* source, pyramid_record* pyramid, Fixed x_scale, Fixed y_scale,
                             const Rect& offset, bool use_source_mask, bool build_pyramid) {
  image_record* document = current_document;
  // Both scales must be positive, because they are inverted below with FixDiv.
  if (document == nullptr || x_scale <= 0 || y_scale <= 0) return false;
  // The point moves by the outline's top-left. A point at the outline's centre therefore anchors
  // the floater's top-left corner.
  const Point moved = {int16_t(window_point.v + offset.top), int16_t(window_point.h + offset.left)};
  Fixed anchor[2];
  window_to_image_point(document, &moved, anchor);
  uint8_t marquee = 0, floating = 0;
  // Any existing selection is cleared before the new floater takes its place.
  if (selection_state_of(document, &marquee, &floating)) clear_selection(document);
  if (document->current_item != nullptr) document->current_item->selected = 0;
  reference_matrix transform;
  identity_reference(transform, anchor[0], anchor[1]);
  transform[xx] = x_scale;
  transform[yy] = y_scale;
  // The inverse diagonal: x_scale 0x8000 (0.5) gives inv_xx 0x20000 (2.0).
  transform[inv_xx] = FixDiv(fixed_unit, x_scale);
  transform[inv_yy] = FixDiv(fixed_unit, y_scale);
  image_record* floater =
      make_reference_from(source, source != nullptr ? nullptr : pyramid, transform, use_source_mask, build_pyramid);
  if (floater == nullptr) {
    report_error(message_no_memory);
    return false;
  }
  // The floater is linked after the document's last child.
  ring_insert_after(document->header.children.prev, &floater->header.links);
  // The floater is added even when the undo step cannot begin; it is then just not recorded for
  // undo.
  if (begin_document_undo(undo_name_place)) note_cruiser_added(&floater->header);
  take_as_selection(document, floater, use_source_mask ? 1 : 0);
  // Naming order: the source's file name, else the pyramid's file name when it came from a file,
  // else a generated name.
  if (source != nullptr) copy_name(floater->header.name, source->file_name);
  else if (pyramid != nullptr && pyramid->from_file) copy_name(floater->header.name, pyramid->file_spec.name);
  else name_new_floater(floater);
  floater->composite_method = 0;
  floater->opacity = 65535;
  floater->feather_on = 0;
  floater->feather = 0;
  document->changed = 1;
  invalidate_doc_rect(document, &floater->header);
  floater_hooks.select_tool(floater_adjuster_tool);
  update_floater_controls(1);
  adjust_menus_now();
  return true;
}

// The old area is invalidated before rendering and the new one after, because the bounds can
// change with the transform.
void rerender_reference_floater(image_record* document, image_record* floater, const Fixed* shown) {
  invalidate_doc_rect(document, &floater->header);
  render_reference_floater(floater, shown);
  document->header.bounds = floater->header.bounds;
  image_rect_to_window(document, &document->header.bounds, &document->selection_window_rect);
  invalidate_doc_rect(document, &floater->header);
}
