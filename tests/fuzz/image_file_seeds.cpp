/*
 * Builds the seed files of the five foreign-format targets in memory, with nothing written to disk
 * here. Each add_* function fills a format builder's fields with small sizes and with bytes from
 * varied, encodes them with that builder, and appends a seed that names its target folder, its
 * file name and its bytes. Where one seed differs from the last by a few fields, the same field
 * set is changed and encoded again, so later seeds inherit everything not reset. image_file_seeds
 * calls the five in a fixed order and returns the whole list for the caller to store.
 */
#include "tests/fuzz/image_file_seeds.h"

#include "tests/fileformats/gif_files.h"
#include "tests/fileformats/pc_image_files.h"
#include "tests/fileformats/psd_files.h"

namespace {

// Values that vary over the image, so that runs and literals both occur.
std::vector<uint8_t> varied(size_t count, uint32_t seed) {
  std::vector<uint8_t> out(count);
  // Within each group of four triples, the first triple is the seed and the other nine bytes step
  // by 7. With seed 3: bytes 0 to 2 are 3, bytes 3, 4 and 5 are 24, 31 and 38, and byte 12 is 3
  // again. So runs and literals alternate in every encoding.
  for (size_t i = 0; i < count; ++i) out[i] = uint8_t(i / 3 % 4 == 0 ? seed : i * 7 + seed);
  return out;
}

void add_bmp_seeds(std::vector<image_file_seed>* seeds) {
  // One file for each depth; the 4-bit and 8-bit files also carry a colour table.
  for (uint16_t bits : {4, 8, 24}) {
    bmp_fields f;
    f.width = 7;
    f.height = 6;
    f.bits = bits;
    // Four bytes for each colour: 16 colours make 64 bytes and 256 colours make 1024.
    if (bits != 24) f.table = varied(bits == 4 ? 64 : 1024, 3);
    // Bytes in one row of the 7-pixel width, padded to a multiple of four: 28 bits give 4 bytes, 7
    // bytes round up to 8, and 21 bytes round up to 24.
    const size_t row = (bits == 4 ? 4 : bits == 8 ? 8 : 24);
    f.rows = varied(row * 6, bits);
    seeds->push_back({"bmp_image", "bits" + std::to_string(bits) + ".bmp", bmp_bytes(f)});
  }
}

void add_pcx_seeds(std::vector<image_file_seed>* seeds) {
  struct form {
    uint8_t version, bits, planes;
    bool trailer;
  };
  // Only the first form has a trailer; the others cover the other versions, bit depths and plane
  // counts.
  for (const form& form : {form{5, 8, 1, true}, form{5, 8, 3, false}, form{5, 8, 1, false}, form{3, 1, 3, false},
                           form{5, 1, 4, false}, form{3, 2, 1, false}, form{5, 4, 1, false}}) {
    pcx_fields f;
    f.version = form.version;
    f.bits = form.bits;
    f.planes = form.planes;
    f.x_max = 9;
    f.y_max = 5;
    // x_max 9 gives 10 pixels, and the bits are rounded up to an even number of bytes: 8 bits give
    // (80+15)/16*2 = 10, 2 bits give 4, and 1 bit gives 2.
    f.bytes_per_line = uint16_t((10 * form.bits + 15) / 16 * 2);
    f.palette16 = varied(48, 5);
    // Six lines, since y_max 5 is inclusive. Each line packs all its planes in one pcx_encode
    // call, bytes_per_line times planes bytes before packing.
    for (int32_t y = 0; y < 6; ++y) {
      const std::vector<uint8_t> line = pcx_encode(varied(size_t(f.bytes_per_line) * form.planes, uint32_t(y)));
      f.data.insert(f.data.end(), line.begin(), line.end());
    }
    if (form.trailer) {
      // A 12 followed by 768 bytes, which is three bytes for each of 256 colours.
      f.trailer = varied(769, 9);
      f.trailer[0] = 12;
    }
    seeds->push_back({"pcx_image", "v" + std::to_string(form.version) + "-" + std::to_string(form.bits) + "x" +
                                       std::to_string(form.planes) + ".pcx",
                      pcx_bytes(f)});
  }
}

void add_targa_seeds(std::vector<image_file_seed>* seeds) {
  struct form {
    uint8_t type, depth, descriptor;
  };
  for (const form& form : {form{1, 8, 0}, form{2, 16, 0x20}, form{2, 24, 0}, form{3, 8, 0x10}, form{9, 8, 0x20},
                           form{10, 32, 0x28}, form{11, 8, 0x30}, form{10, 24, 0}}) {
    tga_fields f;
    f.type = form.type;
    f.depth = form.depth;
    f.descriptor = form.descriptor;
    f.width = 6;
    f.height = 5;
    f.id = {'s', 'e', 'e', 'd'};
    // Types 1 and 9 are the ones that get a colour map: 20 entries of 24 bits each, which is the
    // 60 bytes of map.
    if (form.type % 8 == 1) {
      f.map_type = 1;
      f.map_length = 20;
      f.first_entry = 2;
      f.entry_bits = 24;
      f.map = varied(60, 1);
    }
    // Bytes per pixel: depths 8, 16, 24 and 32 give 1, 2, 3 and 4.
    const size_t pixel = form.depth / 8;
    // Types 9 and above get two packets per row. 0x82 has its high bit set with count 2, so one
    // value repeats three times; 0x02 is followed by three raw pixels. Together they make the
    // row's width of 6.
    if (form.type >= 9) {
      for (int32_t y = 0; y < 5; ++y) {
        f.data.push_back(0x82);
        const std::vector<uint8_t> value = varied(pixel, uint32_t(y));
        f.data.insert(f.data.end(), value.begin(), value.end());
        f.data.push_back(0x02);
        const std::vector<uint8_t> raw = varied(pixel * 3, uint32_t(y + 1));
        f.data.insert(f.data.end(), raw.begin(), raw.end());
      }
    } else {
      // Unpacked pixels for the whole 6 by 5 image.
      f.data = varied(pixel * 30, 4);
    }
    seeds->push_back({"targa_image", "type" + std::to_string(form.type) + "-" + std::to_string(form.depth) + ".tga",
                      tga_bytes(f)});
  }
}

// An optional channel -1 comes first, then channels 0 to 2. Each holds one byte for every pixel of
// the layer's rectangle.
psd_test_layer seed_layer(int32_t top, int32_t left, int32_t bottom, int32_t right, bool transparency) {
  psd_test_layer l;
  l.top = top, l.left = left, l.bottom = bottom, l.right = right;
  // For (1, 2, 5, 8) the area is 4 by 6, so each channel has 24 bytes.
  const size_t area = size_t(bottom - top) * size_t(right - left);
  if (transparency) l.channels.push_back({-1, varied(area, 250)});
  for (int16_t c = 0; c < 3; ++c) l.channels.push_back({c, varied(area, uint32_t(c * 40))});
  l.name = "Layer";
  return l;
}

void add_photoshop_seeds(std::vector<image_file_seed>* seeds) {
  psd_test_file merged;
  merged.channels = 4;
  merged.height = 6;
  merged.width = 9;
  // Four planes of 6 × 9 = 54 bytes each.
  merged.merged = {varied(54, 1), varied(54, 2), varied(54, 3), varied(54, 4)};
  merged.resources = {psd_resolution(0x012C'0000, 1),
                      {2000, "Path", psd_path_data({{true, {{1, 1}, {8, 1}, {8, 5}, {1, 5}}}, {true, {{3, 2}, {6, 2}, {6, 4}}, false},
                                                    {false, {{0, 0}, {4, 5}}}},
                                                   6, 9)}};
  seeds->push_back({"photoshop_image", "merged.psd", psd_bytes(merged)});
  // The second file reuses every field of the first, resources included, and changes only the
  // compression, the mode and the channel count.
  merged.compression = 0;
  merged.mode = 1;
  merged.channels = 2;
  seeds->push_back({"photoshop_image", "grey-raw.psd", psd_bytes(merged)});

  psd_test_file layered;
  layered.height = 6;
  layered.width = 9;
  layered.layer_section = true;
  // The mask rectangle is rows 2 to 4 and columns 1 to 5, so 2 × 4 = 8 bytes go in channel -2
  // below.
  psd_test_layer masked = seed_layer(1, 2, 5, 8, true);
  masked.has_mask = true;
  masked.mask_top = 2, masked.mask_left = 1, masked.mask_bottom = 4, masked.mask_right = 5;
  masked.mask_flags = 4;
  masked.channels.push_back({-2, varied(8, 128)});
  masked.blend_key = "scrn";
  masked.opacity = 100;
  // This layer starts one pixel above and to the left of the canvas, and its rows are stored
  // unpacked.
  psd_test_layer raw = seed_layer(-1, -1, 3, 3, false);
  raw.packbits = false;
  layered.layers = {seed_layer(0, 0, 6, 9, false), masked, raw};
  seeds->push_back({"photoshop_image", "layers.psd", psd_bytes(layered)});
  // The fourth file is the third with a negative layer count, and its first layer gains a
  // transparency channel.
  layered.negative_count = true;
  layered.layers[0] = seed_layer(0, 0, 6, 9, true);
  seeds->push_back({"photoshop_image", "layers-over-paper.psd", psd_bytes(layered)});
}

void add_gif_seeds(std::vector<image_file_seed>* seeds) {
  auto add = [&](const std::string& name, gif_fields f) { seeds->push_back({"gif_image", name, gif_bytes(f)}); };
  gif_fields f;
  // A table_size of 2 gives 8 colours, which is the 24 colour bytes. The 90 pixels fill the 9 by
  // 10 image, and masking each pixel with 7 keeps every index inside those 8 colours.
  f.width = 9, f.height = 10, f.table_size = 2, f.code_size = 3;
  f.colours = varied(24, 3);
  f.pixels = varied(90, 1);
  for (uint8_t& p : f.pixels) p &= 7;
  add("plain.gif", f);
  // These three fields stay set only for this file; the next assignment resets them.
  f.interlaced = true, f.transparent = 5, f.local_table = true;
  add("interlaced.gif", f);
  // The third file also drops the LZW end code and uses the older signature.
  f.interlaced = false, f.transparent = -1, f.local_table = false, f.signature = "GIF87a", f.lzw.end_code = false;
  add("no-end.gif", f);
  gif_fields two;
  // table_size 0 gives two colours, which is the 6 colour bytes. The size is left at the builder's
  // default.
  two.table_size = 0, two.colours = {0, 0, 0, 255, 255, 255};
  two.pixels = {0, 1, 1, 0, 1, 0, 0, 1, 1, 1, 0, 0};
  add("two.gif", two);
  gif_fields full;
  // table_size 7 gives 256 colours, which is the 768 bytes, over 4200 pixels. The builder is told
  // not to clear its table when it fills, and the file gets a second image.
  full.width = 70, full.height = 60, full.table_size = 7, full.code_size = 8, full.second_image = true;
  full.colours = varied(768, 9);
  full.pixels = varied(70 * 60, 4);
  full.lzw.clear_when_full = false;
  add("full-table.gif", full);
}

}  // namespace

// The five kinds are always added in this order, so the list is the same on every call.
std::vector<image_file_seed> image_file_seeds() {
  std::vector<image_file_seed> seeds;
  add_bmp_seeds(&seeds);
  add_pcx_seeds(&seeds);
  add_targa_seeds(&seeds);
  add_photoshop_seeds(&seeds);
  add_gif_seeds(&seeds);
  return seeds;
}
