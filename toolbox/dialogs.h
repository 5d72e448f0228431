// The Dialog Manager: dialogs made from 'DLOG' and 'DITL' resources or from item lists, their
// items (controls, static and edit texts, icons, pictures, user items drawn by procedures),
// modal and modeless event handling, and alerts ('ALRT') with stages and icons.
//
// A dialog record begins with its window record, so a DialogPtr is a WindowPtr.
#pragma once

#include "toolbox/controls.h"
#include "toolbox/textedit.h"
#include "toolbox/windows.h"

using DialogPtr = WindowPtr;
using DialogPeek = struct DialogRecord*;
using ModalFilterProcPtr = Boolean (*)(DialogPtr dialog, EventRecord* event, int16_t* itemHit);
using UserItemProcPtr = void (*)(DialogPtr dialog, int16_t item);

// The item list in memory: a signed 16-bit count minus one, then for each item its handle
// (pointer-sized: the control, the text, the icon, the picture, or a user item's procedure),
// its Rect, its type byte (the kind, plus 128 when disabled), a length byte and that many
// data bytes padded to an even length. Fields are in the machine's byte order and may be
// unaligned. A hidden item's rectangle is moved 16384 pixels to the right.
struct DialogRecord {
  WindowRecord window;
  Handle items;
  TEHandle textH;     // the text of the current edit field
  int16_t editField;  // the current edit field's item number less 1; -1 none
  int16_t editOpen;
  int16_t aDefItem;    // Return and Enter choose it
  int16_t cancelItem;  // Escape and Command-period choose it; 0 none
  Boolean ringed;      // the default button carries a ring (alerts)
  int16_t alertIcon;   // the alert's icon (kStopIcon ...) at (10, 20); -1 none
  Boolean allocated;   // the record was allocated by the Dialog Manager
};

// Item kinds.
enum : uint8_t {
  userItem = 0,
  ctrlItem = 4,
  btnCtrl = 0,
  chkCtrl = 1,
  radCtrl = 2,
  resCtrl = 3,
  statText = 8,
  editText = 16,
  iconItem = 32,
  picItem = 64,
  itemDisable = 128,
};

constexpr int16_t hidden_item_offset = 16384;

// Alert icons.
enum : int16_t { kStopIcon = 0, kNoteIcon = 1, kCautionIcon = 2 };

// items: an item list in the resource form (big-endian, 4-byte handle slots), as a 'DITL'
// holds it; the dialog keeps its own copy. None when the list is damaged or memory is short.
DialogPtr NewDialog(void* storage, const Rect* bounds, ConstStr255Param title, Boolean visible, int16_t procID,
                    WindowPtr behind, Boolean goAwayFlag, SRefCon refCon, Handle items);
DialogPtr NewColorDialog(void* storage, const Rect* bounds, ConstStr255Param title, Boolean visible,
                         int16_t procID, WindowPtr behind, Boolean goAwayFlag, SRefCon refCon, Handle items);
// From the 'DLOG' of the id and its 'DITL'; none when either is missing or damaged.
DialogPtr GetNewDialog(int16_t dialogID, void* storage, WindowPtr behind);
// CloseDialog frees what the dialog holds but not a record the caller supplied;
// DisposeDialog frees the record too.
void CloseDialog(DialogPtr dialog);
void DisposeDialog(DialogPtr dialog);

// Takes events for the front window, a dialog, until an enabled item is chosen. The filter
// sees each event first; answering true it ends the call with its item. Return and Enter
// choose the default item, Escape and Command-period the cancel item. Clicks outside the
// dialog beep. Update events of other windows are left to the filter: those it does not
// take are emptied.
void ModalDialog(ModalFilterProcPtr filter, int16_t* itemHit);
// True when the event belongs to a dialog: a click in it, a key or a null event while it is
// in front, or its update or activate event.
Boolean IsDialogEvent(const EventRecord* event);
// Handles a dialog event; true when an enabled item was hit, with the dialog and the item.
Boolean DialogSelect(const EventRecord* event, DialogPtr* dialog, int16_t* itemHit);

void DrawDialog(DialogPtr dialog);
// Draws the items that meet the region (local).
void UpdateDialog(DialogPtr dialog, RgnHandle update_region);

int16_t CountDITL(DialogPtr dialog);
// Items are numbered from 1; an item number out of range (a damaged resource file's short item
// list) gives kind 0, no handle and an empty box. The item text calls take no handle as empty.
void GetDialogItem(DialogPtr dialog, int16_t item, int16_t* kind, Handle* handle, Rect* box);
void SetDialogItem(DialogPtr dialog, int16_t item, int16_t kind, Handle handle, const Rect* box);
// The text of a static or edit text item's handle; setting it redraws the item.
void GetDialogItemText(Handle item, Str255 text);
void SetDialogItemText(Handle item, ConstStr255Param text);
// Makes the edit text item the current field with the characters from start to end selected.
void SelectDialogItemText(DialogPtr dialog, int16_t item, int16_t start, int16_t end);
void HideDialogItem(DialogPtr dialog, int16_t item);
void ShowDialogItem(DialogPtr dialog, int16_t item);
// The texts that replace ^0 to ^3 in static texts; none leaves one as it was.
void ParamText(ConstStr255Param p0, ConstStr255Param p1, ConstStr255Param p2, ConstStr255Param p3);

// Alerts: the stage of the alert's four (the stage counts the times the same alert came
// in a row) says how many beeps, whether it is drawn and whether item 1 or 2 is the default.
// The item hit, or -1 when the stage draws nothing.
int16_t Alert(int16_t alertID, ModalFilterProcPtr filter);
int16_t StopAlert(int16_t alertID, ModalFilterProcPtr filter);
int16_t NoteAlert(int16_t alertID, ModalFilterProcPtr filter);
int16_t CautionAlert(int16_t alertID, ModalFilterProcPtr filter);
int16_t GetAlertStage();
void ResetAlertStage();
