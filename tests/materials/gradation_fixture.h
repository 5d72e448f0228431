// Gradations made in memory for the tests, and the state they change put back afterwards.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "materials/current_colours.h"
#include "materials/gradations/grad_ramp.h"
#include "materials/gradations/grad_stops.h"
#include "materials/gradations/gradation.h"
#include "toolbox/memory.h"

// A form-1 or form-2 gradation of the colours (none: the following two-colour form).
inline Handle colors_gradation(const std::vector<uint32_t>& colors, uint16_t order = 0, uint16_t form = 2) {
  // An empty list makes a grad_two_colors record marked as following the current colours. Its two
  // colour slots stay zero until grad_follow_current_colors fills them.
  const bool following = colors.empty();
  const size_t n = following ? 2 : colors.size();
  // The record header is followed by 4 bytes per colour; the following form reserves two.
  Handle h = NewHandleClear(Size(sizeof(gradation_record) + 4 * n));
  gradation_record& g = *gradation_of(h);
  g.form = following ? uint16_t(grad_two_colors) : form;
  g.color_count = following ? grad_follows_current_colors : int16_t(n);
  g.order = order;
  // 0x10000 is the value a zero spiral is read as when the record is taken.
  g.spiral = 0x10000;
  if (!following) std::memcpy(gradation_colors(h), colors.data(), 4 * n);
  return h;
}

inline void make_current(Handle record) {
  // A Pascal string: a length byte of 4, then the four characters.
  const unsigned char name[] = "\004Test";
  take_gradation(record, name);
}

class GradationState : public ::testing::Test {
 protected:
  void SetUp() override {
    init_current_colors();
    // Red as primary and blue as secondary; the following-form tests expect blue at entry 0 and
    // red at entry 4096.
    current_colors.primary = 0x00FF0000;
    current_colors.secondary = 0x000000FF;
    current_gradation.kind = 0;
    current_gradation.angle = 0;
    current_gradation.spiral = 0x10000;
  }
  void TearDown() override {
    // TearDown disposes the current record, so a test that has made a handle current must not
    // dispose it itself.
    if (current_gradation.record != nullptr) DisposeHandle(current_gradation.record);
    current_gradation = {};
    // Marking the ramp stale and clearing last_was_following makes the next test's first build
    // start from nothing.
    grad_ramp.stale = true;
    grad_ramp.last_was_following = false;
    grad_stop_list.count = 0;
  }
  static uint32_t entry(int32_t i) { return grad_ramp.entries[i]; }
};
