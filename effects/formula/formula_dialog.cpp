/*
 * Runs the modal formula dialog: five word lists drawn by hand, and the formula line that shows
 * the edited_formula ring. formula_filter takes clicks on lists, scroll bars and the line before
 * ModalDialog sees them. Words are dragged with XOR feedback, then copied or moved in the ring,
 * after which check_formula_line reports the first gap it finds. Drawing, hit-testing, dropping
 * and checking each lay out the line the same way (start at left + 4, each word its name's width
 * plus 1), so the four must change together. Closing keeps each list's scroll position in ui for
 * the next opening.
 */
#include "effects/formula/formula_dialog.h"

#include <algorithm>
#include <cstdlib>

#include "effects/formula/formula_command.h"
#include "effects/formula/formula_compiler.h"
#include "effects/formula/formula_history.h"
#include "effects/formula/formula_library_dialogs.h"
#include "effects/formula/formula_storage.h"
#include "shell/dialog_helpers.h"
#include "shell/dialog_popups.h"
#include "shell/pixel_maps.h"
#include "shell/resource_ids.h"
#include "shell/ui_font.h"
#include "toolbox/controls.h"
#include "toolbox/cursors.h"
#include "toolbox/events/events.h"
#include "toolbox/quickdraw.h"
#include "toolbox/resources.h"
#include "toolbox/windows.h"

