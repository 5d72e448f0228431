/*
 * Turns argv into a command_line. Flags set fields, --script and --screen consume the argument
 * after them, and one bare argument becomes the document. Parsing stops at the first problem and
 * leaves its reason in *error, while fields set before it stay set.
 */
#include "app/command_line.h"

#include <charconv>
#include <string_view>

namespace {
// Both halves must be whole decimal numbers from 1 to 32767 with nothing after them. "800x600"
// gives 800 and 600, while "800x", "800x600px" and "0x10" fail. A bad height is found after the
// width has already been written.
bool parse_size(std::string_view text, int16_t* width, int16_t* height) {
  size_t x = text.find('x');
  if (x == std::string_view::npos) return false;
  auto number = [](std::string_view digits, int16_t* value) {
    int v = 0;
    auto [rest, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
    if (ec != std::errc() || rest != digits.data() + digits.size() || v < 1 || v > 32767) return false;
    *value = int16_t(v);
    return true;
  };
  return number(text.substr(0, x), width) && number(text.substr(x + 1), height);
}
}  // namespace

bool parse_command_line(int argc, char** argv, command_line* line, std::string* error) {
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "--headless") {
      line->headless = true;
    } else if (arg == "--script" || arg == "--screen") {
      if (i + 1 >= argc) {
        *error = std::string(arg) + " needs a value";
        return false;
      }
      std::string_view value = argv[++i];
      if (arg == "--script") {
        line->script = value;
      } else if (!parse_size(value, &line->screen_width, &line->screen_height)) {
        *error = "--screen wants WIDTHxHEIGHT, each from 1 to 32767";
        return false;
      }
    } else if (arg.size() > 1 && arg[0] == '-') {
      *error = "unknown option " + std::string(arg);
      return false;
    } else if (line->document.empty()) {
      line->document = arg;
    } else {
      *error = "only one file can be given";
      return false;
    }
  }
  return true;
}
