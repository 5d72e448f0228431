// Opening a drawer builds a drawer state: the outline and front row move in from their page,
// and a background, rails, shadows, one icon per thing and, as the drawer asks, a scroll bar,
// a library button and a title pop-up are made for it. Closing takes the outline back and
// frees the rest.
#include <algorithm>
#include <cstring>

#include "palettes/button_pieces.h"
#include "palettes/control_tables.h"
#include "palettes/drawers.h"
#include "palettes/object_looks.h"
#include "palettes/object_moves.h"
#include "palettes/palette_windows.h"
#include "palettes/pics.h"
#include "palettes/record_walks.h"
#include "palettes/soft_shadows.h"
#include "shell/dialog_popups.h"
#include "shell/messages.h"
#include "shell/rects.h"
#include "shell/settings_dialogs/preference_dialogs.h"
#include "toolbox/controls.h"
#include "toolbox/memory.h"
#include "toolbox/menus.h"
#include "toolbox/resources.h"
#include "toolbox/windows.h"

namespace {

// The title menu's id is the drawer number plus popup_menu_base, so each drawer's menu has its own
// id. free_piece deletes the menu by the same sum. library_button_names is the string list read
// for the button's name, and scroll_bar_proc is the control definition given to NewControl.
constexpr int16_t library_button_names = 266, scroll_bar_proc = 16, popup_menu_base = 1000;
// The default library width applies only when the drawer's own width is 0, and it is written back
// into the drawer. The margin both widens each icon's draw_rect and is stored in the inside group.
constexpr int16_t default_library_width = 44, inside_selection_margin = 2;
constexpr int16_t first_front_button = 3;

// What a drawer opens from: the page (none for the palette's own drawer) and its rings.
struct drawer_source {
  drawer_record* drawer;
  state_record* page;
  record_ring* objects;
  record_ring* groups;
  // current_height is 0 for a page's drawer.
  int16_t current_height;  // the palette's, for its own drawer
};

// These kinds keep their position while the outline moves between page and drawer state. Every
// other outline object shifts by the drawer's height.
bool stays_in_place(const palette_object* object) {
  switch (object->kind) {
    case kind_drawer_outline:
    case kind_two_state_button:
    case kind_radio_button_icon:
    case kind_menu_bar: return true;
    default: return false;
  }
}

// A page's outline may hold only these kinds; a menu bar is refused there.
bool may_be_outline(const palette_object* object) {
  return stays_in_place(object) && object->kind != kind_menu_bar;
}

bool is_outline(const palette_object* object, const drawer_record* drawer) {
  // Ids 1 to outline_count are the outline. The count must already be stored in the drawer before
  // this is used.
  return object->id > 0 && object->id <= drawer->outline_count;
}

int16_t thing_count(const drawer_record* drawer) {
  // A things ring that was never initialised has a null link and counts as empty.
  return drawer->things.head.next == nullptr ? int16_t(0) : ring_count(&drawer->things.head);
}

// A piece that the drawer state made, freed with what it owns.
void free_piece(palette_object* object, const drawer_record* drawer) {
  switch (object->kind) {
    case kind_rect_program:
      if (object->rect_program.picture.pic != nullptr) DisposeHandle(object->rect_program.picture.pic);
      break;
    case kind_push_button:
      for (Handle h : {object->push_button.face.pic, object->push_button.shadow.pic})
        if (h != nullptr) DisposeHandle(h);
      break;
    case kind_text:
      // Text, popup and scroll bar pieces leave their number's chain before being freed, so no
      // table keeps a pointer to freed memory.
      unbind_control_object(object);
      break;
    case kind_popup:
      // The menu is removed from the menu list by its id before the handle is disposed.
      DeleteMenu(int16_t(drawer->number + popup_menu_base));
      if (object->popup.popup.menu != nullptr) DisposeMenu(object->popup.popup.menu);
      unbind_control_object(object);
      break;
    case kind_scroll_bar:
      if (object->scroll_bar.native != nullptr) DisposeControl(object->scroll_bar.native);
      unbind_control_object(object);
      break;
    // Rails, dividers, shadows and icons own nothing beyond their record.
    default: break;
  }
  DisposePtr(reinterpret_cast<Ptr>(object));
}

// The outline back on its page and everything else of the drawer state freed; the state off the
// palette's ring. What opening built so far, when it stops part-way, goes the same way.
void dismantle(palette_record* palette, state_record* drawer_state, const drawer_source& source) {
  drawer_record* drawer = source.drawer;
  // Only the front group goes back to the page. The inside group and any others made for the
  // drawer are freed.
  for_each_record<radio_group_record>(drawer_state->radio_groups, [&](radio_group_record* group) {
    ring_remove(&group->links);
    if (group == drawer->front_group)
      append_record(*source.groups, &group->links);
    else
      DisposePtr(reinterpret_cast<Ptr>(group));
  });
  drawer->inside_group = nullptr;
  // This is the height the outline moved down by when it came in, so moving back by its negative
  // restores the old places.
  const int16_t drawer_height = drawer->height;
  for_each_record<palette_object>(drawer_state->objects, [&](palette_object* object) {
    ring_remove(&object->links);
    if (!is_outline(object, drawer)) {
      free_piece(object, drawer);
      return;
    }
    append_record(*source.objects, &object->links);
    object->state = source.page;
    // Returning objects take the page's number, or 0 for the palette's own drawer. The base offset
    // added on the way in is dropped.
    object->state_number = source.page != nullptr ? source.page->number : int16_t(0);
    // Outline icons point again at the front group.
    if (object->kind == kind_radio_button_icon) object->radio_button_icon.group = drawer->front_group;
    if (!stays_in_place(object)) move_object_vertically(object, int16_t(-drawer_height));
  });
  // The inside icons are freed above, so each thing's pointer to its icon is cleared.
  for_each_record<thing_record>(drawer->things, [](thing_record* thing) { thing->inside_object = nullptr; });
  ring_remove(&drawer_state->links);
  // The state count is recounted from the ring after the state is removed.
  palette->states.count = ring_count(&palette->states.head);
  DisposePtr(reinterpret_cast<Ptr>(drawer_state));
}

bool find_source(palette_record* palette, bool own_drawer, drawer_source* source) {
  if (own_drawer) {
    *source = {palette->drawer, nullptr, &palette->objects, &palette->radio_groups,
               page_height(palette->closed, palette->closed_height, palette->open_height)};
  } else {
    // Only a page from 1 to drawer_state_base - 1 can have a drawer here. State 0 and drawer
    // states give no source. For example, current state 3 opens page 3's drawer.
    state_record* page = palette->current_state > 0 && palette->current_state < drawer_state_base ? palette->current
                                                                                                  : nullptr;
    if (page == nullptr) return false;
    *source = {page->drawer, page, &page->objects, &page->radio_groups, 0};
  }
  // A drawer without front slots has no columns to lay its things in.
  return source->drawer != nullptr && source->drawer->front_slots >= 1;
}

int16_t outline_count_of(const drawer_source& source) {
  // For the palette's own drawer every base object is outline. For a page's drawer it is
  // front_slots + 2 objects: with 4 slots, ids 1 to 6.
  return source.page == nullptr ? ring_count(&source.objects->head) : int16_t(source.drawer->front_slots + 2);
}

// The front group: the group of the outline's radio button icons; checked before anything is
// built, with the kinds of the outline objects.
radio_group_record* check_outline(const drawer_source& source, int16_t outline_count) {
  // This runs before anything is allocated, so a refusal leaves nothing to undo. The front group
  // is the group of the first outline icon found; none found also gives null.
  radio_group_record* front = nullptr;
  bool legal = true;
  for_each_record<palette_object>(*source.objects, [&](palette_object* object) {
    if (object->id <= 0 || object->id > outline_count) return;
    if (source.page != nullptr && !may_be_outline(object)) legal = false;
    if (object->kind == kind_radio_button_icon && front == nullptr) front = object->radio_button_icon.group;
  });
  if (!legal) {
    debug_message("illegal drawer object");
    return nullptr;
  }
  if (front == nullptr) debug_message("missing radio button group in drawer definition");
  return front;
}

// Makes zero-filled pieces with consecutive ids, each on the drawer state and appended so the ring
// keeps creation order. On failure the message is reported and nothing is appended.
struct piece_maker {
  palette_record* palette;
  state_record* drawer_state;
  int16_t next_id;

