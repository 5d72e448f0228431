/*
 * Turns typed characters into glyph shapes at a text pen and keeps a caret there. A click, or a
 * direct call to place_text_pen, sets the pen and the line start in text_state. Each key sets the
 * glyph transform at the pen and lets outline_char_to_path append the glyph's contour shapes to
 * the document's layer ring. Each shape is then rendered into floaters under one undo step, and
 * the pen moves by the glyph's advance. glyph_table records, for each glyph of the line, its
 * advance and how many items it left at the ring's end; backspace takes exactly that many off the
 * ring's tail. The caret is an XOR line, so each drawing by toggle_caret is undone by the next.
 */
#include "masks/text/text_tool.h"

#include <cmath>

#include "floaters/item_window_rects.h"
#include "floaters/layer_tree_walks.h"
#include "floaters/selection_changes.h"
#include "floaters/shape_floaters.h"
#include "imagestore/layers/layer_items.h"
#include "imagestore/rulers/grid.h"
#include "imagestore/rulers/guides.h"
#include "imagestore/undo/undo_store.h"
#include "imagestore/view/view_neighbours.h"
#include "imagestore/view/view_transform.h"
#include "imagestore/windows/current_tool.h"
#include "imagestore/windows/document_windows.h"
#include "masks/frisket_mask.h"
#include "masks/shape_points.h"
#include "masks/text/glyph_paths.h"
#include "masks/text/text_to_path.h"
#include "platform/fonts/outline_fonts.h"
#include "shell/menus/adjust_menus.h"
#include "shell/resource_ids.h"
#include "shell/units.h"
#include "toolbox/cursors.h"
#include "toolbox/fixmath.h"
#include "toolbox/memory.h"
#include "toolbox/quickdraw.h"

text_tool_state text_state;
glyph_tables* glyph_table = nullptr;

namespace {

constexpr int16_t undo_name_typing = 177, undo_name_text = 178;
// TrueType outlines are scaled by text_size divided by this size; at a 24 pixel text size the
// scale is 24/31, about 0.774.
constexpr Fixed truetype_outline_size = 31 << 16;

void erase_caret(image_record* document) {
  if (text_state.caret_visible) toggle_caret(document);
}

// The item is taken out of its ring with undo; when the undo store cannot keep it, it goes.
void remove_with_undo(cruiser* item) {
  // The neighbour is taken before the undo store sees the item. If the store unlinks the item to
  // keep it, before->next no longer points at it and the item is left to the store.
  ring_node* before = item->links.prev;
  note_cruiser_removed(item);
  if (before->next != &item->links) return;
  ring_remove(&item->links);
  dispose_cruiser(item);
}

// A new contour shape becomes its floaters, linked after it, and goes: the glyph's undo record
// holds the floaters alone, as the shape lived only inside this step. A shape that cannot be
// rendered stays, recorded as added.
void shape_to_floaters(image_record* document, cruiser* shape) {
  invalidate_layer_item(shape);
  image_record* parts[2] = {nullptr, nullptr};
  // rasterize_shape may fill one or both parts; a null part is skipped below.
  if (!rasterize_shape(shape, &parts[0], &parts[1])) {
    note_cruiser_added(shape);
    return;
  }
  // Each part goes after the previous one, so the floaters keep their order right where the shape
  // stood in the ring.
  cruiser* anchor = shape;
  for (image_record* part : parts) {
    if (part == nullptr) continue;
    ring_insert_after(&anchor->links, &part->header.links);
    note_cruiser_added(&part->header);
    part->header.selected = shape->selected;
    anchor = &part->header;
    invalidate_doc_rect(document, &part->header);
  }
  ring_remove(&shape->links);
  dispose_cruiser(shape);
}

// One selected item is the document's selection; otherwise there is none.
void follow_layer_selection(image_record* document) {
  Rect window_rect;
  int16_t count = 0;
  cruiser* first = nullptr;
  // current_item_bounds reports how many items are selected; a single one becomes current, and any
  // other count clears the selection.
  if (current_item_bounds(&window_rect, &count, &first) && count == 1) {
    make_selection_current(document, first, false, false);
    return;
  }
  document->current_item = nullptr;
  for (uint8_t& flag : document->floating_flags) flag = 0;
  mark_selection_inactive(document);
}

// The window's point of a click, in document pixels, snapped to the grid or the guides.
void click_point(image_record* document, Point local, Fixed point[2]) {
  // Grid snapping works on document coordinates, so it comes after conversion. Guide snapping
  // works on the window point, so it comes before.
  if (display_grid.shown && display_grid.snap) {
    window_to_image_point(document, &local, point);
    snap_to_grid(point);
  } else if (guide_snap_on(document)) {
    snap_to_guides(&local);
    window_to_image_point(document, &local, point);
  } else {
    window_to_image_point(document, &local, point);
  }
}

}  // namespace

