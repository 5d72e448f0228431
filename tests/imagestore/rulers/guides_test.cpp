// Guides in a document window: their order, snapping points and dragged rectangles onto them,
// the rulers drawn with them, and Render Grid on a document.
#include <gtest/gtest.h>

#include <vector>

#include "imagestore/image/guide_nodes.h"
#include "imagestore/pixels/pixel_rows.h"
#include "imagestore/rulers/grid.h"
#include "imagestore/rulers/guides.h"
#include "imagestore/rulers/rulers.h"
#include "imagestore/undo/undo_store.h"
#include "imagestore/view/view_transform.h"
#include "tests/imagestore/document_windows_fixture.h"
#include "shell/dialog_helpers.h"
#include "shell/units.h"
#include "toolbox/memory.h"

class GuidesTest : public DocumentWindowsTest {
 protected:
  guide_node* add(image_record* image, int ring, double position) {
    auto* guide = reinterpret_cast<guide_node*>(NewPtrClear(sizeof(guide_node)));
    guide->position = Fixed(position * 65536);
    insert_guide_in_order(&image->guides->rings[ring], guide);
    return guide;
  }
  static std::vector<double> positions(image_record* image, int ring) {
    std::vector<double> all;
    ring_node* head = &image->guides->rings[ring];
    for (ring_node* node = head->next; node != head; node = node->next) all.push_back(guide_of(node)->position / 65536.0);
    return all;
  }
  static Point window_of(image_record* image, double x, double y) {
    const Fixed at[2] = {Fixed(x * 65536), Fixed(y * 65536)};
    Point p;
    image_to_window_point(image, at, &p);
    return p;
  }
};

TEST_F(GuidesTest, RingsDescendWhateverTheOrderOfLoading) {
  image_record* image = open_document(200, 150);
  // Entries in file order 3, 25, 12 (vertical) and 1, 18 (horizontal).
  const struct { uint8_t ring; int32_t position; } entries[] = {{1, 3 << 16}, {1, 25 << 16}, {0, 1 << 16}, {1, 12 << 16}, {0, 18 << 16}};
  Handle chunk = NewHandleClear(Size(sizeof entries / sizeof entries[0]) * guide_entry_bytes);
  auto* bytes = reinterpret_cast<uint8_t*>(*chunk);
  for (const auto& e : entries) {
    bytes[0] = e.ring;
    std::memcpy(bytes + 1, &e.position, 4);
    bytes += guide_entry_bytes;
  }
  load_guides(image, chunk);
  DisposeHandle(chunk);
  EXPECT_EQ(positions(image, vertical_guides), (std::vector<double>{25, 12, 3}));
  EXPECT_EQ(positions(image, horizontal_guides), (std::vector<double>{18, 1}));
  Handle saved = save_guides(image);
  EXPECT_EQ(GetHandleSize(saved), 50);
  for (int i = 0; i < 5; ++i) EXPECT_EQ((*saved)[i * guide_entry_bytes], i < 3 ? 1 : 0) << i;
  DisposeHandle(saved);
}

TEST_F(GuidesTest, PointsSnapStrictlyWithinSixWindowPixels) {
  image_record* image = open_document(300, 200);
  add(image, vertical_guides, 100);
  const Point guide = window_of(image, 100, 50);
  struct row { int16_t dh; bool snaps; };
  for (const row& r : {row{-5, true}, row{5, true}, row{-6, false}, row{6, false}, row{0, true}}) {
    Point p = {guide.v, int16_t(guide.h + r.dh)};
    snap_to_guides(&p);
    EXPECT_EQ(p.h, r.snaps ? guide.h : guide.h + r.dh) << r.dh;
    EXPECT_EQ(p.v, guide.v) << r.dh;
  }
  // Of the guides at 100 and 104 the one at 100 wins for a point at 102.
  add(image, vertical_guides, 104);
  Point p = window_of(image, 102, 50);
  snap_to_guides(&p);
  EXPECT_EQ(p.h, guide.h);
}

