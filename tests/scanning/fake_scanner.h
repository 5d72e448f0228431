// A scanner library of the tests' own in place of SANE: devices, the frames of the next scan as
// bytes, a mode and a resolution option, faults on request, and the calls it took. With it,
// scripted source-manager dialogs: the device chosen, and the answer the source's dialog gives.
#pragma once

#include <sane/sane.h>

#include <string>
#include <vector>

#include "platform/twain/source_manager.h"

namespace fake_scanner {

struct frame {
  SANE_Frame format;
  int32_t width, lines, depth;
  std::vector<uint8_t> bytes;  // lines x bytes per line (width x samples x depth / 8)
};

struct state {
  std::vector<std::string> devices = {"fake:0", "fake:1"};
  std::vector<frame> frames;
  SANE_Int read_chunk = 7;           // bytes a read gives at most
  SANE_Status fault = SANE_STATUS_GOOD;  // a read's answer once fault_after bytes are read
  size_t fault_after = 0;
  SANE_Status init_status = SANE_STATUS_GOOD;
  int32_t resolution = 300;
  std::string mode = "Color";
  // What happened.
  std::string opened;
  int inits = 0, exits = 0, opens = 0, closes = 0, starts = 0, cancels = 0;
  // The dialogs: the device the list answers (-1: Cancel), the source dialog's answer to the
  // first event it sees and the mode it sets, and whether the commands were available while it
  // was up.
  int choose = 0;
  std::vector<std::string> listed;
  source_dialog_answer answer = source_dialog_answer::scan;
  bool choose_colour = true;
  int dialogs_opened = 0, dialogs_closed = 0;
  bool available_while_open = true;
  bool (*while_open)() = nullptr;  // asked when the dialog opens
};
extern state scanner;

// Puts the fake library and dialogs in place, the state at its start; remove puts them back.
void install();
void remove();

frame grey_frame(int32_t width, int32_t lines, int32_t depth = 8);
frame colour_frame(int32_t width, int32_t lines);
// The value a frame's sample has at (x, y, sample): different everywhere.
uint8_t sample_at(int32_t x, int32_t y, int sample);

}  // namespace fake_scanner
