// The records of a palette: the palette, its pages (states), radio groups, drawer of icons
// (things) and controls (palette objects of 26 kinds). In memory they are our own records,
// linked by rings and pointers; palette_stored_form.h reads and writes their stored form.
#pragma once

#include <cstdint>

#include "shell/dialog_popups.h"
#include "shell/rings.h"
#include "toolbox/types.h"
#include "toolbox/windows.h"

struct palette_record;
struct state_record;
struct drawer_record;
struct radio_group_record;

// A picture of a record: its pic (none until loaded) and its resource id (-1: none).
struct picture_ref {
  Handle pic;
  int16_t id;
};

// A ring of records with the count the stream gives.
struct record_ring {
  ring_node head;
  int16_t count;
};

enum object_kind : int16_t {
  kind_masked_24_bit = 1,
  kind_radio_button_icon = 2,
  kind_shaped_shadow = 3,
  kind_vert_divider = 4,
  kind_horiz_divider = 5,
  kind_two_state_button = 6,
  kind_rect_program = 7,
  kind_slider = 8,
  kind_popup = 9,
  kind_drawer_outline = 10,
  kind_text = 11,
  kind_push_button = 12,
  kind_vertical_rail = 13,
  kind_top_shadow = 14,
  kind_left_shadow = 15,
  kind_drawer_inline = 16,
  kind_mini_button = 17,
  kind_rect_flat_color = 18,
  kind_rect_picture = 19,
  kind_quickdraw_rect = 20,
  kind_scroll_bar = 21,
  kind_narrow_slider = 22,
  kind_check_box = 23,
  kind_radio_button = 24,
  kind_horizontal_rail = 25,
  kind_menu_bar = 26,
};
constexpr int16_t first_object_kind = kind_masked_24_bit, last_object_kind = kind_menu_bar;

// Flag bits of a palette object.
enum : uint32_t {
  object_responds = 0x08000000,
  object_disabled = 0x00200000,
  object_bevel_first_pass = 0x40000000,
  object_background_shows = 0x04000000,
  object_background_tinted = 0x00100000,
  object_on_rect_program_background = 0x02000000,
  object_second_picture_drawn = 0x20000000,
  object_pin_mark = 0x01000000,
  object_third_pass = 0x00080000,
  object_flat_color_first_pass = 0x00400000,
  object_wide_bevel = 0x00800000,
};

// The kind parts, one per kind that has one.
struct masked_24_bit_part {
  picture_ref first, second, third;  // the second is drawn at the object's third Rect
  Rect third_place;                   // where the third picture is drawn
  int16_t control;
};
struct radio_button_icon_part {
  picture_ref picture;
  uint8_t raised, selected, look, pressed;  // selected: stored as initially chosen; look: 1 dimmed, 0x80 hidden
  int16_t value;
  radio_group_record* group;
};
struct shaped_shadow_part {
  picture_ref shadow;  // a pic8
};
struct two_state_button_part {
  picture_ref off, on, off_overlay, on_overlay;
  uint8_t state, raised, framed, dimmed, pressed;
  int16_t frame_width;
  int16_t control;
};
struct rect_program_part {
  picture_ref picture;  // id -1: a fresh pic of the hit Rect's size
  int16_t control;
  uint8_t raised, dimmed;
};
struct slider_part {
  void* dialog_slider;
  Fixed value, minimum, maximum, step;
  int16_t control;
};
struct popup_part {
  dialog_popup popup;  // items, Rects and menu id as stored; its pointers set at run time
  uint8_t flags[6];    // the stored flag bytes
  int16_t control;
  uint8_t label;  // the object's name is drawn as its label
};
struct text_part {
  uint8_t small_font;
  int16_t control;
  uint32_t colour;
};
struct push_button_part {
  picture_ref face, shadow;  // built at load
  uint8_t normal_look, disabled, tinted;
  int16_t control;
};
struct mini_button_part {
  picture_ref picture;
  uint8_t disabled, pressed;
  int16_t control;
};
struct rect_flat_color_part {
  uint32_t colour, hilite_colour;
  int16_t split;
};
struct rect_picture_part {
  picture_ref picture;
};
struct quickdraw_rect_part {
  int16_t control;
};
struct scroll_bar_part {
  int16_t control;
  ControlHandle native;
};
struct narrow_slider_part {
  int16_t control, value, state_count, drag_offset, tracked_value, track_set, value_set_base;
  uint8_t tracking[2];
};
struct check_box_part {
  uint8_t state, dimmed, pressed;
  int16_t control;
};
struct radio_button_part {
  uint8_t look[4];  // the second selected, the third dimmed, the fourth pressed
  int16_t value;
  radio_group_record* group;
};
struct menu_bar_part {
  int16_t heading_offset, heading_pitch, heading_count;
  int16_t headings[5];
  uint32_t colour, spare;
};

