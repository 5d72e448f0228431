// The draw procedures of the kinds drawn straight into the palette window in the third pass:
// texts, pop-up boxes, check boxes and radio buttons. Each sets the fonts and colours it needs
// and leaves the foreground black.
#include "palettes/control_tables.h"
#include "palettes/object_kind_parts.h"
#include "palettes/object_kinds.h"
#include "shell/dialog_popups.h"
#include "shell/rects.h"
#include "shell/ui_font.h"
#include "toolbox/quickdraw.h"

namespace {

constexpr int16_t small_text_font = 4, small_text_size = 9;
constexpr int16_t box_size = 10;
constexpr RGBColor black = {0, 0, 0};
constexpr RGBColor box_fill = {0xD2D2, 0xD2D2, 0xD2D2}, dimmed_frame = {0xB0B0, 0xB0B0, 0xB0B0};

RGBColor rgb_of(uint32_t colour) {
  return {uint16_t(((colour >> 16) & 0xFF) * 257), uint16_t(((colour >> 8) & 0xFF) * 257),
          uint16_t((colour & 0xFF) * 257)};
}

void draw_text(palette_object* o, Handle, const Rect* clip, int16_t pass) {
  if (pass != 3 || !rects_intersect(o->draw_rect, *clip)) return;
  const Rect& r = o->hit_rect;
  if (o->text.small_font) {
    TextFont(small_text_font);
    TextSize(small_text_size);
  } else {
    use_ui_font();
  }
  MoveTo(r.left, int16_t(r.top + text_baseline_offset(int16_t(r.bottom - r.top))));
  TextMode(srcOr);
  if (o->flags & object_disabled) {
    const RGBColor own = rgb_of(o->text.colour);
    RGBForeColor(&own);
  }
  DrawString(o->name);
  RGBForeColor(&black);
}

void draw_popup(palette_object* o, Handle, const Rect* clip, int16_t pass) {
  if (pass != 3 || !rects_intersect(o->draw_rect, *clip)) return;
  dialog_popup& popup = o->popup.popup;
  // A native pop-up is a control of the window, which draws itself.
  if (o->popup.flags[5]) return;
  TextFont(systemFont);
  TextSize(12);
  if (o->popup.label) {
    MoveTo(popup.label_rect.left, int16_t(popup.label_rect.bottom - 4));
    DrawString(o->name);
  }
  RgnHandle saved = NewRgn();
  if (saved != nullptr) GetClip(saved);
  Rect box = popup.popup_rect;
  --box.bottom;
  --box.right;
  ClipRect(&popup.popup_rect);
  // A pop-up that no owner bound shows an empty box.
  dialog_popup shown = popup;
  if (shown.value == nullptr) shown.enabled = 0;
  draw_dialog_popup_body(&shown);
  if (saved != nullptr) {
    SetClip(saved);
    DisposeRgn(saved);
  }
  TextFont(systemFont);
  TextSize(12);
}

// The 10 x 10 box of a check box or radio button with its name; the frame's colour serves the
// mark and the name too.
template <class Mark>
void draw_box_and_name(palette_object* o, bool dimmed, bool oval, Mark mark) {
  const Rect& r = o->hit_rect;
  const Rect box = {r.top, r.left, int16_t(r.top + box_size), int16_t(r.left + box_size)};
  RGBForeColor(&box_fill);
  (oval ? PaintOval : PaintRect)(&box);
  RGBForeColor(dimmed ? &dimmed_frame : &black);
  (oval ? FrameOval : FrameRect)(&box);
  mark(box);
  use_ui_font();
  TextMode(srcOr);
  MoveTo(int16_t(r.left + 13), int16_t(box.bottom - 1));
  DrawString(o->name);
  RGBForeColor(&black);
}

void draw_check_box(palette_object* o, Handle, const Rect* clip, int16_t pass) {
  if (pass != 3 || !rects_intersect(o->hit_rect, *clip)) return;
  auto& k = o->check_box;
  draw_box_and_name(o, k.dimmed, false, [&](const Rect& box) {
    if (k.pressed) {
      Rect inner = box;
      InsetRect(&inner, 1, 1);
      FrameRect(&inner);
    } else if (k.state) {
      MoveTo(box.left, box.top);
      LineTo(int16_t(box.right - 1), int16_t(box.bottom - 1));
      MoveTo(int16_t(box.right - 1), box.top);
      LineTo(box.left, int16_t(box.bottom - 1));
    }
  });
}

void draw_radio_button(palette_object* o, Handle, const Rect* clip, int16_t pass) {
  if (pass != 3 || !rects_intersect(o->hit_rect, *clip)) return;
  const uint8_t* look = o->radio_button.look;
  draw_box_and_name(o, look[2], true, [&](const Rect& box) {
    Rect inner = box;
    if (look[3]) {
      InsetRect(&inner, 1, 1);
      FrameOval(&inner);
    } else if (look[1]) {
      InsetRect(&inner, 3, 3);
      PaintOval(&inner);
    }
  });
}

}  // namespace

int16_t text_baseline_offset(int16_t height) { return height == 8 || height == 10 ? 8 : 7; }

void register_window_kinds() {
  kind_draw_proc* draw = palette_tables.kind_draw_procs;
  draw[kind_text] = draw_text;
  draw[kind_popup] = draw_popup;
  draw[kind_check_box] = draw_check_box;
  draw[kind_radio_button] = draw_radio_button;
}
