/*
 * Runs the Select by Colour dialog as a modal loop whose filter lets clicks reach the document
 * window: a click or drag there samples pixels into the colour range, and the matching pixels are
 * previewed in the document's mask. The session record holds the document, the dialog, the three
 * range controls and the preview's state, and it is reset on entry and exit. A click on a range
 * control tracks it and, once a preview exists, rebuilds the tables and redoes the preview. OK
 * traces the previewed mask into friskets, and Cancel clears the preview and sets both frisket
 * modes to 0.
 */
#include "masks/color_range/color_select_dialog.h"

#include <algorithm>

#include "effects/effect_neighbours.h"
#include "effects/fill/flood_fill.h"
#include "floaters/floater_neighbours.h"
#include "floaters/marquee_drawing.h"
#include "floaters/selection_changes.h"
#include "floaters/selection_query.h"
#include "floaters/selection_state.h"
#include "imagestore/undo/undo_store.h"
#include "imagestore/view/view_services.h"
#include "imagestore/view/view_transform.h"
#include "imagestore/windows/document_windows.h"
#include "masks/color_range/color_range.h"
#include "masks/color_range/range_controls.h"
#include "masks/color_range/trace_to_friskets.h"
#include "masks/frisket_mask.h"
#include "masks/frisket_modes.h"
#include "masks/frisket_state.h"
#include "shell/dialog_helpers.h"
#include "shell/main_loop/dialog_event_filter.h"
#include "shell/menus/adjust_menus.h"
#include "shell/messages.h"
#include "shell/resource_ids.h"
#include "toolbox/cursors.h"
#include "toolbox/memory.h"
#include "toolbox/menus.h"
#include "toolbox/quickdraw.h"
#include "toolbox/quickdraw/text.h"
#include "toolbox/resources.h"
#include "toolbox/windows.h"

