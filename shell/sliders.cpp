/*
 * Draws and tracks horizontal sliders in dialogs or palettes: a framed track between two step
 * buttons, a triangular thumb, a title at the left and a formatted value at the right. new_slider
 * allocates each slider and links it into slider_ring, which mark_monochrome_sliders walks. The
 * value lives in a Fixed owned by the caller. set_slider_value and move_slider_thumb keep it in
 * step with thumb_position, redraw only the span the thumb crossed, and redraw the value text.
 * track_slider turns a mouse press into dragging, jumping or stepping. char_width and the two
 * button highlight flags are shared by every slider.
 */
#include "shell/sliders.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "shell/ui_font.h"
#include "toolbox/cursors.h"
#include "toolbox/events/events.h"
#include "toolbox/fixmath.h"
#include "toolbox/memory.h"
#include "toolbox/quickdraw.h"
#include "toolbox/resources.h"

// The empty ring points at itself. New sliders go in before the head, so the ring keeps creation
// order.
ring_node slider_ring = {&slider_ring, &slider_ring};
slider_neighbours_table slider_neighbours;
int16_t widest_slider_title = 0;

namespace {
constexpr int16_t value_font = monaco;
constexpr int16_t value_size = 9;
constexpr Fixed fixed_one = 0x10000;
// Times are in ticks (sixtieths of a second): 30 before the first repeat, then one step every 5.
constexpr UInt32 first_repeat_ticks = 30;
constexpr UInt32 repeat_ticks = 5;

constexpr RGBColor light_grey = {0xDDDD, 0xDDDD, 0xDDDD};
constexpr RGBColor dark_grey = {0x7777, 0x7777, 0x7777};
constexpr RGBColor dark_blue = {0x3333, 0x3333, 0x6666};
constexpr RGBColor light_blue = {0xCCCC, 0xCCCC, 0xFFFF};
constexpr RGBColor mid_grey = {0xAAAA, 0xAAAA, 0xAAAA};
constexpr RGBColor white = {0xFFFF, 0xFFFF, 0xFFFF};
constexpr RGBColor black = {0, 0, 0};

// Highlight state of the step buttons while one is held.
bool left_button_lit = false;
bool right_button_lit = false;
// Set by new_slider. slider_value_rect and invalidate_slider use it to size the value and title
// areas.
int16_t char_width = 0;  // of "M" in the value font

void default_text() {
  TextFont(systemFont);
  TextSize(12);
}

// The button stops one pixel short of travel.left, because that column carries the track's frame.
Rect left_button(const dialog_slider* s) {
  return {s->whole.top, s->whole.left, s->whole.bottom, int16_t(s->travel.left - 1)};
}
Rect right_button(const dialog_slider* s) {
  return {s->whole.top, int16_t(s->travel.right + 1), s->whole.bottom, s->whole.right};
}

// Positions 0 and 1 both sit at travel.left, and position p sits at travel.left + p − 1. For
// example, travel.left 40 and position 10 give x 49.
int16_t thumb_x(const dialog_slider* s, int16_t position) {
  return int16_t(s->travel.left + (position > 0 ? position - 1 : 0));
}

Fixed clamp_value(const dialog_slider* s, Fixed value) { return std::clamp(value, s->minimum, s->maximum); }

// The clamp takes an int, so a mouse far outside the track is clamped before it is narrowed.
int16_t clamp_position(const dialog_slider* s, int position) {
  return int16_t(std::clamp(position, 0, int(s->travel_length)));
}

void paint(const Rect& r, const RGBColor& colour) {
  RGBForeColor(&colour);
  PaintRect(&r);
}

void line_through(const RGBColor& colour, std::initializer_list<Point> points) {
  RGBForeColor(&colour);
  const Point* p = points.begin();
  MoveTo(p->h, p->v);
  for (++p; p != points.end(); ++p) LineTo(p->h, p->v);
}

// A step button: light grey with a bevel, and an arrow pointing outward (direction -1 left).
void draw_step_button(const dialog_slider* s, const Rect& b, int direction) {
  const RGBColor& face = s->monochrome ? white : light_grey;
  const RGBColor& shade = s->monochrome ? black : dark_grey;
  paint(b, face);
  line_through(shade, {{int16_t(b.top), int16_t(b.right - 1)}, {int16_t(b.bottom - 1), int16_t(b.right - 1)},
                       {int16_t(b.bottom - 1), b.left}});
  line_through(white, {{b.top, int16_t(b.right - 2)}, {b.top, b.left}, {int16_t(b.bottom - 2), b.left}});
  RGBForeColor(s->monochrome ? &black : &dark_blue);
  int16_t inner = direction < 0 ? int16_t(b.right - 1) : b.left;
  for (int k = 0;; ++k) {
    int16_t top = int16_t(b.top + 1 + k / 2);
    int16_t bottom = int16_t(b.bottom - 2 - k / 2);
    if (top > bottom) break;
    auto x = int16_t(direction < 0 ? inner - 2 - k : inner + 2 + k);
    if (x <= b.left || x >= b.right - 1) break;
    MoveTo(x, top);
    LineTo(x, bottom);
  }
}

// QuickDraw points are vertical first, so p takes (h, v) and swaps them. Everything drawn stays
// inside the rect set by place_slider_thumb around x and travel.bottom − 2.
void draw_thumb(const dialog_slider* s, int16_t position) {
  auto x = thumb_x(s, position);
  auto y = int16_t(s->travel.bottom - 2);
  auto p = [](int h, int v) { return Point{int16_t(v), int16_t(h)}; };
  line_through(white, {p(x, y - 3), p(x - 3, y), p(x - 3, y + 2)});
  line_through(s->monochrome ? white : light_blue, {p(x, y - 2), p(x - 2, y)});
  line_through(black, {p(x - 3, y + 3), p(x + 3, y + 3), p(x + 3, y), p(x + 1, y - 2)});
  line_through(dark_blue, {p(x + 1, y - 1), p(x + 2, y)});
  line_through(mid_grey, {p(x, y - 1), p(x, y), p(x - 1, y), p(x - 1, y + 1), p(x - 2, y + 1), p(x - 2, y + 2),
                          p(x + 2, y + 2), p(x + 2, y + 1), p(x + 1, y + 1), p(x + 1, y), p(x, y + 1)});
  RGBForeColor(&black);
}

// Waits until the tick or until the button is released.
void wait_while_down(UInt32 until) {
  while (TickCount() < until && StillDown()) {
  }
}

// offset is the gap between the thumb and the mouse at the press, so the thumb keeps its grip
// point. Pressing at h 52 with the thumb at 50 gives −2. Moves that land on the current position
// return early in move_slider_thumb.
void drag_thumb(dialog_slider* s, int16_t offset) {
  while (StillDown()) {
    Point mouse;
    GetMouse(&mouse);
    move_slider_thumb(s, clamp_position(s, mouse.h + offset - s->travel.left));
  }
}

// Steps once at the press, then every repeat_ticks while the mouse stays on the button. Leaving
// the button un-inverts it and pauses stepping. *lit records the inversion, so the button is left
// un-inverted on release. set_slider_value clamps at the ends.
void track_step_button(dialog_slider* s, const Rect& button, bool* lit, Fixed step) {
  auto step_once = [&] {
    set_slider_value(s, *s->value + step);
    if (s->change) s->change();
  };
  InvertRect(&button);
  *lit = true;
  step_once();
  // Repeats keep to a schedule from the press, however long each step takes to draw.
  UInt32 next = TickCount() + first_repeat_ticks;
  wait_while_down(next);
  while (StillDown()) {
    Point mouse;
    GetMouse(&mouse);
    if (PtInRect(mouse, &button)) {
      if (!*lit) {
        InvertRect(&button);
        *lit = true;
      }
      step_once();
    } else if (*lit) {
      InvertRect(&button);
      *lit = false;
    }
    next += repeat_ticks;
    wait_while_down(next);
  }
  if (*lit) {
    InvertRect(&button);
    *lit = false;
  }
}
// Clears what lies under a part of the slider: the palette's background for a palette slider.
void erase_under(dialog_slider* s, const Rect& rect) {
  if (!s->in_palette)
    EraseRect(&rect);
  else
    slider_neighbours.repaint_palette_background(s->palette, &rect);
}

}  // namespace

