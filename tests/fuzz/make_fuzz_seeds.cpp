// make_fuzz_seeds FOLDER: the seed corpora of the fuzz targets, FOLDER/<target>/<name>, made by
// the program's own writers: native files with every kind of layer item, friskets, notes,
// guides and rulers; model files in the three header forms; the program's preferences file, a
// paper library, an interface file and a preview file; recorded pictures; the clipboard's forms;
// texts for the tokenizer; pyramid files; BMP, PCX, Targa and Photoshop files of every form
// their readers read.
// TIFF files, which the program only reads, are written by libtiff and by the reader tests'
// builder in every coding and sample layout the reader takes.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "brush/brush_settings.h"
#include "brush/dab_profiles.h"
#include "brush/dab_tables.h"
#include "brush/packed_brushes.h"
#include "brush/variant_records.h"
#include "effects/formula/formula_storage.h"
#include "fileformats/document_files.h"
#include "fileformats/file_type_table.h"
#include "fileformats/preview_pictures.h"
#include "fileformats/resource_byte_order.h"
#include "floaters/pyramid/pyramid_record.h"
#include "imagestore/image/guide_nodes.h"
#include "imagestore/image/image_neighbours.h"
#include "imagestore/layers/layer_items.h"
#include "imagestore/pixels/pixel_rows.h"
#include "imagestore/tiles/tile_store.h"
#include "masks/frisket_block.h"
#include "masks/frisket_records.h"
#include "masks/shape_items.h"
#include "materials/paper.h"
#include "materials/paper_library.h"
#include "platform/modules/plugin_resources.h"
#include "platform/win32/clipboard_conversion.h"
#include "plugins/model_plugin_interface.h"
#include "plugins/photoshop/ps_old_style_resources.h"
#include "plugins/pipl.h"
#include "shell/messages.h"
#include "shell/settings_dialogs/preference_dialogs.h"
#include "tests/fileformats/jpeg_files.h"
#include "tests/fileformats/shape_records_switch.h"
#include "tests/fileformats/tiff_builder.h"
#include "tests/fileformats/tiff_files.h"
#include "tests/fuzz/image_file_seeds.h"
#include "tests/fuzz/model_suite_calls.h"
#include "tests/fuzz/native_reading.h"
#include "tests/scene3d/model_file_writer.h"
#include "toolbox/files.h"
#include "toolbox/memory.h"
#include "toolbox/quickdraw.h"
#include "toolbox/resources.h"

