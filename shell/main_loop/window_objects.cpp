/*
 * Implements the window objects: a sentinel-headed ring holds every object, and a window's
 * reference value points back at its object. An object is typed by calling init_class, whose
 * initialiser runs its parent's initialiser first and then overrides slots. The attach slot binds
 * the window and links the object into its place in the ring. Document, model and palette handlers
 * are copied into an object when it is initialised, so they must be registered before init_class
 * runs. The ring must exist before anything is attached, since linking goes through the sentinel's
 * own list slots.
 */
#include "shell/main_loop/window_objects.h"

#include "imagestore/tiles/tile_store.h"
#include "shell/dialog_popups.h"
#include "shell/modeless_dialogs.h"
#include "shell/resource_ids.h"
#include "shell/rings.h"
#include "toolbox/cursors.h"
#include "toolbox/memory.h"
#include "toolbox/menus.h"
#include "toolbox/quickdraw.h"
#include "toolbox/resources.h"

// Null until make_window_object_ring; link_after, unlink and first_object dereference it without
// checking.
window_object* window_object_ring = nullptr;
// Cleared by detach_window when its object leaves the ring, so it never names a detached object.
window_object* mouse_up_object = nullptr;
uint8_t palettes_hidden = 0;

namespace {

// Read only inside init_class, so registering later leaves objects already initialised unchanged.
// Null gives documents and models the plain defaults, and leaves palettes with the modeless
// dialog's slots.
const window_handlers* document_handlers = nullptr;
const window_handlers* model_handlers = nullptr;
const window_handlers* palette_handlers = nullptr;

// Works only because next and prev are window_object's first two fields, in ring_node's order.
ring_node* node_of(window_object* object) { return reinterpret_cast<ring_node*>(object); }

// The five list procedures: the ring calls of the shell over objects.
void object_insert_after(window_object*, window_object* after, window_object* node) {
  ring_insert_after(node_of(after), node_of(node));
}
void object_unlink(window_object*, window_object* node) { ring_remove(node_of(node)); }
void object_list_init(window_object*, window_object* head) { ring_init(node_of(head)); }
bool object_list_is_empty(window_object*, window_object* head) { return ring_is_empty(node_of(head)); }
int16_t object_list_count(window_object*, window_object* head) { return ring_count(node_of(head)); }

// These call through the sentinel's slots, which init_base_class filled in
// make_window_object_ring.
void link_after(window_object* after, window_object* node) { window_object_ring->insert_after(window_object_ring, after, node); }
void unlink(window_object* node) { window_object_ring->unlink(window_object_ring, node); }
window_object* first_object() { return window_object_ring->next; }

// Links the object before the first object that shares a bit with bits; appended when none does.
void link_before_first_of(window_object* self, window_class bits) {
  window_object* at = first_object();
  while (at != window_object_ring && !is_kind_of(at, bits)) at = at->next;
  link_after(at->prev, self);
}

// Resets shown and wants_idle and keeps the old reference value in previous_ref before taking it
// over; window_record depends on this reference value. It does not link the object.
void bind(window_object* self, WindowPtr window) {
  self->window = window;
  self->shown = 0;
  self->wants_idle = 0;
  self->previous_ref = GetWRefCon(window);
  SetWRefCon(window, reinterpret_cast<SRefCon>(self));
}

floating_window_object* as_floating(window_object* self) { return static_cast<floating_window_object*>(self); }

// Keeps 4 pixels of the desktop's bounding box free on every side.
Rect desktop_drag_bounds() {
  Rect bounds = (**GetGrayRgn()).rgnBBox;
  InsetRect(&bounds, 4, 4);
  return bounds;
}

// An item of 0 or less means the window has no Window-menu item; a missing menu is skipped.
void check_window_menu_item(int16_t item, bool checked) {
  if (item <= 0) return;
  if (MenuHandle menu = GetMenuHandle(window_menu)) CheckItem(menu, item, checked);
}

// --- Default slots.

int16_t default_idle(window_object*, EventRecord*) { return 100; }
// Opening and closing the update with nothing drawn still empties the update region, so the same
// update does not come back.
void default_update(window_object* self, EventRecord*) {
  BeginUpdate(self->window);
  EndUpdate(self->window);
}
void ignore_event(window_object*, EventRecord*) {}
void default_adjust_cursor(window_object*, EventRecord*) { SetCursor(&arrow_cursor); }
int16_t default_mouse_region(window_object*, Point, bool, RgnHandle) { return no_mouse_region; }
void default_close(window_object*) {}
void default_zoom(window_object*, bool) {}
void default_item_hit(window_object*, int16_t, EventRecord*) {}

void attach_document_window(window_object* self, WindowPtr window) {
  bind(self, window);
  link_before_first_of(self, document_window_class);
}
void attach_model_window(window_object* self, WindowPtr window) {
  bind(self, window);
  link_before_first_of(self, document_window_class | model_window_class);
}

// --- Floating windows.

void attach_floating_window(window_object* self, WindowPtr window) {
  // attach_window appends the object at the ring's end; menu_item stays 0 (no item) until the
  // caller sets one.
  attach_window(self, window);
  as_floating(self)->menu_item = 0;
  as_floating(self)->keep_shown = 0;
}

// The floating close slot. ShowHide and tiles_idle_hook run only for a window that was shown, but
// the check mark, keep_shown and shown are cleared in every case.
void hide_floating_window(window_object* self) {
  floating_window_object* floating = as_floating(self);
  check_window_menu_item(floating->menu_item, false);
  if (self->shown) {
    ShowHide(self->window, false);
    tiles_idle_hook();
  }
  floating->keep_shown = 0;
  self->shown = 0;
}

// A visible window goes through its close slot, which a subclass may have replaced. Otherwise an
// active hidden-palettes state is ended first, which may close this very window's remembered
// state, and only then is the window checked, raised, moved to second place and marked shown.
void toggle_floating_window(window_object* self) {
  if (reinterpret_cast<WindowPeek>(self->window)->visible) {
    self->close(self);
    return;
  }
  if (palettes_hidden) end_palettes_hidden();
  floating_window_object* floating = as_floating(self);
  check_window_menu_item(floating->menu_item, true);
  BringToFront(self->window);
  move_to_second_place(self);
  ShowWindow(self->window);
  floating->keep_shown = 1;
  self->shown = 1;
}

// Only changes visibility; callers keep shown up to date themselves.
void show_hide_floating_window(window_object* self, bool show) { ShowHide(self->window, show); }

// --- Class initialisers, each its parent's first.

void init_base_class(window_object* self) {
  // ORs into class_bits, which init_class has already zeroed.
  self->class_bits |= base_class;
  self->insert_after = object_insert_after;
  self->unlink = object_unlink;
  self->list_init = object_list_init;
  self->list_is_empty = object_list_is_empty;
  self->list_count = object_list_count;
}

// The eleven slots after attach and detach.
void set_handlers(window_object* self, const window_handlers& handlers) {
  // Copies the eleven handlers field by field; attach and detach are set by the caller.
  self->idle = handlers.idle;
  self->update = handlers.update;
  self->activate = handlers.activate;
  self->click = handlers.click;
  self->mouse_up = handlers.mouse_up;
  self->adjust_cursor = handlers.adjust_cursor;
  self->mouse_region = handlers.mouse_region;
  self->close = handlers.close;
  self->drag = handlers.drag;
  self->grow = handlers.grow;
  self->zoom = handlers.zoom;
}

// Positional, so the order must follow window_handlers: idle, update, activate, click, mouse_up,
// adjust_cursor, mouse_region, close, drag, grow, zoom.
constexpr window_handlers default_handlers = {
    default_idle, default_update, ignore_event, ignore_event, ignore_event, default_adjust_cursor,
    default_mouse_region, default_close, default_drag, ignore_event, default_zoom,
};

void init_plain_window_class(window_object* self) {
  init_base_class(self);
  self->class_bits |= plain_window_class;
  self->attach = attach_window;
  self->detach = detach_window;
  set_handlers(self, default_handlers);
}

// The parent's defaults are set first, then attach and close are overridden.
void init_floating_window_class(window_object* self) {
  init_plain_window_class(self);
  self->class_bits |= floating_window_class;
  self->attach = attach_floating_window;
  self->close = hide_floating_window;
  as_floating(self)->show_hide = show_hide_floating_window;
  as_floating(self)->toggle = toggle_floating_window;
}

// --- Modeless dialogs.

void modeless_dialog_update(window_object* self, EventRecord*) { DrawDialog(self->window); }

// Command-click only brings the dialog forward; any other click goes to the item under it.
void modeless_dialog_click(window_object* self, EventRecord* event) {
  if (event->modifiers & cmdKey) {
    BringToFront(self->window);
    move_to_second_place(self);
    return;
  }
  int16_t item = 0;
  // item_hit runs only when modeless_dialog_select answers true, with the item it wrote.
  if (modeless_dialog_select(event, self->window, &item))
    static_cast<modeless_dialog_object*>(self)->item_hit(self, item, event);
}

// update draws the dialog's items; the loop brackets the call with BeginUpdate and EndUpdate.
void init_modeless_dialog_class(window_object* self) {
  init_floating_window_class(self);
  self->class_bits |= modeless_dialog_class;
  self->update = modeless_dialog_update;
  self->click = modeless_dialog_click;
  static_cast<modeless_dialog_object*>(self)->item_hit = default_item_hit;
}

// The colour-set window puts its own handlers in after init_class; palette windows take the six
// that the palette code registered.
void init_colour_set_window_class(window_object* self) {
  init_modeless_dialog_class(self);
  self->class_bits |= colour_set_window_class;
}
void init_palette_window_class(window_object* self) {
  init_modeless_dialog_class(self);
  self->class_bits |= palette_window_class;
  // When no palette handlers are registered, the modeless dialog's slots stay. In every case idle,
  // activate, mouse_up, mouse_region and grow are left as the modeless dialog set them.
  if (!palette_handlers) return;
  self->update = palette_handlers->update;
  self->click = palette_handlers->click;
  self->adjust_cursor = palette_handlers->adjust_cursor;
  self->close = palette_handlers->close;
  self->drag = palette_handlers->drag;
  self->zoom = palette_handlers->zoom;
}

// Documents and models: the base class and all thirteen slots of their own.
void init_content_window_class(window_object* self, window_class bit,
                               void (*attach)(window_object*, WindowPtr), const window_handlers* handlers) {
  // Starts from the base class rather than the plain class, so these objects carry neither the
  // plain nor the floating bit.
  init_base_class(self);
  self->class_bits |= bit;
  self->attach = attach;
  self->detach = detach_window;
  set_handlers(self, handlers ? *handlers : default_handlers);
}
void init_document_window_class(window_object* self) {
  init_content_window_class(self, document_window_class, attach_document_window, document_handlers);
}
void init_model_window_class(window_object* self) {
  init_content_window_class(self, model_window_class, attach_model_window, model_handlers);
}

struct class_initialiser {
  window_class bit;
  void (*init)(window_object*);
};
// init_class compares each bit with ==, so a combination of bits matches no entry.
constexpr class_initialiser class_initialisers[] = {
    {base_class, init_base_class},
    {plain_window_class, init_plain_window_class},
    {floating_window_class, init_floating_window_class},
    {modeless_dialog_class, init_modeless_dialog_class},
    {colour_set_window_class, init_colour_set_window_class},
    {palette_window_class, init_palette_window_class},
    {document_window_class, init_document_window_class},
    {model_window_class, init_model_window_class},
};

// Every class-4 object from the first (forward) or from the last (backward).
template <typename Visit>
void for_each_floating(bool forward, Visit visit) {
  // The next object is saved before the visit, so a visit that unlinks or moves the current object
  // does not break the walk.
  for (window_object* at = forward ? first_object() : window_object_ring->prev; at != window_object_ring;) {
    window_object* following = forward ? at->next : at->prev;
    if (is_kind_of(at, floating_window_class)) visit(as_floating(at));
    at = following;
  }
}

}  // namespace

