// A person's files session on a 1024 x 768 screen. First a folder of pictures: the image browser
// opens one, the open dialog others (TIFF, a layered Photoshop document, a pyramid, JPEG), the
// rest are dropped on the program (TIFF with each of its codings, BMP, PCX, Targa, GIF, PICT);
// each reads with ImageMagick's pixels (or the ones its codes spell), and the Photoshop
// document's layer is a floater of its own. Then the scanner and the plug-ins the project builds
// as test modules: a scan from the scanner library's test device, a filter module run on it and
// undone, an acquire module, a file-format module's reader and writer, and a 3D model read
// through the 3D file-format suite and written back.
#include <cstdlib>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tests/e2e/layered_psd.h"
#include "tests/e2e/sane_test_device.h"
#include "tests/e2e/test_module_log.h"
#include "tests/fileformats/tiff_builder.h"

namespace {

using namespace e2e;

void files_session_write_bytes(const fs::path& file, const std::vector<uint8_t>& bytes) {
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// The pictures the session opens, from ImageMagick (each with its pixels as ImageMagick reads
// them, NAME.expected.ppm) and from the fixture writers.
constexpr const char* files_session_converted[] = {"a.bmp", "b.pcx", "c.tga", "d.gif", "e.jpg", "f.pct",
                                                   "t_none.tif", "t_lzw.tif", "t_predicted.tif", "t_packbits.tif"};

class FilesSession : public ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    fs::create_directory(pictures());
    const std::string in = "cd '" + pictures().string() + "' && ";
    ASSERT_EQ(std::system((in + "convert -size 80x60 -seed 7 plasma:fractal -depth 8 source.png && "
                                "convert source.png -type TrueColor BMP3:a.bmp && convert source.png -type TrueColor b.pcx && "
                                "convert source.png -orient TopLeft -type TrueColor -compress RLE c.tga && "
                                "convert source.png -colors 64 d.gif && convert source.png -quality 95 e.jpg && "
                                "convert source.png PICT:f.pct && convert source.png -type TrueColor -compress None t_none.tif && "
                                "convert source.png -type TrueColor -compress LZW t_lzw.tif && "
                                "tiffcp -c lzw:2 t_none.tif t_predicted.tif && tiffcp -c packbits t_none.tif t_packbits.tif && "
                                "rm source.png")
                               .c_str()),
              0);
    for (const char* name : files_session_converted)
      ASSERT_EQ(std::system((in + "convert " + name + " -depth 8 ../" + name + ".expected.ppm").c_str()), 0) << name;
    // CCITT modified Huffman: 16 x 4, each row a white run of 8 ("10011") and a black run of 8
    // ("000101"), then padding to the byte.
    tiff_test_file ccitt;
    std::vector<uint8_t> rows;
    for (int y = 0; y < 4; ++y) rows.insert(rows.end(), {0x98, 0xA0});
    ccitt.directories = {tiff_image(16, 4, 1, 1, 0, rows, 2)};
    files_session_write_bytes(pictures() / "t_ccitt.tif", ccitt.bytes());
    // ThunderScan: 4 x 2 of 4-bit greys, each a raw code: 0, 5, 10, 15 on both rows.
    tiff_test_file thunder;
    thunder.directories = {tiff_image(4, 2, 4, 1, 1, {0xC0, 0xC5, 0xCA, 0xCF, 0xC0, 0xC5, 0xCA, 0xCF}, 32809)};
    files_session_write_bytes(pictures() / "t_thunderscan.tif", thunder.bytes());
    files_session_write_bytes(pictures() / "layers.psd", psd_bytes(layered_document()));
    const std::string pyramid_tool = std::string(TARNWICK_BINARY_DIR) + "/tools/make_pyramid_fixture/make_pyramid_fixture";
    ASSERT_EQ(std::system((pyramid_tool + " '" + home_.string() + "' tree.PYR && mv '" + path("tree.PYR") + "' '" +
                           pictures().string() + "'")
                              .c_str()),
              0);
  }
  fs::path pictures() const { return home_ / "pictures"; }
  std::string picture(const std::string& name) const { return (pictures() / name).string(); }
  // File > Open, an image, the file typed into the open dialog.
  std::string open_in_dialog(const std::string& name) const {
    return "menu \"File\" \"Open...\"\nidle\nclick \"Open\" 40 71\nkey return\nidle\ntype \"" + picture(name) +
           "\"\nkey return\nidle\n";
  }
  // The document's pixels saved as NAME.ppm; then closed (a read file tells it will be).
  std::string keep_and_close(const std::string& name) const {
    return "expect-window \"" + name + " @ 100%\"\nsave-pixels " + path(name + ".ppm") + "\nkey cmd+w\nidle\nkey return\nidle\n";
  }
};

