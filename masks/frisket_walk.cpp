/*
 * Walks a document's frisket tree from the last ring node to the first, numbering rows and
 * stamping each frisket's depth, into one of two global walk states. The row walk enters only open
 * compound friskets; the full walk enters every compound. When a visitor stops the walk, where it
 * stopped is left in the state for later reading. The deselect and deactivate sweeps, the feather
 * sync and the on/off toggle are built on these walks. The toggle makes one activate-or-deactivate
 * choice in a first pass and applies it to every selected frisket in a second pass.
 */
#include "masks/frisket_walk.h"

#include "masks/frisket_curves.h"
#include "masks/frisket_mask.h"
#include "masks/frisket_modes.h"
#include "masks/frisket_selection.h"
#include "masks/frisket_state.h"

frisket_walk_state frisket_row_walk;
frisket_walk_state frisket_full_walk;
Fixed frisket_feather_value = 0;

namespace {

// Bundles the fixed arguments so that each level of recursion passes one reference.
struct walk_call {
  frisket_walk_state& state;
  image_record* image;
  frisket_visitor visitor;
  void* context;
  bool enter_closed;
};

// Walks one ring from its last frisket to its first; true when the walk stopped in it.
bool walk_ring(walk_call& call, ring_node* ring, frisket_shape* compound, uint32_t depth) {
  // The previous link is read before the visitor and the descent run, so the next node is chosen
  // from the links as they were on entry.
  for (ring_node* node = ring->prev; node != ring;) {
    ring_node* previous = node->prev;
    frisket_shape* f = frisket_of(node);
    f->depth = int16_t(depth);
    // The stopping frisket is not counted, so row is left at its own index. A stop at the top
    // level records the image and no compound; a stop inside a compound records that compound and
    // no image.
    if (call.visitor && !call.visitor(f, call.state.row, depth, call.context)) {
      call.state.stopped = 1;
      call.state.stop_compound = compound;
      call.state.stop_record = compound ? nullptr : call.image;
      return true;
    }
    // The row is counted before descending, so a compound's row comes before its members' rows.
    call.state.row++;
    if (f->compound && (f->open || call.enter_closed) && walk_ring(call, &f->children, f, depth + 1)) {
      // Each enclosing level overwrites this as the recursion unwinds, so the value left is the
      // top-level frisket.
      call.state.top_compound = f;
      return true;
    }
    node = previous;
  }
  return false;
}

void start_walk(frisket_walk_state& state, image_record* image, frisket_visitor visitor, uint32_t depth,
                void* context, bool enter_closed) {
  // The state is cleared so that a stop from an earlier walk cannot linger.
  state = {};
  walk_call call{state, image, visitor, context, enter_closed};
  walk_ring(call, &image->frisket_ring, nullptr, depth);
}

// Clears a flag on every row, then on every frisket of the tree.
void clear_flag_everywhere(image_record* image, uint16_t flag) {
  // The flag travels through the context pointer because the visitors are plain function pointers,
  // which cannot capture it.
  uint16_t context = flag;
  walk_friskets(image, [](frisket_shape* f, int32_t, uint32_t, void* c) -> int16_t {
    f->flags &= uint16_t(~*static_cast<uint16_t*>(c));
    return 1;
  }, 1, &context);
  // The row walk skips the members of closed compounds; this second walk reaches them.
  walk_all_friskets(image, [](frisket_shape* f, int32_t, uint32_t, void* c) -> int16_t {
    f->flags &= uint16_t(~*static_cast<uint16_t*>(c));
    return 1;
  }, 1, &context);
}

template <typename Visit>
void for_each_plain_descendant(frisket_shape* compound, Visit visit) {
  for_each_frisket(&compound->children, [&](frisket_shape* m) {
    if (m->compound)
      for_each_plain_descendant(m, visit);
    else
      visit(m);
  });
}

void toggle_frisket(frisket_shape* f, bool activate) {
  if (activate) {
    // An outdated polygon with no curve outline to rebuild it from cannot be activated, so the
    // frisket is left untouched.
    if ((f->flags & frisket_stale_polygon) && !(f->flags & frisket_curve_outline)) return;  // holes too
    const bool has_controls = f->control_count > 0 && f->controls;
    // With control records present, a polygon that is stale or absent is rebuilt from them before
    // the frisket is marked active.
    if (has_controls && ((f->flags & frisket_stale_polygon) || !frisket_has_polygon(f))) {
      invalidate_frisket(f);  // the area of the control records shown so far
      flatten_frisket_shape(f);
      frisket_shape_bounds(f);
    }
    f->flags = uint16_t((f->flags | frisket_active) & ~(frisket_pending | frisket_stale_polygon));
    invalidate_frisket(f);
  } else if (f->flags & frisket_pending) {
    f->flags = uint16_t((f->flags | frisket_active) & ~frisket_pending);
  } else {
    f->flags &= uint16_t(~frisket_active);
  }
  // Holes receive the same activate or deactivate choice as their frisket.
  for_each_frisket(&f->children, [&](frisket_shape* hole) { toggle_frisket(hole, activate); });
}

}  // namespace

