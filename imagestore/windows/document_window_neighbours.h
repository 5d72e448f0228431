// What the document windows ask of parts of the program built beside or after them: the drags
// that tools run, the commands that keys reach, and the questions asked before a document goes
// (the tools themselves are in the tool registry). Each owner installs its procedures at
// start-up; one that is unset (at its default) is not built yet, and does nothing or answers no.
#pragma once

#include <cstdint>

#include "shell/procedure_tables.h"
#include "toolbox/events/events.h"
#include "toolbox/windows.h"

struct cruiser;
struct image_record;

// A mouse drag that a click started and that runs from the document's idle and mouse-up slots.
struct document_drag_procs {
  bool (*active)() = answers<false>;
  void (*step)() = does_nothing;
  void (*end)() = does_nothing;
};

// The defaults of a program without selection tools and without titles that show the zoom.
bool marquee_selection_state(image_record* image, bool* floating);  // the selected byte; never floating
void title_from_file_name(WindowPtr window, image_record* image);

struct document_window_neighbours {
  // --- Closing. The save question before a changed document goes: false keeps it open.
  // Unset: every document may close.
  bool (*warn_before_close)(image_record* image) = answers<true>;
  // The window's title from its name and zoom. Unset: the file name.
  void (*set_window_title)(WindowPtr window, image_record* image) = title_from_file_name;
  // Whether a selection (marquee or floating items) exists; *floating says which.
  // Unset: a marquee exists while the document's selected byte is set.
  bool (*selection_state_of)(image_record* image, bool* floating) = marquee_selection_state;
  // The selection's outline drawn afresh after the window's update or activation. Unset: no
  // outline is drawn.
  void (*animate_selection)(image_record* image) = does_nothing;
  // Clear with floating items: the selected items leave the document as one undo step.
  void (*erase_selected_items)(image_record* image) = does_nothing;
  // The handles of a framed item that is a reference floater, painted with the frame's pen.
  // Unset: there are no reference floaters.
  void (*paint_reference_handles)(image_record* image, cruiser* item) = does_nothing;
  // The Close command on a model's texture: asks, and takes the texture off every model that
  // shows it; false keeps the document. Unset: no models, so no document is a texture.
  bool (*release_texture)(image_record* image) = answers<true>;
  // The clone source lets go of a document that is closed. Unset: there is no clone source.
  void (*forget_clone_source)(image_record* image) = does_nothing;
  // The text tool lets go of a document that is closed. Unset: there is no text tool.
  void (*forget_text_document)(image_record* image) = does_nothing;

  // --- A model window taken by an activation is made the current model. Unset: no models.
  void (*select_model)(WindowPtr window) = does_nothing;
  // A document made current: the model panel follows it, so that the map channel painted
  // through is the one showing the new current image, or none. Unset: no models.
  void (*update_3d_view_controls)() = does_nothing;
  // The current model's wireframe over a document that is its texture. Unset: none drawn.
  void (*draw_texture_wireframe)(image_record* image) = does_nothing;

  // --- The drags, in the order their steps are tried.
  document_drag_procs dropper, stroke, frisket_handle, bucket;

  // --- A colour picked at the click (the dropper's click, and Command with the tools that pick):
  // the drag follows from the dropper's slots. Unset: no colour is picked.
  void (*dropper_mouse_down)(EventRecord* event, image_record* image) = does_nothing;
  void (*drag_offset_image)(EventRecord* event) = does_nothing;  // the grabber with Shift in wrap mode
  void (*ruler_click)(EventRecord* event) = does_nothing;

  // --- The painting checks before a stroke starts. Unset: that check passes.
  bool (*brush_changed)() = answers<false>;
  void (*rebuild_brush)() = does_nothing;            // the dab table rebuilt for changed settings
  bool (*paints_from_clone_source)() = answers<false>;
  bool (*clone_source_missing)() = answers<false>;
  bool (*paints_into_wet_layer)() = answers<false>;
  int16_t (*brush_method)() = answers<int16_t{0}>;
  void (*make_wet_layer)(image_record* image) = does_nothing;
  bool (*needs_image_hose)() = answers<false>;         // the dabs include the hose and none is loaded
  void (*load_image_hose)() = does_nothing;
  void (*commit_reference_floater)(image_record* image) = does_nothing;
  bool (*is_reference_floater)(image_record* image) = answers<false>;  // the current layer item is one

