/*
 * Turns palette resources into colour-set text and writes each one out as a set file.
 * convert_palette_resources asks for a file and opens its resource fork read-only. It passes the
 * fork to convert_palettes_of, which walks only that file's palette resources. Each resource's
 * bytes become text through palette_resource_text, are named by palette_set_file_name, and are
 * written to the given folder. Both routines put the current resource file back afterwards.
 */
#include "materials/colour_sets/palette_converter.h"

#include <algorithm>
#include <cstdio>

#include "imagestore/colour_forms.h"
#include "materials/colour_sets/colour_set_file.h"
#include "shell/program_state.h"
#include "toolbox/files.h"
#include "toolbox/memory.h"
#include "toolbox/resources.h"
#include "toolbox/standard_file.h"

namespace {

constexpr ResType palette_type = four_cc("ARPL");
constexpr OSType palette_file_type = four_cc("QJST");
constexpr int32_t entry_bytes = 16, most_entries = 14, kept_name = 8;

uint32_t big_endian(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

// A variability as the colour-set writer prints it: a fraction of the full range.
double fraction(uint32_t value) { return double(float(int32_t(value)) * (1.0f / 65536.0f)); }

}  // namespace

std::string palette_resource_text(const uint8_t* bytes, int32_t size) {
  std::string text = "ROWS 5\nCOLS 3\nWIDTH 22\nHEIGHT 19\nTEXTHEIGHT 0\nSPACING 5\n";
  // A trailing partial entry is ignored, and the count is capped. For example, 100 bytes give 6
  // entries, and 300 bytes give 18, capped to 14.
  const int32_t entries = std::min(size / entry_bytes, most_entries);
  for (int32_t n = 0; n < entries; ++n) {
    const uint8_t* entry = bytes + n * entry_bytes;
    // The packed form keeps hue, saturation and lightness in its top three bytes.
    const uint32_t rgb = hls_to_rgb(big_endian(entry) & 0xFFFFFF00);
    char line[200];
    std::snprintf(line, sizeof line, "R: %d, G: %d, B: %d HV: %1.2f, SV: %1.2f, VV:%1.2f color %d\n",
                  int((rgb >> 16) & 255), int((rgb >> 8) & 255), int(rgb & 255), fraction(big_endian(entry + 4)),
                  fraction(big_endian(entry + 8)), fraction(big_endian(entry + 12)), int(n + 1));
    text += line;
  }
  return text;
}

std::string palette_set_file_name(const unsigned char* resource_name) {
  // Only the first eight characters of the Pascal name are kept. For example, "Warm Tones" becomes
  // "Warm Ton" and then "Warm_Ton.PCS".
  std::string name(reinterpret_cast<const char*>(resource_name + 1), std::min<size_t>(resource_name[0], kept_name));
  for (char& c : name)
    if (c == ' ' || c == '.' || c == '/') c = '_';
  return name + ".PCS";
}

void convert_palettes_of(short resource_file, int16_t volume) {
  const short saved = CurResFile();
  UseResFile(resource_file);
  const short count = Count1Resources(palette_type);
  // Indexed resources are numbered from 1, and a resource that fails to load is skipped.
  for (short i = 1; i <= count; ++i) {
    Handle palette = Get1IndResource(palette_type, i);
    if (palette == nullptr) continue;
    short id = 0;
    ResType type = 0;
    Str255 name = {0};
    GetResInfo(palette, &id, &type, name);
    const std::string text = palette_resource_text(reinterpret_cast<const uint8_t*>(*palette), int32_t(GetHandleSize(palette)));
    write_colour_set_text(volume, palette_set_file_name(name).c_str(), text);
    ReleaseResource(palette);
  }
  UseResFile(saved);
}

void convert_palette_resources() {
  const unsigned char prompt[] = {1, ' '};
  const OSType types[] = {palette_file_type};
  SFReply reply{};
  SFGetFile(Point{-1, -1}, prompt, nullptr, 1, types, nullptr, &reply);
  if (!reply.good) return;
  const short saved = CurResFile();
  // Opening a resource file makes it current. For that reason the file that was current before is
  // saved first and restored after closing.
  const short file = HOpenResFile(reply.vRefNum, 0, reply.fName, fsRdPerm);
  if (file == -1) return;
  convert_palettes_of(file, program_folder_wd);
  CloseResFile(file);
  UseResFile(saved);
}
