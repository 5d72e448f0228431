// The preference dialogs of the Preferences menu: the general preferences (dialog 21) and the
// option flags (dialog 53), which edit the preferences record and write it at once, and the
// interface preferences (dialog 12), which edit the palettes' appearance and keep it in the
// program's resource file and in interface files.
#pragma once

#include <cstdint>

#include "shell/procedure_tables.h"
#include "toolbox/types.h"

void general_preferences_dialog();
void option_flags_dialog();
void interface_preferences_dialog();

// --- General preferences.

// The brush cursor's code from a shape (0..3) and a variant (0..7); code 5 is the cursor that
// has no shape.
constexpr int16_t shapeless_brush_cursor = 5;
int16_t brush_cursor_code(int16_t shape, int16_t variant);
void split_brush_cursor(int16_t code, int16_t* shape, int16_t* variant);
// The preferences record's flags after OK: the two shown bits from their check boxes, every
// other bit as it was.
uint8_t preference_flags_after(uint8_t flags, bool scaled_reduction, bool frisket_warning);
enum : uint8_t { scaled_reduction_flag = 0x08, frisket_warning_flag = 0x10 };
// Edge margins in pixels from 0 to 50, stored in 16.16.
constexpr double largest_edge_margin = 50.0;
int32_t edge_margin_fixed(double pixels);
// A scratch volume must be writable, have free blocks and hold at least 20 MB.
constexpr int64_t least_scratch_volume_bytes = 20971520;
bool scratch_volume_usable(uint16_t attributes, uint16_t free_blocks, uint16_t blocks, int32_t block_size);

// --- Option flags.

// memory_flags bits: 0 halves the tile pool, 1 and 2 are the dialog's check boxes, 5 the porting
// option.
enum : uint16_t { half_tile_pool_flag = 0x01, option_flag_1 = 0x02, option_flag_2 = 0x04, porting_option_flag = 0x20 };
// The tile pool follows a changed half-pool bit, and the record is stored.
void apply_memory_flags(uint16_t old_flags, uint16_t new_flags);

// --- Interface settings ("R5IN" 0): two drop shadows of the palettes (horizontal and vertical
// offset, softness), the highlight colour and the colour around images in their windows.
struct interface_settings {
  int16_t shadow[2][3];
  uint32_t highlight_colour;        // 0x00RRGGBB
  uint32_t window_background;       // 0x00RRGGBB
};
constexpr int32_t interface_settings_size = 20;
constexpr interface_settings default_interface_settings = {{{3, 3, 6}, {2, 2, 4}}, 0xFF0000, 0x606060};
extern interface_settings palette_interface;

// What the interface preferences ask of the palettes, which are built above the dialogs; each
// picture operation works on the current resource file. Unset: the buttons that would reach
// an entry still at its default are dimmed, and the palettes are not repainted.
enum : int16_t { grey_paper_background = 0, coloured_paper_background = 1, clone_source_background = 2 };
struct interface_dialog_hooks_table {
  // A new palette background from the source; false after the program's message when none
  // could be made.
  bool (*make_palette_background)(int16_t source) = answers<false>;
  void (*make_rect_program_background)(bool grey) = does_nothing;
  // The factory backgrounds copied back, then both loaded again.
  void (*restore_default_backgrounds)() = does_nothing;
  // Both loaded again after an interface file replaced them.
  void (*reload_backgrounds)() = does_nothing;
  void (*repaint_palettes)() = does_nothing;
  bool (*clone_source_wraps)() = answers<false>;
};
extern interface_dialog_hooks_table interface_dialog_hooks;
// Shadow offsets from -20 to 20, softness from 0 to 10 (0 is stored as 1).
constexpr int16_t largest_shadow_offset = 20;
constexpr int16_t largest_shadow_softness = 10;
// Value index 0..5 (offset, offset, softness, twice): false when out of range; else stored.
bool store_shadow_value(interface_settings* settings, int16_t index, int32_t value);
// Read from and written to the current resource file, big-endian. A missing or damaged record
// leaves the settings as they are (false).
bool load_palette_settings(interface_settings* settings);
bool save_palette_settings(const interface_settings& settings);
// Interface files (".IFC", type "QJIZ", creator "QJVO"): the settings and the two palette
// background pictures ("R5BP" 0 and 7). Loading takes the settings, and the pictures only when
// the file has both; false when the file cannot be opened or has no valid settings.
constexpr OSType interface_file_type = four_cc("QJIZ");
constexpr OSType interface_file_creator = four_cc("QJVO");
bool load_interface_file(ConstStr255Param name, short volume, short app_file, interface_settings* settings);
bool save_interface_file(ConstStr255Param name, short volume, short app_file, const interface_settings& settings);
// Start-up: the settings of the program's resource file, and the window background they name.
void load_interface_preferences(short app_file);