TEST_F(GuidesTest, DraggedRectanglesSnapTheirEdgesOrThePointer) {
  image_record* image = open_document(300, 200);
  add(image, vertical_guides, 150);
  const Rect r = {0, 0, 20, 50};
  // The right edge 3 pixels short of the guide: the pointer 10 in from the left edge moves by 3.
  Point p = window_of(image, 97 + 10, 40);
  snap_rect_to_guides(&p, r, 10, 5);
  EXPECT_EQ(p.h, window_of(image, 110, 40).h);
  // The left edge near the guide comes onto it.
  p = window_of(image, 152 + 10, 40);
  snap_rect_to_guides(&p, r, 10, 5);
  EXPECT_EQ(p.h, window_of(image, 160, 40).h);
  // Nothing near: unchanged.
  p = window_of(image, 30, 40);
  snap_rect_to_guides(&p, r, 10, 5);
  EXPECT_EQ(p.h, window_of(image, 30, 40).h);
}

TEST_F(GuidesTest, OutsideTheImageResortAndRemoveAll) {
  image_record* image = open_document(120, 80);
  guide_node* a = add(image, vertical_guides, 10);
  add(image, vertical_guides, 60);
  EXPECT_FALSE(guide_outside_image(image, a, true));
  a->position = 121 << 16;
  EXPECT_TRUE(guide_outside_image(image, a, true));
  a->position = 90 << 16;
  resort_guide(a, true);
  EXPECT_EQ(positions(image, vertical_guides), (std::vector<double>{90, 60}));
  add(image, horizontal_guides, 5);
  image->changed = 0;
  remove_all_guides();
  EXPECT_TRUE(ring_is_empty(&image->guides->rings[vertical_guides]));
  EXPECT_TRUE(ring_is_empty(&image->guides->rings[horizontal_guides]));
  EXPECT_EQ(image->changed, 1);
}

TEST_F(GuidesTest, RulersDrawTheirStripsAndRememberTheirSteps) {
  image_record* image = open_document(300, 200);
  image->ruler->shown = 1;
  image->ruler->unit = unit_inches;
  image->resolution = 72;
  ruler_memory = {0, 0, 0};
  draw_rulers(image);
  EXPECT_DOUBLE_EQ(ruler_memory.major_pixels, 72);
  EXPECT_EQ(ruler_memory.subdivisions, 16);
  EXPECT_DOUBLE_EQ(ruler_memory.minor_pixels, 4.5);
}

TEST_F(GuidesTest, RenderGridPaintsTheSelectionWithUndo) {
  image_record* image = open_document(40, 30);
  const grid_record kept = render_grid;
  render_grid = default_grid;
  // The dialog takes Return at once.
  push(host_input_kind::key_down, {0, 0}, 0, '\r', 0x24);
  push(host_input_kind::key_up, {0, 0}, 0, '\r', 0x24);
  render_grid_into_image();
  std::vector<uint32_t> row(40);
  read_pixel_row(&image->image_grid, 5, 0, 40, row.data());
  EXPECT_EQ(row[11] & 0xFFFFFF, 0x8080FFu);
  EXPECT_EQ(row[23] & 0xFFFFFF, 0x8080FFu);
  EXPECT_EQ(row[12] & 0xFFFFFF, 0xFFFFFFu);
  read_pixel_row(&image->image_grid, 11, 0, 40, row.data());
  EXPECT_EQ(row[0] & 0xFFFFFF, 0x8080FFu);
  EXPECT_EQ(image->changed, 1);
  EXPECT_FALSE(ring_is_empty(&image->undo_ring));
  render_grid = kept;
}

TEST_F(GuidesTest, RenderGridWithoutRowBuffersLeavesNoUndoStep) {
  image_record* image = open_document(32000, 2);
  const grid_record kept = render_grid;
  render_grid = default_grid;
  push(host_input_kind::key_down, {0, 0}, 0, '\r', 0x24);
  push(host_input_kind::key_up, {0, 0}, 0, '\r', 0x24);
  // Room for the dialog and one row of 32000 pixels, not for two.
  alerts_quiet = false;  // the message goes to the test's presenter
  const Size budget = heap_budget();
  heap_budget_set(budget - FreeMem() + 250000);
  render_grid_into_image();
  heap_budget_set(budget);
  EXPECT_EQ(messages, (std::vector<int16_t>{11}));
  EXPECT_TRUE(ring_is_empty(&image->undo_ring));
  EXPECT_EQ(image->changed, 0);
  render_grid = kept;
}