void init_text_tool() {
  // A second call does nothing, so the tables and the read settings are kept.
  if (glyph_table != nullptr) return;
  glyph_table = reinterpret_cast<glyph_tables*>(NewPtrClear(sizeof(glyph_tables)));
  // A zero caret time leaves the default of 30 ticks in place.
  if (const UInt32 ticks = GetCaretTime()) text_state.caret_time = int16_t(ticks);
  text_state.atm_up = ATMIsUp();
}

bool text_entry_active() {
  return current_tool == text_tool && text_state.entry_active && text_state.text_available;
}

bool text_tool_click(EventRecord* event, image_record* image) {
  if (!text_state.text_available || glyph_table == nullptr) {
    SysBeep(1);
    return false;
  }
  if (image == nullptr || image->window == nullptr) return false;
  // The caret of a pen placed earlier, possibly in another document, is erased before the pen
  // moves.
  if (text_state.entry_active && text_state.text_document != nullptr) erase_caret(text_state.text_document);
  SetPort(static_cast<GrafPtr>(image->window));
  Point local = event->where;
  // GlobalToLocal converts relative to the current port, so the port is set first.
  GlobalToLocal(&local);
  Fixed point[2];
  click_point(image, local, point);
  place_text_pen(image, point);
  return false;
}

void place_text_pen(image_record* document, const Fixed point[2]) {
  text_state.pen[0] = text_state.line_start[0] = point[0];
  text_state.pen[1] = text_state.line_start[1] = point[1];
  text_state.entry_active = true;
  text_state.text_document = document;
  // With caret_visible cleared, the toggle below draws the caret and marks it shown.
  text_state.caret_visible = false;
  text_state.last_toggle = TickCount();
  toggle_caret(document);
  // The new line starts empty, so backspace cannot reach glyphs typed before the click.
  text_state.glyph_index = text_state.typed_count = 0;
  deselect_items_in_ring(&document->header);
  deactivate_friskets(document);
  clear_selection(document);
}

void text_tool_key(image_record* document, uint8_t low, uint8_t high) {
  // A line holds at most glyphs_a_line (80) glyphs; the 81st key beeps and is not added.
  if (!text_state.text_available || !text_state.entry_active || glyph_table == nullptr ||
      text_state.glyph_index >= glyphs_a_line || document == nullptr) {
    SysBeep(1);
    return;
  }
  current_character_code = uint32_t(high) * 256 + low;
  erase_caret(document);
  const int16_t index = text_state.glyph_index;
  glyph_table->item_count[index] = 0;
  ring_node* ring = &document->header.children;
  // Items beyond k0 are this glyph's; the code counts on the outline being appended at the ring's
  // end.
  const int16_t k0 = ring_count(ring);
  if (using_truetype_font()) {
    const Fixed s = FixDiv(text_state.text_size, truetype_outline_size);
    // The negative y scale turns the outline's upward y down, like the document's.
    set_glyph_transform_scaled(text_state.pen[0], text_state.pen[1], s, -s);
  } else {
    set_glyph_transform(text_state.pen[0], text_state.pen[1], text_state.text_size);
  }
  glyph_advance advance{};
  // On failure the shapes appended so far are taken from the tail until the ring is back to k0
  // items.
  if (!outline_char_to_path(current_character_code, ring, &advance)) {
    // Contours given before the outline failed go again: a failed character changes nothing.
    while (ring_count(ring) > k0) {
      cruiser* item = cruiser_of(ring->prev);
      ring_remove(&item->links);
      dispose_cruiser(item);
    }
    SysBeep(1);
    return;
  }
  if (CursHandle watch = GetCursor(watch_cursor)) SetCursor(*watch);
  const int16_t added = int16_t(ring_count(ring) - k0);
  if (added > 0) begin_document_undo(undo_name_text);
  // The walk goes backwards from the tail. The earlier node is saved first because
  // shape_to_floaters disposes the shape and puts floaters in its place.
  ring_node* node = ring->prev;
  for (int16_t i = 0; i < added; ++i) {
    ring_node* earlier = node->prev;
    shape_to_floaters(document, cruiser_of(node));
    node = earlier;
  }
  // Letter spacing is a 16.16 fraction of the text size. At the default 4096, which is 1/16, and
  // 24 px text, 1.5 px is added to each advance.
  const Fixed dx = advance.advance_x - advance.origin_x + FixMul(text_state.text_size, text_state.letter_spacing);
  const Fixed dy = advance.advance_y - advance.origin_y;
  glyph_table->x_advance[index] = dx;
  glyph_table->y_advance[index] = dy;
  text_state.pen[0] += dx;
  text_state.pen[1] += dy;
  // The count is taken after rendering, so it counts floaters, or a shape that failed to render. A
  // shape with both parts rendered counts 2.
  glyph_table->item_count[index] = int16_t(ring_count(ring) - k0);
  ++text_state.glyph_index;
  ++text_state.typed_count;
  follow_layer_selection(document);
  update_floater_controls(1);
  document->changed = 1;
  adjust_menus();
}