TEST_F(FilesSession, EveryReadersKindsOpenFromTheBrowserTheOpenDialogAndByADrop) {
  // The open dialog starts in the program's folder: the pictures' folder opened, its first file
  // chosen, then Browse shows the folder's pictures as a grid, where a double-click on the
  // second cell (b.pcx) opens it.
  const std::string browse = "menu \"File\" \"Open...\"\nidle\nclick \"Open\" 40 71\nkey return\nidle\nkey down\nkey return\nidle\n"
                             "key down\nidle\nclick 563 296\nidle\nwait 5\nidle\nshot " + path("browser.ppm") +
                             "\nclick 249 170\nclick 249 170\nidle\n" + keep_and_close("b.pcx");
  std::string drops;
  for (const char* name : {"a.bmp", "c.tga", "d.gif", "f.pct", "t_lzw.tif", "t_predicted.tif", "t_packbits.tif", "t_ccitt.tif",
                           "t_thunderscan.tif"})
    drops += "drop \"" + picture(name) + "\"\nidle\n" + keep_and_close(name);
  // The Photoshop document: its one floater listed on the adjuster's page, hidden by its eye.
  const std::string photoshop = open_in_dialog("layers.psd") + "expect-window \"layers.psd @ 100%\"\nsave-pixels " +
                                path("layers.ppm") + "\nkey f\nidle\nexpect-window \"Controls:Adjuster\"\nshot " +
                                path("layer_list.ppm") + "\nclick palette:5 32 33\nidle\nsave-pixels " + path("layers_hidden.ppm") +
                                "\nkey cmd+w\nidle\nclick 384 436\nidle\n";  // hidden, so changed: Don't Save
  const int status = run(browse + open_in_dialog("t_none.tif") + keep_and_close("t_none.tif") + open_in_dialog("e.jpg") +
                             keep_and_close("e.jpg") + drops + photoshop + open_in_dialog("tree.PYR") + "shot " +
                             path("pyramid_dialog.ppm") + "\nkey return\nidle\n" + keep_and_close("tree.PYR") + "quit\nidle\n",
                         "--headless --screen 1024x768");
  ASSERT_EQ(status, 0) << errors();

  for (const char* name : files_session_converted) {
    const int tolerance = std::string(name) == "e.jpg" ? 2 : 0;
    EXPECT_LE(largest_difference(read_pnm(home_ / (std::string(name) + ".ppm")),
                                 read_pnm(home_ / (std::string(name) + ".expected.ppm"))),
              tolerance)
        << name;
  }
  // The codes' own pixels: white and black halves; greys of 16 a step.
  const pnm_image fax = read_pnm(home_ / "t_ccitt.tif.ppm"), thunder = read_pnm(home_ / "t_thunderscan.tif.ppm");
  ASSERT_EQ(fax.width, 16);
  for (int y = 0; y < 4; ++y) {
    EXPECT_EQ(fax.at(7, y, 0), 255) << y;
    EXPECT_EQ(fax.at(8, y, 0), 0) << y;
  }
  ASSERT_EQ(thunder.width, 4);
  for (int x = 0; x < 4; ++x) EXPECT_EQ(thunder.at(x, 1, 1), 80 * x) << x;

  // The browser's grid: a grey cell for each of the 13 pictures, seven to a row.
  const screen_shot browser = read_shot(home_ / "browser.ppm", 1024, 768);
  ASSERT_FALSE(browser.pixels.empty());
  for (int cell = 0; cell < 14; ++cell)
    EXPECT_EQ(browser.row(cell < 7 ? 110 : 260, 70 + cell % 7 * 127, 71 + cell % 7 * 127), cell < 13 ? "\xc0\xc0\xc0" : "\xff\xff\xff")
        << cell;

  // The adjuster's list holds one row, the square's (its name drawn on it), the rows below it
  // empty.
  const screen_shot list = read_shot(home_ / "layer_list.ppm", 1024, 768);
  ASSERT_FALSE(list.pixels.empty());
  auto colours_in_row = [&](int row) {
    std::set<std::string> colours;
    for (int y = 218 + 15 * row; y < 231 + 15 * row; ++y)
      for (int x = 80; x < 265; ++x) colours.insert(list.row(y, x, x + 1));
    return colours.size();
  };
  EXPECT_GT(colours_in_row(0), 1u);
  EXPECT_EQ(colours_in_row(1), 1u);
  EXPECT_EQ(colours_in_row(2), 1u);
  // The square is a floater over the bottom layer: hidden, the ramps show through where it was
  // and nothing else changes.
  const pnm_image layers = read_pnm(home_ / "layers.ppm"), hidden = read_pnm(home_ / "layers_hidden.ppm");
  ASSERT_EQ(layers.width, 160);
  ASSERT_EQ(hidden.width, 160);
  EXPECT_EQ(hidden.at(60, 50, 0), 60);
  EXPECT_EQ(hidden.at(60, 50, 1), 100);
  EXPECT_EQ(hidden.at(60, 50, 2), 128);
  EXPECT_NE(layers.at(60, 50, 0), 60) << "the square was not over the ramps";
  int changed_outside = 0;
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < 160; ++x)
      if (x < 40 || x >= 120 || y < 30 || y >= 90)
        for (int c = 0; c < 3; ++c) changed_outside += hidden.at(x, y, c) != layers.at(x, y, c);
  EXPECT_EQ(changed_outside, 0);

  // The pyramid read at the dialog's 75 per inch: a quarter of its 480 x 320.
  const pnm_image tree = read_pnm(home_ / "tree.PYR.ppm");
  EXPECT_EQ(tree.width, 120);
  EXPECT_EQ(tree.height, 80);
}

