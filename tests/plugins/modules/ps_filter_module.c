/* A filter module for the host's tests, written against plugins/ps_plugin_interface.h alone.
 *
 * TARNWICK_PS_FILTER names what it does (invert when unset): "invert" inverts planes 0 to 2 in
 * strips of 16 rows; "planes" inverts one plane at a time; "masked" inverts the whole rectangle
 * and asks for the mask too; "outside" asks for rectangles 5 pixels beyond the filter's on every
 * side; "planes12" and "plane4" ask for planes the host cannot give; "nomem" answers -108 at
 * start; "refused" -30100; "positive" answers 1 to the parameters call; "cancel" asks the abort
 * procedure from its second continue call on and stops when it answers true. It logs its calls
 * to the file named by TARNWICK_TEST_MODULE_LOG. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "plugins/plugin_interface.h"
#include "plugins/ps_plugin_interface.h"

#define STRIP_ROWS 16

static const char* behaviour;
static int strip_top;
static int plane;

static void log_line(const char* format, long a, long b, long c, long d) {
  const char* path = getenv("TARNWICK_TEST_MODULE_LOG");
  FILE* log = path ? fopen(path, "a") : NULL;
  if (!log) return;
  fprintf(log, format, a, b, c, d);
  fputc('\n', log);
  fclose(log);
}

static int is(const char* name) { return strcmp(behaviour, name) == 0; }

static void set_rect(PSRect* r, int top, int left, int bottom, int right) {
  r->top = (int16_t)top;
  r->left = (int16_t)left;
  r->bottom = (int16_t)bottom;
  r->right = (int16_t)right;
}

/* Asks for the next piece, or for nothing once every piece was done. */
static void ask(FilterRecord* f) {
  const PSRect* whole = &f->filterRect;
  PSRect none = {0, 0, 0, 0};
  f->inLoPlane = f->outLoPlane = 0;
  f->inHiPlane = f->outHiPlane = 2;
  f->inRect = f->outRect = f->maskRect = none;
  if (is("invert") || is("cancel")) {
    if (whole->top + strip_top >= whole->bottom) return;
    set_rect(&f->inRect, whole->top + strip_top, whole->left, whole->top + strip_top + STRIP_ROWS, whole->right);
    if (f->inRect.bottom > whole->bottom) f->inRect.bottom = whole->bottom;
    f->outRect = f->inRect;
  } else if (is("planes")) {
    if (plane > 2) return;
    f->inRect = f->outRect = *whole;
    f->inLoPlane = f->inHiPlane = f->outLoPlane = f->outHiPlane = (int16_t)plane;
  } else if (strip_top > 0) {
    return;
  } else if (is("outside")) {
    set_rect(&f->inRect, whole->top - 5, whole->left - 5, whole->bottom + 5, whole->right + 5);
    f->outRect = f->inRect;
  } else {
    f->inRect = f->outRect = *whole;
    if (is("masked")) f->maskRect = *whole;
    if (is("planes12")) f->inLoPlane = 1;
    if (is("plane4")) f->inLoPlane = f->inHiPlane = 4;
  }
}

static void invert(FilterRecord* f) {
  const int per_pixel = f->outHiPlane - f->outLoPlane + 1;
  const int rows = f->outRect.bottom - f->outRect.top, bytes = (f->outRect.right - f->outRect.left) * per_pixel;
  for (int y = 0; y < rows; ++y) {
    const uint8_t* in = (const uint8_t*)f->inData + (long)y * f->inRowBytes;
    uint8_t* out = (uint8_t*)f->outData + (long)y * f->outRowBytes;
    for (int x = 0; x < bytes; ++x) out[x] = (uint8_t)(255 - in[x]);
  }
  if (f->maskData) log_line("mask %ld", ((const uint8_t*)f->maskData)[0], 0, 0, 0);
}

static void count_run(FilterRecord* f) {
  if (!f->parameters) {
    f->parameters = host_new_handle(sizeof(int32_t));
    if (!f->parameters) return;
    **(int32_t**)f->parameters = 0;
  }
  ++**(int32_t**)f->parameters;
  log_line("run %ld", **(int32_t**)f->parameters, 0, 0, 0);
}

void ps_filter_main(int16_t selector, void* block, intptr_t* data, int16_t* result) {
  FilterRecord* f = (FilterRecord*)block;
  behaviour = getenv("TARNWICK_PS_FILTER");
  if (!behaviour) behaviour = "invert";
  log_line("selector %ld", selector, 0, 0, 0);
  ++*data;
  switch (selector) {
    case filter_select_parameters:
      count_run(f);
      if (is("positive")) *result = 1;
      break;
    case filter_select_prepare:
      f->bufferSpace = 0;
      break;
    case filter_select_start:
      log_line("floating %ld have %ld auto %ld data %ld", f->isFloating, f->haveMask, f->autoMask, (long)*data);
      log_line("rect %ld %ld %ld %ld", f->filterRect.top, f->filterRect.left, f->filterRect.bottom, f->filterRect.right);
      if (is("nomem")) *result = PS_MEMORY_FULL;
      if (is("refused")) *result = -30100;
      strip_top = 0;
      plane = 0;
      ask(f);
      break;
    case filter_select_continue:
      if (is("cancel") && strip_top > 0 && f->abortProc()) {
        log_line("cancelled", 0, 0, 0, 0);
        break;
      }
      if (f->outData && f->inData) invert(f);
      strip_top += STRIP_ROWS;
      ++plane;
      ask(f);
      if (f->progressProc) f->progressProc(strip_top, f->filterRect.bottom - f->filterRect.top);
      break;
    default:
      break;
  }
}

/* The same entry for an older module, which names it by its resource id. */
void ENTRYPOINT7(int16_t selector, void* block, intptr_t* data, int16_t* result) {
  ps_filter_main(selector, block, data, result);
}
