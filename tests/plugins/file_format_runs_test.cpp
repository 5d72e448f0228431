// What the runs of file formats offer: the name a writer proposes, and the files the get-file
// dialog lists by type and creator.
#include <gtest/gtest.h>

#include "fileformats/standard_file_dialogs.h"
#include "plugins/ai_file_format_runs.h"

namespace {

// Only the last dot ends the offered name: "Scan.final.rif" gives "Scan.final". A trailing dot is
// dropped, and a name without a dot, or an empty one, passes unchanged.
TEST(FileFormatRuns, AWriterOffersTheNameCutBeforeItsLastDot) {
  struct offered {
    const char* name;
    const char* offered;
  };
  for (const offered& c : {offered{"Scan.final.rif", "Scan.final"}, {"Scan.final.tif", "Scan.final"},
                           {"Sphere", "Sphere"}, {"Untitled.", "Untitled"}, {"", ""}}) {
    // Builds a Pascal string, a length byte followed by the characters.
    Str255 name = {uint8_t(std::strlen(c.name))};
    std::memcpy(name + 1, c.name, name[0]);
    char out[chosen_name_size];
    offered_export_name(name, out);
    EXPECT_STREQ(out, c.offered) << c.name;
  }
}

// A file is shown when its type is among the set types and, if a creator is set, its creator
// matches. All-zero types accept any type. A zero type ends the list, so with {eps, 0, text} a
// TEXT file is hidden.
TEST(StandardFileDialogs, TheFilterShowsTheSetTypesOfTheSetCreator) {
  struct shown {
    OSType types[3];
    OSType creator;
    OSType file_type, file_creator;
    bool hidden;
  };
  const OSType text = four_cc("TEXT"), eps = four_cc("EPSF"), me = four_cc("QJVO"), other = four_cc("ttxt");
  const shown cases[] = {
      {{text, 0, 0}, 0, text, other, false},     {{text, 0, 0}, 0, eps, other, true},
      {{text, 0, 0}, me, text, other, true},     {{text, 0, 0}, me, text, me, false},
      {{0, 0, 0}, 0, eps, other, false},         {{0, 0, 0}, me, eps, other, true},
      {{eps, text, 0}, 0, text, other, false},   {{eps, 0, text}, 0, text, other, true},
  };
  for (const shown& c : cases) {
    std::copy(c.types, c.types + 3, file_filter_types);
    file_filter_creator = c.creator;
    CInfoPBRec info{};
    info.hFileInfo.ioFlFndrInfo.fdType = c.file_type;
    info.hFileInfo.ioFlFndrInfo.fdCreator = c.file_creator;
    EXPECT_EQ(file_filter(&info) != 0, c.hidden);
  }
  // Clears the shared filter globals, with a zero first type and zero creator, so later cases see
  // no filter.
  file_filter_types[0] = file_filter_creator = 0;
}

}  // namespace
