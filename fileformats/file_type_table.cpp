// The 46 file kinds, in their fixed order.
#include "fileformats/file_type_table.h"

#include <algorithm>
#include <string>

// Row i's place in this table picks its strings: the filter text is string 4097 + 2i and the
// extension string is 4096 + 2i. Inserting or reordering rows therefore shifts which strings each
// kind uses. The third field is 0 in every row. Rows whose extension is shorter than three
// letters, such as "AI", are matched by extension_for_file_type as if padded with zero characters.
const FileTypeRow program_file_types[file_type_count] = {
    {four_cc("RIFF"), "RIF", 0}, {four_cc("TIFF"), "TIF", 0}, {four_cc("PICT"), "PCT", 0},
    {four_cc("PCX "), "PCX", 0}, {four_cc("BMP "), "BMP", 0}, {four_cc("TPIC"), "TGA", 0},
    {four_cc("GIFf"), "GIF", 0}, {four_cc("QJPB"), "BRS", 0}, {four_cc("QJPF"), "FRS", 0},
    {four_cc("QJPP"), "PAP", 0}, {four_cc("EPSF"), "EPS", 0}, {four_cc("QJSE"), "SSK", 0},
    {four_cc("LWFN"), "PFB", 0}, {four_cc("QJST"), "SET", 0}, {four_cc("QJBL"), "BLK", 0},
    {four_cc("TEXT"), "TXT", 0}, {four_cc("EPSI"), "EPI", 0}, {four_cc("8BAM"), "8BA", 0},
    {four_cc("8BEM"), "8BE", 0}, {four_cc("8BFM"), "8BF", 0}, {four_cc("8BPI"), "8BP", 0},
    {four_cc("8EFF"), "EFF", 0}, {four_cc("8BPS"), "PSD", 0}, {four_cc("PICD"), "POR", 0},
    {four_cc("PCST"), "PCS", 0}, {four_cc("QJFS"), "FRM", 0}, {four_cc("QJGZ"), "GRD", 0},
    {four_cc("QJWZ"), "WEV", 0}, {four_cc("QJLZ"), "LIT", 0}, {four_cc("QJIZ"), "IFC", 0},
    {four_cc("AVI "), "AVI", 0}, {four_cc("JPEG"), "JPG", 0}, {four_cc("R6SD"), "SSD", 0},
    {four_cc("PYRA"), "PYR", 0}, {four_cc("ARTF"), "ART", 0}, {four_cc("PATL"), "PTL", 0},
    {four_cc("NOZL"), "NZL", 0}, {four_cc("rsrc"), "RSR", 0}, {four_cc("ART5"), "AI", 0},
    {four_cc("3DMF"), "3MF", 0}, {four_cc("MODL"), "VDU", 0}, {four_cc("ARPI"), "ARP", 0},
    {four_cc("DXF "), "DXF", 0}, {four_cc("3DSM"), "3DS", 0}, {four_cc("OBJ "), "OBJ", 0},
    {four_cc("NFF "), "NFF", 0},
};

// The File Manager gets 48 rows, while program_file_types keeps its 46. So extension_for_file_type
// still only ever adds the three-letter TIF and JPG, while names ending in .tiff or .jpeg still
// get their type.
void register_program_file_types() {
  // The table's extensions have three letters; TIFF and JPEG files are also named *.tiff, *.jpeg.
  FileTypeRow rows[file_type_count + 2];
  std::copy(program_file_types, program_file_types + file_type_count, rows);
  rows[file_type_count] = {four_cc("TIFF"), "TIFF", 0};
  rows[file_type_count + 1] = {four_cc("JPEG"), "JPEG", 0};
  register_file_types(rows, file_type_count + 2);
}

namespace {

// Only the ASCII letters a to z change. Every other byte comes back unchanged, including bytes of
// 128 and above.
char capital(unsigned char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : char(c); }

// The '.' and then each letter are appended one byte at a time, and appending stops once the
// Pascal length reaches 255. For example, a 253-character name given "TIF" ends in ".T".
void append_extension(Str255 name, const char* extension) {
  const std::string tail = std::string(".") + extension;
  for (char c : tail)
    if (name[0] < 255) name[++name[0]] = uint8_t(c);
}

}  // namespace

bool extension_for_file_type(Str255 name, OSType type, bool force) {
  const FileTypeRow* row = std::find_if(program_file_types, program_file_types + file_type_count,
                                        [type](const FileTypeRow& r) { return r.type == type; });
  // A type with no row leaves the name untouched.
  if (row == program_file_types + file_type_count) return false;
  int dot = 0;
  // The loop scans back from the end, so dot is the last '.' in the name. It stays 0 when the name
  // has none, because index 0 is the length byte and is never tested.
  for (int i = name[0]; i >= 1 && dot == 0; --i)
    if (name[i] == '.') dot = i;
  if (dot == 0) {
    append_extension(name, row->extension);
    return true;
  }
  // This counts the characters after the dot. For "photo.tif" (length 9, dot at 6) it is 3; for
  // "photo." it is 0, so a trailing dot is compared even when force is false.
  const int length = name[0] - dot;
  if (!force && length > 0) return false;
  const std::string wanted = row->extension;
  bool same = true;
  for (size_t k = 0; k < 3 && same; ++k) {
    const char have = int(k) < length ? capital(name[dot + 1 + int(k)]) : '\0';
    const char want = k < wanted.size() ? wanted[k] : '\0';
    same = have == want;
  }
  if (same) return false;
  append_extension(name, row->extension);
  return true;
}