class FilesSessionDevices : public SaneTestDeviceTest {
 protected:
  void SetUp() override {
    SaneTestDeviceTest::SetUp();
    configure(false, 8);
    const fs::path modules = fs::path(TARNWICK_BINARY_DIR) / "tests/plugins/modules";
    fs::create_directories(home_ / "Plug-ins/Scanners");
    fs::copy_file(modules / "ps_invert_filter.so", home_ / "Plug-ins/Invert.8BF");
    fs::copy_file(modules / "ps_acquire.so", home_ / "Plug-ins/Scanners/Scanner.8BA");
    fs::copy_file(modules / "format_module.so", home_ / "Test Formats.ARP");
    fs::copy_file(modules / "obj_module.so", home_ / "Test Models.ARP");
    std::ofstream(home_ / "notes.txt") << "notes of the session\n";
    // A pyramid of four triangles in clay, its colour texture a plain BMP.
    ASSERT_EQ(std::system(("convert -size 32x32 xc:'#c06020' BMP3:'" + path("clay.bmp") + "'").c_str()), 0);
    std::ofstream(home_ / "pyramid.obj") << "# texture " << path("clay.bmp")
                                         << "\nv 0 1.2 0\nv -1 -0.8 1\nv 1 -0.8 1\nv 0 -0.8 -1.2\nvt 0 0\nvt 1 0\nvt 0.5 1\n"
                                            "vn 0 0.5 1\nvn -1 0.3 -0.5\nvn 1 0.3 -0.5\nvn 0 -1 0\n"
                                            "f 1/3/1 2/1/1 3/2/1\nf 1/3/2 4/1/2 2/2/2\nf 1/3/3 3/1/3 4/2/3\nf 2/1/4 4/3/4 3/2/4\n";
    log_.emplace(home_);
  }
  void TearDown() override {
    log_.reset();
    SaneTestDeviceTest::TearDown();
  }
  std::optional<test_module_log> log_;
};