namespace {

namespace fs = std::filesystem;

// seeds is the folder named on the command line. work is its subfolder: the program's writers save
// files there before they are copied into a target folder, and main removes it at the end.
fs::path seeds, work;

// Makes the target's folder on each call, and a file of the same name is overwritten.
void put(const std::string& target, const std::string& name, const void* data, size_t size) {
  fs::create_directories(seeds / target);
  std::ofstream(seeds / target / name, std::ios::binary).write(static_cast<const char*>(data), std::streamsize(size));
}
void put(const std::string& target, const std::string& name, const std::vector<uint8_t>& bytes) {
  put(target, name, bytes.data(), bytes.size());
}
// The file keeps its own name in the target folder and replaces any file already there.
void copy_in(const std::string& target, const fs::path& file) {
  fs::create_directories(seeds / target);
  fs::copy_file(file, seeds / target / file.filename(), fs::copy_options::overwrite_existing);
}

// A length byte followed by the characters, with no terminator.
void pname(const std::string& text, Str255 out) {
  out[0] = uint8_t(text.size());
  std::memcpy(out + 1, text.data(), text.size());
}

// --- Native files.

void fill(image_record* image, int32_t seed) {
  std::vector<uint32_t> row(size_t(image->width));
  for (int16_t y = 0; y < image->height; ++y) {
    for (int16_t x = 0; x < image->width; ++x) {
      // The top byte is 0xFF where (x+y) % 9 < 5, and otherwise the low byte of x*37, which gives
      // diagonal bands. For example, x = y = 3 gives 6, so the top byte is 111. The other three
      // bytes come from x, y and the seed.
      const uint32_t mask = (x + y) % 9 < 5 ? 0xFF : uint32_t(x * 37);
      row[size_t(x)] = (mask & 0xFF) << 24 | uint32_t(x * 5 + seed) % 256 << 16 | uint32_t(y * 3) % 256 << 8 |
                       uint32_t(x / 4 % 2 ? 0x40 : seed * 7) % 256;
    }
    // Each row is written from column 0 across the full width of the image grid.
    write_pixel_row(&image->image_grid, y, 0, image->width, row.data());
  }
}

image_record* floater(const Rect& bounds, int32_t seed) {
  // Rect fields are top, left, bottom and right, so {1, 2, 9, 14} makes a floater 8 high and 12
  // wide at that place.
  image_record* f = new_image(int16_t(bounds.bottom - bounds.top), int16_t(bounds.right - bounds.left), nullptr);
  f->zoom_index = floater_zoom_mark;
  f->header.bounds = bounds;
  f->opacity = 40000;
  fill(f, seed);
  return f;
}

// Inserts after the holder's last child, so items keep the order in which they were added.
void add(cruiser* holder, cruiser* item) { ring_insert_after(holder->children.prev, &item->links); }

void set_note(cruiser* item, const char* text) {
  // The note's storage is allocated before the length byte and the text are written into it.
  allocate_note_text(item);
  item->note_text[0] = uint8_t(std::strlen(text));
  std::memcpy(item->note_text + 1, text, std::strlen(text));
}

// Builds a ring holding one frisket, packs it into a handle, then frees the ring and the shape, so
// only the returned block remains and the caller must dispose of it.
Handle square_frisket_block() {
  ring_node ring;
  ring_init(&ring);
  auto* f = reinterpret_cast<frisket_shape*>(NewPtrClear(sizeof(frisket_shape)));
  ring_init(&f->children);
  ring_init(&f->crossings);
  // Five points, the fifth repeating the first, so the square closes; last_point is the index of
  // that fifth point.
  f->last_point = 4;
  f->points = NewHandle(5 * sizeof(frisket_point));
  const frisket_point corners[5] = {{2 << 16, 2 << 16}, {9 << 16, 2 << 16}, {9 << 16, 9 << 16}, {2 << 16, 9 << 16}, {2 << 16, 2 << 16}};
  std::memcpy(*f->points, corners, sizeof corners);
  f->flags = frisket_active;
  ring_insert_after(&ring, &f->links);
  Handle block = pack_frisket_ring(&ring, 0, 0);
  free_frisket_ring(&ring);
  return block;
}

// The points handle holds points + 1 entries.
shape_item* shape(uint16_t points, int16_t depth) {
  shape_item* s = new_shape_item();
  s->header.kind = cruiser_shape;
  s->header.depth = depth;
  s->header.bounds = {2, 3, 12, 20};
  s->header.name[0] = 4;
  std::memcpy(s->header.name + 1, "Oval", 4);
  s->shape_type = 102;
  s->stroke_width = 3 << 16;
  s->point_count = points;
  s->fill_opacity = 65535;
  s->points = NewHandle(Size(points + 1) * Size(sizeof(shape_point)));
  auto* words = reinterpret_cast<uint32_t*>(*s->points);
  // Each 32-bit word holds its own index in both halves; for example, word 2 is 0x00020002.
  for (size_t i = 0; i < (points + 1u) * sizeof(shape_point) / 4; ++i) words[i] = uint32_t(i * 0x00010001u);
  return s;
}

// The guide is appended at the end of the given ring of the document's guides.
void add_guide(image_record* document, int ring, Fixed position) {
  auto* guide = reinterpret_cast<guide_node*>(NewPtrClear(sizeof(guide_node)));
  guide->position = position;
  guide->colour = 0x3366CC;
  ring_insert_after(document->guides->rings[ring].prev, &guide->links);
}

// Order matters here. The record is saved through the native writer into work, the file is copied
// to native_image, and the record is disposed. The layer chain is then taken from the saved file's
// bytes, not from the record. An empty chain adds no native_layers seed.
void save(image_record* document, const std::string& name) {
  image_name_info info{0, 0, {}};
  pname(name, info.name);
  if (!save_document_as_native(document, &info)) std::fprintf(stderr, "make_fuzz_seeds: %s not saved\n", name.c_str());
  copy_in("native_image", work / name);
  dispose_image_record(document);
  std::ifstream in(work / name, std::ios::binary);
  const std::vector<uint8_t> chain = native_layer_chain({std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()});
  if (!chain.empty()) put("native_layers", name, chain);
}

// Every kind of layer item: floaters with friskets and notes, nested groups, shapes with a
// sub-shape; the document's wet layer, frisket, note, guides, rulers, paper colour and wrap.
void write_native_files() {
  // 24 high and 40 wide.
  image_record* document = new_image(24, 40, nullptr);
  fill(document, 0);
  document->paper_colour = 0xFFF0E0D0;
  document->wrap_on = 1;
  document->wrap_kind = 3;
  document->ruler->shown = 1;
  document->ruler->unit = 2;
  add_guide(document, 0, 5 << 16);
  add_guide(document, 1, 7 << 16);
  set_note(&document->header, "the whole picture");
  Handle block = square_frisket_block();
  // The same packed block is unpacked here and again into the bottom floater, so it is disposed
  // only after the second unpack.
  unpack_frisket_ring(&document->frisket_ring, block, 1, nullptr);
  // The wet grid starts cleared. Then rows 3 to 8 get 12 pixels of one value, starting at column
  // 4.
  make_tile_grid(&document->wet_grid, document, document->width, document->height, tiles_cleared);
  document->wet_on = 1;
  const std::vector<uint32_t> wet(12, 0x80112233);
  for (int16_t y = 3; y < 9; ++y) write_pixel_row(&document->wet_grid, y, 4, 12, wet.data());

  image_record* bottom = floater({1, 2, 9, 14}, 3);
  bottom->composite_method = 7;
  bottom->feather = 3 << 16;
  set_note(&bottom->header, "floater note");
  unpack_frisket_ring(&bottom->frisket_ring, block, 1, nullptr);
  DisposeHandle(block);
  add(&document->header, &bottom->header);
  shape_item* oval = shape(3, 1);
  // A one-point shape placed in the oval's ring of sub-shapes.
  ring_insert_after(&oval->sub_shapes, &shape(1, 1)->header.links);
  set_note(&oval->header, "arc");
  add(&document->header, &oval->header);
  // A group inside the document holds a floater and a nested group; the nested group holds another
  // floater and a shape, so items reach two levels deep.
  cruiser* group = new_group_cruiser();
  add(&document->header, group);
  image_record* inner = floater({10, 20, 16, 30}, 11);
  add(group, &inner->header);
  cruiser* nested = new_group_cruiser();
  add(group, nested);
  add(nested, &floater({0, 0, 3, 4}, 5)->header);
  add(nested, &shape(2, 3)->header);
  // The current item is the floater inside the first group, not an item of the top level.
  document->current_item = &inner->header;
  save(document, "layers.rif");

  image_record* lone = new_image(6, 9, nullptr);
  fill(lone, 9);
  save(lone, "plain_document.rif");
  // Rows too wide for row records are stored plainly.
  image_record* wide = new_image(2, 8200, nullptr);
  fill(wide, 1);
  save(wide, "wide_rows.rif");
}

// --- Model files.

void write_model_files() {
  // Each version gives a name from its negation: form3, form2 and form0.
  for (int16_t version : {-3, -2, 0}) {
    test_model model;
    model.version = version;
    model.texture0 = "Disk:Art:wood";
    model.background = "sky";
    put("model_file", "form" + std::to_string(-version) + ".vdu", model_file_bytes(model));
  }
}

// --- Resource files.

void write_resource_files(short program_resources) {
  Str255 name;
  // The same string, list 3 index 8, names the file that write_formulas opens as the preferences
  // file.
  GetIndString(name, 3, 8);
  copy_in("resource_file", fs::path(TARNWICK_BINARY_DIR) / std::string(reinterpret_cast<char*>(name + 1), name[0]));
  // The preview file that saving the native files left in the folder.
  GetIndString(name, 3, 13);
  // This exists only after write_native_files has run, which main does first.
  copy_in("resource_file", work / std::string(reinterpret_cast<char*>(name + 1), name[0]));

  Str255 interface_name;
  pname("look.ifc", interface_name);
  // Writes look.ifc into work using the default settings.
  save_interface_file(interface_name, 0, program_resources, default_interface_settings);
  copy_in("resource_file", work / "look.ifc");

  // A library holds a paper before it can be opened as one: the first goes in as a resource,
  // the second through the library.
  const auto grain_paper = [](int16_t size) {
    Handle paper = new_grain_paper(size, int16_t(size + 3));
    uint8_t* grain = grain_paper_bytes(paper);
    for (int32_t i = 0; i < size * (size + 3); ++i) grain[i] = uint8_t(i * 29);
    return paper;
  };
  const fs::path library = work / "papers.pap";
  create_resource_file_at(library.string());
  // The library is created and opened read-write. The first paper goes in directly as resource 128
  // and the file is closed. Then the program's file is made current again.
  const short file = open_resource_file_at(library.string(), fsRdWrPerm);
  Str255 paper_name;
  pname("grain 8", paper_name);
  AddResource(grain_paper(8), grain_paper_type, 128, paper_name);
  CloseResFile(file);
  UseResFile(program_resources);
  Str255 library_name;
  pname("papers.pap", library_name);
  // Only when the library opens is the second paper saved through it. The library is then closed,
  // and library_ref is set to -1 so nothing uses the closed file.
  if (open_paper_library(library_name, 0)) {
    pname("grain 13", paper_name);
    save_paper_to_library(grain_paper(13), paper_name);
    CloseResFile(current_paper.library_ref);
    current_paper.library_ref = -1;
  }
  // Copied whether or not the second paper went in.
  copy_in("resource_file", library);
}

// --- Pictures and the clipboard.

// A picture as the player reads it, and as a PICT file: 512 bytes of header, then the picture
// with its 10 leading bytes big-endian.
void put_picture(const std::string& name, PicHandle picture) {
  // The picture's size comes from its handle.
  const size_t size = size_t(GetHandleSize(reinterpret_cast<Handle>(picture)));
  put("picture", name, *picture, size);
  std::vector<uint8_t> file(512, 0);
  file.insert(file.end(), reinterpret_cast<const uint8_t*>(*picture), reinterpret_cast<const uint8_t*>(*picture) + size);
  // Only the copy in the PICT file is flipped; the picture seed keeps the bytes as they are in
  // memory.
  flip_picture_header(file.data() + 512, long(size));
  // The extension is replaced, so shapes.pict becomes shapes.pct.
  put("pict_image", name.substr(0, name.rfind('.')) + ".pct", file);
}

void write_pictures() {
  GWorldPtr world = nullptr;
  const Rect bounds = {0, 0, 40, 60};
  // A 32-bit offscreen world is made current, so the pictures below are recorded while drawing
  // into it.
  NewGWorld(&world, 32, &bounds, nullptr, nullptr, 0);
  SetGWorld(world, nullptr);
  // Everything drawn up to ClosePicture is recorded: a line, a rectangle, an oval, a round
  // rectangle, an arc, a polygon, a region and text.
  PicHandle shapes = OpenPicture(&bounds);
  MoveTo(2, 3);
  LineTo(50, 30);
  const Rect box = {5, 6, 25, 40};
  FrameRect(&box);
  PaintOval(&box);
  FrameRoundRect(&box, 6, 4);
  PaintArc(&box, 30, 120);
  PolyHandle poly = OpenPoly();
  MoveTo(1, 1);
  LineTo(30, 5);
  LineTo(12, 33);
  ClosePoly();
  FramePoly(poly);
  KillPoly(poly);
  RgnHandle region = NewRgn();
  SetRectRgn(region, 3, 4, 20, 22);
  PaintRgn(region);
  DisposeRgn(region);
  MoveTo(4, 30);
  DrawString(reinterpret_cast<const unsigned char*>("\x05Paint"));
  ClosePicture();
  put_picture("shapes.pict", shapes);
  KillPicture(shapes);

  PicHandle bits = OpenPicture(&bounds);
  const Rect source = {0, 0, 10, 12}, destination = {4, 4, 24, 28};
  // Copies the world onto itself, stretching 10 by 12 pixels into 20 by 24.
  CopyBits(reinterpret_cast<const BitMap*>(*GetGWorldPixMap(world)), reinterpret_cast<const BitMap*>(*GetGWorldPixMap(world)),
           &source, &destination, srcCopy, nullptr);
  ClosePicture();
  put_picture("bits.pict", bits);
  KillPicture(bits);
  DisposeGWorld(world);

  Str255 document_name;
  pname("layers.rif", document_name);
  // Reads the preview that saving layers.rif left in work; when there is none, no preview seed is
  // made.
  if (PicHandle preview = read_preview_picture(0, 0, document_name)) {
    put_picture("preview.pict", preview);
    KillPicture(preview);
  }

  host_image image;
  image.width = 5;
  image.height = 3;
  // 5 × 3 = 15 pixels, each masked to 24 bits: i = 0 gives 0x010305 and i = 1 gives 0x02060A.
  for (int i = 0; i < 15; ++i) image.pixels.push_back(uint32_t(0x10305 * (i + 1)) & 0xFFFFFF);
  std::vector<uint8_t> scrap, dib;
  image_to_scrap_picture(image, &scrap);
  // The scrap picture is converted to a DIB. The picture is stored in both the picture and the
  // clipboard targets, and the DIB only in clipboard.
  scrap_picture_to_dib(scrap.data(), scrap.size(), &dib);
  put("picture", "clipboard.pict", scrap);
  put("clipboard", "scrap.pict", scrap);
  put("clipboard", "bitmap.dib", dib);
}

// --- TIFF files.

// JPEG files in the forms the codec decodes: grey, colour subsampled or not, progressive, and
// with each kind of density.
void write_jpeg_files() {
  // All four share a 21 by 19 size and a density of 120; the flags, the sampling and the density
  // unit vary.
  auto seed = [](bool grey, bool progressive, int sampling, uint8_t density_unit) {
    return jpeg_file_settings{.width = 21, .height = 19, .grey = grey, .progressive = progressive,
                              .sampling = sampling, .density_unit = density_unit, .density = 120};
  };
  const std::pair<const char*, jpeg_file_settings> files[] = {
      {"grey.jpg", seed(true, false, 1, 1)},
      {"colour.jpg", seed(false, false, 2, 0)},
      {"full.jpg", seed(false, false, 1, 2)},
      {"progressive.jpg", seed(false, true, 2, 1)}};
  for (const auto& [name, settings] : files)
    put("jpeg_image", name, jpeg_bytes(settings, [](int y, std::vector<uint8_t>& row) {
          // Byte i of row y is i*11 + y*7, modulo 256.
          for (size_t i = 0; i < row.size(); ++i) row[i] = uint8_t(i * 11 + size_t(y) * 7);
        }));
}

void write_tiff_files() {
  // libtiff writes straight into this folder rather than through put, so the folder is made here
  // first.
  const fs::path folder = seeds / "tiff";
  fs::create_directories(folder);
  constexpr uint32_t width = 13, height = 7;
  struct libtiff_seed {
    const char* name;
    libtiff_options options;
  };
  const libtiff_seed written[] = {
      {"rgb.tif", {.rows_per_strip = 3}},
      {"rgb-lzw-differencing.tif", {.compression = COMPRESSION_LZW, .predictor = PREDICTOR_HORIZONTAL}},
      {"rgb-packbits-big-endian.tif", {.compression = COMPRESSION_PACKBITS, .rows_per_strip = 2, .big_endian = true}},
      {"grey-lzw.tif", {.compression = COMPRESSION_LZW, .samples = 1, .photometric = PHOTOMETRIC_MINISBLACK}},
      {"rgba.tif", {.samples = 4}},
      {"planar-lzw.tif", {.compression = COMPRESSION_LZW, .planar = PLANARCONFIG_SEPARATE}},
      {"planar-packbits.tif", {.compression = COMPRESSION_PACKBITS, .planar = PLANARCONFIG_SEPARATE}},
  };
  for (const libtiff_seed& seed : written)
    libtiff_write((folder / seed.name).string(), width, height, seed.options, test_samples(width, height, seed.options.samples));

  const auto put_built = [](const std::string& name, const tiff_test_file& file) { put("tiff", name, file.bytes()); };
  tiff_test_file palette;
  palette.directories = {tiff_image(4, 2, 8, 1, 3, {0, 1, 2, 3, 255, 4, 5, 6})};
  std::vector<uint32_t> colour_map(3 * 256);
  // Values step by 85; the largest, 767 × 85 = 65195, still fits a SHORT.
  for (uint32_t i = 0; i < colour_map.size(); ++i) colour_map[i] = i * 85;
  set_tag(&palette.directories[0], {320, tiff_short, colour_map});
  put_built("palette.tif", palette);

  // Grey in 4 and 6 bits, white is zero, in strips of one row with SHORT offsets.
  for (const uint32_t bits : {4u, 6u}) {
    tiff_test_file grey;
    tiff_test_directory d = tiff_image(5, 3, bits, 1, 0, {0x12, 0x34, 0x56, 0x78}, 1);
    // Three strips of four bytes, one for each of the image's three rows.
    d.strips = {{0x12, 0x34, 0x56, 0x78}, {0x9A, 0xBC, 0xDE, 0xF0}, {0x0F, 0x1E, 0x2D, 0x3C}};
    d.strip_offset_type = tiff_short;
    set_tag(&d, {278, tiff_long, {1}});
    grey.directories = {d};
    put_built("grey" + std::to_string(bits) + ".tif", grey);
  }

  ccitt_writer fax;
  // Each row's runs add up to 100, the image's width: 20+10+70, 0+64+36, and 100.
  fax.row({20, 10, 70});
  fax.row({0, 64, 36});
  fax.row({100});
  tiff_test_file bilevel;
  bilevel.directories = {tiff_image(100, 3, 1, 1, 0, fax.bytes, 2)};
  put_built("ccitt.tif", bilevel);

  tiff_test_file thunderscan;
  thunderscan.directories = {tiff_image(6, 2, 4, 1, 1, {0xC0 | 9, 0x40 | (1 << 4) | (3 << 2) | 2, 0x80 | (3 << 3) | 5, 0x03,
                                                        0xC0 | 1, 0x40 | (1 << 4) | (1 << 2) | 1, 0x02},
                                        32809)};
  put_built("thunderscan.tif", thunderscan);

  // A reduced-resolution image before the full one, with a resolution per centimetre.
  tiff_test_file two;
  // Big-endian, with the reduced directory first and the full image second.
  two.big_endian = true;
  tiff_test_directory reduced = tiff_image(2, 1, 8, 1, 1, {10, 20});
  reduced.entries.push_back({254, tiff_long, {1}});
  tiff_test_directory full = tiff_image(3, 2, 8, 1, 1, {1, 2, 3, 4, 5, 6});
  full.entries.push_back({282, tiff_rational, {118, 1}});
  full.entries.push_back({283, tiff_rational, {118, 1}});
  full.entries.push_back({296, tiff_short, {3}});
  two.directories = {reduced, full};
  put_built("two-directories.tif", two);
}

// --- Texts.

void write_texts() {
  // Each text ends in a carriage return, and none is zero-terminated in its file.
  const char* texts[] = {
      "image hose 3 by 4 items (height 40, width 32)\r",
      "name \"Soft Charcoal\" size 12.5 angle -0x1F levels 017 ratio 1.0625e2 hex 7F\r",
      "[ a = 12; b <= -3.75 ] & (c | d) % 5, 'x' * 2 / 1\r",
  };
  for (size_t i = 0; i < std::size(texts); ++i)
    put("tokenizer", "text" + std::to_string(i) + ".txt", texts[i], std::strlen(texts[i]));
}

// Stored formulas as the formula command writes them: those the preferences file ships with, and
// one built here with a row lookup, nested groups, the image below and a variable.
void put_formula(const std::string& name, Handle data) {
  // The data is flipped in place, so the handle no longer holds values the program can use; each
  // caller disposes of it right after.
  flip_resource(0, swap_type_index(stored_formula_type), GetHandleSize(data), *data);
  put("formula", name, *data, size_t(GetHandleSize(data)));
}

void write_formulas() {
  Str255 file_name;
  GetIndString(file_name, 3, 8);
  const short preferences =
      open_resource_file_at(TARNWICK_BINARY_DIR "/" + std::string(reinterpret_cast<char*>(file_name + 1), file_name[0]),
                            fsRdPerm);
  if (preferences != -1) {
    // Resources are indexed from 1. Each is detached, so DisposeHandle frees it and the resource
    // map no longer refers to it.
    for (short i = 1; i <= Count1Resources(stored_formula_type); ++i) {
      Handle data = Get1IndResource(stored_formula_type, i);
      if (data == nullptr) continue;
      DetachResource(data);
      put_formula("stored" + std::to_string(i) + ".qjcm", data);
      DisposeHandle(data);
    }
    CloseResFile(preferences);
  }
  // Each pair is looked up with listed_formula_word; a pair it does not list is skipped and adds
  // no word.
  const uint16_t words[][2] = {{16, 0}, {7, 0}, {83, 0}, {3, 0}, {17, 0}, {2, 0}, {64, 0}, {10, 0}, {3, 0},
                               {88, 0}, {8, 0}, {6, 2048}, {4, 0}, {4, 0}, {1, 0}, {30, 0}, {12, 0}, {89, 0},
                               {1, 0}, {5, 0}, {7, 0}, {68, 0}, {3, 0}, {87, 0}, {2, 0}, {6, 4096}, {4, 0}};
  ring_node formula;
  ring_init(&formula);
  for (const auto& w : words) {
    formula_word word = {};
    if (listed_formula_word(w[0], w[1], &word)) append_formula_word(&formula, word);
  }
  // When no data comes back nothing is written, and the words are disposed in either case.
  if (Handle data = stored_formula_data(&formula)) {
    put_formula("built.qjcm", data);
    DisposeHandle(data);
  }
  dispose_formula_words(&formula);
}

// Counts as shown: it reports the message number on stderr and returns 1. Together with
// print_diagnostic it makes the presenter that main installs.
int16_t print_message(int16_t n) {
  std::fprintf(stderr, "make_fuzz_seeds: message %d\n", n);
  return 1;
}
// --- Plug-in modules: property lists, and resource sections holding them.
void write_plugin_seeds() {
  const std::vector<uint8_t> list = write_pipl({pipl_word(four_cc("kind"), four_cc("8BFM")),
                                                pipl_pstring(four_cc("name"), "Emboss"),
                                                pipl_pstring(four_cc("catg"), "Stylize"), pipl_word(four_cc("ivrs"), 1),
                                                pipl_word(four_cc("host"), four_cc("QJW9")),
                                                pipl_cstring(four_cc("wx86"), "EmbossMain")});
  // The first pipl_skipped_bytes are dropped for the list seed; section.res below embeds the whole
  // list.
  put("plugin_module", "list.pipl", std::vector<uint8_t>(list.begin() + pipl_skipped_bytes, list.end()));
  // A second list with a key that is not among the first list's keys and an empty name.
  const std::vector<uint8_t> odd = write_pipl({pipl_pstring(four_cc("xtra"), "five"), pipl_word(four_cc("vers"), 2),
                                               pipl_pstring(four_cc("name"), "")});
  put("plugin_module", "odd.pipl", std::vector<uint8_t>(odd.begin() + pipl_skipped_bytes, odd.end()));
  put("plugin_module", "section.res",
      write_plugin_resources({{"PIPL", pipl_resource_id, "", list}, {"rsrc", 1985, "", {'T', 'e', 'x', 't', 's', 0}},
                              {"PIPL", 7, "Filters", odd}}));
  // One old-style set of resources goes in whole, and its second resource's data goes in on its
  // own.
  const std::vector<plugin_resource> old_style = write_old_style_resources("_8BFM", 9, "Old", "Tests", four_cc("QJW9"));
  put("plugin_module", "old_style.res", write_plugin_resources(old_style));
  put("plugin_module", "pimi.bin", old_style[1].data);
}

void print_diagnostic(const char* text) { std::fprintf(stderr, "make_fuzz_seeds: %s\n", text); }
const message_presenter presenter = {print_message, print_diagnostic};

}  // namespace