// NewPtrClear zeroes the struct, so the flags, title and thumb start empty. For item
// {10,20,26,220}: the inset gives whole {11,21,25,219}, and the bottom moves to 23 to leave a
// strip for the thumb. The square buttons are 13 wide. travel runs from 34 to 206, so
// travel_length is 172.
dialog_slider* new_slider(const Rect* item, Fixed minimum, Fixed maximum, Fixed* value, DialogPtr dialog,
                          slider_change_proc change, const char* title, slider_formatter formatter, Fixed step) {
  auto s = reinterpret_cast<dialog_slider*>(NewPtrClear(sizeof(dialog_slider)));
  if (!s) return nullptr;
  ring_insert_after(slider_ring.prev, &s->links);
  s->dialog = dialog;
  s->whole = *item;
  InsetRect(&s->whole, 1, 1);
  s->whole.bottom = int16_t(s->whole.bottom - 2);
  int16_t button = int16_t(s->whole.bottom - s->whole.top + 1);
  s->travel = s->whole;
  s->travel.left = int16_t(s->travel.left + button);
  s->travel.right = int16_t(s->travel.right - button);
  s->travel_length = int16_t(s->travel.right - s->travel.left);
  s->minimum = minimum;
  s->maximum = maximum;
  s->range = maximum - minimum;
  s->value = value;
  s->step = step;
  s->change = change;
  s->formatter = formatter;
  if (title) {
    size_t length = std::min<size_t>(std::strlen(title), max_slider_title);
    s->title[0] = uint8_t(length);
    std::memcpy(s->title + 1, title, length);
    s->has_title = 1;
  }
  s->value_text_length = 4;
  // A value below the minimum can never equal *value, so the first draw_slider_value always draws.
  s->last_shown = minimum - fixed_one;
  SetPort(dialog);
  TextFont(value_font);
  TextSize(value_size);
  // Measured with the value font in the dialog's port, then the system font is restored.
  char_width = CharWidth('M');
  default_text();
  mark_monochrome_sliders();
  if (value) {
    sync_slider_thumb(s);
  } else {
    // With no value pointer, the thumb position comes from the low 16 bits of minimum, clamped to
    // the track. The thumb is placed but not drawn.
    s->thumb_position = clamp_position(s, int16_t(minimum & 0xFFFF));
    place_slider_thumb(s);
  }
  return s;
}

