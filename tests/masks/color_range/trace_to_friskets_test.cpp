// The colour selection's tracer: outlines along pixel edges, small ones dropped, holes inverted,
// every outline a member of one compound frisket that renders back into the mask it came from;
// and a trace that runs out of memory adds nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/masks/frisket_fixtures.h"
#include "imagestore/image/image_neighbours.h"
#include "imagestore/image/image_record.h"
#include "imagestore/pixels/pixel_rows.h"
#include "masks/color_range/color_range.h"
#include "masks/color_range/trace_to_friskets.h"
#include "masks/frisk_ren/frisk_ren.h"
#include "masks/frisket_mask.h"
#include "imagestore/tiles/tile_store.h"
#include "toolbox/memory.h"
#include "toolbox/resources.h"

namespace {

// Both sides of the square test document, in pixels.
constexpr int16_t selection_trace_side = 16;

class SelectionTrace : public ::testing::Test {
 protected:
  // Hooks the ring release into image_neighbours before any frisket can exist. The all-ones fill
  // sets every mask byte to 255, nothing selected. current_document is set because the tracer
  // takes only a rectangle. The counters are reset so names start at 1.
  void SetUp() override {
    image_neighbours.free_frisket_ring = free_frisket_ring;
    doc_ = new_image(selection_trace_side, selection_trace_side, nullptr);
    ASSERT_NE(doc_, nullptr);
    fill_image_rect(doc_, {0, 0, selection_trace_side, selection_trace_side}, 0xFFFFFFFF, true, false);
    current_document = doc_;
    reset_traced_frisket_counters();
    resources_ = open_resource_file_at(std::string(TARNWICK_BINARY_DIR) + "/TARNWICK.RSR", fsRdPerm);
  }
  // Closes the resources only if they opened, then undoes SetUp in reverse.
  void TearDown() override {
    if (resources_ != -1) CloseResFile(resources_);
    current_document = nullptr;
    dispose_image_record(doc_);
    image_neighbours = {};
  }
  // Rows of the picture: '#' selected (mask 0), anything else not (255).
  void draw(const std::vector<std::string>& rows) {
    // Changes only the mask byte of each listed pixel; the colour bytes keep the white fill.
    for (size_t y = 0; y < rows.size(); y++)
      for (size_t x = 0; x < rows[y].size(); x++) set_mask(int16_t(x), int16_t(y), rows[y][x] == '#' ? 0 : 255);
  }
  // Read-modify-write of one pixel: the low 24 colour bits stay and the top byte becomes the mask.
  void set_mask(int16_t x, int16_t y, uint8_t m) {
    uint32_t p;
    read_pixel_row(&doc_->image_grid, y, x, 1, &p);
    p = (p & 0xFFFFFF) | uint32_t(m) << 24;
    write_pixel_row(&doc_->image_grid, y, x, 1, &p);
  }
  // '?' marks any mask byte that is neither 0 nor 255, so a partial value fails the comparison
  // visibly.
  std::vector<std::string> mask_picture(int16_t width, int16_t height) {
    std::vector<std::string> rows;
    for (int16_t y = 0; y < height; y++) {
      std::string row;
      for (int16_t x = 0; x < width; x++) {
        uint32_t p;
        read_pixel_row(&doc_->image_grid, y, x, 1, &p);
        row += (p >> 24) == 0 ? '#' : (p >> 24) == 255 ? '.' : '?';
      }
      rows.push_back(row);
    }
    return rows;
  }
  // Rect is {top, left, bottom, right}; the default covers the whole document.
  uint8_t trace(Rect r = {0, 0, selection_trace_side, selection_trace_side}) { return trace_mask_to_friskets(r); }
  // The compound a trace adds is read from the ring's last member; an empty ring gives null.
  frisket_shape* compound() {
    return ring_is_empty(&doc_->frisket_ring) ? nullptr : frisket_of(doc_->frisket_ring.prev);
  }
  // The traced outlines are the compound's children; without a compound the list is empty.
  std::vector<frisket_shape*> members() {
    std::vector<frisket_shape*> out;
    if (compound()) for_each_frisket(&compound()->children, [&](frisket_shape* f) { out.push_back(f); });
    return out;
  }
  // The friskets rendered alone into a cleared mask give back the picture.
  void expect_renders_back(const std::vector<std::string>& rows) {
    // Filling every mask byte with 0 erases the traced picture, so each '.' in the result must
    // have been written by render_friskets.
    Rect all = {0, 0, selection_trace_side, selection_trace_side};
    ASSERT_TRUE(fill_mask_rect(doc_, &all, 0));
    Rect changed;
    render_friskets(doc_, &doc_->frisket_ring, &changed);
    EXPECT_EQ(mask_picture(int16_t(rows[0].size()), int16_t(rows.size())), rows);
  }
  // The heap allows only so much beyond what is in use, with every tile buffer that could be
  // given up already given up.
  static Size allow_only(Size headroom) {
    // Frees every tile buffer that can be given up, then caps the heap at current use plus the
    // headroom. Returns the old budget, which the caller restores right after the trace and before
    // any check.
    purge_tiles(Size(1) << 30);
    const Size budget = heap_budget();
    heap_budget_set(heap_bytes_in_use() + headroom);
    return budget;
  }
  tile_store_session tiles_{20};
  image_record* doc_ = nullptr;
  short resources_ = -1;
};

// A single pixel gives no member, yet a compound is still made. The 2 x 2 block's bounds lie on
// pixel edges, so columns 3..4 span px(3)..px(5) and rows 2..3 span px(2)..px(4). The equal first
// and last x show the outline is closed.
TEST_F(SelectionTrace, OnePixelIsDroppedAndATwoByTwoBlockKept) {
  draw({"....",
        ".#..",
        "...."});
  ASSERT_EQ(trace(), 1);
  ASSERT_NE(compound(), nullptr);
  EXPECT_TRUE(members().empty());

  draw({"......",
        "......",
        "...##.",
        "...##."});
  ASSERT_EQ(trace(), 1);
  ASSERT_EQ(members().size(), 1u);
  frisket_shape* m = members()[0];
  EXPECT_EQ(m->flags & (frisket_active | frisket_inverted), frisket_active);
  EXPECT_EQ(m->bounds.min.first, px(3));
  EXPECT_EQ(m->bounds.max.first, px(5));
  EXPECT_EQ(m->bounds.min.second, px(2));
  EXPECT_EQ(m->bounds.max.second, px(4));
  EXPECT_EQ(frisket_points(m)[0].x, frisket_points(m)[m->last_point].x);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(m->name + 1), m->name[0]), "Colour shape 1");
  EXPECT_EQ(std::string(reinterpret_cast<char*>(compound()->name + 1), compound()->name[0]), "Colour selection 1");
  EXPECT_EQ(compound()->flags, frisket_selected);
  EXPECT_EQ(ring_count(&doc_->frisket_ring), 2);
}