// Packed brushes as the brush engine packs them: a round brush of one size, one of several sizes
// and angles, and a one-pixel brush; and the variant record of the last.
void write_packed_brushes() {
  // 1.0 as a 16.16 Fixed value.
  constexpr Fixed one = 0x10000;
  init_brush_settings();
  build_profile_tables();
  struct seed_pen {
    const char* name;
    Fixed min_size, max_size, angle_range;
    uint16_t flags;
  };
  const seed_pen pens[] = {{"round", 3 * one, 3 * one, 0, 0},
                           {"tapered", one, 9 * one, 50000, 0},
                           {"pixel", one, one, 0, dab_one_pixel}};
  const unsigned char name[] = "\004Seed";
  for (const seed_pen& p : pens) {
    current_pen.dab_flags = p.flags;
    current_pen.min_size = p.min_size;
    current_pen.max_size = p.max_size;
    // Every pen uses a size step of 1.5 and a squeeze of 0.5. Its angle step is half its range, so
    // 25000 for the tapered pen and 0 for the others.
    current_pen.size_step = one * 3 / 2;
    current_pen.squeeze = one / 2;
    current_pen.angle_range = p.angle_range;
    current_pen.angle_step = p.angle_range / 2;
    current_pen.profile = 2;
    // The dab table is rebuilt from current_pen for each pen before pack_pen; a null block writes
    // no seed.
    build_dab_table(current_pen);
    bool reused = false;
    if (Handle block = pack_pen(name, &reused)) {
      put("packed_brush", std::string(p.name) + ".pbdf", *block, size_t(GetHandleSize(block)));
      DisposeHandle(block);
    }
  }
  uint8_t variant[variant_record_size];
  // Taken after the loop, so the record comes from the last pen, pixel.
  write_variant_record(current_variant_record(name), variant);
  put("packed_brush", "variant.qjvg", variant, sizeof variant);
  // The dab table and scratch are released only once, after the last pen.
  discard_dab_table(current_pen);
  free_dab_scratch();
}