void set_document_window_handlers(const window_handlers* handlers) { document_handlers = handlers; }
void set_model_window_handlers(const window_handlers* handlers) { model_handlers = handlers; }
void set_palette_window_handlers(const window_handlers* handlers) { palette_handlers = handlers; }

bool make_window_object_ring() {
  // NewPtrClear zeroes the sentinel; init_class then gives it the list slots, and list_init makes
  // it point to itself.
  auto* sentinel = reinterpret_cast<window_object*>(NewPtrClear(sizeof(window_object)));
  if (!sentinel) return false;
  init_class(sentinel, base_class);
  sentinel->list_init(sentinel, sentinel);
  window_object_ring = sentinel;
  mouse_up_object = nullptr;
  palettes_hidden = 0;
  return true;
}

void dispose_window_object_ring() {
  // Frees only the sentinel; objects still on the ring are not freed here.
  DisposePtr(reinterpret_cast<Ptr>(window_object_ring));
  window_object_ring = nullptr;
  mouse_up_object = nullptr;
}

void init_class(window_object* object, window_class bit) {
  object->class_bits = 0;
  for (const class_initialiser& initialiser : class_initialisers)
    if (initialiser.bit == bit) initialiser.init(object);
}

bool is_kind_of(const window_object* object, window_class bits) { return (object->class_bits & bits) != 0; }

