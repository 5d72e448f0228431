/*
 * Keeps one screen buffer in file-local state. screen_open allocates it and fills it with white,
 * screen_damage widens a single bounding rectangle of changed pixels, clipped to the buffer, and
 * screen_take_damage hands that rectangle over and empties it.
 */
#include "toolbox/screen.h"

#include <algorithm>
#include <cstdlib>

namespace {
screen_buffer screen = {0, 0, 0, nullptr, {0, 0, 0, 0}};

bool is_empty(const Rect& r) { return r.bottom <= r.top || r.right <= r.left; }
}  // namespace

bool screen_open(int16_t width, int16_t height) {
  if (width <= 0 || height <= 0) return false;
  size_t count = size_t(width) * size_t(height);
  auto* pixels = static_cast<uint32_t*>(std::malloc(count * sizeof(uint32_t)));
  if (!pixels) return false;
  std::fill(pixels, pixels + count, 0x00FFFFFFu);
  // The old pixels are freed only once the new block exists, so a failed remake keeps the previous
  // screen.
  std::free(screen.pixels);
  screen = {width, height, int32_t(width) * 4, pixels, {0, 0, height, width}};
  return true;
}

void screen_close() {
  std::free(screen.pixels);
  screen = {0, 0, 0, nullptr, {0, 0, 0, 0}};
}

screen_buffer& the_screen() { return screen; }

void screen_damage(const Rect& r) {
  Rect clipped = {std::max<int16_t>(r.top, 0), std::max<int16_t>(r.left, 0),
                  std::min<int16_t>(r.bottom, screen.height), std::min<int16_t>(r.right, screen.width)};
  if (is_empty(clipped)) return;
  if (is_empty(screen.damage)) {
    screen.damage = clipped;
    return;
  }
  // Merges the two boxes into one that covers both: damage (0,0,10,10) plus (20,20,30,30) becomes
  // (0,0,30,30).
  screen.damage = {std::min(screen.damage.top, clipped.top), std::min(screen.damage.left, clipped.left),
                   std::max(screen.damage.bottom, clipped.bottom), std::max(screen.damage.right, clipped.right)};
}

Rect screen_take_damage() {
  Rect damage = screen.damage;
  screen.damage = {0, 0, 0, 0};
  return damage;
}