  palette_object* make(int16_t kind, Rect hit, bool responds, const char* no_memory) {
    auto* object = reinterpret_cast<palette_object*>(NewPtrClear(sizeof(palette_object)));
    if (object == nullptr) {
      debug_message(no_memory);
      return nullptr;
    }
    object->id = next_id++;
    object->kind = kind;
    object->flags = responds ? uint32_t(object_responds) : 0u;
    object->palette = palette;
    object->state = drawer_state;
    object->state_number = drawer_state->number;
    // A set number of -1 keeps each piece out of every control set.
    object->set_number = -1;
    object->hit_rect = object->draw_rect = hit;
    append_record(drawer_state->objects, &object->links);
    return object;
  }
};

int16_t library_button_left(const drawer_record* d, const Rect& a, int16_t width) {
  // A library_left of 0 places the button 14 from the right edge. For example, a.right 200 and
  // width 44 give 142. A negative value is an offset from the right: -10 gives 200-4-44-10 = 142.
  // A positive value counts from the left: 6 with a.left 0 gives 10.
  if (d->library_left == 0) return int16_t(a.right - 14 - width);
  if (d->library_left < 0) return int16_t(a.right - 4 - width + d->library_left);
  return int16_t(a.left + 4 + d->library_left);
}

int16_t title_popup_right(const drawer_record* d, const Rect& a, const palette_object* library) {
  // A popup_width of 0 ends the popup 62 from the right when there is a library button, else 14. A
  // negative value is an offset from the library button's left, or from the right edge. A positive
  // value is the width measured from the popup's left at a.left + 8: 100 gives a right edge of 108
  // when a.left is 0.
  if (d->popup_width == 0) return int16_t(library != nullptr ? a.right - 62 : a.right - 14);
  if (d->popup_width < 0)
    return int16_t(library != nullptr ? library->hit_rect.left + d->popup_width : a.right - 4 + d->popup_width);
  return int16_t(a.left + 8 + d->popup_width);
}

bool make_library_button(piece_maker& maker, drawer_record* d, const Rect& a, palette_object** out) {
  if (d->library_width == 0) d->library_width = default_library_width;
  const int16_t width = d->library_width, left = library_button_left(d, a, width);
  const Rect hit = {int16_t(a.bottom - 28), left, int16_t(a.bottom - 8), int16_t(left + width)};
  palette_object* button = maker.make(kind_push_button, hit, true, "insufficient memory for library button");
  // A failure from here on returns with the button already on the drawer state. dismantle then
  // frees it along with whichever handles were stored.
  if (button == nullptr) return false;
  GetIndString(button->name, library_button_names, 1);
  // The face is as large as the button. The shadow picture is 8 larger in each direction.
  const int16_t rows = int16_t(hit.bottom - hit.top), cols = width;
  Handle face = new_pic(rows, cols);
  if (face == nullptr) {
    debug_message("not enough memory for push button pic");
    return false;
  }
  button->push_button.face = {face, -1};
  Handle shadow = new_pic8(int16_t(rows + 8), int16_t(cols + 8));
  if (shadow == nullptr) {
    debug_message("not enough memory for push button shadow pic");
    return false;
  }
  button->push_button.shadow = {shadow, -1};
  build_standard_button(face);
  build_standard_button_shadow(shadow);
  button->third_rect = hit;
  // The shadow area is the button grown by 4 on each side, then shifted 2 right and down. For
  // example, hit {72,142,92,186} becomes {70,140,98,192}.
  inset_rect_by(&button->third_rect, -4, -4);
  offset_rect_by(&button->third_rect, 2, 2);
  button->push_button.normal_look = 1;
  button->push_button.control = d->library_id;
  UnionRect(&hit, &button->third_rect, &button->draw_rect);
  *out = button;
  return true;
}

bool make_title_popup(piece_maker& maker, drawer_record* d, const Rect& a, const palette_object* library) {
  // The popup is 14 high, from 25 to 11 above the area's bottom.
  const Rect hit = {int16_t(a.bottom - 25), int16_t(a.left + 8), int16_t(a.bottom - 11),
                    title_popup_right(d, a, library)};
  palette_object* object = maker.make(kind_popup, hit, true, "insufficient memory for popup");
  if (object == nullptr) return false;
  object->popup.control = d->title_id;
  const unsigned char no_title[1] = {0};
  MenuHandle menu = NewMenu(int16_t(d->number + popup_menu_base), no_title);
  if (menu == nullptr) {
    debug_message("insufficient memory for popup");
    return false;
  }
  // This drawer's entry in drawer_selection is the popup's value. It starts at item 1 and moves to
  // the item of a front thing whose front icon is selected.
  int16_t& selection = palette_tables.drawer_selection[d->number];
  selection = 1;
  int16_t place = 0;
  for_each_record<thing_record>(d->things, [&](thing_record* thing) {
    ++place;
    // Each item is appended as a single space and then renamed, so characters in a thing's name
    // are not read as AppendMenu metacharacters.
    const unsigned char placeholder[] = "\001 ";
    AppendMenu(menu, placeholder);
    unsigned char name[32];
    // Names are cut to 31 characters to fit the 32-byte buffer.
    name[0] = std::min<uint8_t>(thing->name[0], 31);
    std::memcpy(name + 1, thing->name + 1, name[0]);
    SetMenuItemText(menu, place, name);
    if (thing->front && thing->front_object != nullptr && thing->front_object->radio_button_icon.selected)
      selection = place;
    if (thing->disabled) DisableItem(menu, thing->number);
  });
  dialog_popup& popup = object->popup.popup;
  install_dialog_popup(&popup, maker.palette->window, -1, -1, -1, -1, menu, &selection, nullptr, false);
  popup.popup_rect = hit;
  popup.label_rect = {0, 0, 0, 0};
  // The popup is stored straight into its table slot, without chaining, when the title number is
  // in range.
  if (d->title_id >= 0 && d->title_id < popup_group_slots) palette_tables.popup_objects[d->title_id] = object;
  CalcMenuSize(menu);
  // The popup is only ever narrowed, never widened. It becomes the menu's width plus 2, at least
  // 22: for example, a menu 60 wide in a 120-wide slot ends at left + 62.
  const int16_t width = std::max<int16_t>(int16_t((**menu).menuWidth + 2), 22);
  if (width < hit.right - hit.left) {
    object->hit_rect.right = object->draw_rect.right = popup.popup_rect.right = int16_t(hit.left + width);
  }
  sync_dialog_popup_checks(&popup);
  return true;
}

// The pieces under the outline, in their order.
bool make_pieces(piece_maker& maker, drawer_record* d, const Rect& a, bool scrolling, int16_t rows_needed) {
  // Pieces are made in order: background, rails, then the divider and scroll bar, the library
  // button and the title popup. Any failure returns false, leaving what was made for dismantle.
  palette_object* background = maker.make(kind_rect_program, a, false, "insufficient memory for background rec");
  if (background == nullptr) return false;
  background->rect_program = {{new_pic(int16_t(a.bottom - a.top), int16_t(a.right - a.left)), -1}, -1, 0, 0};
  background->flags |= object_on_rect_program_background;
  if (background->rect_program.picture.pic == nullptr) {
    debug_message("insufficient memory for background rec");
    return false;
  }
  const struct {
    int16_t kind;
    Rect hit;
    const char* no_memory;
  } rails[] = {
      {kind_vertical_rail, {a.top, a.left, a.bottom, int16_t(a.left + 4)}, "insufficient memory for left rail"},
      {kind_vertical_rail, {a.top, int16_t(a.right - 4), a.bottom, a.right}, "insufficient memory for right rail"},
      {kind_horizontal_rail, {int16_t(a.bottom - 4), a.left, a.bottom, a.right}, "insufficient memory for bottom rail"},
  };
  for (const auto& rail : rails)
    if (maker.make(rail.kind, rail.hit, false, rail.no_memory) == nullptr) return false;
  if (scrolling) {
    // When scrolling, a 2-pixel divider sits 33 to 35 above the bottom. The bar takes the 10-pixel
    // column inside the right rail, above the divider.
    const Rect divider = {int16_t(a.bottom - 35), int16_t(a.left + 4), int16_t(a.bottom - 33), int16_t(a.right - 4)};
    if (maker.make(kind_horiz_divider, divider, false, "insufficient memory for scrolling divider") == nullptr)
      return false;
    const Rect bar_rect = {a.top, int16_t(a.right - 14), int16_t(a.bottom - 35), int16_t(a.right - 4)};
    palette_object* bar = maker.make(kind_scroll_bar, bar_rect, true, "insufficient memory for scroll bar");
    if (bar == nullptr) return false;
    bar->scroll_bar.control = int16_t(d->number + 5);
    // The bar's range is 0 to the rows that do not fit, and it starts at that maximum. For
    // example, 7 rows needed with 4 shown gives 0 to 3, starting at 3.
    const int16_t maximum = int16_t(rows_needed - d->rows_shown);
    const unsigned char no_title[1] = {0};
    bar->scroll_bar.native =
        NewControl(maker.palette->window, &bar_rect, no_title, true, maximum, 0, maximum, scroll_bar_proc, 0);
    if (bar->scroll_bar.native == nullptr) {
      debug_message("insufficient memory for scroll bar");
      return false;
    }
    const int16_t n = bar->scroll_bar.control;
    // The bar is stored straight into its table slot, so share_scroll_bar_settings can find it by
    // number.
    if (n >= 0 && n < scroll_bar_group_slots) palette_tables.scroll_bar_objects[n] = bar;
  }
  palette_object* library = nullptr;
  // The library button is made before the title popup so the popup can align to it.
  if ((d->bits & drawer_has_library) && !make_library_button(maker, d, a, &library)) return false;
  if ((d->bits & drawer_titled) && !make_title_popup(maker, d, a, library)) return false;
  return true;
}

// The outline and its front group move into the drawer state.
void move_outline_in(const drawer_source& source, state_record* drawer_state, radio_group_record* front) {
  drawer_record* d = source.drawer;
  // Outline objects leave the page for the drawer state. Their state numbers are raised by
  // drawer_state_base, and objects that do not stay in place shift down by the drawer's height.
  for_each_record<palette_object>(*source.objects, [&](palette_object* object) {
    if (!is_outline(object, d)) return;
    ring_remove(&object->links);
    // The source ring's count is lowered by hand for each object removed, and the same is done for
    // the group ring below.
    --source.objects->count;
    append_record(drawer_state->objects, &object->links);
    object->state = drawer_state;
    object->state_number = int16_t(object->state_number + drawer_state_base);
    if (!stays_in_place(object)) move_object_vertically(object, d->height);
  });
  ring_remove(&front->links);
  --source.groups->count;
  append_record(drawer_state->radio_groups, &front->links);
  // front_group is recorded so dismantle can return the group to its page.
  d->front_group = front;
}

// The rows shown, the column width and the left margin that make_icons lays out by.
struct grid {
  int16_t rows, column_width, left_margin;
  bool scrolling;
};

bool make_icons(piece_maker& maker, drawer_record* d, const Rect& a, const grid& g) {
  auto* group = reinterpret_cast<radio_group_record*>(NewPtrClear(sizeof(radio_group_record)));
  if (group == nullptr) {
    debug_message("insufficient memory for radio button group");
    return false;
  }
  *group = {{}, -1, int16_t(d->outline_count + 1), thing_count(d), inside_selection_margin, nullptr, -1};
  append_record(maker.drawer_state->radio_groups, &group->links);
  d->inside_group = group;
  const int16_t* shadow = palette_interface.shadow[0];
  bool made = true;
  int16_t i = 0;
  for_each_record<thing_record>(d->things, [&](thing_record* thing) {
    // Once one icon fails, the remaining things are skipped. Icons already made stay on the ring
    // for dismantle.
    if (!made) return;
    Rect size = {0, 0, 0, 0};
    // A thing without a picture gets an empty rect at its column's corner.
    if (thing->picture.pic != nullptr && picture_present(thing->picture.pic)) get_pic_rect(thing->picture.pic, &size);
    // Things fill rows left to right. For example, with 4 front slots thing 5 is at row 1, column
    // 1.
    const int16_t row = int16_t(i / d->front_slots), column = int16_t(i % d->front_slots);
    // Each icon is right-aligned in its column with its bottom on its row's line. Row 0 is lowest,
    // and rows at or past g.rows fall above the area. For example, 3 rows of pitch 30 and an icon
    // 24 high put row 0's top at a.top + 66.
    const int16_t top = int16_t(a.top + (g.rows - row) * d->icon_pitch - size.bottom);
    const int16_t left = int16_t(a.left + g.left_margin + (column + 1) * g.column_width - size.right);
    const Rect hit = {top, left, int16_t(top + size.bottom), int16_t(left + size.right)};
    // Things that are in front or disabled make dimmed icons that do not respond. Look bit 0x01
    // marks them, and bit 0x80 marks rows beyond those shown.
    const bool dimmed = thing->front || thing->disabled;
    palette_object* icon = maker.make(kind_radio_button_icon, hit, !dimmed, "no memory for object record");
    if (icon == nullptr) {
      made = false;
      return;
    }
    auto& k = icon->radio_button_icon;
    k.picture = thing->picture;
    k.raised = !dimmed;
    k.look = uint8_t((dimmed ? 0x01 : 0) | (g.scrolling && row >= g.rows ? 0x80 : 0));
    k.value = i;
    k.group = group;
    std::memcpy(icon->name, thing->name, size_t(std::min<uint8_t>(thing->name[0], 31)) + 1);
    Rect margin = hit, shadow_rect;
    inset_rect_by(&margin, -inside_selection_margin, -inside_selection_margin);
    shadow_extent(&hit, shadow[0], shadow[1], shadow[2], &shadow_rect);
    union_rect_into(margin, &icon->draw_rect);
    union_rect_into(shadow_rect, &icon->draw_rect);
    // The thing records its icon and place. dismantle clears the icon pointer when the icon is
    // freed.
    thing->inside_rect = hit;
    thing->inside_object = icon;
    ++i;
  });
  return made;
}

}  // namespace