// A negative windowKind or a reference value below 256 means no object. The last test rejects a
// reference value whose object is bound to a different window.
window_object* window_record(WindowPtr window) {
  if (!window) return nullptr;
  auto* peek = reinterpret_cast<WindowPeek>(window);
  if (peek->windowKind < 0 || uintptr_t(peek->refCon) < 256) return nullptr;
  auto* object = reinterpret_cast<window_object*>(peek->refCon);
  return object->window == window ? object : nullptr;
}

bool is_document_or_model_window(WindowPtr window) {
  window_object* object = window_record(window);
  return object && is_kind_of(object, document_window_class | model_window_class);
}
bool is_floating_window(WindowPtr window) {
  window_object* object = window_record(window);
  return object && is_kind_of(object, floating_window_class);
}
bool is_model_window(WindowPtr window) {
  window_object* object = window_record(window);
  return object && is_kind_of(object, model_window_class);
}

// Walks the window list front to back until the first document or model window and keeps the last
// floating window seen; null when there is none.
WindowPtr lowest_floating_window() {
  WindowPtr lowest = nullptr;
  for (WindowPtr at = FrontWindow(); at && !is_document_or_model_window(at);
       at = reinterpret_cast<WindowPtr>(reinterpret_cast<WindowPeek>(at)->nextWindow))
    if (is_floating_window(at)) lowest = at;
  return lowest;
}

