/*
 * Draws and runs pop-up menu boxes in dialogs. install_dialog_popup loads or adopts the menu, puts
 * it in the pop-up menu list and links the record into a list whose head is the dialog's reference
 * value, so init_dialog_popups must zero that value first. Each box is drawn by its item
 * procedure, by default dialog_popup_item_proc, which finds the record by dialog and item; clicks
 * go to track_dialog_popup, which writes the choice through the record's value pointer.
 * dispose_dialog_popups releases loaded menus and empties the list.
 */
#include "shell/dialog_popups.h"

#include "shell/dialog_helpers.h"
#include "shell/ui_font.h"
#include "toolbox/quickdraw.h"
#include "toolbox/resources.h"

namespace {
constexpr int16_t narrowest_menu = 20;
constexpr int16_t ui_font_below = 18;  // boxes lower than this show their text in the interface font

dialog_popup* first_popup(DialogPtr dialog) { return reinterpret_cast<dialog_popup*>(GetWRefCon(dialog)); }

// Wide means the width exceeds the height by more than 5: 100 x 20 is wide, 20 x 20 is not. Narrow
// boxes show no text, open their menu to their right and keep their check marks when tracked.
bool is_wide(const Rect& r) { return (r.right - r.left) - 5 > (r.bottom - r.top); }

void check_chosen(const dialog_popup* popup) {
  int16_t count = CountMenuItems(popup->menu);
  for (int16_t item = 1; item <= count; ++item) CheckItem(popup->menu, item, item == *popup->value);
}

void set_item_rect(const dialog_popup* popup) {
  int16_t kind = 0;
  Handle handle = nullptr;
  Rect box;
  GetDialogItem(popup->dialog, popup->popup_item, &kind, &handle, &box);
  // Writes the fitted rectangle back so the item's stored rectangle matches the drawn box.
  SetDialogItem(popup->dialog, popup->popup_item, kind, handle, &popup->popup_rect);
}

void invalidate_box(const dialog_popup* popup) {
  GrafPtr saved;
  GetPort(&saved);
  SetPort(popup->dialog);
  InvalRect(&popup->popup_rect);
  SetPort(saved);
}
}  // namespace

void init_dialog_popups(DialogPtr dialog) { SetWRefCon(dialog, 0); }

void install_dialog_popup(dialog_popup* popup, DialogPtr dialog, int16_t, int16_t popup_item, int16_t label_item,
                          int16_t menu_id, MenuHandle menu, int16_t* value, UserItemProcPtr draw, bool check) {
  // With id -1 and no menu handed in, the record has no menu; text, tracking and check marks are
  // then skipped.
  if (menu_id != -1 && !menu) menu = GetMenu(menu_id);
  // The menu must be in the pop-up (hierarchical) menu list for PopUpMenuSelect to run it.
  if (menu) InsertMenu(menu, hierMenu);
  popup->dialog = dialog;
  popup->popup_item = popup_item;
  popup->label_item = label_item;
  popup->menu_id = menu_id;
  popup->value = value;
  popup->menu = menu;
  popup->enabled = 1;
  popup->next = nullptr;
  int16_t kind = 0;
  Handle handle = nullptr;
  if (popup_item != -1) {
    popup->next = first_popup(dialog);
    SetWRefCon(dialog, reinterpret_cast<SRefCon>(popup));
    GetDialogItem(dialog, popup_item, &kind, &handle, &popup->popup_rect);
    auto procedure = reinterpret_cast<Handle>(draw ? draw : dialog_popup_item_proc);
    SetDialogItem(dialog, popup_item, kind, procedure, &popup->popup_rect);
  }
  if (label_item != -1) GetDialogItem(dialog, label_item, &kind, &handle, &popup->label_rect);
  if (check && menu) check_chosen(popup);
}

void draw_dialog_popup(dialog_popup* popup) {
  if (!popup->menu) return;
  CalcMenuSize(popup->menu);
  int16_t width = (**popup->menu).menuWidth;
  if (width < narrowest_menu) width = narrowest_menu;
  SetPort(popup->dialog);
  // Erased before the width changes, so a formerly wider box leaves nothing behind.
  EraseRect(&popup->popup_rect);
  int right = popup->popup_rect.left + width + 2;
  int limit = popup->dialog->portRect.right - 4;
  // Example: left 100 and menu width 60 give right 162; in a port ending at 150 it is clipped to
  // 146.
  popup->popup_rect.right = int16_t(right < limit ? right : limit);
  set_item_rect(popup);
  draw_dialog_popup_body(popup);
}

