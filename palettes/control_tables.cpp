// The control procedure tables: cleared at start-up, then filled by each owner that is built,
// in a fixed order. An owner not built leaves its entries none, and the controls that would
// reach them do nothing.
#include "palettes/control_tables.h"

#include "floaters/object_list.h"
#include "imagestore/windows/current_tool.h"
#include "masks/frisket_modes.h"
#include "materials/current_colours.h"
#include "palettes/brush_control_registry.h"
#include "palettes/brush_drawer.h"
#include "palettes/colour_controls.h"
#include "palettes/colour_set_page.h"
#include "palettes/control_owners.h"
#include "palettes/controls_by_number.h"
#include "palettes/drawers.h"
#include "palettes/frisket_palette.h"
#include "palettes/gradation_controls.h"
#include "palettes/layer_controls.h"
#include "palettes/library_drawers.h"
#include "palettes/lighting_controls.h"
#include "palettes/object_kinds.h"
#include "palettes/paper_drawer.h"
#include "palettes/portfolio_drawer.h"
#include "palettes/tool_selection.h"
#include "palettes/view_panel_controls.h"
#include "palettes/waiting_controls.h"

// Every entry starts as none; register_control_handlers zeroes the whole table, and any entry that
// no registration fills stays none.
control_tables palette_tables;

// The tables are cleared and the palette ring emptied before any owner registers, so nothing left
// from an earlier fill survives. The registrations then run one after another in the order listed.
void register_control_handlers() {
  palette_tables = {};
  ring_init(&palette_ring);
  register_object_kinds();
  register_frisket_controls();
  register_image_store_controls();
  register_selection_controls();
  register_drawer_controls();
  register_tool_controls();
  register_effect_controls();
  register_colour_controls();
  register_colour_set_controls();
  register_painting_tool_controls();
  register_text_tool_controls();
  register_brush_library_controls();
  register_gradation_controls();
  register_library_drawer_controls();
  register_paper_drawer_controls();
  register_layer_controls();
  register_brush_controls();
  register_portfolio_drawer_controls();
  register_frisket_palette_controls();
  register_lighting_controls();
  register_view_panel_controls();
}

void refresh_palette_controls() {
  // Nothing is refreshed until the palette ring has been made.
  if (!palette_ring_made()) return;
  // The paper controls, the brush list, the object list, the lighting controls and the tool
  // palette take their places in this order as their owners are built.
  refresh_paper_controls();
  init_current_colors();
  brush_list_cell_proc();
  // The object list's part: the selection read-outs show the start, with nothing selected.
  sync_selection_readouts(0);
  // Passing false invalidates each group's buttons for the next update instead of drawing them
  // now. The same holds for every call in this function.
  for (int16_t n : {13, 12}) sync_radio_group(n, false);
  sync_masked_object(3, false);
  sync_text_readout(6, false);
  for (int16_t n : {8, 35, 9}) sync_radio_group(n, false);
  refresh_library_drawer_controls();
  refresh_frisket_palette(1);
  // The tool options palette was built after the tool palette chose the start tool.
  show_tool_options(current_tool);
  // Read-outs 74 to 80 inclusive, seven numbers in all.
  for (int16_t n = 74; n <= 80; ++n) sync_text_readout(n, false);
  // Each group has its own tables, so push button 13 here is a different control from radio group
  // 13 above.
  for (int16_t n : {57, 58, 59, 60, 13, 61, 15, 62}) disable_push_button(n, false);
  init_object_list_rows();
  update_lighting_controls();
  dim_waiting_controls();
}

// Each kind keeps its number in its own union member, so the kind decides which member is read.
// The result is a pointer so callers can read or write the number. Any kind not listed, radio
// button icons among them, gives null.
int16_t* control_number_field(palette_object* object) {
  switch (object->kind) {
    case kind_masked_24_bit: return &object->masked_24_bit.control;
    case kind_two_state_button: return &object->two_state_button.control;
    case kind_rect_program: return &object->rect_program.control;
    case kind_slider: return &object->slider.control;
    case kind_popup: return &object->popup.control;
    case kind_text: return &object->text.control;
    case kind_push_button: return &object->push_button.control;
    case kind_mini_button: return &object->mini_button.control;
    case kind_quickdraw_rect: return &object->quickdraw_rect.control;
    case kind_scroll_bar: return &object->scroll_bar.control;
    case kind_narrow_slider: return &object->narrow_slider.control;
    case kind_check_box: return &object->check_box.control;
    default: return nullptr;
  }
}