// Example: ring S,A,B,C and move C gives S,A,C,B. Alone on the ring, first is the sentinel, so the
// object becomes first.
void move_to_second_place(window_object* object) {
  unlink(object);
  window_object* first = first_object();
  link_after(first == window_object_ring ? window_object_ring : first, object);
}

// Casts the reference value without checking it, so the window must be bound to an object.
void bring_object_window_to_front(WindowPtr window) {
  BringToFront(window);
  move_to_second_place(reinterpret_cast<window_object*>(GetWRefCon(window)));
}

void hilite_floating_windows(bool hilite) {
  for_each_floating(true, [hilite](floating_window_object* object) {
    if (reinterpret_cast<WindowPeek>(object->window)->visible) HiliteWindow(object->window, hilite);
  });
}

// keep_shown takes each window's shown state before hiding, so show_palettes brings back exactly
// those windows.
void hide_palettes() {
  for_each_floating(true, [](floating_window_object* object) {
    object->keep_shown = object->shown;
    if (!object->shown) return;
    object->show_hide(object, false);
    object->shown = 0;
  });
  palettes_hidden = 1;
}

void show_palettes() {
  // Walks from the last object to the first.
  for_each_floating(false, [](floating_window_object* object) {
    if (!object->keep_shown) return;
    object->show_hide(object, true);
    object->shown = 1;
  });
  palettes_hidden = 0;
}

