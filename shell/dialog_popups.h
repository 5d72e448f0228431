// Dialog pop-ups: a framed box with a drop shadow that shows the chosen item of a menu and
// opens the menu under the mouse when clicked. A record binds the box item, an optional title
// item (inverted while the menu is open), the menu and the caller's chosen item number. The
// records of a dialog are listed from its reference value, newest first; the caller owns them.
#pragma once

#include <cstdint>

#include "toolbox/dialogs.h"
#include "toolbox/menus.h"

struct dialog_popup {
  dialog_popup* next;
  DialogPtr dialog;
  int16_t popup_item;  // -1: none (the record is not listed and draws nothing by itself)
  int16_t label_item;  // -1: none
  Rect popup_rect;
  Rect label_rect;
  MenuHandle menu;
  int16_t menu_id;  // -1: the menu was handed in and stays the caller's
  int16_t* value;   // the chosen item, from 1
  uint8_t enabled;
};

// Empties the dialog's list; right after the dialog is made, before any install.
void init_dialog_popups(DialogPtr dialog);
// Loads the menu of menu_id unless one is handed in, puts it in the pop-up menu list, lists
// the record and binds the box item to draw (or dialog_popup_item_proc); with check, marks the
// chosen item. dialog_id is the dialog's resource id.
void install_dialog_popup(dialog_popup* popup, DialogPtr dialog, int16_t dialog_id, int16_t popup_item,
                          int16_t label_item, int16_t menu_id, MenuHandle menu, int16_t* value,
                          UserItemProcPtr draw, bool check);
// Fits the box's width to the menu (at least 20, within the dialog) and draws it.
void draw_dialog_popup(dialog_popup* popup);
void draw_dialog_popup_body(dialog_popup* popup);
// The user-item procedure of a box: draws the listed pop-up of that dialog and item.
void dialog_popup_item_proc(DialogPtr dialog, int16_t item);
// Runs the menu; true when the chosen item changed.
bool track_dialog_popup(dialog_popup* popup);
void enable_dialog_popup(dialog_popup* popup);
void disable_dialog_popup(dialog_popup* popup);
// Puts the check mark on the chosen item after the caller changed the value.
void sync_dialog_popup_checks(dialog_popup* popup);
// Releases the menus of the listed records (not handed-in ones) and empties the list; before
// the dialog is disposed.
void dispose_dialog_popups(DialogPtr dialog);
void dispose_dialog_popup(dialog_popup* popup);
