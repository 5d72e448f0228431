#include "masks/frisket_install.h"

#include "imagestore/image/image_neighbours.h"
#include "imagestore/undo/undo_neighbours.h"
#include "imagestore/undo/undo_store.h"
#include "imagestore/view/view_neighbours.h"
#include "imagestore/view/view_services.h"
#include "imagestore/windows/document_windows.h"
#include "imagestore/windows/document_window_neighbours.h"
#include "masks/frisk_ren/frisk_ren.h"
#include "masks/frisket_mask.h"
#include "masks/frisket_mode_strip.h"
#include "masks/frisket_modes.h"
#include "masks/frisket_selection.h"
#include "masks/frisket_state.h"
#include "masks/frisket_transforms.h"
#include "masks/scratch_frisket.h"
#include "masks/tracing/mask_tracing.h"
#include "masks/shape_geometry/cubic_flattening.h"
#include "shell/main_loop/event_loop.h"
#include "shell/messages.h"

namespace {

constexpr int16_t undo_name_move_friskets = 240;
constexpr int16_t message_out_of_memory = 11;

bool any_frisket_selected(image_record* image) {
  static bool found;
  found = false;
  image_record* saved = current_document;
  current_document = image;
  for_each_selected_frisket([](frisket_shape*) -> frisket_shape* {
    found = true;
    return nullptr;
  });
  current_document = saved;
  return found;
}

void nudge_friskets(image_record* image, Fixed dx, Fixed dy) {
  if (image != current_document) return;
  frisket_hooks.save_friskets_for_undo(image, undo_name_move_friskets);
  toggle_frisket_handles();
  invalidate_selected_friskets();
  frisket_drag_offset = {dx, dy};
  static bool moved_active;
  moved_active = false;
  for_each_selected_frisket([](frisket_shape* f) -> frisket_shape* {
    moved_active = moved_active || (f->flags & frisket_active);
    return offset_selected_frisket(f);
  });
  invalidate_selected_friskets();
  toggle_frisket_handles();
  if (moved_active) update_frisket_mask();
}

// Appends a copy of every frisket of from to to; false when memory runs short.
bool append_frisket_copies(ring_node* from, ring_node* to) {
  for (ring_node* node = from->next; node != from; node = node->next) {
    frisket_shape* copy = dup_frisket_shape(frisket_of(node));
    if (!copy) return false;
    ring_insert_after(to->prev, &copy->links);
  }
  return true;
}

// The whole mask given back to 255 and the active friskets rendered into it again. When the
// fill fails the mask and its flags stay as they were and the user is told.
void rebuild_mask(image_record* target) {
  Rect whole = {0, 0, target->height, target->width};
  if (!fill_mask_rect(target, &whole, 0)) {
    report_error(message_out_of_memory);
    return;
  }
  frisket_fields s = frisket_fields_of(target);
  render_friskets(target, &target->frisket_ring, &s.frisket_rect);
  s.friskets_rendered = 1;
  s.mask_edited = 0;
}

// Undo exchanged the target's friskets and turned its paint mode off.
void friskets_swapped(image_record* target, bool received) {
  if (target == current_document) {
    if (received) {
      reset_frisket_modes();
    } else {
      set_frisket_view_mode(0);
      set_frisket_paint_mode(0);
    }
  }
  recheck_friskets();
}

}  // namespace

void install_friskets() {
  // Without its scratch frisket the frisket drawing tool stays unavailable; nothing else needs it.
  init_frisket_tool();
  // Made once for the whole run; without them curved friskets keep their polygons as they are.
  alloc_path_buffers();
  frisket_hooks.adjust_menus = [] {
    adjust_program_menus();
  };
  image_neighbours.free_frisket_ring = free_frisket_ring;
  image_neighbours.frisket_modes_off = [] {
    set_frisket_view_mode(0);
    set_frisket_paint_mode(0);
  };
  frisket_hooks.invalidate_window = [](image_record* image) { invalidate_image_rect(image, nullptr); };
  frisket_hooks.draw_window_mode_buttons = [](image_record* image) {
    if (image->window) draw_window_mode_buttons(static_cast<WindowPtr>(image->window));
  };
  frisket_hooks.save_friskets_for_undo = save_friskets_for_undo;
  frisket_hooks.trace_mask = [](image_record* image, const Rect& r) { trace_mask(image, r); };
  undo_neighbours.copy_frisket_ring = append_frisket_copies;
  undo_neighbours.rebuild_mask = rebuild_mask;
  undo_neighbours.friskets_changed = friskets_swapped;
  undo_neighbours.move_active_friskets = [](image_record* document, Fixed dh, Fixed dv) {
    move_active_friskets(&document->frisket_ring, {dh, dv});
  };
  view_hooks.mask_overlay_colour = [] { return frisket_colour; };
  document_hooks.frisket_selected = any_frisket_selected;
  document_hooks.nudge_friskets = nudge_friskets;
  document_hooks.frisket_mode_popup = frisket_mode_popup;
  document_hooks.frisket_mode_of = [](image_record* image, int16_t which) {
    return which == 0 ? frisket_paint_mode_of(image) : frisket_view_mode_of(image);
  };
  document_hooks.apply_frisket_visibility = apply_frisket_paint_mode;
  document_hooks.apply_frisket_drawing_mode = apply_frisket_view_mode;
}
