// What the gradations ask of the palettes and the fill command, which are built after them.
// Each owner installs its procedures at start-up; until then, as noted.
#pragma once

#include <cstdint>
#include <type_traits>

#include "shell/procedure_tables.h"
#include "toolbox/types.h"

// The gradation controls of the palettes, by number.
enum : int16_t {
  grad_order_group = 1, grad_kind_group = 2, fill_source_group = 13, grad_front_row_group = 28,
  grad_preview_program = 1, grad_strip_program = 2, fill_source_preview_program = 12,
  grad_angle_readout = 6, grad_name_readout = 69, grad_angle_dial = 3,
};

struct gradation_neighbours_table {
  // The palette framework's by-number redraws: now draws at once, otherwise later. Unset: no
  // palette shows the gradation, so nothing needs redrawing.
  void (*sync_rect_program)(int16_t n, bool now) = does_nothing;
  void (*sync_text_readout)(int16_t n, bool now) = does_nothing;
  void (*sync_radio_group)(int16_t n, bool now) = does_nothing;
  void (*sync_masked_object)(int16_t n, bool now) = does_nothing;
  // The pic resampled to rows x cols (a new pic the caller owns, or the same one when it has that
  // size). Unset: none, so no icon is made for a gradation.
  Handle (*resize_pic)(Handle pic, int16_t rows, int16_t cols) = answers_none<std::remove_pointer_t<Handle>>;
  // The fill command's source becomes the gradation. Unset: the fill source stays as it is.
  void (*use_gradation_as_fill_source)() = does_nothing;
  // Opens the gradation drawer (which refills it). Unset: no drawer is shown.
  void (*open_gradation_drawer)() = does_nothing;
  // Brings the drawer's icon of that name into its front row. Unset: nothing is shown.
  void (*show_gradation_in_drawer)(ConstStr255Param name) = does_nothing;
  // Dims the menus while the gradient editor runs; the next adjust of the menus restores them.
  // Unset: the menus stay as they are.
  void (*disable_menu_bar)() = does_nothing;
};
extern gradation_neighbours_table gradation_neighbours;
