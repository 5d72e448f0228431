/* An acquire module for the host's tests, written against plugins/ps_plugin_interface.h alone.
 *
 * It delivers an image of 20 rows by 30 columns (red 8 x column, green 8 x row, blue 100) in
 * strips of 8 rows. TARNWICK_PS_ACQUIRE names the layout of its blocks (interleaved when unset):
 * "interleaved", "planar", "grey", "four" (with the mask byte 200), "one" (one plane at a time,
 * red first), "transposed" (100 rows by 200 columns, which the host is asked to transpose),
 * "depth16", "planes5", "oversized" (a block that says more rows than it holds), "cancel" (asks
 * the abort procedure before the second block), "named" (titled "Scanned", 300 pixels an inch)
 * and "unresolved" (0 pixels an inch). It logs its calls to TARNWICK_TEST_MODULE_LOG. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "plugins/plugin_interface.h"
#include "plugins/ps_plugin_interface.h"

#define STRIP_ROWS 8

static const char* layout;
static int rows, columns, next_row, plane;

static void log_line(const char* format, long a) {
  const char* path = getenv("TARNWICK_TEST_MODULE_LOG");
  FILE* log = path ? fopen(path, "a") : NULL;
  if (!log) return;
  fprintf(log, format, a);
  fputc('\n', log);
  fclose(log);
}

static int is(const char* name) { return strcmp(layout, name) == 0; }

static uint8_t component(int c, int y, int x) { return (uint8_t)(c == 0 ? 8 * x : c == 1 ? 8 * y : 100); }

static void start(AcquireRecord* a) {
  rows = is("transposed") ? 100 : 20;
  columns = is("transposed") ? 200 : 30;
  next_row = 0;
  plane = 0;
  a->imageMode = is("grey") ? ps_mode_grayscale : ps_mode_rgb;
  a->imageSize.v = (int16_t)rows;
  a->imageSize.h = (int16_t)columns;
  a->depth = is("depth16") ? 16 : 8;
  a->planes = is("planes5") ? 5 : is("grey") ? 1 : 3;
  a->needTranspose = (uint8_t)is("transposed");
  if (is("named")) {
    memcpy(a->filename, "\7Scanned", 8);
    a->imageHRes = 300 << 16;
  }
  if (is("unresolved")) a->imageHRes = 0;
}

/* The next block, or none once the image is complete. */
static void deliver(AcquireRecord* a) {
  a->data = NULL;
  if (next_row >= rows) {
    if (!is("one") || plane == 2) return;
    ++plane;
    next_row = 0;
  }
  const int count = next_row + STRIP_ROWS > rows ? rows - next_row : STRIP_ROWS;
  const int per_pixel = is("grey") || is("one") ? 1 : is("four") ? 4 : 3;
  const int size = count * columns * per_pixel;
  uint8_t* bytes = host_new_pointer(size);
  if (!bytes) return;
  a->theRect.top = (int16_t)next_row;
  a->theRect.bottom = (int16_t)(next_row + count + (is("oversized") ? 50 : 0));
  a->theRect.left = 0;
  a->theRect.right = (int16_t)columns;
  a->loPlane = (int16_t)(is("one") ? plane : 0);
  a->hiPlane = (int16_t)(is("one") || is("grey") ? a->loPlane : is("four") ? 3 : 2);
  a->rowBytes = columns * (is("planar") ? 1 : per_pixel);
  a->colBytes = (int16_t)(is("planar") ? 1 : per_pixel);
  a->planeBytes = is("planar") ? count * columns : 1;
  for (int y = 0; y < count; ++y) {
    for (int x = 0; x < columns; ++x) {
      uint8_t* p = bytes + y * a->rowBytes + x * a->colBytes;
      const int row = next_row + y;
      if (is("grey")) {
        p[0] = component(0, row, x);
      } else if (is("one")) {
        p[0] = component(plane, row, x);
      } else {
        for (int c = 0; c < 3; ++c) p[c * a->planeBytes] = component(c, row, x);
        if (is("four")) p[3] = 200;
      }
    }
  }
  a->data = bytes;
  next_row += count;
}

void ps_acquire_main(int16_t selector, void* block, intptr_t* data, int16_t* result) {
  AcquireRecord* a = (AcquireRecord*)block;
  layout = getenv("TARNWICK_PS_ACQUIRE");
  if (!layout) layout = "interleaved";
  (void)data;
  (void)result;
  log_line("selector %ld", selector);
  switch (selector) {
    case acquire_select_prepare:
      log_line("maxData %ld", a->maxData);
      break;
    case acquire_select_start:
      start(a);
      break;
    case acquire_select_continue:
      if (is("cancel") && next_row > 0 && a->abortProc()) return;
      deliver(a);
      break;
    default:
      break;
  }
}