namespace {

constexpr int16_t formula_dialog_id = 185;
constexpr int16_t ok_item = 1, cancel_item = 2, help_item = 3, store_item = 4, recall_item = 5, try_item = 6;
// install_user_items walks the items from line_item to formula_title_item, so every user item this
// file draws must lie in that range.
constexpr int16_t line_item = 7, first_list_item = 8, formula_title_item = 25;
// List c is item 8 + 3c, its scroll bar the item after it and its title the one after that.
constexpr int16_t list_item(int16_t c) { return int16_t(first_list_item + 3 * c); }
// Items of string list 12 drawn as each list's title by draw_title; index c belongs to list c.
constexpr int16_t list_titles[formula_category_count] = {15, 16, 17, 18, 20};  // string list 12
constexpr int16_t formula_title = 19;
// row_height is a list row's pitch, word_height the drag frame's height, and page_rows how far a
// click in a scroll bar's page area moves the list.
constexpr int16_t row_height = 12, word_height = 13, page_rows = 2;
constexpr uint32_t line_grey = 0xE0E0E0, word_selected = 0x9494D2, word_plain = 0xC6C6E8;
constexpr uint32_t row_selected = 0xC0C0C0, row_plain = 0xE0E0E0, row_rule = 0xA0A0A0, black = 0;
// Character codes compared with the low byte of keyDown and autoKey messages in formula_filter.
constexpr char backspace_key = 8, delete_key = 127, return_key = 13, enter_key = 3, escape_key = 27, tab_key = 9;
constexpr Style bold_face = 1;

// One list's geometry, scroll position and scroll bar; box and bar_box are read from the dialog
// items each time the dialog opens.
struct word_list_view {
  Rect box;
  Rect bar_box;
  int16_t first;    // the first visible row
  int16_t visible;  // rows that fit
  ControlHandle bar;
};

// The dialog's state, held in the single instance ui and shared by every function here;
// close_formula_dialog resets it except for each list's first row.
struct formula_dialog_state {
  DialogPtr dialog;
  Rect line;
  word_list_view lists[formula_category_count];
  // Also the word the Help button explains; cleared when a click in a list misses its words.
  formula_word* current_word;  // the word last selected in a list
  // The last click in a list, which is_double_click compares the next click against.
  bool has_last_click;
  UInt32 last_click_time;
  Point last_click;
  int16_t last_row;
  int16_t last_list;
};
formula_dialog_state ui;

// Where a dragged word would land in the formula line: after `after` (the ring's head: first).
struct drop_point {
  bool over_line;
  ring_node* after;
};

int16_t word_width(const formula_word& word) { return StringWidth(word.name); }

// Counts index down while walking list c from its first word; gives nullptr when the list has no
// word at that index, which draw_list_row uses to blank rows past the end.
formula_word* list_word(int16_t c, int16_t index) {
  ring_node* list = &formula_word_lists[c];
  for (ring_node* node = list->next; node != list; node = node->next, --index)
    if (index == 0) return word_of(node);
  return nullptr;
}

// --- Drawing.

void draw_formula_line_now() {
  SetPort(ui.dialog);
  set_fore_rgb(line_grey);
  PaintRect(&ui.line);
  set_fore_rgb(black);
  FrameRect(&ui.line);
  use_ui_font();
  // The current clip is saved so that clipping the words to the line's inside can be undone
  // afterwards.
  RgnHandle saved_clip = NewRgn();
  if (saved_clip != nullptr) GetClip(saved_clip);
  Rect inside = ui.line;
  InsetRect(&inside, 1, 1);
  ClipRect(&inside);
  // The loop stops at the end of the ring or at the first word that would start at or past the
  // line's right edge.
  int16_t x = int16_t(ui.line.left + 4);
  for (ring_node* node = edited_formula.next; node != &edited_formula && x < ui.line.right; node = node->next) {
    const formula_word& word = *word_of(node);
    const Rect box = {int16_t(ui.line.top + 1), x, int16_t(ui.line.top + 14), int16_t(x + word_width(word) + 1)};
    set_fore_rgb(word.selected ? word_selected : word_plain);
    PaintRect(&box);
    set_fore_rgb(black);
    MoveTo(int16_t(x + 1), int16_t(box.bottom - 3));
    DrawString(word.name);
    x = box.right;
  }
  if (saved_clip != nullptr) {
    SetClip(saved_clip);
    DisposeRgn(saved_clip);
  }
  // Undoes use_ui_font, leaving the port at font 0 and size 12, as the other drawing routines here
  // also do.
  TextFont(0);
  TextSize(12);
}

// Row 0 starts one pixel inside the frame, and each row's last pixel line is left for the rule.
// Example: box.top 100, row 2: top 125, bottom 136.
Rect row_rect(const word_list_view& view, int16_t row) {
  const int16_t top = int16_t(view.box.top + 1 + row * row_height);
  return {top, int16_t(view.box.left + 1), int16_t(top + row_height - 1), int16_t(view.box.right - 1)};
}

void draw_list_row(int16_t c, int16_t row) {
  const word_list_view& view = ui.lists[c];
  const Rect r = row_rect(view, row);
  // nullptr past the list's end: the row is painted plain and left without text.
  const formula_word* word = list_word(c, int16_t(view.first + row));
  set_fore_rgb(word != nullptr && word->selected ? row_selected : row_plain);
  PaintRect(&r);
  set_fore_rgb(row_rule);
  MoveTo(r.left, r.bottom);
  LineTo(int16_t(r.right - 1), r.bottom);
  if (word == nullptr) return;
  Str255 name;
  // The name is copied, length byte included, and the copy is what gets cut to the row's width, so
  // the word keeps its full name.
  for (int16_t i = 0; i <= word->name[0]; ++i) name[i] = word->name[i];
  TextFace(word->selected ? bold_face : 0);
  truncate_with_ellipsis(name, int16_t(r.right - r.left - 5));
  set_fore_rgb(black);
  MoveTo(int16_t(r.left + 3), int16_t(r.bottom - 3));
  DrawString(name);
  TextFace(0);
}

void draw_word_list(int16_t c) {
  SetPort(ui.dialog);
  set_fore_rgb(black);
  FrameRect(&ui.lists[c].box);
  use_ui_font();
  for (int16_t row = 0; row < ui.lists[c].visible; ++row) draw_list_row(c, row);
  TextFont(0);
  TextSize(12);
}

void draw_title(const Rect& box, int16_t item) {
  Str255 text;
  GetIndString(text, formula_message_list, item);
  use_ui_font();
  set_fore_rgb(black);
  MoveTo(int16_t((box.left + box.right - StringWidth(text)) / 2), int16_t(box.bottom - 2));
  DrawString(text);
  TextFont(0);
  TextSize(12);
}

// The drawing procedure installed on the user items. It dispatches by item number to the formula
// line, the formula title, or a list c, its scroll bar (list_item(c) + 1) or its title
// (list_item(c) + 2).
void draw_dialog_item(DialogPtr, int16_t item) {
  if (item == line_item) return draw_formula_line_now();
  if (item == formula_title_item) return draw_title(dialog_item_rect(ui.dialog, item), formula_title);
  for (int16_t c = 0; c < formula_category_count; ++c) {
    if (item == list_item(c)) return draw_word_list(c);
    if (item == list_item(c) + 1) return Draw1Control(ui.lists[c].bar);  // no item of the dialog's own
    if (item == list_item(c) + 2) return draw_title(dialog_item_rect(ui.dialog, item), list_titles[c]);
  }
}

// --- Scroll bars.

void show_first_row(int16_t c, int16_t first) {
  // Redraws only when the first row changes; callers keep the scroll bar's value in step with it.
  if (first == ui.lists[c].first) return;
  ui.lists[c].first = first;
  draw_word_list(c);
}

// Called repeatedly while an arrow or page area is held; the bar's reference is the list number
// set in set_up_list. The new value is clamped to 0 through the maximum. Example: at value 0 an up
// arrow gives -1, clamped to 0, equal to the value, so nothing is redrawn.
void scroll_list_action(ControlHandle bar, int16_t part) {
  const int16_t step = part == inUpButton     ? -1
                       : part == inDownButton ? 1
                       : part == inPageUp     ? -page_rows
                       : part == inPageDown   ? page_rows
                                              : 0;
  const int16_t value = GetControlValue(bar);
  const int16_t wanted = int16_t(std::clamp<int32_t>(value + step, 0, GetControlMaximum(bar)));
  if (wanted == value) return;
  SetControlValue(bar, wanted);
  show_first_row(int16_t(GetControlReference(bar)), wanted);
}

void track_scroll_bar(int16_t c, Point where) {
  ControlHandle bar = nullptr;
  const int16_t part = FindControl(where, ui.dialog, &bar);
  if (bar == nullptr || bar != ui.lists[c].bar) return;
  // The thumb is tracked without an action procedure, so the list moves to the bar's new value
  // only on release.
  if (part == inThumb) {
    TrackControl(bar, where, nullptr);
    show_first_row(c, GetControlValue(bar));
  } else if (part != 0) {
    TrackControl(bar, where, scroll_list_action);
  }
}

void set_up_list(int16_t c) {
  word_list_view& view = ui.lists[c];
  view.box = dialog_item_rect(ui.dialog, list_item(c));
  view.bar_box = dialog_item_rect(ui.dialog, int16_t(list_item(c) + 1));
  // Rows that fit below the one-pixel frame: a box 97 pixels high gives 96 / 12 = 8 rows.
  view.visible = int16_t((view.box.bottom - view.box.top - 1) / row_height);
  const int16_t count = ring_count(&formula_word_lists[c]);
  // first is kept from the last opening. If the list now ends early, first is pulled back so the
  // last page is full: 10 words, 8 visible, first 5 becomes 2.
  if (view.first + view.visible > count && view.first > 0) view.first = int16_t(std::max(count - view.visible, 0));
  // most is the largest first row, and 0 when every word fits, in which case the bar is shown
  // inactive.
  const int16_t most = int16_t(std::max(count - view.visible, 0));
  static const unsigned char no_title[1] = {0};
  // The list number is the control's reference, which scroll_list_action reads back.
  view.bar = NewControl(ui.dialog, &view.bar_box, no_title, true, std::min(view.first, most), 0, most, scrollBarProc, c);
  if (view.bar != nullptr && most == 0) HiliteControl(view.bar, control_inactive);
}

// --- Dragging words into and along the formula line.

drop_point drop_at(int16_t h, int16_t* caret) {
  // A word is dropped before the first word whose midpoint lies right of h (width / 2 + x + 1 >
  // h), otherwise after the last word. after is that word's prev, which is the ring's head for the
  // first word or an empty formula, and the caret sits one pixel left of the word's box. Example:
  // a word at x 104, 20 wide: h 114 drops before it, h 115 after it. over_line is always true
  // here.
  int16_t x = int16_t(ui.line.left + 4);
  for (ring_node* node = edited_formula.next; node != &edited_formula; node = node->next) {
    const int16_t width = word_width(*word_of(node));
    if (width / 2 + x + 1 > h) {
      *caret = int16_t(x - 1);
      return {true, node->prev};
    }
    x = int16_t(x + width + 1);
  }
  *caret = int16_t(x - 1);
  return {true, edited_formula.prev};
}

// The drag feedback drawn in XOR: a caret in the formula line, or the word's frame elsewhere.
struct drag_feedback {
  enum class kind : uint8_t { none, caret, frame } shown = kind::none;
  Rect where = {};
  // Drawing in XOR means that drawing the same shape twice removes it, so toggle both draws and
  // erases.
  void toggle() const {
    if (shown == kind::caret) {
      MoveTo(where.left, where.top);
      LineTo(where.left, where.bottom);
    } else if (shown == kind::frame) {
      FrameRect(&where);
    }
  }
  void show(kind k, const Rect& r) {
    // An unchanged shape is skipped; toggling it out and back in would erase and redraw it on
    // every mouse poll.
    if (k == shown && r.top == where.top && r.left == where.left && r.bottom == where.bottom && r.right == where.right)
      return;
    toggle();
    shown = k;
    where = r;
    toggle();
  }
};

// Follows the mouse until it is released; where the word would land when it ends over the line.
// free_box: where no frame is drawn (the list the word comes from).
drop_point track_word(const formula_word& word, const Rect* free_box) {
  SetPort(ui.dialog);
  use_ui_font();
  // The frame is as wide as the word's box in the formula line.
  const int16_t width = int16_t(word_width(word) + 1);
  // XOR with the grey pattern, so the feedback erases itself; PenNormal undoes both once the mouse
  // is released.
  PenMode(patXor);
  PenPat(&qd.gray);
  drag_feedback feedback;
  drop_point drop = {false, nullptr};
  while (StillDown()) {
    Point mouse;
    GetMouse(&mouse);
    if (PtInRect(mouse, &ui.line)) {
      int16_t caret = 0;
      drop = drop_at(mouse.h, &caret);
      feedback.show(drag_feedback::kind::caret,
                    {int16_t(ui.line.top + 1), caret, int16_t(ui.line.bottom - 6), int16_t(caret + 1)});
    } else {
      drop = {false, nullptr};
      const bool hidden = free_box != nullptr && PtInRect(mouse, free_box);
      // The frame is centred on the mouse horizontally, with its top 6 pixels above it.
      const int16_t left = int16_t(mouse.h - width / 2);
      feedback.show(hidden ? drag_feedback::kind::none : drag_feedback::kind::frame,
                    {int16_t(mouse.v - 6), left, int16_t(mouse.v - 6 + word_height), int16_t(left + width)});
    }
  }
  // Erases whatever feedback is still shown before the pen is reset.
  feedback.show(drag_feedback::kind::none, {});
  PenNormal();
  TextFont(0);
  TextSize(12);
  return drop;
}

// A selected copy of the word after the drop point, the other formula words deselected.
void insert_copy(const formula_word& word, ring_node* after) {
  // The other formula words are deselected first, so the copy becomes the only selected word; if
  // insert_formula_word gives no word, nothing is selected.
  deselect_formula_words(&edited_formula);
  if (formula_word* copy = insert_formula_word(after, word)) copy->selected = 1;
}

// --- Clicks.

void deselect_list_words() {
  // Clears every list's selection and redraws only the rows of cleared words that are on screen;
  // index is the word's place in its list, used to find its row.
  for (int16_t c = 0; c < formula_category_count; ++c) {
    int16_t index = 0;
    for (ring_node* node = formula_word_lists[c].next; node != &formula_word_lists[c]; node = node->next, ++index) {
      formula_word& word = *word_of(node);
      if (!word.selected) continue;
      word.selected = 0;
      const int16_t row = int16_t(index - ui.lists[c].first);
      if (row >= 0 && row < ui.lists[c].visible) {
        use_ui_font();
        draw_list_row(c, row);
      }
    }
  }
}

bool is_double_click(const EventRecord& event, int16_t c, int16_t row) {
  // A double click is a second click on the same row of the same list, within the double-click
  // time and less than 3 pixels from the first. Every call records its click, so each click is
  // compared with the one before it.
  const bool twice = ui.has_last_click && c == ui.last_list && row == ui.last_row &&
                     event.when < ui.last_click_time + GetDblTime() && std::abs(event.where.h - ui.last_click.h) < 3 &&
                     std::abs(event.where.v - ui.last_click.v) < 3;
  ui.has_last_click = true;
  ui.last_click_time = event.when;
  ui.last_click = event.where;
  ui.last_row = row;
  ui.last_list = c;
  return twice;
}

void click_list(int16_t c, Point local, const EventRecord& event) {
  word_list_view& view = ui.lists[c];
  // The row's index in the whole list, taken from the click's height inside the frame.
  const int16_t row = int16_t((local.v - view.box.top - 1) / row_height + view.first);
  const int16_t count = ring_count(&formula_word_lists[c]);
  // A click past the last word, or outside the visible rows, clears the list selection and
  // current_word.
  if (row >= count || row < view.first || row >= view.first + view.visible) {
    if (ui.current_word != nullptr) deselect_list_words();
    ui.current_word = nullptr;
    return;
  }
  formula_word* word = list_word(c, row);
  // Only a newly selected word needs its row redrawn.
  if (!word->selected) {
    deselect_list_words();
    word->selected = 1;
    use_ui_font();
    draw_list_row(c, int16_t(row - view.first));
    TextFont(0);
    TextSize(12);
  }
  ui.current_word = word;
  // A double click opens the word's help, and the dialog's default ring is redrawn afterwards.
  if (is_double_click(event, c, row)) {
    formula_word_help(*word);
    draw_default_ring(ui.dialog);
    return;
  }
  // Option-click appends a copy to the end of the formula without a drag.
  if (event.modifiers & optionKey) {
    insert_copy(*word, edited_formula.prev);
    draw_formula_line_now();
    return;
  }
  // Otherwise the word is dragged. Nothing happens unless it is released over the formula line,
  // where a copy is inserted and the line is checked again.
  const drop_point drop = track_word(*word, &view.box);
  if (!drop.over_line) return;
  insert_copy(*word, drop.after);
  draw_formula_line_now();
  check_formula_line();
}

// Hit-tests the formula line with the same layout as draw_formula_line_now; gives nullptr when the
// point is on no word, for example past the last one.
formula_word* formula_word_at(Point local) {
  SetPort(ui.dialog);
  use_ui_font();
  int16_t x = int16_t(ui.line.left + 4);
  formula_word* found = nullptr;
  for (ring_node* node = edited_formula.next; node != &edited_formula && found == nullptr; node = node->next) {
    const int16_t right = int16_t(x + word_width(*word_of(node)) + 1);
    const Rect box = {int16_t(ui.line.top + 1), x, int16_t(ui.line.top + 14), right};
    if (PtInRect(local, &box)) found = word_of(node);
    x = right;
  }
  TextFont(0);
  TextSize(12);
  return found;
}

void click_formula_line(Point local, const EventRecord& event) {
  formula_word* word = formula_word_at(local);
  // Shift-click toggles one word's selection and starts no drag, so several words can be selected
  // for Delete.
  if (event.modifiers & shiftKey) {
    if (word != nullptr) word->selected = uint8_t(!word->selected);
    draw_formula_line_now();
    return;
  }
  // A plain click leaves only the clicked word selected, or no word when it hits none.
  deselect_formula_words(&edited_formula);
  if (word != nullptr) {
    word->selected = 1;
    draw_formula_line_now();
    const drop_point drop = track_word(*word, &ui.line);
    if (drop.over_line) {
      // An Option-drag inserts a copy. A plain drag moves the word, unless the drop is after the
      // word itself or after the word before it; both of those leave it where it is.
      if (event.modifiers & optionKey) {
        insert_copy(*word, drop.after);
      } else if (drop.after != &word->links && drop.after != word->links.prev) {
        ring_remove(&word->links);
        ring_insert_after(drop.after, &word->links);
      }
    }
  }
  draw_formula_line_now();
  // The check runs whenever a word was hit, even when the drag ended off the line.
  if (word != nullptr) check_formula_line();
}

bool remove_selected_words() {
  bool removed = false;
  // next is taken before the node leaves the ring, because the walk continues from it.
  for (ring_node* node = edited_formula.next; node != &edited_formula;) {
    ring_node* next = node->next;
    if (word_of(node)->selected) {
      remove_formula_word(node);
      removed = true;
    }
    node = next;
  }
  return removed;
}

// The filter for ModalDialog. Return or Enter answers OK and Escape answers Cancel; Delete and
// Backspace remove the selected formula words, and Tab steps through the formula history.
// Returning true with item 0 means the event was handled and no item was hit; any other key goes
// to ModalDialog unchanged.
Boolean formula_filter(DialogPtr dialog, EventRecord* event, int16_t* item_hit) {
  if (event->what == keyDown || event->what == autoKey) {
    const char key = char(event->message & charCodeMask);
    if (key == return_key || key == enter_key) {
      *item_hit = ok_item;
    } else if (key == escape_key) {
      *item_hit = cancel_item;
    } else if (key == backspace_key || key == delete_key) {
      if (remove_selected_words()) draw_formula_line_now();
      *item_hit = 0;
    } else if (key == tab_key) {
      step_formula_history();
      draw_formula_line_now();
      *item_hit = 0;
    } else {
      return false;
    }
    return true;
  }
  if (event->what != mouseDown) return false;
  WindowPtr window = nullptr;
  // Only clicks in this dialog's content are taken; buttons and anything else fall through to
  // ModalDialog.
  if (FindWindow(event->where, &window) != inContent || window != dialog) return false;
  SetPort(dialog);
  Point local = event->where;
  GlobalToLocal(&local);
  *item_hit = 0;
  for (int16_t c = 0; c < formula_category_count; ++c) {
    // Each comma expression runs its handler and then reports the event as handled.
    if (PtInRect(local, &ui.lists[c].box)) return click_list(c, local, *event), true;
    if (PtInRect(local, &ui.lists[c].bar_box)) return track_scroll_bar(c, local), true;
  }
  if (PtInRect(local, &ui.line)) return click_formula_line(local, *event), true;
  return false;
}

// --- Opening and closing.

void install_user_items() {
  // Every user item from the line to the formula title gets draw_dialog_item as its drawing
  // procedure; items of other kinds are left as they are.
  for (int16_t item = line_item; item <= formula_title_item; ++item) {
    int16_t kind = 0;
    Handle handle = nullptr;
    Rect box;
    GetDialogItem(ui.dialog, item, &kind, &handle, &box);
    if ((kind & ~itemDisable) != userItem) continue;
    SetDialogItem(ui.dialog, item, kind, reinterpret_cast<Handle>(draw_dialog_item), &box);
  }
}

void close_formula_dialog() {
  dispose_dialog_popups(ui.dialog);
  DisposeDialog(ui.dialog);
  // With no dialog set, later formula messages go to alerts.
  formula_messages.dialog = nullptr;
  formula_messages.draw = false;
  dispose_formula_word_lists();
  // ui is reset except for each list's first row, which set_up_list reuses at the next opening.
  const formula_dialog_state kept = ui;
  ui = {};
  for (int16_t c = 0; c < formula_category_count; ++c) ui.lists[c].first = kept.lists[c].first;
}

void append_end_word() {
  // An end word is added only when the formula does not already end with one; the added word is
  // zero-filled apart from its category.
  if (!ring_is_empty(&edited_formula) && word_of(edited_formula.prev)->code == code_end) return;
  formula_word end = {};
  end.category = formula_operators;
  append_formula_word(&edited_formula, end);
}

// Try It; false when a cancel closes the dialog.
bool try_formula() {
  if (CursHandle watch = GetCursor(watch_cursor)) SetCursor(*watch);
  draw_formula_line_now();
  const formula_instruction* program = nullptr;
  int16_t count = 0;
  bool going_on = true;
  // Only a formula that compiles with no message is pushed onto the history and applied; a failed
  // compile leaves the dialog open. Only a cancelled apply gives false, which closes the dialog.
  if (formula_compile(&edited_formula, &program, &count)) {
    push_formula_history();
    going_on = apply_formula(program, count) != formula_apply_result::cancelled;
  }
  SetCursor(&arrow_cursor);
  return going_on;
}

}  // namespace

