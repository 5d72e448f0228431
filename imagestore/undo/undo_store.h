// The undo store: every change to a document is made undoable by an undo record that holds what
// the change destroys. Records come from one pool of 32 shared by all documents, of which the
// undo levels (1 to 32) circulate; each document keeps an undo ring (newest first) and a redo
// ring. A reversal exchanges the saved state with the present one, so one record serves Undo
// and Redo alternately.
//
// Every editing command begins a record, saves what it will overwrite (tiles copy on write, whole
// rectangles and floaters up front, layer changes as entries), then changes the document; on a
// cancel or a failure it undoes with discard.
#pragma once

#include <cstdint>

#include "imagestore/image/image_record.h"

// Undo kinds (what reversing each does is in undo_reverse.cpp).
enum : int16_t {
  undo_tiles = 1,
  undo_friskets = 2,
  undo_float = 3,
  undo_unfloat = 4,
  undo_restack = 5,
  undo_float_filled = 6,
  undo_drop = 7,
  undo_replace_floater = 8,
  undo_undrop_selected = 9,
  undo_drop_selected = 10,
  undo_replace_items = 11,
  undo_ungroup = 12,
  undo_group = 13,
  undo_partner_out = 14,
  undo_partner_in = 15,
  undo_move_saved = 16,
  undo_move_rename = 17,
  undo_frisket_display = 18,
  undo_opacity = 19,
  undo_feather = 20,
  undo_composite_method = 21,
  undo_dry_wet = 22,
  undo_wet_layer = 23,
  undo_canvas_size = 24,
  undo_image_size = 25,
  undo_resolution = 26,
  undo_layer_changes = 33,
  undo_layer_changes_redo = 34,
  undo_shape_attributes = 35,
};

constexpr int16_t undo_pool_size = 32;
constexpr int16_t default_undo_levels = 5;
// Item of string list 1 shown by the progress of a save.
constexpr int16_t message_saving_undo = 98;

// The Edit menu's Undo and Redo items (menu 187) and the string list that names the steps.
constexpr int16_t edit_undo_item = 1;
constexpr int16_t edit_redo_item = 2;
constexpr int16_t undo_names_list = 17;

// A change entry of a kind-33 record.
enum : int16_t {
  change_added = 0,
  change_removed = 1,
  change_restacked = 2,
  change_moved = 3,
  change_floater_transform = 4,
  change_changed = 5,
};
// Code 4: a reference floater's transform and rendering settings.
struct saved_reference_transform {
  Fixed transform[12];
  uint8_t kind;
  uint8_t use_source_mask;
  uint8_t render_quality;
};
struct undo_change {
  ring_node links;
  int16_t code;
  cruiser* item;
  ring_node* predecessor;  // codes 0, 1, 2
  int16_t offsets[2];      // code 3: vertical, horizontal
  saved_reference_transform reference;  // code 4
};

// A grouped-items entry: an item and its noted predecessor (kinds 9, 10, 12, 13) or its partner
// (kinds 11, 14, 15).
struct grouped_entry {
  ring_node links;
  cruiser* item;
  void* second;
};

// A saved-grid entry of an image-size record (kind 25).
struct saved_grid_entry {
  ring_node links;
  image_record* item;
  int16_t height;
  int16_t width;
  tile_grid grid;
  ring_node friskets;
  Rect bounds;
  Fixed image_center[2];
};

// A shape's outline kept by a layer-change or image-size record: its flags, its points (a copy
// of the whole block) and its bounds. Exchanged with the shape by the shapes' own procedure.
struct shape_geometry_entry {
  ring_node links;
  cruiser* shape;
  uint32_t flags;
  int16_t point_count;
  Handle points;
  Rect bounds;
  Fixed fixed_bounds[4];
};

// A shape's paint and name kept by a shape-attribute record (kind 35).
struct shape_attribute_entry {
  ring_node links;
  cruiser* shape;
  uint32_t flags;
  Str32 name;
  uint8_t style[2];     // cap and join, the second style byte
  uint32_t values[4];   // fill colour, stroke colour, stroke width, miter limit
  int16_t settings[3];  // style word, fill opacity, stroke opacity
};

// An image item's opacity kept by a shape-attribute record (kind 35) that set the opacity of
// every selected item in one step.
struct opacity_entry {
  ring_node links;
  cruiser* item;
  uint16_t opacity;
};

struct undo_record {
  ring_node links;  // in a document's undo or redo ring, or in the free ring
  uint32_t stamp;   // TickCount when the record began
  uint8_t floater_record;
  uint8_t saved_on_write;
  uint8_t mask_only;
  uint8_t wet_record;
  uint8_t in_circulation;
  uint8_t flags[2];  // grouping: 1, 1 for a group, 0, 1 for an ungroup
  uint8_t building;  // shadow grids being made: not to be purged
  uint8_t incomplete;  // an entry could not be kept: the record cannot take its step back
  int16_t kind;
  int16_t menu_name_id;
  image_record* document;
  image_record* target;
  int16_t saved_height;  // also the old canvas size (24) or a move's offsets (16, 17)
  int16_t saved_width;
  tile_grid first_shadow;
  tile_grid second_shadow;
  uint32_t stroke_anchor[2];
  ring_node friskets;  // made lazily: zero links mean no ring
  cruiser* kept_item;
  cruiser* other_item;
  Rect saved_rect;  // empty: none
  ring_node removed_items;
  ring_node grouped_items;
  ring_node saved_grids;
  ring_node changes;
  ring_node kept_items;
  ring_node geometry;
  ring_node attributes;
  ring_node opacities;
  StringPtr saved_name;
  StringPtr saved_note;
  int16_t saved_values[2];
  uint32_t saved_long;
  double saved_resolution;
};

