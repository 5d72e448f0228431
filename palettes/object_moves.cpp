/*
 * Shifts a palette object by dv pixels up or down. It moves the four Rects that every object has,
 * then those that its kind adds: the masked picture's third place, the pop-up's box and label, the
 * dialog slider's travel, whole and thumb Rects, or the native scroll bar through MoveControl.
 * Only tops and bottoms change, and lefts and rights stay.
 */
#include "palettes/object_moves.h"

#include "shell/sliders.h"
#include "toolbox/controls.h"

void move_rect_vertically(Rect* rect, int16_t dv) {
  rect->top = int16_t(rect->top + dv);
  rect->bottom = int16_t(rect->bottom + dv);
}

void move_object_vertically(palette_object* object, int16_t dv) {
  for (Rect* r : {&object->hit_rect, &object->draw_rect, &object->second_rect, &object->third_rect})
    move_rect_vertically(r, dv);
  switch (object->kind) {
    case kind_masked_24_bit: move_rect_vertically(&object->masked_24_bit.third_place, dv); break;
    case kind_popup:
      move_rect_vertically(&object->popup.popup.popup_rect, dv);
      move_rect_vertically(&object->popup.popup.label_rect, dv);
      break;
    case kind_slider:
      // A slider whose dialog slider has not been made holds null and is skipped.
      if (auto* slider = static_cast<dialog_slider*>(object->slider.dialog_slider))
        for (Rect* r : {&slider->travel, &slider->whole, &slider->thumb}) move_rect_vertically(r, dv);
      break;
    case kind_scroll_bar:
      if (ControlHandle bar = object->scroll_bar.native)
        MoveControl(bar, (**bar).contrlRect.left, int16_t((**bar).contrlRect.top + dv));
      break;
    default: break;
  }
}
