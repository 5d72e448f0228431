/*
 * Converts between length-prefixed and ordinary strings and between Mac names and disk names, and
 * compares names ignoring letter case. A Mac name and a disk name differ only by swapping ':' and
 * '/', so one function serves both directions, and applying it twice gives back the input.
 */
#include "toolbox/files/names.h"

#include <algorithm>
#include <cctype>

namespace files {

std::string from_pascal(ConstStr255Param s) {
  if (s == nullptr) return {};
  return std::string(reinterpret_cast<const char*>(s + 1), s[0]);
}

void to_pascal(std::string_view text, StringPtr out, size_t capacity) {
  // Capped at the capacity and at 255: a 300-character text stores 255 bytes, and out must hold
  // n+1 bytes.
  size_t n = std::min({text.size(), capacity, size_t(255)});
  out[0] = static_cast<unsigned char>(n);
  std::copy_n(text.data(), n, out + 1);
}

static std::string swap_separators(std::string_view name) {
  std::string out(name);
  for (char& c : out) {
    if (c == ':') {
      c = '/';
    } else if (c == '/') {
      c = ':';
    }
  }
  return out;
}

std::string mac_to_disk_name(std::string_view mac) { return swap_separators(mac); }
std::string disk_to_mac_name(std::string_view disk) { return swap_separators(disk); }

bool valid_mac_name(std::string_view mac) {
  return !mac.empty() && mac != "." && mac != ".." && mac.find('\0') == std::string_view::npos;
}

bool same_mac_name(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
  });
}

}  // namespace files
