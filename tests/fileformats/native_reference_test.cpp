// Reference floaters saved in native files and read back with their sources.
#include <gtest/gtest.h>

#include "floaters/floater_records.h"
#include "floaters/reference/reference_render.h"
#include "floaters/reference/reference_transform.h"
#include "imagestore/layers/layer_neighbours.h"
#include "tests/fileformats/native_fixture.h"

namespace {

// Fixture that installs release_image_record as the layer release hook, so a reference floater
// released with its document also gives back its source.
class NativeReference : public NativeFileTest {
 protected:
  void SetUp() override {
    NativeFileTest::SetUp();
    // Reference floaters give back their sources when the document lets go of them.
    layer_neighbours.release_image_item = release_image_record;
  }
  void TearDown() override {
    NativeFileTest::TearDown();
    // The hook is cleared only after the base TearDown, because that is where the kept documents,
    // and with them their reference floaters, are disposed.
    layer_neighbours = layer_item_neighbours{};
  }

  // Collects the holder's direct children in ring order, starting at children.next and stopping on
  // reaching the head again; add() appends at the tail, so this is insertion order.
  static std::vector<cruiser*> items_of(cruiser* holder) {
    std::vector<cruiser*> items;
    for (ring_node* n = holder->children.next; n != &holder->children; n = n->next) items.push_back(cruiser_of(n));
    return items;
  }

