// Standard File: the get-file and put-file dialogs. Each shows the files of a folder in a
// list (folders first marked with an arrow; double-click one to go into it, Up to go back),
// a name field, and the buttons; a name typed as an absolute path is taken as that path.
// The dialogs open in the current folder (SFSaveDisk and CurDirStore) and leave the chosen
// file's folder there.
//
// A program may give its own template: a 'DLOG' whose item list begins with the eight
// standard items in their order and adds its own, and optionally a 'dctl' resource of the
// same id, a list of 16-bit control ids, one per item (0: none), by which its hook reaches
// the items. Without it the standard items have the ids below and the others none.
//
// The hook sees the dialog's messages as a dialog procedure would: the start (before the
// dialog shows), the end of the start (once shown), each command with its control id, a
// change of the list's selection, and the drawing of each of the template's user items.
// Answering non-zero to a command takes it over; the dialog then does nothing more with it.
#pragma once

#include "toolbox/dialogs.h"
#include "toolbox/files.h"
#include "toolbox/lists.h"

struct SFReply {
  Boolean good;
  Boolean copy;
  OSType fType;
  int16_t vRefNum;  // a working directory of the file's folder
  int16_t version;
  Str63 fName;
};

// The reply of CustomGetFile and CustomPutFile: the file by its volume and directory.
struct StandardFileReply {
  Boolean sfGood;
  Boolean sfReplacing;
  OSType sfType;
  FSSpec sfFile;
  int16_t sfScript;
  int16_t sfFlags;
  Boolean sfIsFolder;
  Boolean sfIsVolume;
};

using SFTypeList = OSType[4];
using ConstSFTypeListPtr = const OSType*;
// True hides the file: the catalog information of a file of the folder.
using FileFilterProcPtr = Boolean (*)(CInfoPBPtr pb);
// The dialog, the message, its two parameters and the caller's data; see the messages below.
using SFHookProcPtr = uintptr_t (*)(DialogPtr dialog, uint32_t message, uintptr_t wParam, intptr_t lParam,
                                    void* yourData);

// The standard templates.
enum : int16_t { getDlgID = -4000, putDlgID = -3999 };
// Their items.
enum : int16_t {
  sfItemOpenButton = 1,  // Save in the put-file dialog
  sfItemCancelButton = 2,
  sfItemFileList = 3,
  sfItemFileName = 4,
  sfItemFolderName = 5,
  sfItemUpButton = 6,
  sfItemPrompt = 7,
  sfItemNameLabel = 8,
};
// The standard items' control ids.
enum : int16_t { sf_ok_id = 1, sf_cancel_id = 2, sf_file_list_id = 1120, sf_file_name_id = 1152 };

// Hook messages.
enum : uint32_t {
  sf_msg_draw_item = 0x002B,  // wParam: the control id; lParam: the item's Rect (const Rect*)
  sf_msg_notify = 0x004E,     // lParam: sf_init_done or sf_selection_changed
  sf_msg_init = 0x0110,       // the dialog is made, not yet shown
  sf_msg_command = 0x0111,    // wParam: the control id of the item chosen
};
enum : intptr_t { sf_init_done = -601, sf_selection_changed = -602 };

// numTypes <= 0 lists every file. where (-1, -1) centres the dialog below the menu bar.
void SFGetFile(Point where, ConstStr255Param prompt, FileFilterProcPtr fileFilter, int16_t numTypes,
               ConstSFTypeListPtr typeList, SFHookProcPtr dlgHook, SFReply* reply);
void SFPGetFile(Point where, ConstStr255Param prompt, FileFilterProcPtr fileFilter, int16_t numTypes,
                ConstSFTypeListPtr typeList, SFHookProcPtr dlgHook, SFReply* reply, int16_t dlgID,
                ModalFilterProcPtr filterProc, void* yourData = nullptr);
// An existing file is replaced only when the user confirms it (reply->copy is then true).
void SFPutFile(Point where, ConstStr255Param prompt, ConstStr255Param origName, SFHookProcPtr dlgHook, SFReply* reply);
void SFPPutFile(Point where, ConstStr255Param prompt, ConstStr255Param origName, SFHookProcPtr dlgHook,
                SFReply* reply, int16_t dlgID, ModalFilterProcPtr filterProc, void* yourData = nullptr);

// The same dialogs answering with the file's volume and directory.
void CustomGetFile(FileFilterProcPtr fileFilter, int16_t numTypes, ConstSFTypeListPtr typeList,
                   StandardFileReply* reply, int16_t dlgID, Point where, SFHookProcPtr dlgHook,
                   ModalFilterProcPtr filterProc, void* yourData);
void CustomPutFile(ConstStr255Param prompt, ConstStr255Param defaultName, StandardFileReply* reply, int16_t dlgID,
                   Point where, SFHookProcPtr dlgHook, ModalFilterProcPtr filterProc, void* yourData);

// For hooks, while their dialog runs:
// the item of a control id, or 0;
int16_t sf_item_of_control(DialogPtr dialog, int16_t control_id);
// the list of the folder's files and folders;
ListHandle sf_file_list(DialogPtr dialog);
// the name in the name field, else that of the selected file (empty when neither);
void sf_selected_name(DialogPtr dialog, Str255 name);
// the reply for that name in the dialog's folder (good false when it names no file);
void sf_selected_reply(DialogPtr dialog, SFReply* reply);
// goes to the folder (a POSIX path, or a volume and directory); false when it is none;
Boolean sf_set_folder(DialogPtr dialog, int16_t vRefNum, long dirID);
Boolean sf_set_folder_path(DialogPtr dialog, const char* path);
// the folder the dialog shows (a volume and directory); false when it is none;
Boolean sf_shown_folder(DialogPtr dialog, int16_t* vRefNum, long* dirID);
// ends the dialog as with OK (the name field's or selected file, without further checks) or
// as cancelled.
void sf_end_dialog(DialogPtr dialog, Boolean ok);

// A folder a program keeps for one of its dialogs: made current before the dialog opens (while
// one is kept) and taken from the dialog after a file was chosen.
struct sf_remembered_folder {
  int16_t save_disk = 0;
  long directory = 0;
};
void sf_use_remembered_folder(const sf_remembered_folder& folder);
void sf_remember_folder(sf_remembered_folder* folder);

// The current folder of the dialogs: SFSaveDisk holds minus the volume reference.
int16_t LMGetSFSaveDisk();
void LMSetSFSaveDisk(int16_t value);
long LMGetCurDirStore();
void LMSetCurDirStore(long value);
