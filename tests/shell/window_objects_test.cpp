// Window objects: class bits and slots, the ring's order, the lookup from a window, and the
// floating windows shown, hidden and toggled.
#include <cstddef>

#include "tests/shell/window_objects_fixture.h"

namespace {

// Each expected value holds its parent's. Base 1 sits in plain 3, which sits in floating 7, which
// sits in the modeless dialog's 0x27, and those bits sit in the colour set's and the palette's. A
// value that names no class, 64, gives 0.
TEST(WindowClasses, BitsAccumulateOverTheAncestors) {
  struct {
    window_class bit, bits;
  } const cases[] = {
      {palette_window_class, 0x80000027}, {colour_set_window_class, 0x20027}, {modeless_dialog_class, 0x27},
      {floating_window_class, 7},         {plain_window_class, 3},            {base_class, 1},
      {document_window_class, 9},         {model_window_class, 17},           {64, 0},
  };
  for (const auto& c : cases) {
    modeless_dialog_object object = {};
    // Preset to 0xFFFF so the expectations also show that init_class replaces class_bits rather
    // than adding to them.
    object.class_bits = 0xFFFF;
    init_class(&object, c.bit);
    EXPECT_EQ(object.class_bits, c.bits) << std::hex << c.bit;
  }
}

TEST(WindowClasses, AClassKeepsItsParentsSlotsAndReplacesItsOwn) {
  modeless_dialog_object plain = {}, floating = {}, dialog = {}, unknown = {};
  init_class(&plain, plain_window_class);
  init_class(&floating, floating_window_class);
  init_class(&dialog, modeless_dialog_class);
  init_class(&unknown, 3);  // not one class bit
  // A floating window shares idle and drag with the plain window but brings its own attach and
  // close, and the dialog keeps the floating close. unknown, given two bits at once, gets no bits
  // and no slots.
  EXPECT_EQ(floating.idle, plain.idle);
  EXPECT_EQ(floating.drag, plain.drag);
  EXPECT_NE(floating.attach, plain.attach);
  EXPECT_NE(floating.close, plain.close);
  EXPECT_NE(floating.toggle, nullptr);
  EXPECT_EQ(dialog.close, floating.close);
  EXPECT_NE(dialog.item_hit, nullptr);
  EXPECT_EQ(plain.insert_after, dialog.insert_after);
  EXPECT_EQ(unknown.class_bits, 0u);
  EXPECT_EQ(unknown.attach, nullptr);

  EventRecord event = {};
  // These are the values a subclass inherits unless it replaces them: the plain idle answers 100
  // and the plain mouse_region reports no region.
  EXPECT_EQ(plain.idle(&plain, &event), 100);
  EXPECT_EQ(plain.mouse_region(&plain, {0, 0}, true, nullptr), no_mouse_region);
  EXPECT_TRUE(is_kind_of(&dialog, floating_window_class));
  EXPECT_FALSE(is_kind_of(&dialog, document_window_class));
}

// The registered handlers are copied in at init_class, so clearing the registration afterwards
// still leaves the document's idle answering 7. The model window, made under the same
// registration, keeps the plain idle.
TEST(WindowClasses, DocumentsTakeTheSlotsTheirCodeRegisters) {
  window_handlers handlers = {};
  handlers.idle = [](window_object*, EventRecord*) -> int16_t { return 7; };
  set_document_window_handlers(&handlers);
  window_object document = {}, model = {};
  init_class(&document, document_window_class);
  init_class(&model, model_window_class);
  set_document_window_handlers(nullptr);
  EventRecord event = {};
  EXPECT_EQ(document.idle(&document, &event), 7);
  EXPECT_EQ(model.idle(&model, &event), 100);  // none registered: the plain window's
  EXPECT_NE(document.attach, model.attach);
  EXPECT_EQ(document.detach, model.detach);
}

TEST(WindowClasses, TheSlotsFollowTheListProceduresInTheirOrder) {
  const size_t slots[] = {
      offsetof(window_object, attach),   offsetof(window_object, detach),        offsetof(window_object, idle),
      offsetof(window_object, update),   offsetof(window_object, activate),      offsetof(window_object, click),
      offsetof(window_object, mouse_up), offsetof(window_object, adjust_cursor), offsetof(window_object, mouse_region),
      offsetof(window_object, close),    offsetof(window_object, drag),          offsetof(window_object, grow),
      offsetof(window_object, zoom)};
  // Consecutive slots are one pointer apart, so they form an array of procedures in the listed
  // order. next must stay at offset 0.
  for (size_t i = 1; i < std::size(slots); ++i) EXPECT_EQ(slots[i], slots[i - 1] + sizeof(void*));
  EXPECT_EQ(offsetof(window_object, next), 0u);
  EXPECT_LT(offsetof(window_object, list_count), offsetof(window_object, window));
}

// Each new document or model goes right after the leading floating window, ahead of older ones.
// The floating window made after them is expected last in the ring.
TEST_F(WindowObjectsTest, FloatingWindowsComeFirstThenTheNewestDocumentOrModel) {
  window_object* palette = make(palette_window_class);
  window_object* first_document = make(document_window_class);
  EXPECT_EQ(ring(), (std::vector<window_object*>{palette, first_document}));
  window_object* second_document = make(document_window_class);
  EXPECT_EQ(ring(), (std::vector<window_object*>{palette, second_document, first_document}));
  window_object* model = make(model_window_class);
  EXPECT_EQ(ring(), (std::vector<window_object*>{palette, model, second_document, first_document}));
  window_object* floating = make(floating_window_class);
  EXPECT_EQ(ring().back(), floating);
}

TEST_F(WindowObjectsTest, ADocumentAttachedWhileOnlyModelsExistGoesToTheEnd) {
  window_object* model = make(model_window_class);
  window_object* document = make(document_window_class);
  EXPECT_EQ(ring(), (std::vector<window_object*>{model, document}));
}

// The window's reference value, 77, is saved in previous_ref before the object takes its place, so
// window_record then finds the object. The object is a local and not made by window_maker, so its
// window is disposed here by hand.
TEST_F(WindowObjectsTest, AttachingTakesTheReferenceValueAndDetachingForgetsTheClick) {
  static const unsigned char title[] = {1, 'w'};
  Rect bounds = {40, 40, 100, 140};
  WindowPtr window = NewCWindow(nullptr, &bounds, title, true, zoomDocProc, in_front_of_all, true, 77);
  window_object object = {};
  init_class(&object, plain_window_class);
  object.attach(&object, window);
  EXPECT_EQ(object.previous_ref, 77);
  EXPECT_EQ(window_record(window), &object);
  mouse_up_object = &object;
  // Detaching clears mouse_up_object when it points to this object, and takes the object out of
  // the ring.
  object.detach(&object);
  EXPECT_EQ(mouse_up_object, nullptr);
  EXPECT_TRUE(ring().empty());
  DisposeWindow(window);
}

TEST_F(WindowObjectsTest, MovingToSecondPlace) {
  window_object* only = make(floating_window_class);
  // With a single object in the ring, the move leaves the ring as it was.
  move_to_second_place(only);
  EXPECT_EQ(ring(), (std::vector<window_object*>{only}));
  window_object* second = make(floating_window_class);
  window_object* third = make(floating_window_class);
  move_to_second_place(third);
  EXPECT_EQ(ring(), (std::vector<window_object*>{only, third, second}));
  // Bringing an object's window to the front moves its object to second place in the ring, behind
  // only. It also makes its window FrontWindow.
  bring_object_window_to_front(second->window);
  EXPECT_EQ(ring(), (std::vector<window_object*>{only, second, third}));
  EXPECT_EQ(FrontWindow(), second->window);
}

TEST_F(WindowObjectsTest, WindowsWithoutAnObjectAreSkipped) {
  window_object* document = make(document_window_class);
  window_object* floating = make(floating_window_class);
  EXPECT_TRUE(is_document_or_model_window(document->window));
  EXPECT_FALSE(is_floating_window(document->window));
  EXPECT_TRUE(is_floating_window(floating->window));
  EXPECT_FALSE(is_model_window(document->window));
  // window_record answers null for a null window, for a reference value that is no object, for an
  // object that drives a different window, and for a window with a negative windowKind.
  EXPECT_EQ(window_record(nullptr), nullptr);

  SetWRefCon(document->window, 255);
  EXPECT_EQ(window_record(document->window), nullptr);
  SetWRefCon(document->window, reinterpret_cast<SRefCon>(floating));  // drives another window
  EXPECT_EQ(window_record(document->window), nullptr);
  SetWRefCon(document->window, reinterpret_cast<SRefCon>(document));
  reinterpret_cast<WindowPeek>(document->window)->windowKind = -1;  // a system window
  EXPECT_EQ(window_record(document->window), nullptr);
}

TEST_F(WindowObjectsTest, TheLowestFloatingWindowIsTheLastBeforeTheFirstDocument) {
  // With no windows there is none. With the document made first, back_palette is the last floating
  // window in window order before the document. Once the document is in front, no floating window
  // precedes it.
  EXPECT_EQ(lowest_floating_window(), nullptr);
  window_object* document = make(document_window_class);
  window_object* back_palette = make(floating_window_class);
  window_object* front_palette = make(floating_window_class);
  EXPECT_EQ(FrontWindow(), front_palette->window);
  EXPECT_EQ(lowest_floating_window(), back_palette->window);
  BringToFront(document->window);
  EXPECT_EQ(lowest_floating_window(), nullptr);
}

auto* floating(window_object* object) { return static_cast<floating_window_object*>(object); }
bool visible(window_object* object) { return reinterpret_cast<WindowPeek>(object->window)->visible; }

TEST_F(WindowObjectsTest, ToggleShowsAndTheCloseBoxHides) {
  window_object* palette = make(floating_window_class, {40, 40, 100, 140}, false);
  // Toggling a hidden palette shows it and sets both shown and keep_shown to 1. A second toggle
  // hides it and clears both.
  floating(palette)->toggle(palette);
  EXPECT_TRUE(visible(palette));
  EXPECT_EQ(palette->shown, 1);
  EXPECT_EQ(floating(palette)->keep_shown, 1);
  floating(palette)->toggle(palette);
  EXPECT_FALSE(visible(palette));
  EXPECT_EQ(palette->shown, 0);
  EXPECT_EQ(floating(palette)->keep_shown, 0);
}

TEST_F(WindowObjectsTest, ToggleWhilePalettesAreHiddenShowsOnlyThatWindowFromThenOn) {
  window_object* a = make(floating_window_class, {40, 40, 100, 140}, false);
  window_object* b = make(floating_window_class, {40, 150, 100, 250}, false);
  window_object* c = make(floating_window_class, {120, 40, 180, 140}, false);
  floating(a)->toggle(a);
  floating(b)->toggle(b);
  hide_palettes();
  EXPECT_EQ(palettes_hidden, 1);
  EXPECT_FALSE(visible(a));
  EXPECT_FALSE(visible(b));
  EXPECT_EQ(floating(a)->keep_shown, 1);

  // Toggling c while palettes are hidden ends the hidden state and clears keep_shown on a and b.
  // The next hide and show cycle therefore brings back only c.
  floating(c)->toggle(c);
  EXPECT_EQ(palettes_hidden, 0);
  EXPECT_TRUE(visible(c));
  EXPECT_EQ(floating(a)->keep_shown, 0);  // hidden for good

  hide_palettes();
  show_palettes();
  EXPECT_TRUE(visible(c));
  EXPECT_FALSE(visible(a));
  EXPECT_FALSE(visible(b));
}

TEST_F(WindowObjectsTest, FloatingWindowsAreHighlightedTogether) {
  window_object* shown = make(floating_window_class);
  window_object* hidden = make(floating_window_class, {120, 40, 180, 140}, false);
  // The hidden window is unhighlighted first, so the checks below show that
  // hilite_floating_windows(true) passes over hidden floating windows.
  HiliteWindow(hidden->window, false);
  hilite_floating_windows(true);
  EXPECT_TRUE(reinterpret_cast<WindowPeek>(shown->window)->hilited);
  EXPECT_FALSE(reinterpret_cast<WindowPeek>(hidden->window)->hilited);
  hilite_floating_windows(false);
  EXPECT_FALSE(reinterpret_cast<WindowPeek>(shown->window)->hilited);
}

}  // namespace