  // --- Keys.
  // Enter and Return: a pending straight line, the selected friskets or the item's settings.
  void (*enter_key)(image_record* image) = does_nothing;
  // Arrow nudges by a 16.16 step on one axis: friskets without floating items, floaters with.
  bool (*frisket_selected)(image_record* image) = answers<false>;
  void (*nudge_friskets)(image_record* image, Fixed dx, Fixed dy) = does_nothing;
  void (*nudge_floaters)(image_record* image, int16_t dh, int16_t dv) = does_nothing;
  // !, @, #: frisket visibility 0..2; $, %, ^: drawing mode 0..2.
  void (*apply_frisket_visibility)(int16_t mode) = does_nothing;
  void (*apply_frisket_drawing_mode)(int16_t mode) = does_nothing;
  // Command-G: more than one item is selected; then they are grouped.
  int16_t (*selected_item_count)(image_record* image) = answers<int16_t{0}>;
  void (*group_selected_items)(image_record* image) = does_nothing;
  // The text tool: placing text with a font chosen; then a character typed, a backspace, a new line.
  bool (*text_entry_active)() = answers<false>;
  void (*text_tool_key)(image_record* image, uint8_t character, uint8_t lead_byte) = does_nothing;
  void (*text_tool_backspace)(image_record* image) = does_nothing;
  void (*text_tool_newline)(image_record* image) = does_nothing;
  // Other letters of the plain-key table: D (diffuse the wet layer), X, k, and the developer's A.
  void (*diffuse_wet_layer)(image_record* image) = does_nothing;
  void (*reference_transform_dialog)() = does_nothing;
  void (*formula_command)() = does_nothing;
  void (*rebuild_palettes_and_quit)() = does_nothing;

  // --- The mode buttons: the frisket modes' pop-up (0 visibility, 1 drawing), the document
  // information shown while the mouse is held, the display grid switched.
  void (*frisket_mode_popup)(int16_t which) = does_nothing;
  // The document's frisket paint mode (which = 0) or view mode (1), 0 to 2, that the first two
  // buttons show. Unset: both show mode 0.
  int16_t (*frisket_mode_of)(image_record* image, int16_t which) = answers<int16_t{0}>;
  void (*draw_info_readout)() = does_nothing;
  void (*toggle_grid)() = does_nothing;

  // --- Tools and palettes: radio group 22 resynchronised after a tool change, the tool
  // options palette switched, the read-outs redrawn.
  void (*sync_tool_group)() = does_nothing;
  // The tool options palette shows the page of the tool chosen. Unset: there is no such palette.
  void (*show_tool_options)(int16_t tool) = does_nothing;
  // Leaving the text tool or entering it: the shape handles of the document's layers drawn
  // afresh, and every layer item deselected.
  void (*invalidate_shape_handles)(image_record* image) = does_nothing;
  void (*deselect_all_items)(image_record* image) = does_nothing;
  // Entering the painting tool: the brush method made ready for the document.
  void (*prepare_method_for_document)(image_record* image) = does_nothing;
  // The painting tool's pending straight line ends.
  void (*cancel_straight_line)() = does_nothing;
  // The painting tool's key: straight-line mode off and its radio group shown so.
  void (*straight_lines_off)() = does_nothing;
  // A double click on the selection tool without a selection: the visible area is selected.
  void (*select_visible_area)(image_record* image) = does_nothing;
  // What the text and frisket tools' cursor procedures ask of the palettes: while Command is held
  // the tool options show their Command page. Unset: there is no such page.
  void (*adjust_layer_tool_cursor)(EventModifiers modifiers) = does_nothing;
  void (*redraw_rotation_readout)() = does_nothing;
  void (*sync_zoom_popups)() = does_nothing;
};

extern document_window_neighbours document_hooks;

// The Command-Shift table: the action of each letter, installed by the owner of its command.
void set_command_shift_action(char letter, void (*action)());