int16_t control_number_of(const palette_object* object) {
  // The const_cast only reuses the lookup: the field is read, never written.
  const int16_t* field = control_number_field(const_cast<palette_object*>(object));
  return field != nullptr ? *field : -1;
}

bool slider_is_bound(const palette_object* slider) {
  // table_entry gives none for a number outside the table, so such a slider also counts as
  // unbound.
  return table_entry(palette_tables.slider_bind_procs, slider->slider.control) != nullptr;
}

// The span covers the kind's whole array in palette_tables. The default case's null duplication
// text is what control_slot tests to mean "not entered by number". Mini buttons have a number
// field but no case here, so they are never bound.
instance_table instance_table_of(int16_t kind) {
  control_tables& t = palette_tables;
  switch (kind) {
    case kind_masked_24_bit: return {t.masked_objects, "masked 24-bit object ptr duplication"};
    case kind_two_state_button: return {t.two_state_objects, "two-state button ptr duplication"};
    case kind_rect_program: return {t.rect_program_objects, "rect program ptr duplication"};
    case kind_slider: return {t.slider_objects, "slider ptr duplication"};
    case kind_popup: return {t.popup_objects, "popup ptr duplication"};
    case kind_text: return {t.text_objects, "text object ptr duplication"};
    case kind_push_button: return {t.push_button_objects, "push btn ptr duplication"};
    case kind_quickdraw_rect: return {t.quickdraw_rect_objects, "quickdraw rect ptr duplication"};
    case kind_scroll_bar: return {t.scroll_bar_objects, "scroll bar ptr duplication"};
    case kind_narrow_slider: return {t.narrow_slider_objects, "narrow slider ptr duplication"};
    case kind_check_box: return {t.check_box_objects, "check box ptr duplication"};
    default: return {{}, nullptr};
  }
}

namespace {

// True when the two objects cannot share a number as separate pages: they are on different
// palettes, either is on page 0, or both are on the same page. For example, pages 2 and 3 of one
// palette give false, so the number can chain; pages 2 and 0 give true.
bool share_a_page(const palette_object* a, const palette_object* b) {
  return a->palette != b->palette || a->state_number == 0 || b->state_number == 0 || a->state_number == b->state_number;
}

// For example, a slider with control 5 gets &slider_objects[5]. A number of -1, or one at or past
// the table's size, gives null.
palette_object** control_slot(palette_object* object) {
  const int16_t n = control_number_of(object);
  instance_table bound = instance_table_of(object->kind);
  if (bound.duplication == nullptr || n < 0 || size_t(n) >= bound.objects.size()) return nullptr;
  return &bound.objects[size_t(n)];
}

}  // namespace

bool bind_control_object(palette_object* object) {
  palette_object** slot = control_slot(object);
  if (slot == nullptr) return true;
  palette_object** end = slot;
  // end points at the link to fill: the slot itself first, then each object's next_instance. So
  // the append below works for an empty chain and a long one alike.
  for (; *end != nullptr; end = &(*end)->next_instance) {
    // An object already in the chain is left where it is and counts as bound.
    if (*end == object) return true;
    if (share_a_page(*end, object)) {
      // On a clash the slot is pointed at this object alone. The objects that were chained before
      // are no longer reachable from the slot.
      object->next_instance = nullptr;
      *slot = object;
      return false;
    }
  }
  // Appending at the end keeps the chain in binding order, which is the order for_each_instance
  // visits.
  object->next_instance = nullptr;
  *end = object;
  return true;
}

void unbind_control_object(palette_object* object) {
  palette_object** slot = control_slot(object);
  if (slot == nullptr) return;
  // Walking by pointer-to-link lets one assignment remove the head or a later object. An object
  // not in the chain leaves everything unchanged.
  for (; *slot != nullptr; slot = &(*slot)->next_instance)
    if (*slot == object) {
      *slot = object->next_instance;
      // The link is cleared so a later bind starts from a clean object.
      object->next_instance = nullptr;
      return;
    }
}

palette_object* shown_instance(palette_object* first) {
  for (palette_object* object = first; object != nullptr; object = object->next_instance)
    if (object->palette != nullptr && object->state_number == object->palette->current_state) return object;
  return first;
}