// The hole becomes a second, inverted member listed after the outline. Rendering the outline first
// and then the hole restores the picture.
TEST_F(SelectionTrace, ASquareWithAHoleGivesAnOutlineAndAnInvertedHole) {
  const std::vector<std::string> picture = {
      "........",
      ".######.",
      ".######.",
      ".##..##.",
      ".##..##.",
      ".######.",
      ".######.",
      "........"};
  draw(picture);
  ASSERT_EQ(trace(), 1);
  const std::vector<frisket_shape*> m = members();
  ASSERT_EQ(m.size(), 2u);
  EXPECT_FALSE(m[0]->flags & frisket_inverted);  // the outline renders before its hole
  EXPECT_TRUE(m[1]->flags & frisket_inverted);
  expect_renders_back(picture);
}

// The two runs in rows 0..1 join in row 2, so the tracer must merge them into one outline, not
// two.
TEST_F(SelectionTrace, TwoLegsMeetingBelowMergeIntoOneOutline) {
  const std::vector<std::string> picture = {
      "##..##",
      "##..##",
      "######",
      "######"};
  draw(picture);
  ASSERT_EQ(trace(), 1);
  ASSERT_EQ(members().size(), 1u);
  expect_renders_back(picture);
}

// Blocks meeting only at a corner are not joined, so each becomes its own member.
TEST_F(SelectionTrace, ABlockTouchingTheNextOnlyAtACornerStaysApart) {
  const std::vector<std::string> picture = {
      "##..##",
      "##..##",
      "..####",
      "..####"};
  draw(picture);
  ASSERT_EQ(trace(), 1);
  ASSERT_EQ(members().size(), 2u);
  expect_renders_back(picture);
}

