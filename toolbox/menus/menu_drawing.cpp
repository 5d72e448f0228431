/*
 * Draws the menu bar, menu titles and open menus in a temporary colour port set up by
 * menu_port_scope, and saves and restores the screen pixels a menu covers. Items, title rectangles
 * and the menu list come from the menu item and menu list helpers; marks, the Command symbol and
 * scroll arrows are painted from small text-pattern glyphs as runs of rectangles in the current
 * foreground colour. InvalMenuBar defers the redraw to a one-shot VBL task that removes itself and
 * calls DrawMenuBar. Titles are highlighted by inversion, so HiliteMenu inverts the old title back
 * before inverting the new one.
 */
#include "toolbox/menus/menu_drawing.h"

#include <algorithm>
#include <cstring>

#include "toolbox/events/retrace.h"
#include "toolbox/menus/menu_items.h"
#include "toolbox/menus/menu_list.h"
#include "toolbox/quickdraw.h"
#include "toolbox/screen.h"

namespace {
constexpr RGBColor black_rgb = {0, 0, 0};
constexpr RGBColor white_rgb = {0xFFFF, 0xFFFF, 0xFFFF};
// The ink for disabled menus and items and for dividers.
constexpr RGBColor dimmed_rgb = {0x8888, 0x8888, 0x8888};

// Small pictures drawn pixel by pixel in the foreground colour: X is ink.
struct menu_glyph {
  int16_t width;
  int16_t height;
  // Each of the first height rows must hold at least width characters; 11 is the tallest glyph.
  const char* rows[11];
};

constexpr menu_glyph check_glyph = {
    10,
    8,
    {".........X", "........XX", ".......XX.", "X.....XX..", "XX...XX...", ".XX.XX....", "..XXX.....", "...X......"}};
constexpr menu_glyph command_glyph = {
    11,
    11,
    {".XX.....XX.", "X..X...X..X", "X..X...X..X", ".XXXXXXXXX.", "...X...X...", "...X...X...", "...X...X...",
     ".XXXXXXXXX.", "X..X...X..X", "X..X...X..X", ".XX.....XX."}};
constexpr menu_glyph submenu_glyph = {
    5, 9, {"X....", "XX...", "XXX..", "XXXX.", "XXXXX", "XXXX.", "XXX..", "XX...", "X...."}};
constexpr menu_glyph up_arrow_glyph = {9, 5, {"....X....", "...XXX...", "..XXXXX..", ".XXXXXXX.", "XXXXXXXXX"}};
constexpr menu_glyph down_arrow_glyph = {9, 5, {"XXXXXXXXX", ".XXXXXXX.", "..XXXXX..", "...XXX...", "....X...."}};

void draw_glyph(const menu_glyph& glyph, int16_t left, int16_t top) {
  for (int16_t y = 0; y < glyph.height; ++y) {
    const char* row = glyph.rows[y];
    for (int16_t x = 0; x < glyph.width;) {
      if (row[x] != 'X') {
        ++x;
        continue;
      }
      int16_t start = x;
      while (x < glyph.width && row[x] == 'X') ++x;
      Rect run = {int16_t(top + y), int16_t(left + start), int16_t(top + y + 1), int16_t(left + x)};
      PaintRect(&run);
    }
  }
}

// srcOr draws only the glyphs' ink, leaving the already erased background alone.
void draw_text_at(ConstStr255Param text, Style face, int16_t h, int16_t v) {
  TextFont(systemFont);
  TextSize(12);
  TextFace(face);
  TextMode(srcOr);
  MoveTo(h, v);
  DrawString(text);
}

// Check and command marks are glyphs; any other nonzero mark is drawn as a one-character Pascal
// string.
void draw_mark(uint8_t mark, int16_t left, int16_t top) {
  if (mark == checkMark) {
    draw_glyph(check_glyph, int16_t(left + 2), int16_t(top + 4));
  } else if (mark == commandMark) {
    draw_glyph(command_glyph, int16_t(left + 1), int16_t(top + 2));
  } else if (mark != noMark) {
    const unsigned char text[2] = {1, mark};
    draw_text_at(text, normal, int16_t(left + 2), int16_t(top + menu_item_baseline));
  }
}

// Redraws the menu bar in the menu port.
void draw_bar() {
  const screen_buffer& screen = the_screen();
  // The erased area ends one row short of menu_bar_height; that last row gets the dividing line
  // below.
  Rect bar = {0, 0, int16_t(menu_bar_height - 1), screen.width};
  RGBForeColor(&black_rgb);
  RGBBackColor(&white_rgb);
  EraseRect(&bar);
  MoveTo(0, int16_t(menu_bar_height - 1));
  LineTo(int16_t(screen.width - 1), int16_t(menu_bar_height - 1));
  const menu_list& list = the_menu_list();
  for (size_t i = 0; i < list.bar.size(); ++i) {
    MenuHandle menu = list.bar[i];
    Rect title = menu_title_rect(i);
    RGBForeColor(menu_is_enabled(menu) ? &black_rgb : &dimmed_rgb);
    Str255 text;
    // Copies the length byte and that many characters.
    std::memcpy(text, (**menu).menuData, size_t((**menu).menuData[0]) + 1);
    draw_text_at(text, normal, int16_t(title.left + menu_title_padding), menu_title_baseline);
  }
  RGBForeColor(&black_rgb);
  // Erasing cleared the highlight, so the highlighted title is inverted again.
  if (list.hilited_id) invert_menu_title(list.hilited_id);
}

void draw_bar_task(VBLTask* task);
// A count of 1 makes the task run at the next tick.
VBLTask bar_task = {nullptr, vType, draw_bar_task, 1, 0};

void draw_bar_task(VBLTask* task) {
  // Removing itself first makes each InvalMenuBar redraw the bar once.
  VRemove(task);
  DrawMenuBar();
}
}  // namespace