drawer_record* drawer_of_page(palette_record* palette, int16_t page) {
  // Page 0 means the palette's own drawer.
  if (page == 0) return palette->drawer;
  state_record* state = find_palette_state(palette, page);
  return state != nullptr ? state->drawer : nullptr;
}

void build_drawer(palette_record* palette, bool own_drawer) {
  drawer_source source{};
  if (!find_source(palette, own_drawer, &source)) {
    debug_message("no drawer to open");
    return;
  }
  drawer_record* d = source.drawer;
  // A drawer already open is left as it is.
  if (d->open) return;
  const int16_t outline_count = outline_count_of(source);
  radio_group_record* front = check_outline(source, outline_count);
  if (front == nullptr) return;
  auto* drawer_state = reinterpret_cast<state_record*>(NewPtrClear(sizeof(state_record)));
  if (drawer_state == nullptr) {
    debug_message("insufficient memory for palette state record");
    return;
  }
  ring_init(&drawer_state->objects.head);
  ring_init(&drawer_state->radio_groups.head);
  drawer_state->number = d->state_number;
  drawer_state->palette = palette;
  if (palette->current_state != 0 && palette->current != nullptr)
    std::memcpy(drawer_state->name, palette->current->name, sizeof drawer_state->name);
  // The state joins the palette's states before anything else is built, so dismantle can take it
  // off on any failure.
  append_record(palette->states, &drawer_state->links);

  const int16_t things = thing_count(d);
  // Rows round up. For example, 10 things in 4 slots give (3+10)/4 = 3 rows.
  const int16_t rows_needed = int16_t((d->front_slots - 1 + things) / d->front_slots);
  grid g{};
  // Too many rows shows only max_rows of them, with columns one pixel narrower, a margin of 3, and
  // 40 extra pixels for the divider and bar instead of 33. For example, pitch 30 and 3 rows
  // without scrolling give a height of 123.
  g.scrolling = rows_needed > d->max_rows;
  if (!g.scrolling) {
    g = {rows_needed, d->icon_pitch, 4, false};
    d->height = int16_t(d->icon_pitch * rows_needed + 33);
  } else {
    g = {d->max_rows, int16_t(d->icon_pitch - 1), 3, true};
    d->height = int16_t(d->icon_pitch * d->max_rows + 40);
  }
  d->rows_shown = g.rows;
  d->return_page = palette->current_state;
  d->outline_count = outline_count;
  // The palette's own drawer adds its height to the palette's current height. A page's drawer adds
  // it below the second outline rect, plus 4.
  drawer_state->open_height = int16_t(own_drawer ? d->height + source.current_height
                                                 : d->height + d->outline_rects[1].bottom + 4);
  drawer_state->width = palette->width;
  const Rect& under = d->outline_rects[1];
  // The drawer's area hangs below the second outline rect, just as wide and d->height tall.
  const Rect a = {under.bottom, under.left, int16_t(under.bottom + d->height), under.right};

  // Pieces are numbered after the outline and the things, keeping the ids between for the icons.
  // For example, an outline of 6 and 10 things give pieces 17 on and icons 7 to 16. next_id is
  // restored afterwards so the shadows follow the pieces.
  piece_maker maker{palette, drawer_state, int16_t(outline_count + things + 1)};
  bool built = make_pieces(maker, d, a, g.scrolling, rows_needed);
  if (built) {
    // The outline moves in only once the pieces are made. A failure before that leaves it on its
    // page.
    move_outline_in(source, drawer_state, front);
    const int16_t after_pieces = maker.next_id;
    maker.next_id = int16_t(outline_count + 1);
    built = make_icons(maker, d, a, g);
    maker.next_id = after_pieces;
  }
  if (built) {
    const Rect top_shadow = {a.top, int16_t(a.left + 4), int16_t(a.top + 19), int16_t(a.right - 4)};
    const Rect left_shadow = {a.top, int16_t(a.left + 4), int16_t(a.bottom - 4), int16_t(a.left + 27)};
    built = maker.make(kind_top_shadow, top_shadow, false, "insufficient memory for top shadow") != nullptr &&
            maker.make(kind_left_shadow, left_shadow, false, "insufficient memory for left shadow") != nullptr;
  }
  if (!built) {
    // On any failure everything made is freed, the outline goes back, the state is removed, and
    // the drawer stays closed.
    dismantle(palette, drawer_state, source);
    return;
  }
  d->open = 1;
  redraw_control_set(palette, d->state_number, true);
}