// --- Pyramid files: one level of one tile, and two levels over four tiles with odd sides.
void write_pyramid_files() {
  // Names put width first: p30x20.PYR and p133x121.PYR.
  for (const auto& [height, width] : {std::pair<int16_t, int16_t>{20, 30}, {121, 133}}) {
    const std::string name = "p" + std::to_string(width) + "x" + std::to_string(height) + ".PYR";
    image_record* image = new_image(height, width, nullptr);
    fill(image, width);
    // The writer names its file in work after this, and copy_in below copies it from there.
    pname(name, image->file_name);
    image->resolution = 150.0f;
    if (write_pyramid_file(image) != 0) std::fprintf(stderr, "make_fuzz_seeds: %s not written\n", name.c_str());
    copy_in("pyramid_image", work / name);
    dispose_image_record(image);
  }
}

// The calls a model reader makes: a cube of twelve triangles in each of the three forms, its
// camera, lights and materials, then its description read back.
void write_model_suite_calls() {
  // Corner bits pick the axes: bit 0 for x, bit 1 for y and bit 2 for z, with a set bit meaning +1
  // and a clear bit -1. So corner 5 is (1, -1, 1).
  constexpr int corners[12][3] = {{0, 6, 4}, {0, 2, 6}, {1, 5, 7}, {1, 7, 3}, {0, 1, 3}, {0, 3, 2},
                                  {4, 6, 7}, {4, 7, 5}, {0, 4, 5}, {0, 5, 1}, {2, 3, 7}, {2, 7, 6}};
  const auto position = [](int corner, float out[3]) {
    for (int axis = 0; axis < 3; ++axis) out[axis] = (corner >> axis & 1) ? 1.0f : -1.0f;
  };
  const char* forms[] = {"append", "records", "block"};
  for (int form = 0; form < 3; ++form) {
    std::vector<uint8_t> calls;
    const ai_3d_camera camera = {4, {0, 0, 5}, {0, 0, 0}, {0, 1, 0}};
    const ai_3d_light light = {1, {0, 0, -1}, {1, 1, 1}, 2};
    const ai_3d_material material = {0.8f, 0.3f, 0, 0x00C08040};
    append_suite_call(calls, 45, 0);
    append_suite_call(calls, 48, 0, &camera, sizeof camera);
    append_suite_call(calls, 49, 1);
    append_suite_call(calls, 51, 1);
    append_suite_call(calls, 52, 0, &material, sizeof material);
    append_suite_call(calls, 53, 1);
    append_suite_call(calls, 55, 0, &light, sizeof light);
    // The block form sends the counts, then the eight corner positions, one normal and one texture
    // point. The other two forms send a single call with the count 12.
    if (form == 2) {
      const ai_3d_geometry_counts counts = {12, 8, 1, 1};
      append_suite_call(calls, 66, 0, &counts, sizeof counts);
      for (int corner = 0; corner < 8; ++corner) {
        float at[3];
        position(corner, at);
        append_suite_call(calls, 68, corner, at, sizeof at);
      }
      const float up[3] = {0, 0, 1}, uv[2] = {0, 0};
      append_suite_call(calls, 69, 0, up, sizeof up);
      append_suite_call(calls, 70, 0, uv, sizeof uv);
    } else {
      append_suite_call(calls, form == 0 ? 73 : 71, 12);
    }
    // The block form gives each triangle as three corner indices; the others give three positions.
    for (int t = 0; t < 12; ++t) {
      if (form == 2) {
        ai_3d_face_description face = {1, 7, {}, {0, 0, 0}, {0, 0, 0}};
        for (int k = 0; k < 3; ++k) face.position[k] = uint32_t(corners[t][k]);
        append_suite_call(calls, 67, t, &face, sizeof face);
        continue;
      }
      ai_3d_triangle triangle{};
      triangle.object = 1;
      triangle.edge_flags = 7;
      for (int k = 0; k < 3; ++k) position(corners[t][k], triangle.position[k]);
      append_suite_call(calls, form == 0 ? 74 : 72, t, &triangle, sizeof triangle);
    }
    // Only the append form sends this closing call before the common tail.
    if (form == 0) append_suite_call(calls, 75, 0);
    append_suite_call(calls, 76, 0);
    append_suite_call(calls, 0, 1);
    append_suite_call(calls, 38, 3);
    append_suite_call(calls, 43, 3);
    append_suite_call(calls, 14, 1);
    put("model_suite", std::string(forms[form]) + ".calls", calls);
  }
}

