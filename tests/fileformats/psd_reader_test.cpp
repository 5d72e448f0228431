// Reading Photoshop documents made by the tests' own writer: the merged image, layers as
// floaters with their opacity, blend mode, name and masks, saved paths as friskets, the
// resolution; refused and damaged files give their message and keep nothing.
#include <gtest/gtest.h>

#include <numeric>

#include "fileformats/file_messages.h"
#include "fileformats/open_image_command.h"
#include "fileformats/photoshop/psd_reader.h"
#include "fileformats/photoshop/psd_records.h"
#include "masks/frisket_state.h"
#include "shell/messages.h"
#include "tests/fileformats/native_fixture.h"
#include "tests/fileformats/psd_files.h"

namespace {

// Writes a test document's bytes under a name and reads them back through the fixture, with
// helpers that flatten a document's pixels and list its floaters.
class PsdReader : public NativeFileTest {
 protected:
  image_record* read_psd_file(const std::string& name, const psd_test_file& file) {
    put_file(name, psd_bytes(file));
    return read_back(name);
  }
  static std::vector<uint32_t> all_pixels(image_record* image) {
    return pixels_of(&image->image_grid, image->height, image->width);
  }
  static std::vector<image_record*> floaters_of(image_record* document) {
    std::vector<image_record*> floaters;
    // Floaters hang on the document's children ring; walking from next until the head comes round
    // lists them in ring order, which the tests expect to match the file's layer order.
    for (ring_node* n = document->header.children.next; n != &document->header.children; n = n->next)
      floaters.push_back(image_of(cruiser_of(n)));
    return floaters;
  }
};

// A channel's bytes: value(x, y) over rows x columns.
template <typename Value>
std::vector<uint8_t> plane(int32_t rows, int32_t columns, Value value) {
  // The result of value is cast to a byte, so x + y above 255 wraps: x 300 and y 5 give 49.
  std::vector<uint8_t> out;
  for (int32_t y = 0; y < rows; ++y)
    for (int32_t x = 0; x < columns; ++x) out.push_back(uint8_t(value(x, y)));
  return out;
}

std::vector<uint8_t> flat(int32_t rows, int32_t columns, uint8_t value) { return std::vector<uint8_t>(size_t(rows * columns), value); }

// Only channels 0 to 2 are made; with no -1 channel the reader gives every pixel mask 255, as the
// top layer in the layers test shows.
psd_test_layer colour_layer(int32_t top, int32_t left, int32_t bottom, int32_t right, uint8_t red, uint8_t green, uint8_t blue) {
  psd_test_layer l;
  l.top = top, l.left = left, l.bottom = bottom, l.right = right;
  const int32_t rows = bottom - top, columns = right - left;
  l.channels = {{0, flat(rows, columns, red)}, {1, flat(rows, columns, green)}, {2, flat(rows, columns, blue)}};
  return l;
}

TEST_F(PsdReader, MergedImagesReadRawAndPackBitsWithAlphaAsTheMask) {
  // Both raw (0) and PackBits (1); at width 300 each flat blue row is coded as repeats of 128, 128
  // and 44 bytes.
  for (uint16_t compression : {0, 1}) {
    SCOPED_TRACE(compression);
    psd_test_file f;
    f.height = 6;
    f.width = 300;  // PackBits rows of more than 128 bytes
    f.channels = 5;  // the fifth channel is extra and passed over
    f.compression = compression;
    // The fourth channel goes into the mask byte and the first three into red, green and blue: at
    // x 4, y 1 the pixel is 200 << 24 | 5 << 16 | 0 << 8 | 9.
    f.merged = {plane(6, 300, [](int x, int y) { return x + y; }), plane(6, 300, [](int x, int) { return x / 7; }),
                flat(6, 300, 9), plane(6, 300, [](int x, int) { return x % 3 ? 200 : 100; }), flat(6, 300, 1)};
    image_record* document = read_psd_file("merged.psd", f);
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->file_settings[0], photoshop_image_kind);
    const std::vector<uint32_t> pixels = all_pixels(document);
    for (int32_t y = 0; y < 6; ++y) {
      for (int32_t x = 0; x < 300; ++x) {
        const uint32_t mask = x % 3 ? 200 : 100;
        ASSERT_EQ(pixels[size_t(y * 300 + x)], mask << 24 | uint32_t((x + y) & 0xFF) << 16 | uint32_t(x / 7) << 8 | 9u) << x << "," << y;
      }
    }
    // Reading alpha marks the mask as edited, with the full 6 x 300 rectangle as its changed area.
    EXPECT_EQ(frisket_fields_of(document).mask_edited, 1);
    EXPECT_EQ(document->mask_changed_rect, (Rect{0, 0, 6, 300}));
  }
  EXPECT_TRUE(messages.empty());
}

