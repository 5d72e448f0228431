// Compositing marks and the cached images of shapes.
#include <vector>

#include "imagestore/layers/layer_marks.h"
#include "tests/imagestore/layers_fixture.h"

namespace {

class LayerMarksTest : public LayersTest {
 protected:
  // Every test starts with a 240 by 240 document.
  void SetUp() override {
    LayersTest::SetUp();
    ASSERT_NE(make_document(240, 240), nullptr);
  }
  // Adds a shape on top of the document with its fill paint at fill_opacity and its stroke paint
  // left at full opacity.
  test_shape* shape(const Rect& bounds, uint32_t flags, uint16_t fill_opacity = 65535) {
    test_shape* made = add(&document_->header, make_shape(bounds, flags));
    made->paint[0].opacity = fill_opacity;
    return made;
  }
  static bool marked(const void* item) { return static_cast<const cruiser*>(item)->flags & item_marked; }
};

// links comes first so the hooks can cast the ring node back. controls is what
// frisket_has_control_points reports.
struct controlled_frisket {
  ring_node links;
  uint32_t flags;
  bool controls;
};

TEST_F(LayerMarksTest, ItemsThatCannotBeDrawnStraightAreMarked) {
  layer_neighbours.frisket_flags = [](ring_node* f) { return reinterpret_cast<controlled_frisket*>(f)->flags; };
  layer_neighbours.frisket_has_control_points = [](ring_node* f) {
    return reinterpret_cast<controlled_frisket*>(f)->controls;
  };
  test_shape* under_image = shape({0, 0, 10, 10}, shape_filled);
  image_record* floater = add(&document_->header, make_floater({5, 5, 20, 20}, 1));
  test_shape* alone = shape({100, 100, 110, 110}, shape_filled);
  test_shape* translucent = shape({200, 0, 210, 10}, shape_filled, 30000);
  test_shape* hidden = shape({200, 0, 210, 10}, shape_filled | item_hidden, 30000);
  test_shape* under_shape = shape({50, 50, 60, 60}, shape_filled);
  test_shape* over_shape = shape({55, 55, 65, 65}, shape_filled, 100);
  image_record* cut_out = add(&document_->header, make_floater({150, 150, 160, 160}, 2));
  controlled_frisket outline = {{}, layer_frisket_active, true};
  ring_insert_after(&cut_out->frisket_ring, &outline.links);
  // under_image and alone start out marked. The call sets the marks afresh, and alone, which
  // overlaps nothing, ends up unmarked.
  under_image->header.flags |= item_marked;
  alone->header.flags |= item_marked;
  // A cached fill image, which the marking is expected to free and set to null.
  under_image->cached[0] = make_floater({0, 0, 10, 10}, 3);

  EXPECT_EQ(mark_layers_for_composite(document_), 3);
  // Marked: the shape under the floater, the floater itself, the translucent shape and the
  // overlapping pair. The hidden shape is not marked although it is translucent, and neither is
  // the fully opaque cut_out whose active frisket has control points.
  EXPECT_TRUE(marked(under_image) && marked(floater) && marked(translucent));
  EXPECT_TRUE(marked(under_shape) && marked(over_shape));
  EXPECT_FALSE(marked(alone) || marked(hidden) || marked(cut_out));
  EXPECT_EQ(under_image->cached[0], nullptr);

  // At opacity 65534, cut_out is marked as well.
  cut_out->opacity = 65534;
  EXPECT_EQ(mark_layers_for_composite_with(document_, false), 2);
  EXPECT_TRUE(marked(cut_out));
  // The stack frisket is detached before teardown.
  ring_init(&cut_out->frisket_ring);
}

// Counts rasterize_shape calls. It is global so that the captureless hook can reach it.
int16_t rasterized = 0;

TEST_F(LayerMarksTest, CachingRasterisesTheShapesThatAreDrawnAndReportsFailureOnce) {
  rasterized = 0;
  int32_t renderer_setting = 5;
  layer_neighbours.shape_renderer_setting = &renderer_setting;
  static int32_t* setting_seen = &renderer_setting;
  // The hook checks that the renderer setting reads 0 while shapes are rasterised. Shapes whose
  // top is 100 or more fail with 0 and get no images; the rest get two floater images.
  layer_neighbours.rasterize_shape = [](cruiser* shape, image_record** fill, image_record** stroke) -> int16_t {
    EXPECT_EQ(*setting_seen, 0);
    ++rasterized;
    if (shape->bounds.top >= 100) return 0;
    *fill = make_floater(shape->bounds, 4);
    *stroke = make_floater(shape->bounds, 5);
    return 2;
  };
  test_shape* drawn = shape({0, 0, 10, 10}, shape_filled | shape_stroked);
  test_shape* thin = shape({0, 0, 10, 10}, shape_stroked);
  thin->paint[1].width = 65535;
  shape({0, 0, 10, 10}, 0);
  shape({0, 0, 10, 10}, shape_filled | item_hidden);
  test_shape* failing = shape({100, 0, 110, 10}, shape_filled);
  shape({120, 0, 130, 10}, shape_filled);

  // Nothing is marked yet, so nothing is rasterised.
  EXPECT_EQ(cache_marked_shape_images(document_), 0);
  EXPECT_EQ(rasterized, 0);
  EXPECT_EQ(cache_all_shape_images(document_), 2);
  EXPECT_EQ(rasterized, 3);
  // Failure is reported a single time, as message 11.
  EXPECT_EQ(messages, std::vector<int16_t>{11});
  // The hook saw the setting as 0, and it is 5 again afterwards.
  EXPECT_EQ(renderer_setting, 5);
  ASSERT_NE(drawn->cached[0], nullptr);
  EXPECT_NE(drawn->cached[1], nullptr);
  EXPECT_TRUE(marked(drawn) && marked(failing));
  // thin, stroked only and with stroke width 65535, is left unmarked.
  EXPECT_FALSE(marked(thin));

  // Caching again replaces the images (the old ones are freed with the test's leak check).
  EXPECT_EQ(cache_marked_shape_images(document_), 2);
}

}  // namespace