// Unlinks before freeing. Nothing on screen is invalidated.
void dispose_slider(dialog_slider* slider) {
  ring_remove(&slider->links);
  DisposePtr(reinterpret_cast<Ptr>(slider));
}

bool slider_hit(Point where, const dialog_slider* slider) {
  return PtInRect(where, &slider->whole) || PtInRect(where, &slider->thumb);
}

// The fraction of the range is scaled by travel_length and rounded to the nearest pixel by adding
// 0x8000. For example, min 0, max 100, value 25 and length 172 give 0.25 × 172 = 43.
int16_t slider_position_of(const dialog_slider* s, Fixed value) {
  Fixed fraction = FixDiv(value - s->minimum, s->range);
  Fixed product = FixMul(fraction, Long2Fix(s->travel_length));
  return int16_t((int64_t(product) + 0x8000) >> 16);
}

void place_slider_thumb(dialog_slider* s) {
  int16_t x = thumb_x(s, s->thumb_position);
  // Seven pixels wide and running from travel.bottom − 4 to travel.bottom + 3. The same rect
  // serves drawing, clipping and hit tests.
  s->thumb = {int16_t(s->travel.bottom - 4), int16_t(x - 3), int16_t(s->travel.bottom + 3), int16_t(x + 4)};
}

void sync_slider_thumb(dialog_slider* s) {
  if (!s->value) return;
  s->thumb_position = clamp_position(s, slider_position_of(s, *s->value));
  place_slider_thumb(s);
  draw_slider(s, nullptr, s->thumb_position);
}

// Does not call change; track_step_button does that itself. The thumb is redrawn only when the
// pixel position changes.
void set_slider_value(dialog_slider* s, Fixed value) {
  if (!s->value) return;
  *s->value = clamp_value(s, value);
  int16_t position = clamp_position(s, slider_position_of(s, *s->value));
  if (position != s->thumb_position) {
    // The redraw must happen before thumb_position changes, since redraw_slider_span reads the old
    // position to size its clip.
    redraw_slider_span(s, position);
    s->thumb_position = position;
    place_slider_thumb(s);
  }
  draw_slider_value(s);
}

void move_slider_thumb(dialog_slider* s, int16_t position) {
  if (position == s->thumb_position) return;
  redraw_slider_span(s, position);
  s->thumb_position = position;
  place_slider_thumb(s);
  // This is the inverse of slider_position_of: position 43 of 172 gives minimum + 0.25 × range. A
  // slider without a value only moves its thumb.
  if (s->value) *s->value = clamp_value(s, s->minimum + FixMul(s->range, FixRatio(position, s->travel_length)));
  draw_slider_value(s);
  if (s->change) s->change();
}

// One clip covers both the old and the new thumb, so one redraw erases the first and draws the
// second.
void redraw_slider_span(dialog_slider* s, int16_t position) {
  int16_t old_x = thumb_x(s, s->thumb_position);
  int16_t new_x = thumb_x(s, position);
  Rect clip = {s->travel.top, int16_t(std::min(old_x, new_x) - 3), int16_t(s->travel.bottom + 3),
               int16_t(std::max(old_x, new_x) + 4)};
  draw_slider(s, &clip, position);
}

