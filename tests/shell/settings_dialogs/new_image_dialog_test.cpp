// The New Image dialog's values: the size line, unit changes, and the record it keeps in the
// preferences file, including records it must not trust.
#include "shell/settings_dialogs/new_image_dialog.h"

#include <cstring>
#include <string>

#include "shell/preferences.h"
#include "shell/units.h"
#include "tests/shell/startup/preferences_fixture.h"

namespace {

// Converts a Pascal string, a length byte then the characters, to std::string.
std::string text_of(const unsigned char* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }

constexpr ResType newp = four_cc("NEWP");
// 144 by 72 pixels at 72 per inch, which is 2 by 1 inches when shown in inches.
constexpr new_image_settings settings_144_by_72 = {144, 72, 72.0, unit_pixels, unit_pixels, resolution_per_inch,
                                                   0x336699};

class NewImageRecord : public PreferencesFile {};

TEST_F(NewImageRecord, SizeLineShowsMemoryInKOrMBAndRefusesSidesOverTheLimit) {
  struct {
    double width, height;
    bool fits;
    const char* text;
  } cases[] = {
      {1000, 1000, true, "Image Size: 4 MB"},  // 4,000,000 bytes
      {500, 500, true, "Image Size: 977K"},    // 1,000,000 bytes
      {512, 512, true, "Image Size: 1 MB"},    // exactly 1,048,576 bytes
      {0.4, 0.4, true, "Image Size: 0K"},
      {40000, 10, false, "Image Size: "},
      {10, 32768, false, "Image Size: "},
      {32767, 32767, true, "Image Size: 4096 MB"},  // more than 32 bits of bytes
  };
  // Each pixel takes 4 bytes: 1000 × 1000 gives 4,000,000 bytes, about 3.8 MB, shown as 4 MB;
  // 1,000,000 / 1024 is 976.6, shown as 977K; 32767² × 4 is 4,294,705,156 bytes, 4095.75 MB, shown
  // as 4096. A side of 32768 or 40000 is refused, and the line keeps only its label.
  for (const auto& c : cases) {
    Str255 text;
    EXPECT_EQ(new_image_size_text(c.width, c.height, text), c.fits) << c.width << " x " << c.height;
    EXPECT_EQ(text_of(text), c.text) << c.width << " x " << c.height;
  }
}

TEST_F(NewImageRecord, ChangingAUnitKeepsTheLength) {
  // 144 pixels at 72 per inch are 2 inches, 2 inches are 2 × 2.54 = 5.08 cm, and 5.08 cm, being 2
  // inches, are 600 pixels at 300 per inch.
  EXPECT_DOUBLE_EQ(convert_length_unit(144, unit_pixels, unit_inches, 72), 2.0);
  EXPECT_DOUBLE_EQ(convert_length_unit(2, unit_inches, unit_centimetres, 72), 5.08);
  EXPECT_DOUBLE_EQ(convert_length_unit(5.08, unit_centimetres, unit_pixels, 300), 600.0);
}

TEST_F(NewImageRecord, WithoutARecordTheSettingsShowInTheDefaultUnits) {
  // With no record in file_, the settings' pixel sizes are converted into the default unit passed
  // in.
  const new_image_values values = starting_new_image_values(settings_144_by_72, file_, unit_inches);
  EXPECT_DOUBLE_EQ(values.width, 2.0);
  EXPECT_DOUBLE_EQ(values.height, 1.0);
  EXPECT_EQ(values.width_unit, unit_inches);
  EXPECT_EQ(values.height_unit, unit_inches);
  EXPECT_DOUBLE_EQ(values.resolution, 72.0);
  EXPECT_EQ(values.paper_colour, 0x336699u);
  // A default unit the units menus do not offer shows pixels.
  EXPECT_EQ(starting_new_image_values(settings_144_by_72, file_, unit_percent).width_unit, unit_pixels);
}

TEST_F(NewImageRecord, TheConfirmedAnswerIsStoredAsFixedPointAndOfferedNextTime) {
  const new_image_values answer = {2.5, 3.0, 150.0, unit_inches, unit_centimetres, 2, 0xFFEEDD};
  ASSERT_TRUE(write_new_image_record(file_, answer));
  reopen();
  const std::vector<uint8_t> bytes = stored(newp, 0);
  ASSERT_EQ(bytes.size(), size_t(new_image_record_size));
  int32_t width = 0, resolution = 0;
  // Width is at offset 0 and resolution at offset 12, each a 32-bit value with 16 fractional bits.
  std::memcpy(&width, bytes.data(), 4);
  std::memcpy(&resolution, bytes.data() + 12, 4);
  EXPECT_EQ(width, 163840);  // 2.5 x 65536
  EXPECT_EQ(resolution, 150 * 65536);

  // A stored record takes precedence over both the settings and the default unit.
  const new_image_values values = starting_new_image_values(settings_144_by_72, file_, unit_pixels);
  EXPECT_DOUBLE_EQ(values.width, 2.5);
  EXPECT_DOUBLE_EQ(values.height, 3.0);
  EXPECT_DOUBLE_EQ(values.resolution, 150.0);
  EXPECT_EQ(values.width_unit, unit_inches);
  EXPECT_EQ(values.height_unit, unit_centimetres);
  EXPECT_EQ(values.resolution_unit, 2);
  EXPECT_EQ(values.paper_colour, 0xFFEEDDu);
}

TEST_F(NewImageRecord, ADamagedRecordIsIgnored) {
  new_image_values valid = {2, 1, 72, unit_inches, unit_inches, 1, 0};
  ASSERT_TRUE(write_new_image_record(file_, valid));
  const std::vector<uint8_t> good = stored(newp, 0);
  // Three damaged copies of a good record: cut to 10 bytes, with 9 in the byte at offset 8, and
  // with a zero resolution.
  std::vector<uint8_t> short_record(good.begin(), good.begin() + 10);
  std::vector<uint8_t> bad_unit = good;
  bad_unit[8] = 9;
  std::vector<uint8_t> no_resolution = good;
  std::memset(no_resolution.data() + 12, 0, 4);
  for (const std::vector<uint8_t>* record : {&short_record, &bad_unit, &no_resolution}) {
    ASSERT_TRUE(replace_settings_resource(file_, newp, 0, record->data(), Size(record->size())));
    new_image_values values;
    EXPECT_FALSE(read_new_image_record(file_, &values));
    // Each is refused, and the starting width falls back to the settings' 144 pixels.
    EXPECT_DOUBLE_EQ(starting_new_image_values(settings_144_by_72, file_, unit_pixels).width, 144.0);
  }
}

}  // namespace
