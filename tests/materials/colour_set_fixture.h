// The colour set in a fresh folder (the default directory, volume 0), with the messages shown
// collected, the tokenizer's tables made and the palette services recorded. No program
// resources are open, so no colour-set window is made.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "materials/colour_sets/colour_set.h"
#include "materials/colour_sets/colour_set_neighbours.h"
#include "shell/messages.h"
#include "shell/text_file.h"
#include "shell/tokenizer.h"
#include "tests/toolbox/resources_fixture.h"
#include "toolbox/files.h"

class ColourSetFolder : public ResourceFolder {
 public:
  static inline std::vector<int16_t> messages;

 protected:
  void SetUp() override {
    ResourceFolder::SetUp();
    init_file_manager(folder_, folder_);
    init_parsing();
    messages.clear();
    set_message_presenter(&presenter);
    color_set = {};
    colour_set_neighbours = {};
  }
  void TearDown() override {
    free_text_file();
    if (color_set.swatches != nullptr) DisposeHandle(color_set.swatches);
    color_set = {};
    colour_set_neighbours = {};
    set_message_presenter(nullptr);
    ResourceFolder::TearDown();
  }

  void write(const std::string& name, const std::string& text) { std::ofstream(path(name), std::ios::binary) << text; }
  std::string read(const std::string& name) const {
    std::ifstream in(path(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }

  // A new, unlocked set of the swatches (name, colour).
  void make_set(const std::vector<std::pair<std::string, uint32_t>>& swatches) {
    if (color_set.swatches != nullptr) DisposeHandle(color_set.swatches);
    color_set.swatches = NewHandleClear(4);
    color_set.count = 0;
    for (const auto& [name, colour] : swatches) ASSERT_TRUE(append_swatch(name.c_str(), colour, colour, false));
    for (int16_t i = 0; i < color_set.count; ++i) swatch_at(i)->order = i;
  }

  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (int16_t i = 0; i < color_set.count; ++i) out.emplace_back(swatch_name(*swatch_at(i)));
    return out;
  }

  static inline const message_presenter presenter = {
      [](int16_t n) -> int16_t {
        messages.push_back(n);
        return 1;
      },
      [](const char*) {},
  };
};