void text_tool_backspace(image_record* document) {
  if (!text_state.entry_active || text_state.glyph_index <= 0 || text_state.typed_count <= 0 || document == nullptr)
    return;
  erase_caret(document);
  // Needs typed_count too, since newline leaves no glyphs to remove.
  const int16_t index = --text_state.glyph_index;
  --text_state.typed_count;
  begin_document_undo(undo_name_typing);
  ring_node* ring = &document->header.children;
  // The glyph's items are the last ones in the ring, as long as nothing has been appended since it
  // was typed.
  for (int16_t i = 0; i < glyph_table->item_count[index] && !ring_is_empty(ring); ++i) {
    cruiser* item = cruiser_of(ring->prev);
    // The bounds are copied because remove_with_undo may dispose the item before the refresh.
    const Rect bounds = item->bounds;
    if (item->kind == cruiser_shape) invalidate_layer_item(item);
    else invalidate_doc_rect(document, item);
    remove_with_undo(item);
    view_hooks.refresh_scene_rect(document, &bounds);
  }
  // The stored advance, letter spacing included, is taken back, so the pen returns to where the
  // glyph began.
  text_state.pen[0] -= glyph_table->x_advance[index];
  text_state.pen[1] -= glyph_table->y_advance[index];
  document->changed = 1;
  follow_layer_selection(document);
  update_floater_controls(1);
  adjust_menus();
}

void text_tool_newline(image_record* document) {
  if (document != nullptr) erase_caret(document);
  // Only the pen's y moves down; line_start[1] stays where the pen was placed.
  text_state.pen[0] = text_state.line_start[0];
  text_state.pen[1] += text_state.text_size;
  text_state.glyph_index = text_state.typed_count = 0;
}

void text_tool_idle() {
  image_record* document = text_state.text_document;
  // Switching tools ends entry, erasing a shown caret in the text document.
  if (current_tool != text_tool) {
    if (text_state.entry_active) hide_caret_and_end_entry(document);
    return;
  }
  // The caret toggles once caret_time ticks have passed since the last toggle, whoever made it.
  if (text_state.entry_active && TickCount() > text_state.last_toggle + uint32_t(text_state.caret_time))
    toggle_caret(document);
}

void toggle_caret(image_record* document) {
  if (document != nullptr && document->window != nullptr) {
    GrafPtr saved;
    GetPort(&saved);
    SetPort(static_cast<GrafPtr>(document->window));
    // The caret runs from one text size above the baseline to a quarter below. At 24 px that is 24
    // px up and 6 px down.
    const Fixed top_point[2] = {text_state.pen[0], text_state.pen[1] - text_state.text_size};
    const Fixed bottom_point[2] = {text_state.pen[0], text_state.pen[1] + text_state.text_size / 4};
    Point top, bottom;
    image_to_window_point(document, top_point, &top);
    image_to_window_point(document, bottom_point, &bottom);
    PenNormal();
    // XOR drawing makes a second identical stroke erase the first.
    PenMode(patXor);
    MoveTo(top.h, top.v);
    LineTo(bottom.h, bottom.v);
    PenNormal();
    SetPort(saved);
  }
  text_state.last_toggle = TickCount();
  // The flag flips even when there is no window to draw in.
  text_state.caret_visible = !text_state.caret_visible;
}

void end_text_entry() {
  text_state.entry_active = false;
  text_state.text_document = nullptr;
  text_state.caret_visible = false;
}

void hide_caret_and_end_entry(image_record* document) {
  if (!text_state.entry_active) return;
  // Either branch of the choice erases in text_state.text_document, where the caret was drawn.
  if (text_state.caret_visible)
    toggle_caret(document != nullptr && document == text_state.text_document ? document : text_state.text_document);
  end_text_entry();
}

void update_text_size() {
  if (!text_state.text_available) return;
  if (text_state.entry_active) {
    erase_caret(text_state.text_document);
    // Entry survives a size change only when its document is still the current one.
    if (text_state.text_document != current_document) end_text_entry();
  }
  // Without a current document, points are converted at 72 per inch.
  const double resolution = current_document != nullptr ? current_document->resolution : 72.0;
  const double pixels = units_to_pixels(text_state.point_size, unit_points, resolution, text_state.point_size);
  // The size is rounded to whole pixels before becoming 16.16, so glyphs and the caret use an
  // integral size.
  text_state.text_size = Fixed(std::lround(pixels)) << 16;
}

void bind_text_size_slider(dialog_slider* slider) { slider->value = &text_state.size_slider_value; }

void text_size_slider_changed() {
  // Adding half before the shift rounds the 16.16 slider value to the nearest point; 24.5
  // (0x00188000) gives 25.
  text_state.point_size = int16_t((text_state.size_slider_value + 32768) >> 16);
  update_text_size();
}

void bind_letter_spacing_slider(dialog_slider* slider) { slider->value = &text_state.letter_spacing; }