inline undo_record* undo_record_of(ring_node* node) { return reinterpret_cast<undo_record*>(node); }
// The document's newest undo record, or none.
undo_record* newest_undo_record(const image_record* document);
// Whether the kind keeps a first (or second) shadow grid.
bool kind_has_first_shadow(int16_t kind);
bool kind_has_second_shadow(int16_t kind);

// --- The pool.

// 1 to 32; anything else, or the present count, changes nothing.
void set_undo_levels(int16_t levels);
int16_t undo_levels();
// A cleared circulating record: a free one, else the oldest in use of any document, recycled.
undo_record* take_undo_record();
// Frees what the record holds and puts it at the front of the free ring (already unlinked).
void dispose_undo_record(undo_record* record);
// The tile store's last resort: the oldest record with a target that is not being built goes.
bool purge_oldest_undo();
// The tiles held by the owner's undo and redo records; *grid_counted set when grid is among
// them (owner none: every record).
int32_t count_undo_tiles(const image_record* owner, const tile_grid* grid, bool* grid_counted);
// Frees the pool (tests and the end of the program); every record must be out of use.
void discard_undo_pool();

// --- Beginning a record.

bool begin_undo(image_record* document, int16_t kind, int16_t menu_name_id);
bool begin_image_undo(image_record* record, bool mask_only, int16_t menu_name_id);
bool begin_floater_undo(image_record* document, bool mask_only, int16_t menu_name_id);
bool begin_canvas_size_undo(image_record* document, int16_t old_height, int16_t old_width, int16_t menu_name_id);
bool begin_document_undo(int16_t menu_name_id);
// Gives back the buffers and scratch slots of the shadow tiles that were never saved.
void trim_undo_record(undo_record* record);

// --- Saving what a command overwrites.

void save_rect_for_undo(image_record* document, const Rect& rect, int16_t menu_name_id);
void save_rect_for_undo_mode(image_record* document, const Rect& rect, bool mask_only, int16_t menu_name_id);
// False when the copy was cancelled.
bool copy_rect_tiles_to_undo(image_record* document, const Rect& rect);
void save_mask_rect_for_undo(image_record* document, const Rect& rect, int16_t menu_name_id, bool new_record);
void save_floater_for_undo(image_record* document, int16_t menu_name_id);
void save_floater_for_undo_mode(image_record* document, bool mask_only, int16_t menu_name_id);
void save_friskets_for_undo(image_record* document, int16_t menu_name_id);
// False when the friskets could not be copied (the record then keeps none).
bool copy_friskets_to_undo(image_record* document);
// Copy on write: before a tile of the record's image grid (or wet layer) changes, it is copied
// once into the newest undo record of the record itself.
void save_tile_for_undo(image_record* record, int16_t column, int16_t row, bool save);
void save_mask_tile_for_undo(image_record* record, int16_t column, int16_t row, bool save);

// --- Layer changes of the current document's newest record (one must exist).

void note_cruiser_added(cruiser* item);
void note_cruiser_removed(cruiser* item);
void note_cruiser_restacked(cruiser* item);
void note_cruiser_moved(cruiser* item, int16_t first, int16_t second);
void note_cruiser_changed(cruiser* item);
// An image item's opacity before a change of kind 35.
void note_floater_opacity(cruiser* item);
// A reference floater's transform, kind, use of the source mask and rendering quality, kept
// before a handle drag or the numeric dialog changes them.
void note_floater_transform(cruiser* item);
// An item that is freed leaves the newest kind-33 record of the document that names it: its
// entries go, and the record goes too when nothing is left in it.
void forget_noted_item(image_record* document, cruiser* item);
// Grouping's notes in the newest record of the current document.
void note_grouped_item(cruiser* item, ring_node* predecessor);
void keep_grouping(cruiser* kept, ring_node* other, const Rect& saved_rect, uint8_t first_flag, uint8_t second_flag);

// The replacement takes the replaced item's place in its ring. With a record (kind 11) the
// replaced item is kept there for the reversal, paired with its replacement; without one it is
// freed.
void replace_layer_item(undo_record* record, cruiser* replaced, cruiser* replacement);

// A step whose entry could not be kept cannot be taken back: the record is marked incomplete
// and the older records of its document go.
void give_up_undo_record(undo_record* record);

// --- Undo and Redo of the current document.

void reverse_undo_record(undo_record* record);
void undo_last(bool discard);
void redo_last();
// Reports progress after row done of total rows. When Command-period cancels: ends the progress,
// takes back (and discards) the step saved for undo before the rows, clears the cancel and
// answers true.
bool rows_cancelled_and_undone(int32_t done, int32_t total);
// The item of string list 17 that names the record's step in the Undo (or Redo) item.
int16_t undo_menu_name_item(const undo_record* record, bool redo);

// Installs the store's procedures in the tile store, the image record, the pixel runs and the
// layer tree.
void install_undo_store();