// A clip narrows the current clip to its rect for this draw only. The title and value text are
// drawn only on a full redraw (null clip). Later steps paint over earlier ones, so the order of
// frame, body, strip, track, fill, buttons, thumb matters.
void draw_slider(dialog_slider* s, const Rect* clip, int16_t position) {
  GrafPtr saved;
  GetPort(&saved);
  SetPort(s->dialog);
  RgnHandle saved_clip = NewRgn();
  if (saved_clip && clip) {
    GetClip(saved_clip);
    RgnHandle limit = NewRgn();
    if (limit) {
      RectRgn(limit, clip);
      SectRgn(limit, saved_clip, limit);
      SetClip(limit);
      DisposeRgn(limit);
    }
  }
  Rect frame = s->whole;
  InsetRect(&frame, -1, -1);
  RGBForeColor(&black);
  FrameRect(&frame);
  paint(s->whole, s->monochrome ? white : light_grey);
  // The thumb hangs below whole.bottom, so this 2-pixel strip must be cleared, using the palette
  // background for palette sliders.
  Rect strip = {int16_t(s->whole.bottom + 1), s->whole.left, int16_t(s->whole.bottom + 3), s->whole.right};
  erase_under(s, strip);
  Rect track = s->travel;
  InsetRect(&track, -1, -1);
  RGBForeColor(&black);
  FrameRect(&track);
  if (s->picture_track) {
    if (PicHandle picture = reinterpret_cast<PicHandle>(GetResource(four_cc("PICT"), s->track_picture_id)))
      DrawPicture(picture, &s->travel);
  } else if (position != 0) {
    Rect filled = s->travel;
    filled.right = int16_t(filled.left + position);
    if (s->monochrome) {
      RGBForeColor(&black);
      FillRect(&filled, &qd.gray);
    } else {
      paint(filled, dark_grey);
    }
  }
  Rect buttons[2] = {left_button(s), right_button(s)};
  bool* lit[2] = {&left_button_lit, &right_button_lit};
  for (int i = 0; i < 2; ++i) {
    Rect reach;
    // Buttons outside the clip are skipped and keep their highlight. A redrawn button is drawn
    // plain, so its lit flag is cleared.
    if (clip && !SectRect(clip, &buttons[i], &reach)) continue;
    *lit[i] = false;
    draw_step_button(s, buttons[i], i == 0 ? -1 : 1);
  }
  draw_thumb(s, position);
  if (saved_clip) {
    if (clip) SetClip(saved_clip);
    DisposeRgn(saved_clip);
  }
  if (s->has_title && !clip) {
    use_ui_font();
    MoveTo(int16_t(s->whole.left - 3 - StringWidth(s->title)), int16_t(s->whole.bottom + 1));
    DrawString(s->title);
    // Resetting last_shown forces the value text to be drawn again after a full redraw.
    s->last_shown = s->minimum - fixed_one;
    draw_slider_value(s);
    default_text();
  }
  SetPort(saved);
}

// Starts at whole.right + 3 and is 5 + chars × char_width wide. For example, 4 characters at width
// 6 give 29 pixels.
Rect slider_value_rect(const dialog_slider* s, int16_t chars) {
  return {int16_t(s->whole.top - 3), int16_t(s->whole.right + 3), int16_t(s->whole.bottom + 3),
          int16_t(s->whole.right + 3 + 5 + chars * char_width)};
}

// Erases the area sized by the previous text's length, then records the new length so the next
// erase covers what was drawn now.
void draw_slider_value(dialog_slider* s) {
  if (!s->formatter || !s->value || *s->value == s->last_shown) return;
  s->last_shown = *s->value;
  Str255 text = {0};
  s->formatter(*s->value, text);
  erase_under(s, slider_value_rect(s, s->value_text_length));
  TextFont(value_font);
  TextSize(value_size);
  MoveTo(int16_t(s->whole.right + 5), int16_t(s->whole.bottom + 1));
  DrawString(text);
  default_text();
  s->value_text_length = text[0];
}