namespace {

// Items 3, 4 and 5 are the hue, saturation and lightness controls, in the order of
// session.controls.
enum : int16_t { ok_item = 1, cancel_item = 2, first_range_item = 3, range_item_count = 3 };
constexpr int16_t range_label_list = 2;
constexpr int16_t message_no_memory = 11;
constexpr int16_t range_label_font = 4, range_label_size = 9;

struct colour_selection {
  image_record* document = nullptr;
  DialogPtr dialog = nullptr;
  range_control controls[range_item_count];
  bool preview = false;       // the mask shows the pixels in range
  bool in_rectangle = false;  // a rectangular selection limits the matching
  // The document's header bounds, taken when a non-floating marquee was present on entry.
  Rect rectangle{};
  // Where the last new range started; the flood fill spreads from here when there is no rectangle.
  Point seed{};
  Rect previewed{};  // the bounds of the pixels the preview marked
  Point click{};     // the last click in the dialog, local
  bool failed = false;  // a sampling's preview could not be made: the dialog ends as with OK
};
// The dialog's callbacks reach the state only through this global, so one session runs at a time.
colour_selection session;

range_control& hue_control() { return session.controls[0]; }

// Draws the control for one dialog item: item 3 maps to controls[0].
void draw_range_item(DialogPtr, int16_t item) { draw_range_control(session.controls[item - first_range_item]); }

// The controls laid out on their items: one label column as wide as the widest label.
void make_range_controls(DialogPtr dialog) {
  const int16_t labels[range_item_count] = {hue_range_label, saturation_range_label, lightness_range_label};
  const int16_t pictures[range_item_count] = {hue_range_picture, saturation_range_picture, lightness_range_picture};
  // Each control gets the addresses of its pair in color_range, so moving a thumb edits the range
  // directly.
  int16_t* bounds[range_item_count][2] = {{&color_range.hue_low, &color_range.hue_high},
                                         {&color_range.saturation_low, &color_range.saturation_high},
                                         {&color_range.lightness_low, &color_range.lightness_high}};
  TextFont(range_label_font);
  TextSize(range_label_size);
  Str255 text[range_item_count];
  int16_t label_width = 0;
  for (int i = 0; i < range_item_count; i++) {
    GetIndString(text[i], range_label_list, labels[i]);
    label_width = std::max(label_width, StringWidth(text[i]));
  }
  // The percentage columns are as wide as the widest readout, "100%", in the label font.
  const int16_t percent_width = TextWidth("100%", 0, 4);
  for (int i = 0; i < range_item_count; i++) {
    const int16_t item = int16_t(first_range_item + i);
    int16_t kind = 0;
    Handle handle = nullptr;
    Rect box{};
    GetDialogItem(dialog, item, &kind, &handle, &box);
    // The item keeps its kind, but its handle becomes draw_range_item, through which the dialog
    // draws the control.
    SetDialogItem(dialog, item, kind, reinterpret_cast<Handle>(draw_range_item), &box);
    auto picture = reinterpret_cast<PicHandle>(GetResource(four_cc("PICT"), pictures[i]));
    // Each picture stays locked until release_range_pictures; without a picture, selected parts of
    // the track stay blank.
    if (picture) HLock(reinterpret_cast<Handle>(picture));
    // Only the hue control (i == 0) may wrap round the track's ends.
    layout_range_control(session.controls[i], dialog, box, label_width, percent_width, bounds[i][0], bounds[i][1],
                         picture, i == 0, text[i]);
  }
}

void release_range_pictures() {
  for (range_control& c : session.controls)
    if (c.picture) HUnlock(reinterpret_cast<Handle>(c.picture));
}

void sync_range_controls() {
  GrafPtr saved;
  GetPort(&saved);
  SetPort(session.dialog);
  // Sampling may have changed the wrap flag, which decides whether the hue track selects the part
  // outside its thumbs.
  hue_control().inverted = color_range.hue_wraps;
  for (range_control& c : session.controls) sync_range_control(c);
  SetPort(saved);
}

// The preview's pixels go back to mask 255.
void clear_preview() {
  if (!session.preview) return;
  Rect r = session.previewed;
  // The area the preview marked is cleared to 0 and invalidated, so the document redraws without
  // it.
  fill_mask_rect(session.document, &r, 0);
  frisket_fields_of(session.document).mask_edited = 0;
  invalidate_image_rect(session.document, &session.previewed);
  session.preview = false;
}

// The pixels in range written into the mask: within the rectangular selection, or connected to
// the seed. False when the fill maps cannot be had (message 11).
bool show_preview(bool after_control) {
  if (CursHandle watch = GetCursor(watch_cursor)) SetCursor(*watch);
  // The old preview is cleared first, so pixels outside a smaller new fill do not stay marked.
  clear_preview();
  set_fill_region_to_image();
  if (!alloc_fill_maps()) {
    SetCursor(&arrow_cursor);
    report_error(message_no_memory);
    return false;
  }
  if (session.in_rectangle) {
    // In both branches fill_state.bounds is read afterwards as the area the preview covers.
    fill_state.bounds = session.rectangle;
    mark_matching_pixels();
  } else {
    flood_fill(session.seed.h, session.seed.v);
  }
  apply_fill_map_mask();
  free_fill_maps();
  // After a control move the mask is made visible: paint mode 1, and view mode 1 only if the mask
  // view was off.
  if (after_control) {
    if (frisket_paint_mode() != 1) set_frisket_paint_mode(1);
    if (frisket_view_mode() == 0) set_frisket_view_mode(1);
  }
  frisket_fields fields = frisket_fields_of(session.document);
  fields.mask_edited = 1;
  fields.frisket_rect = fill_state.bounds;
  // Kept so that clear_preview and the frisket tracing work on the same area that was marked.
  session.previewed = fill_state.bounds;
  session.preview = true;
  invalidate_image_rect(session.document, &session.previewed);
  SetCursor(&arrow_cursor);
  return true;
}

bool inside_document(Point p) {
  return p.h >= 0 && p.v >= 0 && p.h < session.document->width && p.v < session.document->height;
}

// The pixel and its four neighbours inside the image widen the range.
void widen_around(Point p, bool with_centre) {
  // Point is vertical first, so each neighbour is written as {v, h}.
  const Point around[] = {p, {p.v, int16_t(p.h - 1)}, {p.v, int16_t(p.h + 1)}, {int16_t(p.v - 1), p.h},
                          {int16_t(p.v + 1), p.h}};
  // At the press the centre already started or widened the range and is skipped; each drag point
  // includes it.
  for (int i = with_centre ? 0 : 1; i < 5; i++)
    if (inside_document(around[i]))
      widen_color_range(get_pixel_wrapped(session.document, around[i].h, around[i].v));
}

// The image pixel under a point of the document window; false off the image or on the scroll
// bars.
bool image_point_under(WindowPtr window, Point local, Point* at) {
  const Rect& port = window->portRect;
  // The scroll bar strip along the right and bottom edges is refused before the point is
  // converted.
  if (local.h >= port.right - scroll_bar_strip || local.v >= port.bottom - scroll_bar_strip) return false;
  window_point_to_image_point(session.document, &local, at);
  return inside_document(*at);
}

// A click in the document samples its pixel (Shift with a preview adds to the samples, else a
// new range starts there), then every pixel the mouse passes while the button is down.
void sample_in_document(const EventRecord* event) {
  auto* window = static_cast<WindowPtr>(session.document->window);
  GrafPtr saved;
  GetPort(&saved);
  SetPort(window);
  Point local = event->where;
  GlobalToLocal(&local);
  Point at;
  if (!image_point_under(window, local, &at)) {
    SetPort(saved);
    return;
  }
  const uint32_t pixel = get_pixel_wrapped(session.document, at.h, at.v);
  // Shift adds to the range only when a preview exists. Otherwise the click starts afresh and
  // becomes the new flood seed, so a Shift-click keeps the earlier seed.
  if (session.preview && (event->modifiers & shiftKey)) {
    widen_color_range(pixel);
  } else {
    start_color_range(pixel);
    session.seed = at;
  }
  widen_around(at, false);
  Point last = local;
  while (StillDown()) {
    Point mouse;
    GetMouse(&mouse);
    // Only a moved mouse samples again; the hue bounds and controls update live, but the tables
    // are built only after release.
    if (mouse.h == last.h && mouse.v == last.v) continue;
    last = mouse;
    if (!image_point_under(window, mouse, &at)) continue;
    widen_around(at, true);
    find_hue_range();
    sync_range_controls();
  }
  SetPort(saved);
  set_fill_region_to_image();
  find_hue_range();
  build_color_range_tables();
  sync_range_controls();
  // menus_frozen is held at 1 while both modes change, then put back as it was.
  const uint8_t frozen = menus_frozen;
  menus_frozen = 1;
  set_frisket_paint_mode(1);
  set_frisket_view_mode(1);
  menus_frozen = frozen;
  // A failed preview ends the dialog as OK through the filter, and accept_selection then finds no
  // preview and does nothing.
  if (!show_preview(false)) session.failed = true;
  SetPort(session.dialog);
}


// The cursor of the range control under a click in the dialog, or the arrow.
void set_dialog_cursor(DialogPtr dialog, Point local) {
  for (range_control& c : session.controls) {
    // The first control whose track contains the point sets the cursor for the part a click there
    // would move.
    if (PtInRect(local, &c.track)) {
      if (CursHandle cursor = GetCursor(range_control_cursor(c, int16_t(local.h - c.track.left)))) SetCursor(*cursor);
      return;
    }
  }
  SetCursor(&arrow_cursor);
  (void)dialog;
}

Boolean colour_selection_filter(DialogPtr dialog, EventRecord* event, int16_t* item_hit) {
  switch (event->what) {
    // button_of_key gives the item a key stands for, or 0; only a nonzero item ends ModalDialog's
    // wait.
    case keyDown:
      *item_hit = button_of_key(event);
      return *item_hit != 0;
    case mouseDown: {
      WindowPtr window = nullptr;
      const int16_t part = FindWindow(event->where, &window);
      if (window == dialog) {
        Point local = event->where;
        SetPort(dialog);
        GlobalToLocal(&local);
        // Stored for range_control_hit, which runs once ModalDialog reports the item this click
        // hits.
        session.click = local;
        set_dialog_cursor(dialog, local);
        return false;
      }
      if (part == inContent && window == session.document->window) {
        sample_in_document(event);
        // The click is turned into a null event, so ModalDialog does not act on it again after
        // sampling.
        event->what = nullEvent;
        if (session.failed) {
          *item_hit = ok_item;
          return true;
        }
        return false;
      }
      pass_event_to_program(dialog, event);
      return false;
    }
    case updateEvt:
    case activateEvt:
      // The dialog's own updates and activations are left to ModalDialog; those of other windows
      // go to the program.
      if (reinterpret_cast<WindowPtr>(event->message) == dialog) return false;
      pass_event_to_program(dialog, event);
      return false;
    case mouseUp:
    case osEvt:
      pass_event_to_program(dialog, event);
      return false;
    default:
      return false;
  }
}

// A control was moved: the hue's wrap follows its control, and the preview is redone.
void range_control_hit(int16_t item) {
  range_control& c = session.controls[item - first_range_item];
  SetPort(session.dialog);
  track_range_control(c, int16_t(session.click.h - c.track.left));
  // Only the hue control can invert while tracking, so its flag is copied back into the range.
  if (&c == &hue_control()) color_range.hue_wraps = c.inverted;
  // Without a preview the bounds change, but neither the tables nor the mask are rebuilt.
  if (!session.preview) return;
  build_color_range_tables();
  show_preview(true);
  SetPort(session.dialog);
}

// The mask the document showed before: a rendered frisket or an edited mask is cleared back, or
// the active friskets rendered afresh.
void start_from_clean_mask(image_record* document) {
  frisket_fields fields = frisket_fields_of(document);
  if (fields.friskets_rendered || fields.mask_edited) {
    Rect r = fields.frisket_rect;
    fill_mask_rect(document, &r, 0);
    fields.friskets_rendered = 0;
    fields.mask_edited = 0;
    invalidate_image_rect(document, nullptr);
  } else if (any_frisket_active(document)) {
    refresh_frisket_palette(1);
    update_frisket_mask();
    adjust_menus();
  }
}

void accept_selection() {
  image_record* document = session.document;
  if (!session.preview) return;
  erase_marquee(document);
  mark_selection_inactive(document);
  deactivate_friskets(document);
  // Tracing reads only the previewed rectangle; if it fails, the preview is removed and the mask
  // is marked unrendered.
  if (!trace_mask_to_friskets(session.previewed)) {
    report_error(message_no_memory);
    clear_preview();
    frisket_fields_of(document).friskets_rendered = 0;
  }
}

void cancel_selection() {
  clear_preview();
  set_frisket_paint_mode(0);
  set_frisket_view_mode(0);
}

}  // namespace

