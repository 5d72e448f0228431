// What the selection and floaters ask of parts of the program that are built after them: the
// menus, the progress report, the frisket modes and list, the marquee, the object list, the
// floater palette and the tools. Each owner installs its procedures at start-up; until then the
// floaters do without them, as noted.
#pragma once

#include <cstdint>

#include "imagestore/windows/current_tool.h"
#include "shell/procedure_tables.h"
#include "toolbox/events/events.h"
#include "toolbox/quickdraw/records.h"
#include "toolbox/controls.h"
#include "toolbox/types.h"

struct cruiser;
struct image_record;

// The tools the selection and floaters switch between: the selection tool and the adjuster.
constexpr int16_t floater_adjuster_tool = adjuster_tool;

// Shapes of these types carry text: their whole rectangle is their area.
constexpr uint16_t text_shape_first = 104;
constexpr uint16_t text_shape_last = 105;
bool is_text_shape(cruiser* item);

// Makes every frisket of the record inactive, flag by flag.
void deactivate_record_friskets(image_record* record);

// Where the object list is drawn: the floater palette's window, the list control's rectangle
// (local to the window), its scroll bar, and whether the page the palette shows holds the list.
struct object_list_place {
  WindowPtr window;
  Rect control_rect;
  ControlHandle scroll_bar;
  bool shown;
};

struct floater_neighbours {
  // The menus are brought up to date with the program's state; the menu bar is dimmed while a
  // dialog runs its own loop (adjust_menus brings it back). Unset: nothing.
  void (*adjust_menus)() = does_nothing;
  void (*disable_menu_bar)() = does_nothing;
  // The progress report: an item of string list 1, the fraction done (0..65535) answering true
  // when the user cancelled, and the end. block_cancel raises or lowers the guard under which
  // nothing counts as a cancel. Unset: no report and no cancel.
  void (*begin_progress)(int16_t message) = does_nothing;
  bool (*update_progress)(int32_t fraction) = answers<false>;
  void (*end_progress)() = does_nothing;
  void (*block_cancel)(bool blocked) = does_nothing;

  // Friskets: the frisket list palette is refreshed (has_friskets with its refresh flag); the
  // current document's frisket visibility and drawing mode are set (0, 1 or 2); a floater with
  // no friskets gets one rectangle frisket over it, rendered into its mask; every frisket of a
  // record is made inactive. Unset: the list is not refreshed, the modes are only stored, a
  // floated rectangle keeps no frisket, the friskets are deactivated here flag by flag (the
  // modes of the record at hand are stored where the two setters are asked still_default).
  void (*update_frisket_list)() = does_nothing;
  void (*has_friskets)(bool refresh) = does_nothing;
  void (*set_frisket_visibility)(int16_t mode) = does_nothing;
  void (*set_frisket_drawing_mode)(int16_t mode) = does_nothing;
  void (*add_floater_rect_frisket)(image_record* document, image_record* floater) = does_nothing;
  void (*deactivate_friskets)(image_record* record) = deactivate_record_friskets;

  // The marquee and the selection read-outs. Unset: no marquee is drawn.
  void (*erase_marquee)(image_record* document) = does_nothing;
  void (*sync_selection_readouts)(int16_t now) = does_nothing;

  // The object list: it was changed (and deselects every item), and scrolls to the current
  // item. Unset: there is no list (the items are deselected where it is asked still_default).
  void (*object_list_changed)() = does_nothing;
  void (*scroll_object_list_to_current)() = does_nothing;
  // Where the list is, false when the palette has none; the list redrawn (now: at once, else
  // at the next update). Unset: there is no list to draw.
  bool (*object_list_place)(object_list_place* place) = answers<false>;
  void (*sync_object_list)(bool now) = does_nothing;

  // The floater palette (palette 5): whether it is open; its control set is shown; a shape's
  // stroke width and fill opacity become the values its controls show; its controls show the
  // current selection (the palette side of update_floater_controls). Unset: no palette. The
  // shapes tell a shape's type (104 and 105 carry text). Unset: no shape carries text.
  bool (*floater_palette_open)() = answers<false>;
  uint16_t (*shape_type)(cruiser* shape) = answers<uint16_t{0}>;
  void (*show_floater_control_set)(int16_t set) = does_nothing;
  void (*take_shape_values)(cruiser* shape) = does_nothing;
  void (*sync_floater_palette)(int16_t now) = does_nothing;