// The thumb is tested before the track because they overlap. A press in the track jumps the thumb
// to the mouse and then drags it. Presses in the buttons' rows step by ±step. Nothing happens
// without a value pointer.
void track_slider(dialog_slider* s, Point where) {
  if (!s->value) return;
  SetCursor(&arrow_cursor);
  if (PtInRect(where, &s->thumb)) {
    drag_thumb(s, int16_t(s->travel.left + s->thumb_position - where.h));
  } else if (PtInRect(where, &s->travel)) {
    move_slider_thumb(s, clamp_position(s, where.h - s->travel.left));
    drag_thumb(s, 0);
  } else if (where.v >= s->whole.top && where.v < s->whole.bottom) {
    if (where.h < s->travel.left - 1 && where.h >= s->whole.left)
      track_step_button(s, left_button(s), &left_button_lit, -s->step);
    else if (where.h > s->travel.right && where.h < s->whole.right)
      track_step_button(s, right_button(s), &right_button_lit, s->step);
  }
}

// Reads one string from the string list resource. widest_slider_title only grows.
void measure_slider_title(int16_t list_id, int16_t item, int16_t font, int16_t size) {
  Str255 text;
  GetIndString(text, list_id, item);
  widest_slider_title = std::max(widest_slider_title, string_width_in_font(text, font, size));
}

// Leaves the port in the system font at 12 point, not in the font it had before.
int16_t string_width_in_font(ConstStr255Param text, int16_t font, int16_t size) {
  TextFont(font);
  TextSize(size);
  int16_t width = StringWidth(text);
  default_text();
  return width;
}

// Leading blanks pad the digits plus sign to 3 characters: 5 gives "  5%", −5 gives " -5%", and
// 100 gives "100%". Longer values get no padding. The 8 digits fit any int16 magnitude, including
// 32768.
void format_percent(int16_t value, unsigned char* text) {
  char digits[8];
  int magnitude = value < 0 ? -int(value) : value;
  int count = 0;
  do {
    digits[count++] = char('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude);
  // Blanks in front keep short values 4 characters wide with the sign and the "%".
  int width = count + (value < 0 ? 1 : 0);
  int length = 0;
  for (; width + length < 3; ++length) text[1 + length] = ' ';
  if (value < 0) text[1 + length++] = '-';
  while (count) text[1 + length++] = uint8_t(digits[--count]);
  text[1 + length++] = '%';
  text[0] = uint8_t(length);
}

// A Fixed value of 0x10000 (1.0) shows as 100%, and 0x8000 shows as 50%.
void format_slider_percent(Fixed value, unsigned char* text) {
  format_percent(int16_t(std::lround(value * 100.0 / 65536.0)), text);
}

// A slider is marked monochrome when its track, in global coordinates, meets any active screen
// device of 1-bit depth. Every slider is re-marked, but none is redrawn here.
void mark_monochrome_sliders() {
  GrafPtr saved;
  GetPort(&saved);
  for (ring_node* node = slider_ring.next; node != &slider_ring; node = node->next) {
    auto s = reinterpret_cast<dialog_slider*>(node);
    s->monochrome = 0;
    SetPort(s->dialog);
    Rect global = s->travel;
    Point corner = {global.top, global.left};
    LocalToGlobal(&corner);
    // The offset between the track's local corner and its global corner moves the whole rect into
    // global coordinates.
    OffsetRect(&global, int16_t(corner.h - global.left), int16_t(corner.v - global.top));
    for (GDHandle device = GetDeviceList(); device; device = GetNextDevice(device)) {
      const GDevice& d = **device;
      bool active_screen = (d.gdFlags & (1 << screenDevice)) && (d.gdFlags & (1 << screenActive));
      Rect shared;
      if (active_screen && (**d.gdPMap).pixelSize == 1 && SectRect(&d.gdRect, &global, &shared)) s->monochrome = 1;
    }
  }
  SetPort(saved);
}

// Leaves title_width + 3 pixels at the left, value_width + 4 at the right and 1 pixel at the top
// and bottom.
Rect slider_rect_from_item(const Rect* item, int16_t title_width, int16_t value_width) {
  return {int16_t(item->top + 1), int16_t(item->left + title_width + 3), int16_t(item->bottom - 1),
          int16_t(item->right - value_width - 4)};
}

void invalidate_slider(const dialog_slider* s) {
  GrafPtr saved;
  GetPort(&saved);
  SetPort(s->dialog);
  InvalRect(&s->whole);
  const Rect value = slider_value_rect(s, s->value_text_length);
  InvalRect(&value);
  // The title area is taken as 10 characters of the value font, ending 2 pixels left of the
  // slider.
  Rect title = {int16_t(s->whole.top - 3), int16_t(s->whole.left - 10 * char_width), int16_t(s->whole.bottom + 3),
                int16_t(s->whole.left - 2)};
  InvalRect(&title);
  SetPort(saved);
}