// The rectangle {0, 0, 5, 8} ends at row 5, where the shape still has pixels. Its outline must
// close along that edge, giving vertical bounds 0..5.
TEST_F(SelectionTrace, RowsOnTheRectanglesEdgesCloseAgainstTheOutside) {
  const std::vector<std::string> picture = {
      "..###...",
      "..###...",
      "..###...",
      "..#####.",
      "..#####."};
  draw(picture);
  ASSERT_EQ(trace({0, 0, 5, 8}), 1);
  ASSERT_EQ(members().size(), 1u);
  EXPECT_EQ(members()[0]->bounds.min.second, px(0));
  EXPECT_EQ(members()[0]->bounds.max.second, px(5));
  expect_renders_back(picture);
}

// Rings, a hole with an island inside it, and blocks meeting at corners.
TEST_F(SelectionTrace, RaggedShapesRenderBack) {
  // Two rings, a ring with an island inside its hole, and a block meeting another only at a
  // corner.
  const std::vector<std::string> picture = {
      "####..######....",
      "#..#..#....#.##.",
      "#..#..#.##.#.##.",
      "####..#.##.#....",
      "......#....#.###",
      "###...######.###",
      "########.....###",
      "###.....####...."};
  draw(picture);
  ASSERT_EQ(trace(), 1);
  expect_renders_back(picture);
}

// An empty mask still yields one compound, flagged as such, with no members; a second empty trace
// gives the same result.
TEST_F(SelectionTrace, NothingSelectedStillMakesAnEmptyCompound) {
  ASSERT_EQ(trace(), 1);
  ASSERT_NE(compound(), nullptr);
  EXPECT_EQ(compound()->compound, 1);
  EXPECT_TRUE(members().empty());
  ASSERT_EQ(trace(), 1);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(compound()->name + 1), compound()->name[0]), "Colour selection 1");
}

// 8000 bytes of headroom lets the tracer run but not create the four friskets. The trace fails
// with 0 and leaves the ring empty, with not even the compound added.
TEST_F(SelectionTrace, AFrisketThatCannotBeMadeFailsTheWholeTrace) {
  draw({"##..##",
        "##..##",
        "......",
        "##..##",
        "##..##"});
  const Size budget = allow_only(8'000);  // the tracer fits, a frisket's reserve does not
  const uint8_t traced = trace();
  heap_budget_set(budget);
  EXPECT_EQ(traced, 0);
  EXPECT_TRUE(ring_is_empty(&doc_->frisket_ring));
}

// With only 64 bytes spare the tracer cannot start. It returns 0 and nothing is added.
TEST_F(SelectionTrace, ATracerWithoutMemoryAddsNothing) {
  draw({"##", "##"});
  const Size budget = allow_only(64);
  const uint8_t traced = trace();
  heap_budget_set(budget);
  EXPECT_EQ(traced, 0);
  EXPECT_TRUE(ring_is_empty(&doc_->frisket_ring));
}

}  // namespace
