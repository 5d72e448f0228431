// Commands around the current document window: fitting the zoom to the screen, the window's
// title, switching the wet paint layer, the numeric editor of the selection rectangle and the
// frisket question of the menus.
#pragma once

#include <cstdint>

#include "imagestore/image/image_record.h"
#include "toolbox/windows.h"

// Connects these commands to the document windows and the menus; once at start-up.
void install_window_commands();

// --- Zoom to fit.

// The room a window may take and the menu bar's height above it.
struct screen_room {
  int16_t width;
  int16_t height;  // the screen's bottom less the menu bar
  int16_t menu_bar;
};
// The largest level from 8 down at which an image of this 1:1 size, with its scroll bars and
// title, fits the room; false when none does. *shown_width and *shown_height: the image's size
// at the level chosen, or at -8 when none fits.
bool fit_screen_level(int32_t width, int32_t height, const screen_room& room, int16_t* level, int32_t* shown_width,
                      int32_t* shown_height);
// The current document's size at 1:1 as the view shows it: turned views measure the box around
// the turned image.
void unzoomed_view_extent(const image_record* image, int32_t* width, int32_t* height);
// Window > Zoom to Fit: the largest zoom at which the current document fits the main screen,
// and its window sized to it (not in full screen).
void zoom_to_fit_screen();

// --- The title.

// String list 1: the title's format (two %s: the name, then the zoom; a leading "~" swaps them).
enum : int16_t { window_title_format_text = 369 };
// String list 600: the names of the map channels before a texture's title (33 + channel).
enum : int16_t { texture_channel_title_text = 33 };
// The string list naming the zoom levels, item level + 9, as the zoom pop-ups show them.
constexpr int16_t zoom_levels_list = 136;
// The title from its parts: format, name, zoom text, and the channel's name (empty: none).
void format_window_title(ConstStr255Param format, ConstStr255Param name, ConstStr255Param zoom,
                         ConstStr255Param channel, Str255 title);
void set_window_title(WindowPtr window, image_record* image);
// While set, set_window_title does nothing (the palette compiler renames the documents it reads).
extern bool window_titles_frozen;

// --- The wet paint layer.

// String list 1: the undo step's name.
enum : int16_t { wet_layer_undo_name = 64 };
// Makes (on) or removes the image's wet layer, as an undo step when asked; removing dries the
// layer's paint into the canvas. Message 73 when the layer's tiles cannot be had.
void set_second_layer(image_record* image, bool on, bool with_undo);

// --- The selection rectangle editor.

enum class rect_check { accepted, stays, outside_image };
// The rectangle the dialog's four numbers give: corner mode takes bottom and right (a height or
// width below 1 stays without a message), size mode height and width (0 allowed). Accepted
// when bottom and right lie in 0 .. the image's side less the handles' tolerance.
rect_check check_edited_rect(int16_t top, int16_t left, int16_t third, int16_t fourth, bool size_mode,
                             int16_t image_height, int16_t image_width, int16_t tolerance, Rect* result);
// Dialog 150 on the rectangle; size_mode: 1 size, 0 corners. True with both stored when
// confirmed.
bool edit_rect_dialog(Rect* rect, uint8_t* size_mode);
// The Friskets menu's Edit Rectangle: the current document's rectangular selection edited.
bool can_edit_selection_rect();
void edit_selection_rect_command();

// --- Menu enabling.

// The document has friskets and they are hidden or drawn over.
bool friskets_hidden(image_record* image);