void tear_down_drawer(palette_record* palette, bool own_drawer) {
  state_record* drawer_state = palette->current;
  // Only a drawer state, numbered drawer_state_base or more, can be torn down.
  if (drawer_state == nullptr || palette->current_state < drawer_state_base) return;
  drawer_source source{};
  if (own_drawer) {
    source = {palette->drawer, nullptr, &palette->objects, &palette->radio_groups, 0};
  } else {
    // A page's drawer state is numbered page + drawer_state_base, so subtracting the base finds
    // the page it opened from.
    state_record* page = find_palette_state(palette, int16_t(palette->current_state - drawer_state_base));
    if (page == nullptr) return;
    source = {page->drawer, page, &page->objects, &page->radio_groups, 0};
  }
  drawer_record* d = source.drawer;
  if (d == nullptr || !d->open) return;
  dismantle(palette, drawer_state, source);
  d->open = 0;
  // The palette has no current state record until the return page is shown.
  palette->current = nullptr;
  redraw_control_set(palette, d->return_page, true);
  // A pressed open button is set back to its raised, unframed look and invalidated for the next
  // update.
  if (palette_object* button = d->open_button; button != nullptr && button->two_state_button.state) {
    auto& k = button->two_state_button;
    k.state = 0;
    k.raised = 1;
    k.framed = 0;
    if (palette->window != nullptr) {
      SetPort(palette->window);
      InvalRect(&button->draw_rect);
    }
  }
}

void close_shown_drawer(palette_record* palette) {
  if (palette->current_state >= drawer_state_base && palette->current != nullptr)
    tear_down_drawer(palette, palette->current_state == drawer_state_base);
}