TEST_F(PsdReader, GreyFilesTakeTheSecondChannelAsTheMaskAndPassOverTheThird) {
  psd_test_file f;
  // In grey mode, channel 0 fills all three colour bytes and channel 1 (77, 0x4D) becomes the
  // mask.
  f.mode = 1;
  f.channels = 3;
  f.merged = {plane(8, 8, [](int x, int y) { return x * 8 + y; }), flat(8, 8, 77), flat(8, 8, 200)};
  image_record* document = read_psd_file("grey.psd", f);
  ASSERT_NE(document, nullptr);
  const std::vector<uint32_t> pixels = all_pixels(document);
  EXPECT_EQ(pixels[0], 0x4D00'0000u);
  EXPECT_EQ(pixels[8 * 2 + 3], 0x4D00'0000u | 0x1A1A1Au);  // x 3, y 2: grey 26

  // Layers keep their grey in channel 0.
  f.channels = 1;
  // With a layer section, the first layer becomes the document's own pixels and the later one
  // becomes a floater.
  f.layer_section = true;
  psd_test_layer background, layer;
  background.bottom = background.right = 8;
  background.channels = {{0, flat(8, 8, 50)}};
  layer.top = layer.left = 2;
  layer.bottom = layer.right = 4;
  // A -1 channel of 255 gives mask 0, so each floater pixel is 0x00090909, with the grey 9 copied
  // into every colour byte.
  layer.channels = {{-1, flat(2, 2, 255)}, {0, flat(2, 2, 9)}};
  f.layers = {background, layer};
  document = read_psd_file("grey-layers.psd", f);
  ASSERT_NE(document, nullptr);
  // The background's grey 50 (0x32) fills each colour byte, fully opaque.
  EXPECT_EQ(all_pixels(document), std::vector<uint32_t>(64, 0xFF32'3232u));
  ASSERT_EQ(floaters_of(document).size(), 1u);
  EXPECT_EQ(all_pixels(floaters_of(document)[0]), std::vector<uint32_t>(4, 0x0009'0909u));
}

TEST_F(PsdReader, LayersBecomeFloatersInFileOrderOverTheBottomLayer) {
  psd_test_file f;
  f.layer_section = true;
  // bottom comes first in the file, covers the document and becomes its pixels; the three later
  // layers become floaters.
  psd_test_layer bottom = colour_layer(0, 0, 8, 8, 10, 20, 30);
  psd_test_layer middle = colour_layer(1, 2, 4, 7, 40, 50, 60);
  // The -1 transparency channel goes first: column 0 is 255 and the others are ten times their
  // column.
  middle.channels.insert(middle.channels.begin(), {-1, plane(3, 5, [](int x, int) { return x == 0 ? 255 : x * 10; })});
  middle.blend_key = "mul ";
  middle.opacity = 128;
  // This name is longer than the 32 letters a floater keeps.
  middle.name = "A layer with a name longer than thirty-two letters";
  // This layer's channel data is raw; the other layers use PackBits.
  middle.packbits = false;
  // top reaches past the document's top-left corner, and its bounds are kept as given.
  psd_test_layer top = colour_layer(-2, -3, 2, 3, 70, 80, 90);
  top.blend_key = "lum ";
  top.name = "Top";
  psd_test_layer odd = colour_layer(5, 5, 6, 6, 1, 1, 1);
  odd.blend_key = "fsub";
  f.layers = {bottom, middle, top, odd};
  image_record* document = read_psd_file("layers.psd", f);
  ASSERT_NE(document, nullptr);
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(all_pixels(document), std::vector<uint32_t>(64, 0xFF0A'141Eu));
  const std::vector<image_record*> floaters = floaters_of(document);
  ASSERT_EQ(floaters.size(), 3u);
  EXPECT_EQ(floaters[0]->header.bounds, (Rect{1, 2, 4, 7}));
  // Opacity 0..255 is scaled by 257 to 0..65535: 128 gives 32,896 and 255 gives 65,535.
  EXPECT_EQ(floaters[0]->opacity, 128 * 257);
  // The expectations map "mul " to method 11, "lum " to 24 and "fsub" to 0.
  EXPECT_EQ(floaters[0]->composite_method, 11);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(floaters[0]->header.name + 1), floaters[0]->header.name[0]),
            "A layer with a name longer than ");
  // floating_flags[2] is 1 for the layer with a -1 channel and 0 for top, which has none.
  EXPECT_EQ(floaters[0]->floating_flags[2], 1);
  EXPECT_EQ(floaters[0]->mask_state[1], 1);  // the floater's mask-edited byte
  const std::vector<uint32_t> middle_pixels = all_pixels(floaters[0]);
  EXPECT_EQ(middle_pixels[0], 0x0028'323Cu);  // transparency 255: mask 0
  // The mask is 255 less the transparency, so column 1's 10 gives 245.
  EXPECT_EQ(middle_pixels[1], uint32_t(255 - 10) << 24 | 0x28'323Cu);
  EXPECT_EQ(floaters[1]->header.bounds, (Rect{-2, -3, 2, 3}));
  EXPECT_EQ(floaters[1]->composite_method, 24);
  EXPECT_EQ(floaters[1]->opacity, 65535);
  EXPECT_EQ(floaters[1]->floating_flags[2], 0);
  EXPECT_EQ(all_pixels(floaters[1]), std::vector<uint32_t>(24, 0xFF46'505Au));  // no mask channel: mask 255
  EXPECT_EQ(floaters[2]->composite_method, 0);
}

// Saved as a native file and opened again, the document keeps its layers as they were read.
TEST_F(PsdReader, ANativeCopyKeepsTheLayersNamesOpacitiesAndMethods) {
  psd_test_file f;
  f.layer_section = true;
  psd_test_layer over = colour_layer(1, 1, 5, 6, 40, 50, 60);
  // The -1 channel follows the colour channels here, whereas the layers test puts it first.
  over.channels.push_back({-1, plane(4, 5, [](int x, int y) { return x * 40 + y; })});
  over.blend_key = "diff";
  over.opacity = 77;
  over.name = "Over";
  psd_test_layer dark = colour_layer(3, 0, 8, 2, 7, 8, 9);
  dark.blend_key = "dark";
  dark.name = "Dark";
  // The first layer becomes the document, leaving two floaters to compare after the round trip.
  f.layers = {colour_layer(0, 0, 8, 8, 10, 20, 30), over, dark};
  image_record* document = read_psd_file("round.psd", f);
  ASSERT_NE(document, nullptr);
  const image_name_info native = spec("round.RIF");
  // Saved through the native writer, then read back from the copy.
  ASSERT_TRUE(save_document_as_native(document, &native));
  image_record* again = read_back("round.RIF");
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(all_pixels(again), all_pixels(document));
  const std::vector<image_record*> before = floaters_of(document), after = floaters_of(again);
  ASSERT_EQ(after.size(), before.size());
  // Floaters are compared pair by pair in ring order.
  for (size_t i = 0; i < before.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(after[i]->header.name + 1), after[i]->header.name[0]),
              std::string(reinterpret_cast<char*>(before[i]->header.name + 1), before[i]->header.name[0]));
    EXPECT_EQ(after[i]->header.bounds, before[i]->header.bounds);
    EXPECT_EQ(after[i]->opacity, before[i]->opacity);
    EXPECT_EQ(after[i]->composite_method, before[i]->composite_method);
    EXPECT_EQ(all_pixels(after[i]), all_pixels(before[i]));
  }
  EXPECT_TRUE(messages.empty());
}

TEST_F(PsdReader, ANegativeLayerCountPutsEveryLayerOverThePaper) {
  // The paper-colour hook is replaced with a fixed colour and restored at the end of the test.
  const open_image_neighbours_table saved = open_image_neighbours;
  open_image_neighbours.new_image_paper_colour = [] { return 0x0012'3456u; };
  psd_test_file f;
  f.layer_section = true;
  // With the count negated, every layer including the first becomes a floater, and the document
  // holds only the opaque paper.
  f.negative_count = true;
  f.layers = {colour_layer(0, 0, 8, 8, 10, 20, 30), colour_layer(2, 2, 3, 3, 1, 2, 3)};
  const image_name_info info = spec("paper.psd");
  put_file("paper.psd", psd_bytes(f));
  // Read here through open_image_command instead of read_back.
  image_record* document = keep(open_image_command(&info));
  ASSERT_NE(document, nullptr);
  EXPECT_EQ(all_pixels(document), std::vector<uint32_t>(64, 0xFF12'3456u));
  const std::vector<image_record*> floaters = floaters_of(document);
  ASSERT_EQ(floaters.size(), 2u);
  EXPECT_EQ(all_pixels(floaters[0]), std::vector<uint32_t>(64, 0xFF0A'141Eu));
  EXPECT_EQ(all_pixels(floaters[1]), std::vector<uint32_t>{0xFF01'0203u});

  // A bottom layer smaller than the document lies on the paper too.
  f.negative_count = false;
  // The bottom layer starts at row 2, so rows 0 and 1 show the paper and pixel 16 (row 2, column
  // 0) shows the layer.
  f.layers = {colour_layer(2, 0, 8, 8, 10, 20, 30)};
  document = read_psd_file("bare.psd", f);
  ASSERT_NE(document, nullptr);
  const std::vector<uint32_t> pixels = all_pixels(document);
  EXPECT_EQ(pixels[0], 0xFF12'3456u);
  EXPECT_EQ(pixels[2 * 8], 0xFF0A'141Eu);
  open_image_neighbours = saved;
}

TEST_F(PsdReader, AUserMaskCombinesWithTheMaskByteInsideItsRectangleOnly) {
  // The expectations show flags 0 taking 255 less each mask value and flags 4 taking the values as
  // they are.
  for (uint8_t flags : {0, 4}) {
    SCOPED_TRACE(flags);
    psd_test_file f;
    f.layer_section = true;
    psd_test_layer layer = colour_layer(0, 0, 4, 8, 1, 2, 3);
    layer.has_mask = true;
    // Mask rows -1 to 1 and columns 2 to 5: layer pixel (x, y) reads the mask at column x - 2, row
    // y + 1.
    layer.mask_top = -1, layer.mask_left = 2, layer.mask_bottom = 2, layer.mask_right = 6;
    layer.mask_flags = flags;
    // Mask values by mask column: 0, then 255, then 128 for the last two.
    layer.channels.push_back({-2, plane(3, 4, [](int x, int) { return x == 0 ? 0 : x == 1 ? 255 : 128; })});
    f.layers = {colour_layer(0, 0, 8, 8, 0, 0, 0), layer};
    image_record* document = read_psd_file("usermask.psd", f);
    ASSERT_NE(document, nullptr);
    const std::vector<image_record*> floaters = floaters_of(document);
    ASSERT_EQ(floaters.size(), 1u);
    const std::vector<uint32_t> p = all_pixels(floaters[0]);
    // mask(x, y) is the top byte of the floater's pixel at x, y.
    auto mask = [&](int x, int y) { return p[size_t(y * 8 + x)] >> 24; };
    // The mask's rows 1 and 2 are the layer's rows 0 and 1, columns 2 to 5.
    EXPECT_EQ(p[0], 0x0001'0203u);  // outside the mask: as the colour channels left it
    // Column 1 lies left of the mask's columns.
    EXPECT_EQ(mask(1, 0), 0u);
    if (flags == 0) {
      EXPECT_EQ(mask(2, 0), 255u);  // mask value 0
      EXPECT_EQ(mask(3, 1), 0u);    // 255
      EXPECT_EQ(mask(4, 1), 127u);  // 128: k = 128
      EXPECT_EQ(mask(4, 3), 0u);    // below the mask
    } else {
      EXPECT_EQ(mask(2, 0), 0u);
      EXPECT_EQ(mask(3, 1), 255u);
      EXPECT_EQ(mask(4, 1), 128u);
      EXPECT_EQ(mask(4, 3), 255u);  // below the mask: 255 across its columns
      EXPECT_EQ(mask(6, 3), 0u);
    }
  }
}

TEST_F(PsdReader, SavedPathsBecomeFriskets) {
  psd_test_file f;
  // Path coordinates are stored as fractions of this height and width.
  f.height = 100;
  f.width = 200;
  const std::vector<psd_test_subpath> rings = {
      {true, {{10, 10}, {190, 10}, {190, 90}, {10, 90}}},
      {true, {{50, 30}, {150, 30}, {150, 70}, {50, 70}}, false},
  };
  // Resource 2000's 70-letter name is cut to 63. 2001 is an open path. 2999, holding the same
  // rings, is not read as a path, so the ring ends up with two friskets.
  f.resources = {{2000, std::string(70, 'n'), psd_path_data(rings, 100, 200)},
                 {2001, "Open", psd_path_data({{false, {{5, 5}, {24'000, 40}, {60, 10}}}}, 100, 200)},
                 {2999, "Not a path", psd_path_data(rings, 100, 200)}};
  image_record* document = read_psd_file("paths.psd", f);
  ASSERT_NE(document, nullptr);
  EXPECT_TRUE(messages.empty());
  // The inner closed ring becomes a child of the outer one instead of a third entry in the
  // document's ring.
  ASSERT_EQ(ring_count(&document->frisket_ring), 2);
  frisket_shape* outer = frisket_of(document->frisket_ring.next);
  EXPECT_EQ(outer->name[0], 63);
  EXPECT_EQ(outer->control_count, 4);
  EXPECT_EQ(outer->flags & (frisket_curve_outline | frisket_selected | frisket_stale_polygon),
            frisket_curve_outline | frisket_selected);
  // Anchors come back in 16.16 pixels, so 190 becomes 190 << 16.
  EXPECT_EQ(frisket_controls(outer)[1].anchor.x, 190 << 16);
  EXPECT_EQ(frisket_controls(outer)[1].anchor.y, 10 << 16);
  // The linked outer knot and the unlinked hole knot carry different control flags.
  EXPECT_EQ(frisket_controls(outer)[0].flags, 0x10000);
  ASSERT_EQ(ring_count(&outer->children), 1);
  frisket_shape* hole = frisket_of(outer->children.next);
  EXPECT_EQ(frisket_controls(hole)[0].flags, 0x110000);
  EXPECT_TRUE(frisket_has_polygon(hole));
  EXPECT_EQ(hole->bounds.min.first, 50 << 16);
  // The open path is last in the ring and is reached through prev.
  frisket_shape* open = frisket_of(document->frisket_ring.prev);
  // A point far off the image (x 120 times the width) is held within 16,383 pixels.
  EXPECT_EQ(frisket_controls(open)[1].anchor.x, 16'383 << 16);
  EXPECT_EQ(open->name[0], 4);
  // An open path is not marked as a curve outline.
  EXPECT_EQ(open->flags & frisket_curve_outline, 0);
  EXPECT_EQ(frisket_controls(open)[2].flags, 0x10000);
}

TEST_F(PsdReader, ResolutionComesFromItsResource) {
  struct resolution_case {
    uint32_t value;
    uint16_t unit;
    float expected;
    int16_t expected_unit;
  };
  // 0x012C0000 with unit 1 is 300 per inch. 0x00760000 with unit 2 is 118 per centimetre, read as
  // 299.72 (118 x 2.54), and unit 2 is kept.
  for (const resolution_case& c : {resolution_case{0x012C'0000, 1, 300.0f, 1}, resolution_case{0x0076'0000, 2, 299.72f, 2}}) {
    psd_test_file f;
    f.resources = {psd_resolution(c.value, c.unit)};
    image_record* document = read_psd_file("res.psd", f);
    ASSERT_NE(document, nullptr);
    EXPECT_NEAR(document->resolution, c.expected, 0.01f);
    EXPECT_EQ(document->resolution_unit, c.expected_unit);
  }
}

// Files the reader refuses, with its message; nothing is left behind.
TEST_F(PsdReader, RefusedAndDamagedFilesGiveTheirMessageAndKeepNothing) {
  struct refusal {
    const char* name;
    std::vector<uint8_t> bytes;
    int16_t message;
  };
  // file builds the good two-layer document and lets change alter its settings before the bytes
  // are made.
  auto file = [](auto change) {
    psd_test_file f;
    f.layer_section = true;
    f.layers = {colour_layer(0, 0, 8, 8, 1, 2, 3), colour_layer(1, 1, 3, 3, 4, 5, 6)};
    change(f);
    return psd_bytes(f);
  };
  // patched overwrites bytes at an offset in a copy, for damage that the builder's settings cannot
  // express.
  auto patched = [](std::vector<uint8_t> bytes, size_t at, std::vector<uint8_t> with) {
    std::copy(with.begin(), with.end(), bytes.begin() + std::ptrdiff_t(at));
    return bytes;
  };
  // good is the base for the patches and for the cut loop below.
  const std::vector<uint8_t> good = file([](psd_test_file&) {});
  const std::vector<refusal> cases = {
      {"cmyk.psd", file([](psd_test_file& f) { f.mode = 4; f.channels = 4; }), 33},
      {"deep.psd", file([](psd_test_file& f) { f.depth = 16; }), 33},
      {"lab.psd", file([](psd_test_file& f) { f.mode = 9; }), 33},
      {"zip.psd", file([](psd_test_file& f) { f.compression = 2; }), 209},
      {"signature.psd", patched(good, 0, {'8', 'B', 'P', 'X'}), 31},
      {"version.psd", patched(good, 4, {0, 2}), 31},
      {"empty.psd", file([](psd_test_file& f) { f.height = 0; }), 31},
      {"huge.psd", file([](psd_test_file& f) { f.width = 40'000; f.layer_section = false; }), message_no_document},
      {"blend.psd", patched(good, 34 + 4 + 4 + 16 + 2 + 18, {'8', 'B', 'I', 'X'}), 31},
      {"bounds.psd", patched(good, 34 + 4 + 4 + 8, {0x7F, 0, 0, 0}), 31},
      {"knot-first.psd", file([](psd_test_file& f) {
         // The only record has selector 1, a closed knot, with no length record before it.
         f.resources = {{2000, "", {0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}}};
       }), 31},
      {"cut-path.psd", file([](psd_test_file& f) {
         std::vector<uint8_t> path = psd_path_data({{true, {{1, 1}, {5, 1}, {5, 5}}}}, 8, 8);
         // Removing the last 26 bytes drops the third knot's record, so the length record promises
         // more knots than follow.
         path.erase(path.end() - 26, path.end());
         f.resources = {{2000, "", path}};
       }), 31},
      {"length-in-subpath.psd", file([](psd_test_file& f) {
         std::vector<uint8_t> path = psd_path_data({{true, {{1, 1}, {5, 1}, {5, 5}}}}, 8, 8);
         path[26 * 3] = 0;  // the second knot's record a length record
         path[26 * 3 + 1] = 0;
         f.resources = {{2000, "", path}};
       }), 31},
  };
  // A first refusal loads the messages, which stay loaded.
  put_file(cases[0].name, cases[0].bytes);
  read_back(cases[0].name);
  // Heap use is measured after that first refusal, so every later case must return to exactly this
  // figure.
  const Size in_use = heap_bytes_in_use();
  for (const refusal& c : cases) {
    SCOPED_TRACE(c.name);
    messages.clear();
    put_file(c.name, c.bytes);
    // Each refused file gives null, exactly one message and no bytes kept.
    EXPECT_EQ(read_back(c.name), nullptr);
    EXPECT_EQ(messages, std::vector<int16_t>{c.message});
    EXPECT_EQ(heap_bytes_in_use(), in_use);
  }
  // Every cut of a good layered file gives a document or one message, and keeps nothing then.
  for (size_t cut = 0; cut < good.size(); cut += 3) {
    messages.clear();
    // The file is cut to its first cut bytes, for every third length from 0; a cut that still
    // reads as a document is not checked.
    put_file("cut.psd", std::vector<uint8_t>(good.begin(), good.begin() + std::ptrdiff_t(cut)));
    if (read_back("cut.psd") == nullptr) {
      EXPECT_EQ(messages.size(), 1u) << cut;
      EXPECT_EQ(heap_bytes_in_use(), in_use) << cut;
    }
  }
}

TEST_F(PsdReader, TheSizeProbeReadsTheHeaderWhole) {
  psd_test_file f;
  // A height of 50,000 fits the header's 32-bit field even though it exceeds int16.
  f.height = 50'000;
  f.width = 7;
  put_file("probe.psd", psd_bytes(f));
  // Six bytes, a signature and part of a version, shorter than the header.
  put_file("junk.psd", {'8', 'B', 'P', 'S', 0, 2});
  EXPECT_EQ(probed_size(four_cc("8BPS"), "probe.psd"), (std::vector<int32_t>{50'000, 7}));
  // A header that is too short probes as 0 x 0.
  EXPECT_EQ(probed_size(four_cc("8BPS"), "junk.psd"), (std::vector<int32_t>{0, 0}));
}

}  // namespace
