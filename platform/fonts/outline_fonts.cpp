/*
 * Maps the toolbox's PostScript family names to URW Type 1 files in a fixed folder and checks once
 * per family and face whether the file can be read. installed_file caches each answer, so ATMIsUp,
 * ATMFontAvailable and type1_file_of touch the file system only the first time for each pair.
 * ATMGetOutline loads the glyph unscaled, in font units. FreeType's decomposition then drives
 * move_to, line_to, conic_to and cubic_to, which scale to ems through outline_walk, apply the
 * matrix and forward each point to the caller's callbacks. Each contour is closed before the next
 * one opens.
 */
#include "platform/fonts/outline_fonts.h"

#include <unistd.h>

#include <cctype>
#include <cstring>
#include <map>
#include <string>

#include "platform/fonts/font_faces.h"
#include FT_OUTLINE_H
#include "toolbox/quickdraw/fonts/font_families.h"

namespace {

constexpr const char* type1_folder = "/usr/share/fonts/type1/urw-base35/";

// The toolbox's PostScript families and the URW Type 1 files of their faces: plain, bold,
// italic, bold italic (none where the design has no such face).
struct type1_family {
  const char* name;
  // Indexed by face & 3: 0 plain, 1 bold, 2 italic, 3 bold italic; a null entry means the design
  // has no such face.
  const char* files[4];
};
constexpr type1_family type1_families[] = {
    {"Times", {"NimbusRoman-Regular", "NimbusRoman-Bold", "NimbusRoman-Italic", "NimbusRoman-BoldItalic"}},
    {"Helvetica", {"NimbusSans-Regular", "NimbusSans-Bold", "NimbusSans-Italic", "NimbusSans-BoldItalic"}},
    {"Courier", {"NimbusMonoPS-Regular", "NimbusMonoPS-Bold", "NimbusMonoPS-Italic", "NimbusMonoPS-BoldItalic"}},
    {"Helvetica Narrow",
     {"NimbusSansNarrow-Regular", "NimbusSansNarrow-Bold", "NimbusSansNarrow-Oblique", "NimbusSansNarrow-BoldOblique"}},
    {"Palatino", {"P052-Roman", "P052-Bold", "P052-Italic", "P052-BoldItalic"}},
    {"Bookman", {"URWBookman-Light", "URWBookman-Demi", "URWBookman-LightItalic", "URWBookman-DemiItalic"}},
    {"New Century Schlbk", {"C059-Roman", "C059-Bold", "C059-Italic", "C059-BdIta"}},
    {"Avant Garde", {"URWGothic-Book", "URWGothic-Demi", "URWGothic-BookOblique", "URWGothic-DemiOblique"}},
    {"Zapf Chancery", {"Z003-MediumItalic", nullptr, nullptr, nullptr}},
    {"Symbol", {"StandardSymbolsPS", nullptr, nullptr, nullptr}},
    {"Zapf Dingbats", {"D050000L", nullptr, nullptr, nullptr}},
};

// Case is ignored, but both strings must end together, so "Times" does not match "Times New
// Roman".
bool same_name(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b)
    if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b))) return false;
  return *a == *b;
}

// The installed file of a family's face, or the empty string.
const std::string& installed_file(const type1_family& family, int face) {
  // The key is the table entry's address and the face. std::map never moves its elements, so the
  // returned reference stays valid for the run.
  static std::map<std::pair<const type1_family*, int>, std::string> found;
  auto it = found.find({&family, face});
  if (it != found.end()) return it->second;
  std::string path;
  // Only the low two bits of face choose the file.
  if (const char* file = family.files[face & 3]) {
    path = std::string(type1_folder) + file + ".t1";
    // A missing or unreadable file counts as not installed, and that answer is cached as well.
    if (access(path.c_str(), R_OK) != 0) path.clear();
  }
  return found.emplace(std::make_pair(&family, face), path).first->second;
}

const type1_family* family_named(const char* name) {
  for (const type1_family& family : type1_families)
    if (same_name(family.name, name)) return &family;
  return nullptr;
}

// The walk of FreeType's outline: font units to ems, times the matrix, out to the callbacks.
struct outline_walk {
  const atm_fixed_matrix* matrix;
  int64_t units_per_em;
  atm_point_proc moveto, lineto;
  atm_curve_proc curveto;
  atm_close_proc closepath;
  void* data;
  bool open = false;
  FT_Vector current{};

  atm_fixed_point map(const FT_Vector* v) const {
    // Converts font units to 16.16 ems: with 1000 units per em, x = 500 gives 500 * 65536 / 1000 =
    // 32768, half an em.
    const int64_t x = int64_t(v->x) * 65536 / units_per_em, y = int64_t(v->y) * 65536 / units_per_em;
    const atm_fixed_matrix& m = *matrix;
    // The product of two 16.16 values is shifted right 16 to stay 16.16; the translation is added
    // afterwards, unscaled.
    return {Fixed(((m.a * x + m.c * y) >> 16) + m.tx), Fixed(((m.b * x + m.d * y) >> 16) + m.ty)};
  }
  // Closing a contour that is already closed succeeds and does nothing, so close can be called
  // before every move and once more at the end.
  bool close() {
    if (!open) return true;
    open = false;
    return closepath(data) != 0;
  }
};

