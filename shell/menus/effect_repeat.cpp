/*
 * Remembers the last two distinct effects chosen and renames the effects menu's repeat items after
 * them, copying each text from the effect's own menu item. It then recomputes every menu.
 */
#include "shell/menus/effect_repeat.h"

#include "shell/menus/adjust_menus.h"
#include "shell/resource_ids.h"
#include "toolbox/menus.h"

// Before any effect was chosen the repeat items run these.
effect_choice last_effect = {surface_menu, 3};
effect_choice previous_effect = {focus_menu, 1};

namespace {

void name_repeat_item(MenuHandle effects, int16_t item, effect_choice effect) {
  // A menu of -1 leaves the repeat item's text unchanged.
  if (effect.menu == -1) return;
  MenuHandle menu = GetMenuHandle(effect.menu);
  if (!menu) return;
  Str255 text;
  GetMenuItemText(menu, effect.item, text);
  SetMenuItemText(effects, item, text);
}

}  // namespace

void remember_last_effect(int16_t menu, int16_t item) {
  // Choosing the last effect again keeps previous_effect, so repeating one effect does not push
  // the other out.
  if (last_effect.menu == menu && last_effect.item == item) return;
  previous_effect = last_effect;
  last_effect = {menu, item};
  update_last_effect_items();
}

void update_last_effect_items() {
  if (MenuHandle effects = GetMenuHandle(effects_menu)) {
    name_repeat_item(effects, repeat_last_item, last_effect);
    name_repeat_item(effects, repeat_previous_item, previous_effect);
  }
  adjust_menus();
}