int main(int argc, char** argv) {
  // A wrong argument count prints the usage and exits with 2.
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_fuzz_seeds FOLDER\n");
    return 2;
  }
  seeds = argv[1];
  work = seeds / "work";
  fs::create_directories(work);
  // The File Manager serves work under both paths, so every writer's files land there.
  init_file_manager(work.string() + "/", work.string() + "/");
  InitGraf();
  // Installed before any writer runs, so each message goes to stderr instead of being shown.
  set_message_presenter(&presenter);
  set_resource_flip(resource_flip_callback, swap_type_table);
  register_program_file_types();
  const std::string program_folder = TARNWICK_BINARY_DIR;
  // Both resource files must open, or main exits with 1. The program's file opens last.
  if (open_resource_file_at(program_folder + "/ASIPORT.RSR", fsRdPerm) < 0) return 1;
  const short program_resources = open_resource_file_at(program_folder + "/TARNWICK.RSR", fsRdPerm);
  if (program_resources < 0) return 1;
  image_neighbours.free_frisket_ring = free_frisket_ring;
  install_shape_records_for_test(true);
  // One tile pool serves every writer below.
  init_tile_pool();

  // Native files go first: write_resource_files copies the preview that saving them leaves, and
  // write_pictures reads the preview of layers.rif.
  write_native_files();
  write_pyramid_files();
  write_model_files();
  write_resource_files(program_resources);
  // The program's resource file is made current again after the paper library work, before the
  // pictures are drawn.
  UseResFile(program_resources);
  write_pictures();
  write_tiff_files();
  write_jpeg_files();
  write_texts();
  write_formulas();
  write_plugin_seeds();
  write_model_suite_calls();
  write_packed_brushes();
  for (const image_file_seed& seed : image_file_seeds()) put(seed.target, seed.name, seed.bytes);
  // Removing work leaves only the target folders; an early return leaves it in place.
  fs::remove_all(work);
  return 0;
}