void draw_dialog_popup_body(dialog_popup* popup) {
  SetPort(popup->dialog);
  TextFont(systemFont);
  TextSize(12);
  const Rect& box = popup->popup_rect;
  Rect r = box;
  // The frame stops one pixel short of the bottom and right, where the shadow lines run from 3
  // pixels in.
  --r.bottom;
  --r.right;
  EraseRect(&r);
  if (!popup->enabled) PenPat(&qd.gray);
  FrameRect(&r);
  MoveTo(int16_t(box.left + 3), int16_t(box.bottom - 1));
  LineTo(int16_t(box.right - 1), int16_t(box.bottom - 1));
  LineTo(int16_t(box.right - 1), int16_t(box.top + 3));
  PenNormal();
  if (!popup->enabled || !is_wide(box) || !popup->menu) return;
  Str255 text;
  GetMenuItemText(popup->menu, *popup->value, text);
  int16_t baseline = int16_t(box.bottom - 6);
  bool small = box.bottom - box.top < ui_font_below;
  if (small) {
    use_ui_font();
    baseline = int16_t(baseline + 2);
  }
  int16_t room = int16_t(box.right - box.left - 8);
  int16_t width = StringWidth(text);
  int16_t left;
  if (width < room) {
    // Centred when narrower than the box less 8 pixels; otherwise shortened with an ellipsis and
    // started 5 pixels in.
    left = int16_t((box.left + box.right - width) / 2);
  } else {
    truncate_with_ellipsis(text, room);
    left = int16_t(box.left + 5);
  }
  MoveTo(left, baseline);
  DrawString(text);
  if (small) {
    TextFont(systemFont);
    TextSize(12);
  }
}

void dialog_popup_item_proc(DialogPtr dialog, int16_t item) {
  for (dialog_popup* popup = first_popup(dialog); popup; popup = popup->next) {
    if (popup->dialog == dialog && popup->popup_item == item) {
      draw_dialog_popup_body(popup);
      return;
    }
  }
}

bool track_dialog_popup(dialog_popup* popup) {
  if (!popup->enabled || !popup->menu) return false;
  const Rect& box = popup->popup_rect;
  bool wide = is_wide(box);
  SetPort(popup->dialog);
  // Wide boxes open the menu at their top left; narrow ones just past their right edge.
  Point place = {box.top, wide ? box.left : int16_t(box.right + 1)};
  LocalToGlobal(&place);
  bool titled = popup->label_item != -1;
  if (titled) InvertRect(&popup->label_rect);
  // The low word of the result is the item number; 0 means nothing was chosen.
  auto chosen = int16_t(PopUpMenuSelect(popup->menu, place.v, place.h, *popup->value) & 0xFFFF);
  bool changed = chosen != 0 && chosen != *popup->value;
  if (changed) {
    if (wide) {
      CheckItem(popup->menu, *popup->value, false);
      CheckItem(popup->menu, chosen, true);
    }
    *popup->value = chosen;
    // Only the box is invalidated; it is redrawn at the next update.
    InvalRect(&box);
  }
  SetPort(popup->dialog);
  if (titled) InvertRect(&popup->label_rect);
  return changed;
}

void enable_dialog_popup(dialog_popup* popup) {
  // Only a real change invalidates the box, so repeated calls cause no redraw.
  if (popup->enabled) return;
  popup->enabled = 1;
  invalidate_box(popup);
}

void disable_dialog_popup(dialog_popup* popup) {
  if (!popup->enabled) return;
  popup->enabled = 0;
  invalidate_box(popup);
}

void sync_dialog_popup_checks(dialog_popup* popup) {
  if (popup->menu) check_chosen(popup);
}

void dispose_dialog_popup(dialog_popup* popup) {
  if (popup->menu_id == -1 || !popup->menu) return;
  // Out of the menu list by its handle, not by its id: a damaged menu's stored id may differ
  // from the resource id it was inserted under. DisposeMenu releases a resource menu.
  DisposeMenu(popup->menu);
  // Nulled so a second dispose does nothing, and later drawing and tracking skip the menu.
  popup->menu = nullptr;
}

void dispose_dialog_popups(DialogPtr dialog) {
  for (dialog_popup* popup = first_popup(dialog); popup; popup = popup->next) dispose_dialog_popup(popup);
  // The records themselves stay the caller's and are not freed.
  SetWRefCon(dialog, 0);
}
