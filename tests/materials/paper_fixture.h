// Paper libraries made in a fresh folder that is the program's folder (volume -2), and the
// messages shown collected.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "materials/paper.h"
#include "materials/paper_library.h"
#include "shell/messages.h"
#include "tests/toolbox/resources_fixture.h"
#include "toolbox/files.h"

// The two paper resource types, by their codes.
constexpr ResType qjpg = grain_paper_type, qjfp = flat_paper_type;

// A grain paper as the library file stores it: big-endian header, then the grain bytes.
inline std::string stored_grain_paper(int16_t width, int16_t height, const std::vector<uint8_t>& grain) {
  const uint8_t header[22] = {0, 2, uint8_t(width >> 8), uint8_t(width), uint8_t(height >> 8), uint8_t(height),
                              0, 0, 0, 1, 0, 72, 0, 0, 0, 0, 0, 0, 0, 0, 0, 22};
  return std::string(reinterpret_cast<const char*>(header), 22) + std::string(grain.begin(), grain.end());
}

// A flat paper as stored: little-endian header fields, then 4-byte pixels.
inline std::string stored_flat_paper(int16_t width, int16_t height, const std::vector<uint8_t>& pixels) {
  std::string header(22, '\0');
  header[2] = char(width & 255), header[3] = char(width >> 8);
  header[4] = char(height & 255), header[5] = char(height >> 8);
  header[18] = 22;
  return header + std::string(pixels.begin(), pixels.end());
}

// w x h grain bytes: the value at (r, k) is base + r * w + k.
inline std::vector<uint8_t> counting_grain(int16_t w, int16_t h, uint8_t base = 0) {
  std::vector<uint8_t> grain(size_t(w * h));
  for (size_t i = 0; i < grain.size(); ++i) grain[i] = uint8_t(base + i);
  return grain;
}

class PaperFolder : public ResourceFolder {
 public:
  static inline std::vector<int16_t> messages;

 protected:
  void SetUp() override {
    ResourceFolder::SetUp();
    init_file_manager(folder_, folder_);
    messages.clear();
    set_message_presenter(&presenter);
    // The program's own resource file, current while the libraries come and go.
    make_file("program resources", {});
    program_resources_ = open("program resources");
    saved_ = current_paper;
  }
  void TearDown() override {
    if (current_paper.library_ref != -1 && current_paper.library_ref != saved_.library_ref)
      CloseResFile(current_paper.library_ref);
    if (current_paper.grain != nullptr && current_paper.grain != saved_.grain) DisposeHandle(current_paper.grain);
    current_paper = saved_;
    set_resource_flip(nullptr, nullptr);
    set_message_presenter(nullptr);
    heap_budget_set(saved_budget_);
    ResourceFolder::TearDown();
  }

  static std::vector<unsigned char> name(const std::string& text) { return pascal(text); }

  // Makes a library file of papers as stored and opens it as the paper library; from here on
  // "QJPG" resources are converted to the program's byte order as they load.
  void open_library(const std::string& file, const std::vector<ResourceSpec>& papers) {
    set_resource_flip(nullptr, nullptr);
    make_file(file, papers);
    use_paper_byte_order();
    ASSERT_TRUE(open_paper_library(name(file).data(), -2));
  }

  std::vector<uint8_t> grain_row(int16_t v, int16_t h, int16_t count) {
    std::vector<uint8_t> row(static_cast<size_t>(count));
    paper_grain_row(v, h, count, row.data());
    return row;
  }

  Size saved_budget_ = heap_budget();
  short program_resources_ = -1;

 private:
  static int16_t show_message(int16_t n) {
    messages.push_back(n);
    return 1;
  }
  static void ignore_diagnostic(const char*) {}
  static inline const message_presenter presenter = {show_message, ignore_diagnostic};
  current_paper_record saved_{};
};