void color_select_dialog() {
  image_record* document = current_document;
  if (!document || !color_range_tables) return;
  session = {};
  session.document = document;
  // Saved for undo before start_from_clean_mask or any preview changes the mask.
  save_friskets_for_undo(document, select_by_colour_undo_name);
  uint8_t marquee = 0, floating = 0;
  // Only a marquee that is not floating limits the matching, and then to the document's header
  // bounds.
  if (selection_state_of(document, &marquee, &floating) && marquee && !floating) {
    session.in_rectangle = true;
    session.rectangle = document->header.bounds;
  }
  start_from_clean_mask(document);
  DialogPtr dialog = new_dialog_centred_half(select_by_colour_dialog, nullptr, in_front_of_all);
  if (!dialog) {
    report_error(message_no_memory);
    return;
  }
  session.dialog = dialog;
  SetPort(dialog);
  make_range_controls(dialog);
  SetCursor(&arrow_cursor);
  ShowWindow(dialog);
  draw_default_ring(dialog);
  // The menu bar stays disabled during the dialog and is rebuilt by adjust_menus and DrawMenuBar
  // at the end.
  effect_hooks.disable_menu_bar();
  int16_t hit = 0;
  for (;;) {
    ModalDialog(colour_selection_filter, &hit);
    // Each hit on a range item is tracked and the loop goes on; other items are ignored.
    if (hit == ok_item || hit == cancel_item) break;
    if (hit >= first_range_item && hit < first_range_item + range_item_count) range_control_hit(hit);
  }
  release_range_pictures();
  DisposeDialog(dialog);
  // The document's port is made current before the mask is traced or cleared.
  if (document->window) SetPort(static_cast<WindowPtr>(document->window));
  if (hit == ok_item) accept_selection();
  else cancel_selection();
  // Emptied so that no document or dialog pointer outlives the command.
  session = {};
  adjust_menus();
  DrawMenuBar();
}