outline_walk& walk_of(void* user) { return *static_cast<outline_walk*>(user); }

int move_to(const FT_Vector* to, void* user) {
  outline_walk& w = walk_of(user);
  // The previous contour is closed before a new one starts, because FreeType's decomposition gives
  // no close event of its own.
  if (!w.close()) return 1;
  const atm_fixed_point p = w.map(to);
  w.open = true;
  // current keeps the unscaled font-unit point, which conic_to needs as the start of a following
  // quadratic piece.
  w.current = *to;
  // FreeType stops the decomposition on any nonzero return, so a zero from the caller's callback
  // is turned into 1.
  return w.moveto(&p, w.data) ? 0 : 1;
}

int line_to(const FT_Vector* to, void* user) {
  outline_walk& w = walk_of(user);
  const atm_fixed_point p = w.map(to);
  w.current = *to;
  return w.lineto(&p, w.data) ? 0 : 1;
}

int cubic_to(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
  outline_walk& w = walk_of(user);
  const atm_fixed_point a = w.map(c1), b = w.map(c2), p = w.map(to);
  w.current = *to;
  return w.curveto(&a, &b, &p, w.data) ? 0 : 1;
}

// A quadratic piece (Type 1 faces have none, but the table may name other files) as a cubic.
int conic_to(const FT_Vector* control, const FT_Vector* to, void* user) {
  const FT_Vector from = walk_of(user).current;
  // Each cubic control lies two thirds of the way from an end point toward the quadratic control.
  // For example, from (0,0) with control (300,0) to (300,300), c1 is (200,0) and c2 is (300,100).
  const FT_Vector c1 = {from.x + 2 * (control->x - from.x) / 3, from.y + 2 * (control->y - from.y) / 3};
  const FT_Vector c2 = {to->x + 2 * (control->x - to->x) / 3, to->y + 2 * (control->y - to->y) / 3};
  return cubic_to(&c1, &c2, to, user);
}

}  // namespace

bool ATMIsUp() {
  // Up means at least one family's plain face is installed; bold or italic files alone do not
  // count.
  for (const type1_family& family : type1_families)
    if (!installed_file(family, 0).empty()) return true;
  return false;
}

int16_t ATMFontAvailable(const char* name, int16_t weight, uint8_t italic, uint8_t, uint8_t, bool* available) {
  *available = false;
  // The flag is cleared first, so a not-up answer or an unknown name leaves it false.
  if (!ATMIsUp()) return atm_not_up;
  if (const type1_family* family = name ? family_named(name) : nullptr)
    *available = !installed_file(*family, (weight >= 700 ? 1 : 0) | (italic ? 2 : 0)).empty();
  return atm_no_error;
}

const char* type1_file_of(int16_t font, uint8_t face) {
  const font_family* toolbox_family = find_font_family(font);
  const type1_family* family = toolbox_family ? family_named(toolbox_family->name) : nullptr;
  // An unknown family number, or a name missing from the table, gives the empty string, which
  // face_of_file answers with no face.
  return family ? installed_file(*family, face & 3).c_str() : "";
}

int16_t ATMGetOutline(const font_device_context* context, uint32_t code, const atm_fixed_matrix* matrix,
                      atm_point_proc moveto, atm_point_proc lineto, atm_curve_proc curveto, atm_close_proc closepath,
                      void* data) {
  if (!ATMIsUp()) return atm_not_up;
  FT_Face face = face_of_file(type1_file_of(context->font, context->face));
  if (face == nullptr) return atm_no_font;
  const FT_UInt index = glyph_index_of(face, ansi_to_unicode(code), code);
  // Index 0 is the missing glyph; only code 0 may map to it.
  if (index == 0 && code != 0) return atm_no_character;
  // FT_LOAD_NO_SCALE keeps the outline in font units, which map divides by units_per_EM.
  if (FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0 ||
      face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
    return atm_no_character;
  // A face that reports 0 units per em is taken as 1000, so map never divides by zero.
  outline_walk walk{matrix, face->units_per_EM ? face->units_per_EM : 1000, moveto, lineto, curveto, closepath, data};
  // Shift and delta are 0, so FreeType passes the points on unchanged.
  const FT_Outline_Funcs funcs = {move_to, line_to, conic_to, cubic_to, 0, 0};
  if (FT_Outline_Decompose(&face->glyph->outline, &funcs, &walk) != 0) return atm_stopped;
  // The last contour has no following move, so it is closed here.
  return walk.close() ? atm_no_error : atm_stopped;
}