// The caller's port is saved and restored by the destructor, so drawing in a scope leaves the
// current port as it was.
menu_port_scope::menu_port_scope() : saved_(nullptr), port_() {
  GetPort(&saved_);
  OpenCPort(&port_);
  SetPort(&port_);
}

menu_port_scope::~menu_port_scope() {
  CloseCPort(&port_);
  SetPort(saved_);
}

saved_screen_area save_screen_area(const Rect& r) {
  const screen_buffer& screen = the_screen();
  saved_screen_area saved;
  Rect whole = {0, 0, screen.height, screen.width};
  // Clipped to the screen; with no pixels or no overlap the result is empty and
  // restore_screen_area does nothing.
  if (!screen.pixels || !SectRect(&r, &whole, &saved.area)) return saved;
  int16_t width = int16_t(saved.area.right - saved.area.left);
  for (int16_t y = saved.area.top; y < saved.area.bottom; ++y) {
    // Pixels are 32 bits, so a row holds row_bytes / 4 of them; rows are stored one after another,
    // width pixels each.
    const uint32_t* row = screen.pixels + ptrdiff_t(y) * (screen.row_bytes / 4) + saved.area.left;
    saved.pixels.insert(saved.pixels.end(), row, row + width);
  }
  return saved;
}

void restore_screen_area(const saved_screen_area& saved) {
  screen_buffer& screen = the_screen();
  if (saved.pixels.empty() || !screen.pixels) return;
  int16_t width = int16_t(saved.area.right - saved.area.left);
  // The screen may have been made smaller meanwhile; what no longer fits is dropped.
  if (saved.area.bottom > screen.height || saved.area.right > screen.width) return;
  const uint32_t* from = saved.pixels.data();
  for (int16_t y = saved.area.top; y < saved.area.bottom; ++y, from += width) {
    std::memcpy(screen.pixels + ptrdiff_t(y) * (screen.row_bytes / 4) + saved.area.left, from, size_t(width) * 4);
  }
  // Reports the restored area as changed so it reaches the display.
  screen_damage(saved.area);
}

