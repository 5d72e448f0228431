/*
 * Maps toolbox font family numbers to a static table of names and candidate font files, and finds
 * which of those files are installed by testing read access in a fixed list of folders. Lookups
 * walk the table in order and take the first entry with the number. An alias entry is resolved by
 * one step to the family it names. The installed path of each family is searched once and
 * remembered, an empty result included. GetFNum, GetFontName and RealFont answer the toolbox's
 * calls from the same table.
 */
#include "toolbox/quickdraw/fonts/font_families.h"

#include <unistd.h>

#include <cctype>
#include <cstring>
#include <map>

#include "toolbox/quickdraw/fonts/fonts.h"

namespace {

// Where Debian installs fonts-dejavu-core and fonts-urw-base35.
constexpr const char* kFontFolders[] = {
    "/usr/share/fonts/truetype/dejavu",
    "/usr/share/fonts/opentype/urw-base35",
    "/usr/share/fonts/type1/urw-base35",
};
// Looked up through the same folders as the families' own files.
constexpr const char* kFallbackFile = "DejaVuSans.ttf";

// The interface families draw in DejaVu; the rest in the URW fonts of like design, where the
// original families were decorative, in the URW face closest in spirit.
constexpr font_family kFamilies[] = {
    {systemFont, "Chicago", -1, true, false, {"DejaVuSansCondensed-Bold.ttf", "DejaVuSans-Bold.ttf"}},
    {applFont, "Geneva", geneva, true, false, {}},
    {newYork, "New York", -1, true, false, {"DejaVuSerif.ttf"}},
    {geneva, "Geneva", -1, true, false, {"DejaVuSans.ttf"}},
    {monaco, "Monaco", -1, true, false, {"DejaVuSansMono.ttf"}},
    {venice, "Venice", -1, false, false, {"P052-Italic.otf", "P052-Italic.t1"}},
    {london, "London", -1, false, false, {"URWBookman-Light.otf", "URWBookman-Light.t1"}},
    {athens, "Athens", -1, false, false, {"URWBookman-Demi.otf", "URWBookman-Demi.t1"}},
    {sanFran, "San Francisco", -1, false, false, {"NimbusSansNarrow-Bold.otf", "NimbusSansNarrow-Bold.t1"}},
    {toronto, "Toronto", -1, false, false, {"URWGothic-Book.otf", "URWGothic-Book.t1"}},
    {cairo, "Cairo", -1, false, true, {"D050000L.otf", "D050000L.t1"}},
    {losAngeles, "Los Angeles", -1, false, false, {"Z003-MediumItalic.otf", "Z003-MediumItalic.t1"}},
    {zapfDingbats, "Zapf Dingbats", -1, false, true, {"D050000L.otf", "D050000L.t1"}},
    {bookman, "Bookman", -1, false, false, {"URWBookman-Light.otf", "URWBookman-Light.t1"}},
    {helveticaNarrow, "Helvetica Narrow", -1, false, false, {"NimbusSansNarrow-Regular.otf", "NimbusSansNarrow-Regular.t1"}},
    {palatino, "Palatino", -1, false, false, {"P052-Roman.otf", "P052-Roman.t1"}},
    {zapfChancery, "Zapf Chancery", -1, false, false, {"Z003-MediumItalic.otf", "Z003-MediumItalic.t1"}},
    {times, "Times", -1, false, false, {"NimbusRoman-Regular.otf", "NimbusRoman-Regular.t1"}},
    {helvetica, "Helvetica", -1, false, false, {"NimbusSans-Regular.otf", "NimbusSans-Regular.t1"}},
    {courier, "Courier", -1, false, false, {"NimbusMonoPS-Regular.otf", "NimbusMonoPS-Regular.t1"}},
    {symbol, "Symbol", -1, false, true, {"StandardSymbolsPS.otf", "StandardSymbolsPS.t1"}},
    {mobile, "Mobile", -1, false, false, {"DejaVuSans.ttf"}},
    {avantGarde, "Avant Garde", -1, false, false, {"URWGothic-Book.otf", "URWGothic-Book.t1"}},
    {newCenturySchlbk, "New Century Schlbk", -1, false, false, {"C059-Roman.otf", "C059-Roman.t1"}},
};

// The first of the names that is installed in a font folder, or the empty string.
std::string find_font_file(const char* const (&names)[3]) {
  // Every folder is tried for the first name before the second name is tried, so a name's
  // preference outranks folder order.
  for (const char* name : names) {
    // Entries with fewer than three files leave the later slots null, which ends the list early.
    if (name == nullptr) break;
    for (const char* folder : kFontFolders) {
      std::string path = std::string(folder) + "/" + name;
      if (access(path.c_str(), R_OK) == 0) return path;
    }
  }
  // An empty string means no file of the family is installed; callers treat it as missing.
  return {};
}

}  // namespace

const font_family* find_font_family(int16_t number) {
  for (const font_family& f : kFamilies)
    if (f.number == number) return &f;
  return nullptr;
}

const font_family& drawing_font_family(int16_t number) {
  const font_family* f = find_font_family(number);
  // An unknown number, say 99, becomes applFont, whose alias then leads to geneva and its file;
  // only one alias step is followed, and that family's alias_of is -1.
  if (f == nullptr) f = find_font_family(applFont);
  if (f->alias_of >= 0) f = find_font_family(f->alias_of);
  return *f;
}

const std::string& font_family_path(const font_family& family) {
  // Keyed by family number and filled on first request; a miss is stored too, so a file installed
  // later is not seen. std::map nodes stay put on insertion, so returned references stay valid.
  static std::map<int16_t, std::string> found;
  auto it = found.find(family.number);
  if (it == found.end()) it = found.emplace(family.number, find_font_file(family.files)).first;
  return it->second;
}

const std::string& fallback_font_path() {
  // The braces build a three-slot list with the rest null; as a function-local static it is
  // searched once.
  static const std::string path = find_font_file({kFallbackFile});
  return path;
}

void GetFNum(ConstStr255Param name, short* familyID) {
  *familyID = 0;
  // 0 is also systemFont's number, so "not found" reads the same as the system font.
  if (name == nullptr) return;
  for (const font_family& f : kFamilies) {
    // Alias entries are skipped so that "Geneva" yields geneva (3), not applFont (1); the Pascal
    // length byte must equal the name's length first.
    if (f.alias_of >= 0 || std::strlen(f.name) != name[0]) continue;
    bool same = true;
    for (size_t i = 0; i < name[0] && same; ++i)
      same = std::tolower(static_cast<unsigned char>(f.name[i])) == std::tolower(name[i + 1]);
    if (same) {
      *familyID = f.number;
      return;
    }
  }
}

void GetFontName(short familyID, Str255 name) {
  const font_family* f = find_font_family(familyID);
  // An unknown number gives a zero length byte, the empty Pascal string.
  const size_t length = f == nullptr ? 0 : std::strlen(f->name);
  name[0] = static_cast<unsigned char>(length);
  if (length > 0) std::memcpy(name + 1, f->name, length);
}

Boolean RealFont(short fontNum, short size) {
  const font_family* f = find_font_family(fontNum);
  // Sizes outside 0..255 and unknown numbers are never real.
  if (f == nullptr || size < 0 || size > 255) return false;
  if (f->alias_of >= 0) f = find_font_family(f->alias_of);
  // Real means the family's own file is installed, not just the fallback.
  return !font_family_path(*f).empty();
}
