// The tool palette's side of the current tool (imagestore/windows/current_tool.h keeps the tool
// itself): the procedures of the tool group (radio group 22) and of the selection tool's
// sub-mode group (35), the sub-mode pop-out beside the selection tool's icon, and the tool
// options palette that follows the tool.
#pragma once

#include <cstdint>

#include "palettes/palette_records.h"
#include "toolbox/events/events.h"

constexpr int16_t tool_group_number = 22, submode_group_number = 35;
constexpr int16_t tool_palette_number = 1, tool_options_palette_number = 5;

// Enters the procedures of groups 22 and 35 in the control tables.
void register_tool_controls();
// The document and model windows' entries that reach the tool palette.
void install_tool_selection();
// A tool chosen from outside the tool palette, whose group then follows.
void select_tool_from_outside(int16_t tool);
int16_t current_tool_number();
// The tool options palette shows the tool's page (not brought to the front); nothing without it.
void show_tool_options(int16_t tool);

int16_t tool_group_get();
void tool_group_set(int16_t v);
void tool_group_press(int16_t v);
void tool_double_click(int16_t v);
int16_t submode_group_get();
void submode_group_set(int16_t v);

// The sub-mode of tool 6 (0 rectangular, 1 oval selection): reported 0 and left unchanged while
// another tool is current.
int16_t get_tool6_submode();
void set_tool6_submode(int16_t v);

// The pop-out of tool 6's sub-modes, run while the button is still down after a press on its
// icon; nothing for the other tools.
void tool_submode_popout();
// Its rectangle (global) beside the chosen tool icon, kept on the desktop.
Rect tool_popout_rect(const Rect& icon_global, int16_t count);
// The sub-mode cell i of the pop-out shows, with current the current sub-mode first.
int16_t popout_cell_submode(int16_t cell, int16_t current);
void draw_popout_cell_frame(WindowPtr window, int16_t cell, bool highlighted);
// The pic as a toolbox picture; none when memory is short.
PicHandle pic_to_picture(Handle pic);
// The radio button icon of the group whose value is v, on the page of its chosen icon; none
// when there is none.
palette_object* find_group_button(radio_group_record* group, int16_t v);

// The command key over a document with the text or frisket tool: the tool options palette shows
// its page 7 while Command is held, and goes back when it is released.
void adjust_layer_tool_cursor(EventModifiers modifiers);
