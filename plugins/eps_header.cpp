/*
 * Decides whether a file is EPS and reads its bounding box. check_eps_header opens the file
 * read-only, and read_box pulls lines from it through line_reader. The first line must begin with
 * "%!PS"; the first "%%BoundingBox:" line after it must give four numbers, which
 * parse_fixed_number turns into 16.16 fixed point. The answer is eps_header_ok, eps_cannot_open or
 * eps_not_eps.
 */
#include "plugins/eps_header.h"

#include <cstring>

#include "toolbox/files.h"
#include "toolbox/fixmath.h"

namespace {

constexpr size_t read_size = 512;
constexpr size_t longest_line = 255;
constexpr char bounding_box[] = "%%BoundingBox:";

// Lines of an open file, read 512 bytes at a time; a line ends at CR, LF or NUL.
class line_reader {
 public:
  explicit line_reader(int16_t file) : file_(file) {}
  // The next line; false at the end of the file or at a line of 255 characters or more.
  bool next(char* line) {
    size_t length = 0;
    for (;;) {
      // A last line without a terminator is still returned at the end of the file.
      if (at_ == filled_ && !fill()) {
        line[length] = 0;
        return length > 0;
      }
      const char c = buffer_[at_++];
      if (c == '\r' || c == '\n' || c == 0) {
        if (length == 0) continue;
        line[length] = 0;
        return true;
      }
      if (length + 1 >= longest_line) return false;
      line[length++] = c;
    }
  }

 private:
  bool fill() {
    long count = read_size;
    const OSErr error = FSRead(file_, &count, buffer_);
    at_ = 0;
    filled_ = size_t(count > 0 ? count : 0);
    // eofErr with some bytes read still counts as a successful fill.
    return (error == noErr || error == eofErr) && filled_ > 0;
  }
  int16_t file_;
  char buffer_[read_size];
  size_t at_ = 0, filled_ = 0;
};

int16_t read_box(int16_t file, Fixed box[4]) {
  line_reader lines(file);
  char line[longest_line];
  if (!lines.next(line) || std::strncmp(line, "%!PS", 4) != 0) return eps_not_eps;
  while (lines.next(line)) {
    // Only the first matching line counts; a line that is too long also ends the search with
    // eps_not_eps.
    if (std::strncmp(line, bounding_box, sizeof bounding_box - 1) != 0) continue;
    const char* at = line + sizeof bounding_box - 1;
    for (int i = 0; i < 4; ++i) {
      while (*at >= 1 && *at <= 32) ++at;
      if (!parse_fixed_number(&at, &box[i])) return eps_not_eps;
    }
    return eps_header_ok;
  }
  return eps_not_eps;
}

}  // namespace

// Worked example: "12.5" gives whole 12, numerator 5 and denominator 10, so FixRatio gives 32768
// and the result is 12 * 65536 + 32768 = 819200. More than four integer digits, or a lone "-" or
// ".", answers false. Fraction digits after the fourth are read past but ignored.
bool parse_fixed_number(const char** text, Fixed* value) {
  const char* at = *text;
  if (!((*at >= '0' && *at <= '9') || *at == '-' || *at == '.')) return false;
  const bool negative = *at == '-';
  if (negative) ++at;
  int32_t whole = 0;
  int whole_digits = 0;
  for (; *at >= '0' && *at <= '9'; ++at) {
    if (++whole_digits > 4) return false;
    whole = whole * 10 + (*at - '0');
  }
  // With at most four fraction digits, the numerator stays at or below 9999 and the denominator at
  // or below 10000, which both fit int16_t.
  int16_t numerator = 0, denominator = 1;
  int fraction_digits = 0;
  if (*at == '.') {
    for (++at; *at >= '0' && *at <= '9'; ++at) {
      if (fraction_digits < 4) {
        numerator = int16_t(numerator * 10 + (*at - '0'));
        denominator = int16_t(denominator * 10);
      }
      ++fraction_digits;
    }
  }
  if (whole_digits == 0 && fraction_digits == 0) return false;
  Fixed result = whole * 65536 + (fraction_digits ? FixRatio(numerator, denominator) : 0);
  *value = negative ? -result : result;
  *text = at;
  return true;
}

// The file is closed on every path after a successful open; a GetEOF failure also counts as
// cannot-open.
int16_t check_eps_header(const file_specification& file, Fixed box[4]) {
  HParamBlockRec open{};
  Str255 name;
  std::memcpy(name, file.name, size_t(file.name[0]) + 1);
  open.ioParam.ioNamePtr = name;
  open.ioParam.ioVRefNum = file.volume;
  open.fileParam.ioDirID = long(file.parent_folder);
  open.ioParam.ioPermssn = fsRdPerm;
  if (PBHOpen(&open, false) != noErr) return eps_cannot_open;
  const int16_t reference = open.ioParam.ioRefNum;
  long length = 0;
  if (GetEOF(reference, &length) != noErr) {
    FSClose(reference);
    return eps_cannot_open;
  }
  const int16_t answer = read_box(reference, box);
  FSClose(reference);
  return answer;
}