void draw_menu_item(const menu_view& view, int16_t item, bool hilited) {
  Rect r;
  if (!menu_view_item_rect(view, item, &r)) return;
  const menu_item& record = *menu_item_at(view.menu, item);
  RGBBackColor(&white_rgb);
  RGBForeColor(&black_rgb);
  EraseRect(&r);
  // A divider is a dimmed line through the item's middle, with no text or mark.
  if (menu_item_is_divider(record)) {
    RGBForeColor(&dimmed_rgb);
    int16_t v = int16_t((r.top + r.bottom) / 2);
    MoveTo(r.left, v);
    LineTo(int16_t(r.right - 1), v);
    RGBForeColor(&black_rgb);
    return;
  }
  bool enabled = menu_item_enabled(view.menu, item);
  // A disabled item never shows as highlighted.
  hilited = hilited && enabled;
  if (hilited) PaintRect(&r);
  const RGBColor& ink = hilited ? white_rgb : enabled ? black_rgb : dimmed_rgb;
  RGBForeColor(&ink);
  // For an item leading to a submenu the mark field holds the submenu's id, so no mark is drawn.
  if (record.key != hMenuCmd) draw_mark(record.mark, r.left, r.top);
  Str255 text;
  std::memcpy(text, record.text, size_t(record.text[0]) + 1);
  draw_text_at(text, record.style, int16_t(r.left + menu_text_left), int16_t(r.top + menu_item_baseline));
  if (record.key == hMenuCmd) {
    draw_glyph(submenu_glyph, int16_t(r.right - 12), int16_t(r.top + 4));
  } else if (record.key > ' ') {
    const unsigned char key[2] = {1, record.key};
    int16_t glyph_left = int16_t(r.right - menu_key_column);
    draw_glyph(command_glyph, glyph_left, int16_t(r.top + 2));
    draw_text_at(key, normal, int16_t(glyph_left + menu_key_left), int16_t(r.top + menu_item_baseline));
  }
  RGBForeColor(&black_rgb);
}

void draw_menu_scroll_arrows(const menu_view& view) {
  RGBForeColor(&black_rgb);
  RGBBackColor(&white_rgb);
  for (bool down : {false, true}) {
    if (down ? !menu_view_has_down_arrow(view) : !menu_view_has_up_arrow(view)) continue;
    Rect r = menu_view_arrow_rect(view, down);
    EraseRect(&r);
    // Centres the 9-pixel-wide arrow horizontally in its rectangle.
    draw_glyph(down ? down_arrow_glyph : up_arrow_glyph, int16_t(r.left + (r.right - r.left - 9) / 2),
               int16_t(r.top + 5));
  }
}

void draw_menu_view(const menu_view& view, int16_t hilited_item) {
  PenNormal();
  RGBForeColor(&black_rgb);
  RGBBackColor(&white_rgb);
  Rect frame = view.box;
  // The frame lies one pixel outside the view box.
  InsetRect(&frame, -1, -1);
  EraseRect(&frame);
  FrameRect(&frame);
  // The drop shadow, one pixel below and to the right of the frame.
  MoveTo(int16_t(frame.left + 2), frame.bottom);
  LineTo(frame.right, frame.bottom);
  LineTo(frame.right, int16_t(frame.top + 2));
  // Items that menu_view_item_rect places out of view are skipped by draw_menu_item.
  for (int16_t i = 1; i <= CountMenuItems(view.menu); ++i) draw_menu_item(view, i, i == hilited_item);
  draw_menu_scroll_arrows(view);
}

// Inversion undoes itself, so calling this twice for the same id restores the title.
void invert_menu_title(int16_t menu_id) {
  const std::vector<MenuHandle>& bar = the_menu_list().bar;
  for (size_t i = 0; i < bar.size(); ++i) {
    if ((**bar[i]).menuID != menu_id) continue;
    Rect title = menu_title_rect(i);
    InvertRect(&title);
  }
}

void DrawMenuBar() {
  menu_port_scope scope;
  draw_bar();
}

void InvalMenuBar() {
  VRemove(&bar_task);  // not installed yet: nothing to remove
  // Removing and reinstalling with a fresh count means repeated calls still lead to a single
  // redraw at the next tick.
  bar_task.vblCount = 1;
  VInstall(&bar_task);
}

void HiliteMenu(int16_t menuID) {
  menu_list& list = the_menu_list();
  if (menuID == list.hilited_id) return;
  menu_port_scope scope;
  if (list.hilited_id) invert_menu_title(list.hilited_id);
  // An id that is not in the menu bar leaves no title highlighted.
  list.hilited_id = menu_bar_menu(menuID) ? menuID : 0;
  if (list.hilited_id) invert_menu_title(list.hilited_id);
}

void FlashMenuBar(int16_t menuID) {
  menu_port_scope scope;
  if (menuID == 0) {
    // The whole bar including its bottom line, unlike the rectangle draw_bar erases.
    Rect bar = {0, 0, menu_bar_height, the_screen().width};
    InvertRect(&bar);
  } else {
    invert_menu_title(menuID);
  }
}
