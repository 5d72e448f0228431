// The property list: the keys read, their padding, the later of two winning, and lists whose
// counts and lengths run past their bytes.
#include "plugins/pipl.h"

#include <gtest/gtest.h>

namespace {

// A list as read_pipl gets it: without the 2 bytes that precede it in the resource.
std::vector<uint8_t> pipl_list(const std::vector<pipl_property>& properties) {
  std::vector<uint8_t> bytes = write_pipl(properties);
  return {bytes.begin() + pipl_skipped_bytes, bytes.end()};
}

std::string text_of(const uint8_t* pstring) { return std::string(reinterpret_cast<const char*>(pstring + 1), pstring[0]); }

const pipl_property emboss_kind = pipl_word(four_cc("kind"), four_cc("8BFM"));
const pipl_property emboss_name = pipl_pstring(four_cc("name"), "Emboss");
const pipl_property emboss_category = pipl_pstring(four_cc("catg"), "Stylize");
const pipl_property emboss_entry = pipl_cstring(four_cc("wx86"), "EmbossMain");

TEST(PiplReading, TheFourKeysAndTheEntryNameFillTheRecord) {
  pipl_info info;
  ASSERT_TRUE(read_pipl(pipl_list({emboss_kind, emboss_name, emboss_category, pipl_word(four_cc("ivrs"), 2), emboss_entry}), &info));
  EXPECT_EQ(info.kind, four_cc("8BFM"));
  EXPECT_EQ(text_of(info.name), "Emboss");
  EXPECT_EQ(text_of(info.category), "Stylize");
  EXPECT_EQ(info.version, 2u);
  EXPECT_STREQ(info.entry_name, "EmbossMain");
}

TEST(PiplReading, WhatIsMissingOrRepeatedDecidesTheAnswer) {
  struct list_case {
    const char* what;
    std::vector<pipl_property> properties;
    bool answer;
    uint32_t version;
    const char* name;
    const char* entry;
  };
  const pipl_property vers3 = pipl_word(four_cc("vers"), 3), ivrs4 = pipl_word(four_cc("ivrs"), 4);
  const list_case cases[] = {
      {"the later version wins", {emboss_kind, emboss_name, emboss_category, vers3, ivrs4, emboss_entry}, true, 4, "Emboss", "EmbossMain"},
      {"ivrs then vers", {emboss_kind, emboss_name, emboss_category, ivrs4, vers3}, true, 3, "Emboss", ""},
      {"no version", {emboss_kind, emboss_name, emboss_category, emboss_entry}, false, 0, "Emboss", "EmbossMain"},
      {"no category", {emboss_kind, emboss_name, vers3}, false, 3, "Emboss", ""},
      {"two names: the later", {emboss_kind, emboss_name, pipl_pstring(four_cc("name"), "Relief"), emboss_category, vers3}, true, 3,
       "Relief", ""},
      {"host and unknown keys change nothing",
       {pipl_word(four_cc("host"), 9), emboss_kind, pipl_pstring(four_cc("zzzz"), "x"), emboss_name, emboss_category, vers3}, true, 3,
       "Emboss", ""},
      {"an entry name of 81 characters", {emboss_kind, emboss_name, emboss_category, vers3, pipl_cstring(four_cc("wx86"), std::string(81, 'e'))},
       true, 3, "Emboss", "eeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeee"},
      {"an entry name of 82 does not fit", {emboss_kind, emboss_name, emboss_category, vers3, pipl_cstring(four_cc("wx86"), std::string(82, 'e'))},
       true, 3, "Emboss", ""},
      {"a long entry name after a good one", {emboss_kind, emboss_name, emboss_category, vers3, emboss_entry, pipl_cstring(four_cc("wx86"), std::string(90, 'e'))},
       true, 3, "Emboss", ""},
  };
  for (const list_case& c : cases) {
    SCOPED_TRACE(c.what);
    pipl_info info;
    EXPECT_EQ(read_pipl(pipl_list(c.properties), &info), c.answer);
    EXPECT_EQ(info.version, c.version);
    EXPECT_EQ(text_of(info.name), c.name);
    EXPECT_STREQ(info.entry_name, c.entry);
  }
}

// Data of 5 bytes is padded to 8, data of 0 to nothing: the next property is read where it is.
TEST(PiplReading, PropertiesFollowTheirDataPaddedToFourBytes) {
  for (size_t length : {0, 1, 5, 8}) {
    SCOPED_TRACE(length);
    pipl_info info;
    const pipl_property odd{four_cc("xtra"), std::vector<uint8_t>(length, 0xEE)};
    EXPECT_TRUE(read_pipl(pipl_list({odd, emboss_kind, odd, emboss_name, odd, emboss_category, odd, pipl_word(four_cc("vers"), 1)}), &info));
    EXPECT_EQ(info.kind, four_cc("8BFM"));
    EXPECT_EQ(info.version, 1u);
  }
}

// A damaged list is read as far as its bytes go, never past them.
TEST(PiplReading, CountsAndLengthsThatRunPastTheBytesStopTheWalk) {
  const std::vector<uint8_t> good = pipl_list({emboss_kind, emboss_name, emboss_category, pipl_word(four_cc("vers"), 1), emboss_entry});
  pipl_info info;
  std::vector<uint8_t> bytes = good;
  bytes[4] = 200;  // a count far above the properties there
  EXPECT_TRUE(read_pipl(bytes, &info));
  EXPECT_STREQ(info.entry_name, "EmbossMain");

  bytes = good;
  bytes[8 + 12] = 0xFF;  // the first property's length runs past the end
  EXPECT_FALSE(read_pipl(bytes, &info));
  EXPECT_EQ(info.kind, 0u);

  for (size_t cut = 0; cut < good.size(); ++cut) {
    SCOPED_TRACE(cut);
    const std::vector<uint8_t> shorter(good.begin(), good.begin() + long(cut));
    read_pipl(shorter, &info);
    EXPECT_LE(info.name[0], 6);
  }

  // A string whose length byte claims more than its data holds is cut to the data.
  const pipl_property claims{four_cc("name"), {200, 'A', 'B'}};
  EXPECT_FALSE(read_pipl(pipl_list({claims}), &info));
  EXPECT_EQ(text_of(info.name), "AB");
}

}  // namespace