void check_formula_line() {
  if (ui.dialog == nullptr) return;
  SetPort(ui.dialog);
  use_ui_font();
  // Messages go under the line and are counted from zero, so the first one found is the one drawn.
  formula_messages.draw = true;
  formula_messages.error_count = 0;
  formula_messages.first_error = 0;
  int16_t x = int16_t(ui.line.left + 4);
  for (ring_node* node = edited_formula.next; node != &edited_formula; node = node->next) {
    const formula_word& word = *word_of(node);
    // The walk stops at an end word, so only the words before it are checked.
    if (word.code == code_end) break;
    const int16_t after = int16_t(x + word_width(word) + 1);
    // After an argument separator or an opening parenthesis, a following word that cannot begin a
    // value selects an item of string list 12; no following word counts as code_end. The compound
    // assignments give 26 plus the code's distance from code_add_to, so code_add_to itself gives
    // 26.
    if (word.code == code_argument_separator || word.code == code_open) {
      ring_node* next = node->next;
      const uint16_t neighbour = next == &edited_formula ? uint16_t{code_end} : word_of(next)->code;
      int16_t item = 0;
      switch (neighbour) {
        case code_end: item = word.code == code_open ? 30 : 32; break;
        case code_close: item = 21; break;
        case code_assign: item = 25; break;
        case code_add: item = 22; break;
        case code_multiply: item = 23; break;
        case code_divide: item = 24; break;
        case code_add_to: case code_subtract_from: case code_multiply_by: case code_divide_by:
          item = int16_t(26 + (neighbour - code_add_to));
          break;
        default: break;
      }
      if (item != 0) {
        // Item 30, an opening parenthesis with nothing after it, is drawn under the parenthesis
        // itself, and the others just after the word; only the first problem is reported.
        formula_messages.x = item == 30 ? x : after;
        formula_error(item);
        break;
      }
    }
    x = after;
  }
  TextFont(0);
  TextSize(12);
}

