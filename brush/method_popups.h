// The method pop-ups of the brush palette: pop-up 9 chooses one of seven method categories
// (menu 191), pop-up 8 a method within it (menu 150 + category). At start category 2, item 1.
#pragma once

#include <cstdint>

struct dialog_popup;

constexpr int16_t method_category_menu = 191, first_method_menu = 150;
constexpr int16_t method_popup = 8, category_popup = 9;

struct method_choice_state {
  int16_t category = 2;
  int16_t index = 1;  // 1-based within the category
};
extern method_choice_state method_choice;

// The category and index of a method (1..34); nothing for another value.
void find_method_category(int16_t method);
// The chosen method made current: its procedures selected and the document made ready.
void method_popup_chosen();
// Another category: its first method.
void category_popup_chosen();
// After a load: the pop-ups show the current method.
void sync_method_popups();
// The pop-ups' first procedures.
void bind_method_popup(dialog_popup* popup);
void bind_category_popup(dialog_popup* popup);
