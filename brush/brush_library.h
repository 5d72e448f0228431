// The brush library: a resource file of type 'QJPB' (extension BRS) that holds, under each
// brush's name, its picture ('PICT'), its icon ('QJBI'), its variants ('QJVG'), beside each
// variant its packed brush ('PBDF') and, for a captured-dab variant, its captured dab ('PPIC').
// One library is open at a time; the current brush is a name in it, and its variants, sorted
// by id, are the items of the Variants menu (menu 110), the current one checked.
#pragma once

#include <cstdint>

#include "shell/procedure_tables.h"
#include "toolbox/types.h"

constexpr ResType brush_library_file_type = four_cc("QJPB");
constexpr ResType brush_picture_type = four_cc("PICT");
constexpr ResType brush_icon_type = four_cc("QJBI");
constexpr int16_t max_brush_variants = 32;
constexpr int16_t first_saved_variant_id = 1024;  // lower ids come with a library
constexpr int16_t brush_variants_menu = 110;

struct brush_library_state {
  short file = -1;  // the library's resource file, -1 while none is open
  Str63 name{};     // its file name, at most 63 characters
  short volume = 0;
  Str63 brush_name{};  // the current brush
  int16_t variant_ids[max_brush_variants]{};  // ascending
  int16_t variant_count = 0;
  int16_t current_variant = 0;  // 1-based item of the Variants menu; 0 with none
  Str63 variant_name{};         // the current item's text
};
extern brush_library_state brush_library;

// The open library made the current resource file for the life of one step.
struct in_brush_library {
  in_brush_library();
  ~in_brush_library();
  in_brush_library(const in_brush_library&) = delete;
  in_brush_library& operator=(const in_brush_library&) = delete;

 private:
  short saved;
};
// A resource of the current resource file (the library's, inside in_brush_library) looked up
// without loading its data; none when it has none.
Handle find_unloaded(ResType type, int16_t id);
Handle find_unloaded(ResType type, ConstStr255Param name);
Handle find_unloaded_by_index(ResType type, short index);

// The first brush of the library (the first icon's, else the first picture's, else the first
// variant's) made current.
void choose_first_brush();

// What the library asks of the brush palette, built over it. Empty: there is no palette to
// show the change in.
struct brush_library_procs {
  // Every brush control shows the loaded settings.
  void (*sync_brush_controls)() = does_nothing;
  // The Variants pop-up (pop-up 2) shows the current item of a rebuilt Variants menu.
  void (*sync_variants_popup)() = does_nothing;
  // The brush palette's title names the brush again and its area is repainted.
  void (*brush_palette_changed)() = does_nothing;
  // Another library was opened: its brushes shown and its first brush chosen.
  void (*library_changed)() = choose_first_brush;
  // The library gained a brush, or another was opened to restore a brush: the brush list
  // shows its brushes, nothing is chosen.
  void (*brush_list_changed)() = does_nothing;
  // The brush list shows the named brush as its chosen one; false when it has no such brush.
  bool (*show_brush)(ConstStr255Param name) = answers<false>;
  // The method pop-ups (8 with the chosen category's menu, and 9) show the chosen method.
  void (*sync_method_popups)() = does_nothing;
  // A brush slider of the palettes shows its setting again; the brush preview is drawn anew.
  void (*sync_brush_slider)(int16_t slider) = does_nothing;
  void (*refresh_brush_preview)() = does_nothing;
  // The selection tool's sub-mode, kept with a stylus end's brush.
  int16_t (*tool6_submode)() = answers<int16_t(0)>;
  void (*set_tool6_submode)(int16_t mode) = does_nothing;
};
extern brush_library_procs brush_library_neighbours;

// Opens the library (read/write) as the current one, closing the previous one. Refused with
// message 117 (the name in it) when it cannot be opened or its name is over 63 characters, and
// with 143 when it holds no variant; the previous library then stays current. The current
// resource file is unchanged.
bool open_brush_library(ConstStr255Param name, short volume);
// The same without the messages.
bool open_brush_library_quietly(ConstStr255Param name, short volume);
// Start-up: the library named in the preferences, then the default one (item 2 of string list
// 3) unless it is the same name, both in the program's folder. False when neither opens.
bool open_brush_library_at_start(ConstStr255Param stored_name);

// The Variants menu rebuilt from the current brush's variants: ids ascending (the first 32), a
// check on each marked current, the last marked one current, none marked gives the first.
void build_variants_menu();
// The current variant's id, or 0 with none.
int16_t current_variant_id();
// Loads the current variant's records into the current ones (no table is built). False when
// the brush has no variant or its record cannot be read (too short).
bool load_variant();

// The current variant loaded through its packed brush; a missing or unsound one is rebuilt
// from the variant and stored again. False when the brush could not be loaded.
bool load_brush_variant();
// Packs the current brush into the current variant's 'PBDF'. A changed brush is built first:
// when ask is set, only after caution alert 3 answers 1. False when nothing was stored.
bool save_packed_brush(bool ask);
// The current variant loaded again and packed anew.
void reload_and_save_packed_brush();

// After the current brush's name changed: its variants listed and the current one loaded; a
// brush without variants keeps the current settings.
void choose_brush();
// After the Variants menu's current item changed from previous: the marks moved in the library
// and the new current variant loaded.
void select_variant(int16_t previous);
// After a delete: the first variant, already marked, loaded.
void select_variant_after_delete();
// Makes the named brush current and the brush list shows it; message 350 when the library has
// no brush of that name.
bool select_brush_by_name(ConstStr255Param name);
// Whether the open library has a brush of that name (an icon, a picture or a variant).
bool library_has_brush(ConstStr255Param name);
// The current brush's name set (at most 63 characters); nothing is loaded.
void set_brush_name(ConstStr255Param name);
// The name choose_first_brush would choose; false when the library has no brush.
bool first_brush_name(Str255 name);
// The Variants menu's current item loaded (through its packed brush when it has one) without
// moving the library's marks, the painting tool chosen and the palette shown anew.
void load_menu_variant();