void load_stored_formula(ConstStr255Param name) {
  if (!stored_formula_exists(name)) return;
  // The formula being edited is pushed onto the history before it is replaced.
  push_formula_history();
  dispose_formula_words(&edited_formula);
  reset_formula_history_position();
  load_stored_formula_words(name, &edited_formula);
  // Loaded words start unselected.
  deselect_formula_words(&edited_formula);
  // The line is redrawn only while the dialog is open; otherwise the ring is just filled.
  if (ui.dialog != nullptr) draw_formula_line_now();
}

bool formula_dialog() {
  // The dialog always starts on an empty formula.
  dispose_formula_words(&edited_formula);
  reset_formula_history_position();
  DialogPtr dialog = new_dialog_centred_half(formula_dialog_id, nullptr, in_front_of_all);
  if (dialog == nullptr) return false;
  ui.dialog = dialog;
  ui.current_word = nullptr;
  ui.has_last_click = false;
  SetPort(dialog);
  init_dialog_popups(dialog);
  install_user_items();
  ui.line = dialog_item_rect(dialog, line_item);
  // formula_messages gets the dialog and the line's rectangle, so compile messages can be drawn
  // under the line.
  formula_messages.dialog = dialog;
  formula_messages.line = ui.line;
  SetCursor(&arrow_cursor);
  // The word lists are filled before set_up_list counts them for the scroll bars.
  register_formula_words();
  for (int16_t c = 0; c < formula_category_count; ++c) set_up_list(c);
  ShowWindow(dialog);
  draw_default_ring(dialog);
  // Runs until OK, Cancel or a cancelled Try It; OK first ends the formula with an end word and
  // then closes the dialog.
  for (;;) {
    int16_t hit = 0;
    ModalDialog(formula_filter, &hit);
    switch (hit) {
      case ok_item:
        append_end_word();
        close_formula_dialog();
        return true;
      case cancel_item:
        close_formula_dialog();
        return false;
      case help_item:
        // Help explains the word last selected in a list, if there is one.
        if (ui.current_word != nullptr) {
          formula_word_help(*ui.current_word);
          draw_default_ring(ui.dialog);
        }
        break;
      case store_item: store_formula_dialog(); break;
      case recall_item: recall_formula_dialog(); break;
      case try_item:
        if (!try_formula()) {
          close_formula_dialog();
          return false;
        }
        break;
      default: break;
    }
  }
}