  // The tools: the current tool number, and the choice of a tool (which syncs radio group 22).
  // Unset: the selection tool is taken as current.
  int16_t (*current_tool)() = answers<int16_t{selection_tool}>;
  void (*select_tool)(int16_t tool) = does_nothing;
  // The selection tool's sub-mode: 0 the rectangle, 1 the oval. Unset: the rectangle.
  int16_t (*selection_submode)() = answers<int16_t{0}>;

  // The text tool: a shown caret is hidden and text entry ends; a moved text shape's editing
  // rectangles follow its bounds; its editing is taken up again after a drag. Unset: no text tool.
  void (*end_text_entry)(image_record* document) = does_nothing;
  void (*text_shape_moved)(cruiser* shape) = does_nothing;
  void (*activate_text_shape)(cruiser* shape) = does_nothing;
  // A deselected text shape's editing record is made inactive. Unset: no text tool.
  void (*deactivate_text_shape)(cruiser* shape) = does_nothing;

  // The shapes: a copy of a shape item, or none. Unset: shapes are not copied.
  cruiser* (*dup_shape_item)(cruiser* shape) = answers_none<cruiser>;

  // Reference floaters: a press on a handle of the current reference floater is taken, with its
  // result. Unset: there are no handles.
  bool (*reference_handle_click)(EventRecord* event, int16_t* result) = answers<false>;

  // Guides: whether the document's guides are shown and snap; a window point snapped; the
  // pointer of a dragged window rectangle snapped (dh, dv: the pointer from its top-left).
  // Unset: nothing snaps.
  bool (*guides_snap)(const image_record* document) = answers<false>;
  void (*snap_to_guides)(Point* point) = does_nothing;
  void (*snap_rect_to_guides)(Point* point, const Rect& rect, int16_t dh, int16_t dv) = does_nothing;

  // The portfolio drawer: whether a global point lies over its item area while a portfolio that
  // may be written is open (then the point local to the drawer's port, and the port); whether
  // the portfolio has an item of the name; the item stored under the name at origin (0, 0),
  // false when the store failed; the drawer opened. Unset: there is no portfolio to drop on.
  bool (*portfolio_drop_area)(Point global, Point* local, GrafPtr* port) = answers<false>;
  bool (*library_has_record)(ConstStr255Param name) = answers<false>;
  bool (*write_library_floater)(cruiser* item, ConstStr255Param name) = answers<false>;
  void (*open_portfolio_drawer)() = does_nothing;

  // The paper colour of a document made from the clipboard (that of opened images). Unset: white.
  uint32_t (*new_image_paper_colour)() = answers<uint32_t{0x00FF'FFFF}>;

  // The image-size resampler, which the Scale command's floaters go through row by row: mode
  // (1 cubic), the source's height and width, the new height and width, the row source and its
  // context, the row sink (1 stops) and its context, whether Command-period stops it. 0 done,
  // 1 no memory, 2 stopped by the sink, -32768 cancelled. Unset: no memory (Scale is dimmed).
  int16_t (*resample_rows)(uint8_t mode, int16_t source_height, int16_t source_width, int16_t height, int16_t width,
                           void (*source)(void* context, uint32_t* row), void* source_context,
                           int16_t (*sink)(void* context, const uint32_t* row), void* sink_context,
                           bool check_cancel) = answers<int16_t{1}>;

  // The preferences' feather margin (16.16). Unset: 16.0.
  Fixed (*feather_margin)() = answers<Fixed{16 << 16}>;
};

extern floater_neighbours floater_hooks;

// Puts the selection services into the seams of the image store (clearing the selection, the
// selected items' window rectangle, the floater controls), and the progress of the floaters'
// long operations into their own table.
void install_floaters();

// Calls that the floaters make through the table, each doing without its owner as noted above.
void adjust_menus_now();
void begin_progress_now(int16_t message);
void update_progress_now(int32_t fraction);  // the cancel answer is not wanted
bool update_progress_cancelled(int32_t fraction);
void end_progress_now();
void block_cancel_now(bool blocked);
void update_frisket_list_now();
Fixed feather_margin_now();