TEST_F(FilesSessionDevices, AScanThePlugInModulesAndAModelThroughThe3dSuite) {
  // The plug-ins folder chosen in the preferences is walked at the next start.
  ASSERT_EQ(run("menu \"Edit\" \"Preferences\" \"Plug-in Folder...\"\nidle\nkey return\nidle\ntype \"" + path("Plug-ins") +
                    "/\"\nkey return\nidle\nquit\n",
                "--headless --screen 1024x768"),
            0)
      << errors();
  const fs::path saved_folder = fs::current_path();
  fs::current_path(home_);
  const int status = run(
      // The scan, then the filter module on it, undone.
      "menu \"File\" \"Acquire from Scanner...\"\nidle\nshot " + path("scanner_dialog.ppm") +
          "\nclick \"Scanner\" 290 160\nidle\nexpect-window \"Untitled @ 100%\"\nsave-pixels " + path("scanned.ppm") +
          "\nmenu \"Effects\" \"Test\" \"Invert\"\nidle\nsave-pixels " + path("inverted.ppm") +
          "\nmenu \"Edit\" \"Undo Filter\"\nidle\nsave-pixels " + path("uninverted.ppm") +
          // The acquire module's picture; the format module's reader on the notes and its writer
          // on the front picture, under the name it offers.
          "\nmenu \"File\" \"Import\" \"Test Scanner\"\nidle\nsave-pixels " + path("acquired.ppm") +
          "\nmenu \"File\" \"Import\" \"Test Reader\"\nidle\ntype \"" + path("notes.txt") + "\"\nkey return\nidle\n"
          "menu \"File\" \"Export\" \"Test Scan\"\nidle\nkey return\nidle\n"
          // The model, read and written back through the 3D suite; closing the model window
          // closes its texture.
          "menu \"File\" \"Import\" \"Test OBJ Model\"\nidle\ntype \"" + path("pyramid.obj") + "\"\nkey return\nidle\nshot " +
          path("model.ppm") + "\nmenu \"File\" \"Export\" \"Test Model Writer\"\nidle\nkey return\nidle\n"
          // Quit: the texture's document tells it is closed; neither picture is saved.
          "quit\nidle\nkey return\nidle\nclick 384 436\nidle\nclick 384 436\nidle\n",
      "--headless --screen 1024x768");
  fs::current_path(saved_folder);
  ASSERT_EQ(status, 0) << errors();

  const pnm_image scanned = read_pnm(home_ / "scanned.ppm"), reference = reference_scan();
  ASSERT_FALSE(reference.empty());
  EXPECT_EQ(largest_difference(scanned, reference), 0) << "the scan is not the library's own";
  const pnm_image inverted = read_pnm(home_ / "inverted.ppm");
  ASSERT_EQ(inverted.pixels.size(), scanned.pixels.size());
  int not_inverted = 0;
  for (size_t i = 0; i < scanned.pixels.size(); ++i) not_inverted += uint8_t(inverted.pixels[i]) != 255 - uint8_t(scanned.pixels[i]);
  EXPECT_EQ(not_inverted, 0);
  EXPECT_EQ(largest_difference(read_pnm(home_ / "uninverted.ppm"), scanned), 0);
  // The acquire module's picture: 30 x 20, red 8 a column, green 8 a row, blue 100.
  const pnm_image acquired = read_pnm(home_ / "acquired.ppm");
  ASSERT_EQ(acquired.width, 30);
  EXPECT_EQ(acquired.at(5, 7, 0), 40);
  EXPECT_EQ(acquired.at(5, 7, 1), 56);
  EXPECT_EQ(acquired.at(5, 7, 2), 100);

  const std::string log = log_->text();
  EXPECT_NE(log.find("Go reference=1 option=1 file=notes.txt first=notes of the session\n"), std::string::npos) << log;
  EXPECT_NE(log.find("Go reference=3 option=2 file=Untitled first=\n"), std::string::npos) << log;
  EXPECT_EQ(read_file(home_ / "Untitled"), "written by the test module\n");
  EXPECT_NE(log.find("Geometry form=0 result=0 faces=4\nFinish result=0\n"), std::string::npos) << log;
  EXPECT_NE(log.find("Describe object=1 triangles=4 positions=4 normals=4\n"), std::string::npos) << log;
  EXPECT_NE(log.find("Close hook first=17 second=42\n"), std::string::npos) << log;

  // The model's window shows the clay pyramid, lit: clay-coloured pixels, brighter and darker.
  const screen_shot model = read_shot(home_ / "model.ppm", 1024, 768);
  ASSERT_FALSE(model.pixels.empty());
  int clay = 0;
  for (int y = 82; y < 320; ++y)
    for (int x = 362; x < 598; ++x) {
      const auto* p = reinterpret_cast<const uint8_t*>(model.pixels.data()) + size_t(y * 1024 + x) * 3;
      clay += p[0] > p[1] + 30 && p[1] > p[2] + 10;
    }
  EXPECT_GT(clay, 5000);
}

}  // namespace