  // A reference floater over a new floater of 30 x 40, scaled and turned, at the top of the document.
  image_record* add_reference_floater(image_record* document) {
    image_record* source = make_floater({0, 0, 30, 40}, 9);
    reference_matrix transform;
    // Both arguments are 16.16 fixed values, 20 and 15.
    identity_reference(transform, 20 << 16, 15 << 16);
    // The four words are 16.16 fixed values: 0x8000 is 0.5, 0x18000 is 1.5 and 0x1000 is 1/16.
    EXPECT_TRUE(compose_reference_matrix({0x8000, 0x18000, 0x8000, 0x1000}, transform));
    image_record* reference = make_reference_from(source, nullptr, transform, true, false);
    release_image_record(&source->header);  // the reference floater is its only holder now
    reference->reference_render = 1;
    reference->reference_state = 77;
    // Fills the floater's own grid from the source; the tests compare the read-back rendering with
    // these pixels.
    render_reference_floater(reference, nullptr);
    add(&document->header, &reference->header);
    return reference;
  }
};

TEST_F(NativeReference, AReferenceFloaterReopensWithItsSourceAndRendersTheSame) {
  image_record* document = make_document(120, 160);
  image_record* reference = add_reference_floater(document);
  image_record* above = make_floater({5, 5, 15, 25}, 4);
  add(&document->header, &above->header);

  const image_name_info info = spec("reference.rif");
  ASSERT_TRUE(save_document_as_native(document, &info));
  image_record* read = read_back("reference.rif");
  ASSERT_NE(read, nullptr);
  EXPECT_TRUE(messages.empty());
  const std::vector<cruiser*> items = items_of(&read->header);
  ASSERT_EQ(items.size(), 2u);  // the source is kept out of the layer list
  image_record* read_reference = image_of(items[0]);
  ASSERT_EQ(read_reference->reference_kind, reference_to_image);
  ASSERT_NE(read_reference->reference_source, nullptr);
  // After reading, neither the reference floater nor its source counts any holders.
  EXPECT_EQ(read_reference->reference_count, 0);
  EXPECT_EQ(read_reference->reference_source->reference_count, 0);
  EXPECT_EQ(read_reference->reference_mode, 1);
  EXPECT_EQ(read_reference->reference_state, 77);
  // All reference_words words of the stored transform are compared, not only the forward ones.
  EXPECT_TRUE(std::equal(reference->reference_transform, reference->reference_transform + reference_words,
                         read_reference->reference_transform));
  EXPECT_EQ(pixels_of(&read_reference->reference_source->image_grid, 30, 40),
            pixels_of(&reference->reference_source->image_grid, 30, 40));
  EXPECT_EQ(items[0]->bounds, reference->header.bounds);
  EXPECT_EQ(items[1]->bounds, above->header.bounds);

  // Rendered again from the source it reads the same as what was saved.
  read_reference->reference_render = 1;
  // Renders the read floater again from its read source, so equal pixels show the source and the
  // transform both came back intact.
  ASSERT_TRUE(resample_reference_pixels(read_reference));
  EXPECT_EQ(pixels_of(&read_reference->image_grid, read_reference->height, read_reference->width),
            pixels_of(&reference->image_grid, reference->height, reference->width));
}

TEST_F(NativeReference, ASingularStoredTransformLeavesAnOrdinaryFloater) {
  image_record* document = make_document(60, 80);
  image_record* reference = add_reference_floater(document);
  // Taken before the transform is zeroed, so these are the pixels that were rendered and then
  // saved.
  const std::vector<uint32_t> pixels = pixels_of(&reference->image_grid, reference->height, reference->width);
  // The forward words all 0: nothing can be rendered from the source.
  for (int word : {xx, xy, yx, yy}) reference->reference_transform[word] = 0;
  const image_name_info info = spec("singular.rif");
  ASSERT_TRUE(save_document_as_native(document, &info));
  image_record* read = read_back("singular.rif");
  ASSERT_NE(read, nullptr);
  const std::vector<cruiser*> items = items_of(&read->header);
  // Only one item comes back: no source is rebuilt for the floater.
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(image_of(items[0])->reference_kind, reference_plain);
  EXPECT_EQ(image_of(items[0])->reference_source, nullptr);
  EXPECT_EQ(pixels_of(&image_of(items[0])->image_grid, reference->height, reference->width), pixels);
}

TEST_F(NativeReference, AFloaterOverAPyramidReopensOverItsLevelZeroAndRendersTheSame) {
  image_record* document = make_document(120, 160);
  image_record* source = make_floater({0, 0, 30, 40}, 6);
  reference_matrix transform;
  identity_reference(transform, 10 << 16, 5 << 16);
  // 0x18000 is 1.5 in 16.16, so both axes are scaled by 1.5; the inverse has to be recomputed
  // because the forward words were set directly.
  transform[xx] = transform[yy] = 0x18000;
  ASSERT_TRUE(recompute_reference_inverse(transform));
  image_record* reference = make_reference_from(source, nullptr, transform, true, true);
  ASSERT_NE(reference, nullptr);
  ASSERT_EQ(reference->reference_kind, reference_to_pyramid);
  release_image_record(&source->header);  // the pyramid holds it as its level 0 now
  reference->reference_render = 1;
  render_reference_floater(reference, nullptr);
  add(&document->header, &reference->header);

  const image_name_info info = spec("pyramid.rif");
  ASSERT_TRUE(save_document_as_native(document, &info));
  image_record* read = read_back("pyramid.rif");
  ASSERT_NE(read, nullptr);
  EXPECT_TRUE(messages.empty());
  const std::vector<cruiser*> items = items_of(&read->header);
  ASSERT_EQ(items.size(), 1u);
  image_record* read_reference = image_of(items[0]);
  // A reference saved over a pyramid is read back as an ordinary reference to an image, holding
  // the pyramid's level 0 as its source.
  ASSERT_EQ(read_reference->reference_kind, reference_to_image);
  ASSERT_NE(read_reference->reference_source, nullptr);
  // The source is still readable after release_image_record at 426, because the pyramid kept it as
  // its level 0.
  EXPECT_EQ(pixels_of(&read_reference->reference_source->image_grid, 30, 40), pixels_of(&source->image_grid, 30, 40));
  read_reference->reference_render = 1;
  ASSERT_TRUE(resample_reference_pixels(read_reference));
  EXPECT_EQ(pixels_of(&read_reference->image_grid, read_reference->height, read_reference->width),
            pixels_of(&reference->image_grid, reference->height, reference->width));
}

}  // namespace
