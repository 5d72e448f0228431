// Shared set-up of the effects tests: the floaters' documents, progress cleared, and the
// messages the effects show recorded in place of an alert.
#pragma once

#include <vector>

#include "effects/effect_neighbours.h"
#include "shell/messages.h"
#include "shell/progress.h"
#include "tests/floaters/floaters_fixture.h"

class EffectsTest : public FloatersTest {
 protected:
  void SetUp() override {
    FloatersTest::SetUp();
    progress = {};
    messages_shown.clear();
    static const message_presenter recorder{[](int16_t n) -> int16_t {
                                              messages_shown.push_back(n);
                                              return 1;
                                            },
                                            [](const char*) {}};
    set_message_presenter(&recorder);
  }
  void TearDown() override {
    set_message_presenter(nullptr);
    effect_hooks = {};
    progress = {};
    FloatersTest::TearDown();
  }

  static inline std::vector<int16_t> messages_shown;
};