void reset_frisket_walk() {
  frisket_row_walk = {};
  frisket_full_walk = {};
}

void walk_friskets(image_record* image, frisket_visitor visitor, uint32_t start_depth, void* context) {
  start_walk(frisket_row_walk, image, visitor, start_depth, context, false);
}

uint16_t frisket_walk_index() { return frisket_row_walk.row; }

uint16_t count_frisket_rows() {
  if (!current_document) return 0;
  // With no visitor, the walk only counts rows, starting at depth 1.
  walk_friskets(current_document, nullptr, 1);
  return frisket_walk_index();
}

void walk_all_friskets(image_record* image, frisket_visitor visitor, uint32_t start_depth, void* context) {
  start_walk(frisket_full_walk, image, visitor, start_depth, context, true);
}

void deselect_frisket_rows() {
  if (current_document) clear_flag_everywhere(current_document, frisket_selected);
}

void deactivate_frisket_rows(image_record* image) { clear_flag_everywhere(image, frisket_active); }

void clear_frisket_selection() { deselect_all_friskets(); }

void sync_frisket_feather() {
  frisket_feather_value = 0;
  if (!current_document) return;
  walk_friskets(current_document, [](frisket_shape* f, int32_t, uint32_t, void*) -> int16_t {
    // The visitor returns 0 at the first selected plain row, so stopped is set exactly when one
    // was found, and only then is the slider synced.
    if (f->compound || !(f->flags & frisket_selected)) return 1;
    frisket_feather_value = Fixed(f->feather);
    return 0;
  }, 1);
  if (frisket_row_walk.stopped) frisket_hooks.sync_slider(feather_slider, false);
}

void toggle_selected_friskets() {
  image_record* d = current_document;
  if (!d) return;
  // The undo copy is taken before any flag changes.
  frisket_hooks.save_friskets_for_undo(d, undo_name_toggle_friskets);
  bool activate = false;
  // First pass: the choice is to activate if any selected plain row, or any plain descendant of a
  // selected closed compound, is inactive. An open compound adds nothing itself, because its
  // members are rows of their own.
  walk_friskets(d, [](frisket_shape* f, int32_t, uint32_t, void* c) -> int16_t {
    bool& found = *static_cast<bool*>(c);
    if (!(f->flags & frisket_selected)) return 1;
    if (!f->compound)
      found = found || !(f->flags & frisket_active);
    else if (!f->open)
      for_each_plain_descendant(f, [&](frisket_shape* m) { found = found || !(m->flags & frisket_active); });
    return 1;
  }, 1, &activate);
  walk_friskets(d, [](frisket_shape* f, int32_t, uint32_t, void* c) -> int16_t {
    const bool on = *static_cast<bool*>(c);
    if (!(f->flags & frisket_selected)) return 1;
    if (!f->compound) {
      toggle_frisket(f, on);
    } else if (!f->open) {
      for_each_plain_descendant(f, [&](frisket_shape* m) { toggle_frisket(m, on); });
      // After its members are toggled, a closed compound still marked pending becomes active.
      if (f->flags & frisket_pending) f->flags = uint16_t((f->flags | frisket_active) & ~frisket_pending);
    }
    return 1;
  }, 1, &activate);
  // The mask is rebuilt once, after both passes.
  update_frisket_mask();
}
