// The Menu Manager: menus and their items, the menu bar across the top of the screen, the
// hierarchical and pop-up menu list, choosing with the mouse (MenuSelect, PopUpMenuSelect) and
// with Command keys (MenuKey). A choice is the menu id in the high 16 bits and the item number
// in the low 16 bits; 0 when nothing was chosen.
#pragma once

#include "toolbox/quickdraw/records.h"
#include "toolbox/types.h"

// A menu as the program reads it through its handle. The Menu Manager's own item records
// follow it in the same handle; read and change them through the calls below. A menu from
// GetMenu is its 'MENU' resource's handle, turned into this form.
struct MenuInfo {
  int16_t menuID;
  int16_t menuWidth;  // set by CalcMenuSize (and by every call that changes the items)
  int16_t menuHeight;
  Handle menuProc;      // none: the standard menu definition draws every menu
  int32_t enableFlags;  // bit 0 the whole menu, bit n item n; items above 31 are always enabled
  Str255 menuData;      // the title
  uint32_t signature;   // marks a handle that holds a menu in this form
};
using MenuPtr = MenuInfo*;
using MenuHandle = MenuInfo**;
using MenuRef = MenuHandle;

// Item marks and the command character of an item that leads to a submenu (whose id is then
// the item's mark).
enum : int16_t {
  noMark = 0,
  commandMark = 0x11,
  checkMark = 0x12,
  diamondMark = 0x13,
  hMenuCmd = 0x1B,
};

// InsertMenu's beforeID for the list of hierarchical and pop-up menus.
enum : int16_t { hierMenu = -1 };

// The height of the menu bar across the top of the screen.
constexpr int16_t menu_bar_height = 20;

void InitMenus();

// A new empty menu; none when memory is short.
MenuHandle NewMenu(int16_t menuID, ConstStr255Param menuTitle);
// The menu of the 'MENU' resource: the resource's handle, turned into a menu once and the same
// handle again after. None when the resource is missing (ResError), ends before its items'
// closing 0 byte, or memory is short.
MenuHandle GetMenu(int16_t resourceID);
// A menu that is a resource is released (ReleaseResource), since its handle is the resource's.
// A menu still in the menu list leaves it.
void DisposeMenu(MenuHandle theMenu);

// Items from text: several separated by ';' or Return, with the metacharacters ^ (icon number),
// ! (mark character), < (style: B I U O S), / (Command key) and ( (disabled).
void AppendMenu(MenuHandle menu, ConstStr255Param data);
void InsertMenuItem(MenuHandle theMenu, ConstStr255Param itemString, int16_t afterItem);
void DeleteMenuItem(MenuHandle theMenu, int16_t item);
// Items named after the resources of a type, each name once: for 'sfnt' the font families the
// font engine draws from TrueType files of their own, for 'FONT' those it draws from other files
// of their own (the URW faces); for any other type the names of its
// resources in the open resource files, except names beginning with '.' or '%'. AddResMenu
// appends them in alphabetical order, InsertResMenu in the order found.
void AddResMenu(MenuHandle theMenu, ResType theType);
void InsertResMenu(MenuHandle theMenu, ResType theType, int16_t afterItem);

int16_t CountMenuItems(MenuHandle theMenu);
inline int16_t CountMItems(MenuHandle theMenu) { return CountMenuItems(theMenu); }
void CalcMenuSize(MenuHandle theMenu);

// Item 0 stands for the whole menu.
void EnableItem(MenuHandle theMenu, int16_t item);
void DisableItem(MenuHandle theMenu, int16_t item);
void CheckItem(MenuHandle theMenu, int16_t item, Boolean checked);
void SetItemMark(MenuHandle theMenu, int16_t item, int16_t markChar);
void GetItemMark(MenuHandle theMenu, int16_t item, int16_t* markChar);
void SetItemStyle(MenuHandle theMenu, int16_t item, int16_t chStyle);
void GetItemStyle(MenuHandle theMenu, int16_t item, Style* chStyle);
void SetItemCmd(MenuHandle theMenu, int16_t item, int16_t cmdChar);
void GetItemCmd(MenuHandle theMenu, int16_t item, int16_t* cmdChar);
// Item texts are taken as they stand: no metacharacters.
void SetMenuItemText(MenuHandle theMenu, int16_t item, ConstStr255Param itemString);
void GetMenuItemText(MenuHandle theMenu, int16_t item, Str255 itemString);

// The menu list: the menu bar's menus left to right and the hierarchical and pop-up menus.
// InsertMenu puts a menu before the menu beforeID, at the end for 0 or an id not in the bar, or
// among the hierarchical menus for hierMenu; a menu id already in the list is left alone.
void InsertMenu(MenuHandle theMenu, int16_t beforeID);
void DeleteMenu(int16_t menuID);
MenuHandle GetMenuHandle(int16_t menuID);
inline MenuHandle GetMHandle(int16_t menuID) { return GetMenuHandle(menuID); }
void ClearMenuBar();
// A copy of the menu list in a new handle, and back.
Handle GetMenuBar();
void SetMenuBar(Handle menuList);

void DrawMenuBar();
// The menu bar is drawn again at the next tick.
void InvalMenuBar();
// Highlights the title of the menu (0: none).
void HiliteMenu(int16_t menuID);
// Inverts the title of the menu, or the whole bar for 0.
void FlashMenuBar(int16_t menuID);

// Tracks the mouse from a press in the menu bar until it is released.
int32_t MenuSelect(Point startPt);
// The enabled item with that Command key, searched in the menu bar's menus and their submenus;
// its menu's title is highlighted.
int32_t MenuKey(int16_t ch);
// Shows the menu with item popUpItem at (top, left), global, and tracks the mouse.
int32_t PopUpMenuSelect(MenuHandle menu, int16_t top, int16_t left, int16_t popUpItem);
// No desk accessories: nothing else takes the edit commands.
Boolean SystemEdit(int16_t editCmd);

// The porting library's menu-tracking hook: called with every mouse position (global) while a
// menu is tracked; answering true ends the tracking with nothing chosen.
using menu_tracking_hook = Boolean (*)(Point global_mouse);
void set_menu_tracking_hook(menu_tracking_hook hook);

// Back to the state at start: no menus in the list, no hook. Menus are not disposed.
void menus_reset();