struct palette_object {
  ring_node links;
  int16_t id;
  int16_t kind;
  uint32_t flags;
  palette_record* palette;
  state_record* state;  // none: the base page
  int16_t state_number;
  int16_t set_number;  // -1: none
  Rect hit_rect, draw_rect, second_rect, third_rect;
  unsigned char name[64];
  // The next object bound to the same control number on another page of the palette (in memory
  // only): a control that several pages show is one chain from its group's table.
  palette_object* next_instance;
  union {
    masked_24_bit_part masked_24_bit;
    radio_button_icon_part radio_button_icon;
    shaped_shadow_part shaped_shadow;
    two_state_button_part two_state_button;
    rect_program_part rect_program;
    slider_part slider;
    popup_part popup;
    text_part text;
    push_button_part push_button;
    mini_button_part mini_button;
    rect_flat_color_part rect_flat_color;
    rect_picture_part rect_picture;
    quickdraw_rect_part quickdraw_rect;
    scroll_bar_part scroll_bar;
    narrow_slider_part narrow_slider;
    check_box_part check_box;
    radio_button_part radio_button;
    menu_bar_part menu_bar;
  };
};

// Radio group flags: the buttons are plain radio buttons (kind 24), not icons (kind 2).
enum : uint16_t { radio_group_plain_buttons = 0x8000 };

struct radio_group_record {
  ring_node links;
  int16_t value;         // 0-based; -1: none
  int16_t first_button;  // object id of its first button
  int16_t button_count;
  uint16_t flags;
  palette_object* chosen;
  int16_t control;  // -1: none
};
// Radio group flags: the group whose choice a zoom of the window follows.
enum : uint16_t { radio_group_follows_zoom = 0x4000 };

struct thing_record {
  ring_node links;
  int16_t drawer_number;
  int16_t number;  // 1-based position in the drawer's list
  uint8_t pinned, front, disabled;
  int16_t age;
  int16_t front_slot;  // 0-based; -1: not in front
  picture_ref picture;
  uint8_t library_ref[8];
  Rect front_rect, inside_rect;
  unsigned char name[32];
  drawer_record* drawer;
  palette_object* inside_object;
  palette_object* front_object;
};

struct drawer_record {
  int16_t number;       // -1: none
  int16_t front_slots;  // the front row's buttons, and the columns of the open grid
  int16_t rows_shown, max_rows;
  int16_t height;  // of the open area under the outline, set when the drawer opens
  int16_t icon_pitch;
  uint8_t open;  // the drawer state exists and is shown
  uint8_t bits;  // drawer_titled, drawer_tear_off, drawer_has_library
  int16_t return_page;    // the page shown when the drawer opened, shown again when it closes
  int16_t outline_count;  // the page's objects that are the drawer's outline (ids 1 up)
  Rect outline_rects[2];  // the outline inset by 2; the open area starts under the second
  record_ring things;
  radio_group_record* front_group;   // the group whose first button id is 3
  radio_group_record* inside_group;  // the icons of the open drawer
  palette_object* open_button;       // the two-state button with object id 2
  int16_t state_number;
  int16_t library_id, title_id;  // -1: none
  int16_t library_left, library_width, popup_width;
};
enum : uint8_t { drawer_titled = 1, drawer_tear_off = 2, drawer_has_library = 4 };

struct state_record {
  ring_node links;
  int16_t number;  // 1 up
  record_ring radio_groups;
  record_ring objects;
  palette_record* palette;
  unsigned char name[64];
  int16_t width, closed_height, open_height;
  drawer_record* drawer;
  int16_t drawer_flag;
  uint8_t closed;  // taken from the palette layout at load
};

struct palette_record {
  ring_node links;
  int16_t number;
  uint8_t build_mark;       // set while the compiler edits the palette
  uint8_t run_time_window;  // a palette window made at run time for a torn-off page or pop-up
  uint8_t closed;           // the window shows its closed height
  record_ring objects;
  record_ring states;
  record_ring radio_groups;
  int16_t current_state;
  state_record* current;
  WindowPtr window;
  unsigned char name[64];
  int16_t width, closed_height, open_height;
  drawer_record* drawer;
  int16_t drawer_flag;
};

// The ring of all palettes; its head's next is none until start-up makes it.
extern ring_node palette_ring;
bool palette_ring_made();

// Slot counts of the registries by number.
constexpr int16_t palette_slots = 8, drawer_slots = 14, radio_group_slots = 45;
enum : int16_t {
  masked_group_slots = 8,
  two_state_group_slots = 37,
  rect_program_group_slots = 28,
  slider_group_slots = 70,
  popup_group_slots = 23,
  text_group_slots = 81,
  push_button_group_slots = 63,
  quickdraw_rect_group_slots = 7,
  scroll_bar_group_slots = 19,
  narrow_slider_group_slots = 12,
  check_box_group_slots = 25,
};
