// Reading JPEG files: files that ImageMagick writes read within rounding of ImageMagick's own
// decoding, with their resolution; CMYK, cut and oversized files give their message and
// no document; the open dialog's size probe.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "fileformats/file_messages.h"
#include "fileformats/jpeg/jpeg_reader.h"
#include "tests/fileformats/native_fixture.h"
#include "toolbox/files.h"

namespace {

class JpegReader : public NativeFileTest {
 protected:
  std::vector<int32_t> probe(const std::string& name) const { return probed_size(four_cc("JPEG"), name); }
};

// The largest difference of one channel between two images' pixels.
int channel_difference(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  int largest = 0;
  for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
    for (int shift : {0, 8, 16, 24}) largest = std::max(largest, std::abs(int(a[i] >> shift & 0xFF) - int(b[i] >> shift & 0xFF)));
  return largest;
}

TEST_F(JpegReader, ImageMagickFilesReadAsImageMagickDecodesThem) {
  convert_here("-size 45x37 -seed 5 plasma:fractal -depth 8 source.png");
  struct variant {
    const char* name;
    const char* options;
    float resolution;
  };
  // 37 rows are not a whole number of bands of 8 or 16 rows; 0x00480000 is 72 pixels per inch.
  const variant variants[] = {
      {"colour.jpg", "-quality 90", 72.0f},
      {"grey.jpg", "-colorspace Gray -type Grayscale", 72.0f},
      {"full.jpeg", "-sampling-factor 1x1 -density 150 -units PixelsPerInch", 150.0f},
      {"progressive.jpg", "-interlace Plane -density 72 -units PixelsPerInch", 72.0f},
      {"per-cm.jpg", "-density 59 -units PixelsPerCentimeter", 149.86f},
  };
  for (const variant& v : variants) {
    SCOPED_TRACE(v.name);
    convert_here(std::string("source.png ") + v.options + " " + v.name);
    image_record* document = read_back(v.name);
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->file_settings[0], jpeg_image_kind);
    EXPECT_EQ(document->height, 37);
    EXPECT_EQ(document->width, 45);
    EXPECT_NEAR(document->resolution, v.resolution, 0.01f);
    const std::vector<uint32_t> pixels = pixels_of(&document->image_grid, 37, 45);
    const std::vector<uint32_t> expected = magick_pixels(v.name, "", false);
    ASSERT_EQ(pixels.size(), expected.size());
    EXPECT_LE(channel_difference(pixels, expected), 2);
    if (std::string(v.name) == "grey.jpg") {
      for (uint32_t p : pixels) ASSERT_EQ(p & 0xFF, p >> 8 & 0xFF);
    }
    EXPECT_EQ(probe(v.name), (std::vector<int32_t>{37, 45}));
  }
  EXPECT_TRUE(messages.empty());
}

TEST_F(JpegReader, RefusedAndDamagedFilesGiveTheirMessageAndNoDocument) {
  convert_here("-size 120x90 -seed 2 plasma:fractal -quality 80 whole.jpg");
  convert_here("whole.jpg -colorspace CMYK cmyk.jpg");
  const std::vector<uint8_t> whole = file_bytes("whole.jpg");
  // The frame header made 40,000 wide: a side that no image can have.
  std::vector<uint8_t> wide = whole;
  for (size_t i = 0; i + 9 < wide.size(); ++i)
    if (wide[i] == 0xFF && wide[i + 1] == 0xC0) {
      wide[i + 7] = 40'000 >> 8;
      wide[i + 8] = 40'000 & 0xFF;
      break;
    }
  put_file("wide.jpg", wide);
  put_file("cut.jpg", std::vector<uint8_t>(whole.begin(), whole.begin() + std::ptrdiff_t(whole.size() / 2)));
  put_file("header.jpg", std::vector<uint8_t>(whole.begin(), whole.begin() + 40));
  put_file("text.jpg", {'n', 'o', 't', ' ', 'a', ' ', 'J', 'P', 'E', 'G'});
  struct refusal {
    const char* name;
    int16_t message;
  };
  for (const refusal& r : {refusal{"cmyk.jpg", message_jpeg_colour_space}, refusal{"wide.jpg", message_no_document},
                           refusal{"cut.jpg", message_jpeg_codec_status}, refusal{"header.jpg", message_jpeg_codec_status},
                           refusal{"text.jpg", message_jpeg_codec_status}}) {
    SCOPED_TRACE(r.name);
    messages.clear();
    EXPECT_EQ(read_back(r.name), nullptr);
    EXPECT_EQ(messages, std::vector<int16_t>{r.message});
  }
  // The probe answers the size of a file whose header is whole, and leaves its outputs otherwise.
  EXPECT_EQ(probe("cut.jpg"), (std::vector<int32_t>{90, 120}));
  EXPECT_EQ(probe("wide.jpg"), (std::vector<int32_t>{90, 40000}));
  EXPECT_EQ(probe("header.jpg"), (std::vector<int32_t>{0, 0}));
  EXPECT_EQ(probe("text.jpg"), (std::vector<int32_t>{0, 0}));
}

}  // namespace