void update_palettes_item_text() {
  MenuHandle menu = GetMenuHandle(window_menu);
  if (!menu) return;
  Str255 text;
  GetIndString(text, 1, palettes_hidden ? show_palettes_text : hide_palettes_text);
  SetMenuItemText(menu, 1, text);
}

// A single floating window shown while all are hidden: the others hidden with the palettes
// stay hidden and lose their check marks.
void end_palettes_hidden() {
  // The palettes' controls may have changed while hidden: each draws its page again.
  for_each_floating(true, [](floating_window_object* object) {
    if (!is_kind_of(object, palette_window_class)) return;
    SetPort(object->window);
    InvalRect(&object->window->portRect);
  });
  palettes_hidden = 0;
  update_palettes_item_text();
  // A window remembered as shown but now hidden goes through its close slot, which unchecks it and
  // clears keep_shown. When this is called from toggle, the window being toggled can pass through
  // here and is then shown again by toggle.
  for_each_floating(true, [](floating_window_object* object) {
    if (object->keep_shown && !object->shown) object->close(object);
  });
}

// Leaves shown and keep_shown untouched, so show_visible_floating_windows shows the same set
// again.
void hide_visible_floating_windows() {
  for_each_floating(true, [](floating_window_object* object) {
    if (object->shown) object->show_hide(object, false);
  });
}
void show_visible_floating_windows() {
  for_each_floating(true, [](floating_window_object* object) {
    if (object->shown) object->show_hide(object, true);
  });
}

// Appends the object at the ring's end, just before the sentinel.
void attach_window(window_object* self, WindowPtr window) {
  bind(self, window);
  link_after(window_object_ring->prev, self);
}

void detach_window(window_object* self) {
  unlink(self);
  if (mouse_up_object == self) mouse_up_object = nullptr;
}

// After the drag the object is moved behind the ring's first object.
void default_drag(window_object* self, EventRecord* event) {
  SetCursor(&arrow_cursor);
  Rect bounds = desktop_drag_bounds();
  DragWindow(self->window, event->where, &bounds);
  move_to_second_place(self);
}

void draw_modeless_dialog_popup(DialogPtr dialog, int16_t item) {
  window_object* object = window_record(dialog);
  if (!object) return;
  // previous_ref is walked as a chain of pop-ups, and only the first one with a matching item is
  // drawn.
  for (auto* popup = reinterpret_cast<dialog_popup*>(object->previous_ref); popup; popup = popup->next)
    if (popup->popup_item == item) {
      draw_dialog_popup(popup);
      return;
    }
}

void drag_window_outline(WindowPtr window, Point where) {
  SetCursor(&arrow_cursor);
  GrafPtr saved;
  GetPort(&saved);
  // The outline is drawn in the Window Manager port, clipped to the whole desktop; the port and
  // clip are restored afterwards.
  SetPort(GetWMgrPort());
  RgnHandle saved_clip = NewRgn();
  // The clip is saved and restored only when its region could be made.
  if (saved_clip) GetClip(saved_clip);
  SetClip(GetGrayRgn());
  auto* peek = reinterpret_cast<WindowPeek>(window);
  if (RgnHandle outline = NewRgn()) {
    CopyRgn(peek->strucRgn, outline);
    const Rect limit = (**GetGrayRgn()).rgnBBox;
    // The answer packs the vertical offset in the high word and the horizontal one in the low
    // word. Example: 0x0005FFFE gives h = -2 and v = 5.
    const int32_t offset = DragGrayRgn(outline, where, &limit, &limit, noConstraint, nullptr);
    DisposeRgn(outline);
    if (offset != drag_cancelled && offset != 0) {
      const Rect content = (**peek->contRgn).rgnBBox;
      // MoveWindow takes the content's new global top-left; false keeps the window's place in the
      // window order.
      MoveWindow(window, int16_t(content.left + int16_t(offset & 0xFFFF)), int16_t(content.top + int16_t(offset >> 16)),
                 false);
    }
  }
  if (saved_clip) {
    SetClip(saved_clip);
    DisposeRgn(saved_clip);
  }
  SetPort(saved);
}