TEST_F(GuidesTest, ARulerClickDragsOutAGuideAndTheCornerResetsTheOrigin) {
  image_record* image = open_document(300, 200);
  WindowPtr window = current_document_window;
  image->ruler->shown = 1;
  ruler_memory = {0, 0, 0};
  // From the top ruler down into the image at window x 100: a vertical guide there, shown.
  EventRecord event = take_click(window, {5, 100});
  push(host_input_kind::mouse_up, global_of(window, {80, 100}));
  ruler_click(&event);
  ASSERT_EQ(positions(image, vertical_guides).size(), 1u);
  Fixed at[2];
  const Point where = {80, 100};
  window_to_image_point(image, &where, at);
  EXPECT_EQ(guide_of(image->guides->rings[vertical_guides].next)->position, at[0]);
  EXPECT_EQ(image->guides->shown, 1);
  EXPECT_EQ(image->changed, 1);

  // A corner click let go at once leaves the origin; a double click there resets it.
  image->ruler->origin[0] = 5 << 16;
  event = take_click(window, {5, 5});
  push(host_input_kind::mouse_up, global_of(window, {5, 5}));
  ruler_click(&event);
  EXPECT_EQ(image->ruler->origin[0], 5 << 16);
  event = take_click(window, {6, 6});
  push(host_input_kind::mouse_up, global_of(window, {6, 6}));
  ruler_click(&event);
  EXPECT_EQ(image->ruler->origin[0], 0);
}

// Typing into the grid options dialog: each case types into one field (after tabs), then Return
// and Escape; a refused value leaves the dialog open until the Escape and the grid unchanged.
TEST_F(GuidesTest, GridDialogTakesSpacingsFromAPixelAndThicknessesToATenthOfTheLargest) {
  open_document(100, 100);
  alerts_quiet = false;  // the range message goes to the test's presenter
  struct row { int tabs; const char* text; bool accepted; float grid_record::*field; float value; };
  for (const row& r : {row{0, "0.8", false, &grid_record::horizontal_spacing, 12},
                       row{0, "1", true, &grid_record::horizontal_spacing, 1},
                       row{1, "16384", false, &grid_record::vertical_spacing, 12},
                       row{1, "16383", true, &grid_record::vertical_spacing, 16383},
                       row{2, "2000", false, &grid_record::thickness, 1}}) {
    messages.clear();
    grid_record grid = default_grid;
    for (int i = 0; i < r.tabs; ++i) push(host_input_kind::key_down, {0, 0}, 0, '\t', 0x30);
    for (const char* c = r.text; *c; ++c) push(host_input_kind::key_down, {0, 0}, 0, uint8_t(*c), 0);
    push(host_input_kind::key_down, {0, 0}, 0, '\r', 0x24);
    push(host_input_kind::key_down, {0, 0}, 0, 0x1B, 0x35);
    EXPECT_EQ(grid_options_dialog(&grid, true), r.accepted) << r.text;
    EXPECT_FLOAT_EQ(grid.*r.field, r.value) << r.text;
    EXPECT_EQ(messages.empty(), r.accepted) << r.text;
    settle();
  }
}

// Remove All in the dialog of a double-clicked marker frees every guide, the clicked one too:
// the click ends there and the document is changed.
TEST_F(GuidesTest, RemovingAllGuidesFromTheDialogEndsTheClick) {
  image_record* image = open_document(300, 200);
  WindowPtr window = current_document_window;
  image->ruler->shown = 1;
  image->guides->shown = 1;
  add(image, vertical_guides, 100);
  add(image, vertical_guides, 40);
  image->changed = 0;
  // Where the dialog's Remove All button will be on the screen.
  DialogPtr probe = new_dialog_centred_half(142, nullptr, in_front_of_all);
  ASSERT_NE(probe, nullptr);
  Rect button;
  dialog_item_handle(probe, 9, &button);
  const Point remove_all = global_of(probe, {int16_t(button.top + 5), int16_t(button.left + 5)});
  DisposeDialog(probe);

  const ruler_places places = ruler_places_of(window->portRect);
  const Point marker = {int16_t(places.top.bottom - 5), window_of(image, 100, 0).h};
  EventRecord event = take_click(window, marker);
  push(host_input_kind::mouse_up, global_of(window, marker));
  push(host_input_kind::mouse_down, remove_all);
  push(host_input_kind::mouse_up, remove_all);
  push(host_input_kind::key_down, {0, 0}, 0, '\r', 0x24);  // the caution: Remove
  guide_ruler_click(&event, true, places.top, true);
  EXPECT_TRUE(ring_is_empty(&image->guides->rings[vertical_guides]));
  EXPECT_EQ(image->changed, 1);
}
