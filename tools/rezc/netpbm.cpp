/*
 * Reads a Netpbm grey or colour image, in text (P2, P3) or binary (P5, P6) form, into RGB pixels.
 * Scanner walks the header and the text samples, skipping whitespace and '#' comments. The samples
 * are then rescaled from 0..max_value to 0..255, and grey images are spread over all three
 * channels.
 */
#include "tools/rezc/netpbm.h"

#include <cctype>
#include <fstream>
#include <iterator>

namespace {

// Limits each side, so width times height times 3 stays small enough for a size_t and an int.
constexpr long kMaxSide = 4096;

struct Scanner {
  const std::string& bytes;
  size_t at = 0;

  // The next whitespace-separated decimal number, skipping comments.
  bool number(long* out) {
    // A comment runs from '#' to the end of its line.
    while (at < bytes.size()) {
      if (bytes[at] == '#') {
        while (at < bytes.size() && bytes[at] != '\n') ++at;
      } else if (std::isspace(uint8_t(bytes[at]))) {
        ++at;
      } else {
        break;
      }
    }
    if (at >= bytes.size() || !std::isdigit(uint8_t(bytes[at]))) return false;
    // Digits stop being added once the value passes 1000000, so a long run of digits cannot
    // overflow long. The header range check then rejects such a value.
    long value = 0;
    while (at < bytes.size() && std::isdigit(uint8_t(bytes[at])) && value <= 1000000) value = value * 10 + (bytes[at++] - '0');
    *out = value;
    return true;
  }
};

}  // namespace

bool read_netpbm(const std::string& path, RgbImage* image, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = path + ": cannot be read";
    return false;
  }
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  // The second byte picks the form. A file shorter than two bytes gets kind 0 and is rejected.
  const char kind = bytes.size() >= 2 && bytes[0] == 'P' ? bytes[1] : 0;
  if (kind != '2' && kind != '3' && kind != '5' && kind != '6') {
    *error = path + ": not a P2, P3, P5 or P6 Netpbm image";
    return false;
  }
  const bool colour = kind == '3' || kind == '6';
  const bool binary = kind == '5' || kind == '6';
  // Scanning starts after the two-byte magic number.
  Scanner scan{bytes, 2};
  long width = 0, height = 0, max_value = 0;
  if (!scan.number(&width) || !scan.number(&height) || !scan.number(&max_value) || width < 1 ||
      width > kMaxSide || height < 1 || height > kMaxSide || max_value < 1 || max_value > 255) {
    *error = path + ": a bad header (sides 1 to 4096, samples of at most 8 bits)";
    return false;
  }
  const size_t samples = size_t(width) * size_t(height) * (colour ? 3 : 1);
  std::vector<uint8_t> values(samples);
  if (binary) {
    // The scanner stops right after max_value, and the binary samples begin one byte later.
    ++scan.at;  // the single whitespace after the header
    // For example, a 2×2 P6 image needs 12 sample bytes after that point.
    if (scan.at + samples > bytes.size()) {
      *error = path + ": the pixels are cut short";
      return false;
    }
    std::copy_n(bytes.begin() + long(scan.at), samples, values.begin());
  } else {
    for (uint8_t& value : values) {
      long sample = 0;
      // Text samples above the declared max_value are rejected. Binary bytes are not checked
      // against it.
      if (!scan.number(&sample) || sample > max_value) {
        *error = path + ": a missing or bad sample";
        return false;
      }
      value = uint8_t(sample);
    }
  }
  image->width = int(width);
  image->height = int(height);
  image->pixels.clear();
  // Samples are rescaled to 0..255. With max_value 15, a sample of 7 becomes 7*255/15 = 119, and
  // 15 becomes 255.
  const auto scaled = [&](uint8_t v) { return uint8_t(std::min<long>(255, v * 255 / max_value)); };
  // Colour advances three samples per pixel. Grey repeats its one sample as red, green and blue.
  for (size_t i = 0; i < samples; i += colour ? 3 : 1) {
    if (colour) image->pixels.push_back({scaled(values[i]), scaled(values[i + 1]), scaled(values[i + 2])});
    else image->pixels.push_back({scaled(values[i]), scaled(values[i]), scaled(values[i])});
  }
  return true;
}
