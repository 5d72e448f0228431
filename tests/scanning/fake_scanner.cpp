/*
 * Plays the SANE library from the shared scanner state: each procedure answers what the test
 * scripted there and counts its calls. A scan runs start, get_parameters and read until end of
 * file. A further start without a cancel moves to the next frame, which is how three-pass scans
 * are played, and cancel rewinds to the first. install resets that state and the read position and
 * swaps in the procedure table and the source-manager dialogs. remove restores the dialogs install
 * saved, so the two must be paired.
 */
#include "tests/scanning/fake_scanner.h"

#include <sane/saneopts.h>

#include <algorithm>
#include <cstring>

#include "platform/twain/sane_library.h"

namespace fake_scanner {

state scanner;

namespace {

// Its value is never read; only its address is handed out as the open handle.
int device_handle = 0;  // its address is the open device
// The records point into the strings of scanner.devices, so they hold only while that list is
// unchanged; the pointer list ends with nullptr.
std::vector<SANE_Device> device_records;
std::vector<const SANE_Device*> device_list;
size_t frame_index = 0;
size_t read_offset = 0;
// Counts bytes over every read since install, across frames and scans, and is what fault_after is
// compared with.
size_t total_read = 0;
bool scanning = false;

SANE_Option_Descriptor mode_option = {SANE_NAME_SCAN_MODE, "Mode", "", SANE_TYPE_STRING, SANE_UNIT_NONE, 16, 0,
                                      SANE_CONSTRAINT_NONE, {nullptr}};
SANE_Option_Descriptor resolution_option = {SANE_NAME_SCAN_RESOLUTION, "Resolution", "", SANE_TYPE_INT,
                                            SANE_UNIT_DPI, sizeof(SANE_Word), 0, SANE_CONSTRAINT_NONE, {nullptr}};

SANE_Status init(SANE_Int* version, SANE_Auth_Callback) {
  *version = SANE_VERSION_CODE(1, 0, 0);
  ++scanner.inits;
  return scanner.init_status;
}
void exit_library() { ++scanner.exits; }

SANE_Status get_devices(const SANE_Device*** list, SANE_Bool) {
  device_records.clear();
  device_list.clear();
  for (const std::string& name : scanner.devices)
    device_records.push_back({name.c_str(), "Fake", "Flatbed", "flatbed scanner"});
  for (const SANE_Device& record : device_records) device_list.push_back(&record);
  device_list.push_back(nullptr);
  *list = device_list.data();
  return SANE_STATUS_GOOD;
}

SANE_Status open(SANE_String_Const name, SANE_Handle* handle) {
  if (std::find(scanner.devices.begin(), scanner.devices.end(), name) == scanner.devices.end())
    return SANE_STATUS_INVAL;
  scanner.opened = name;
  ++scanner.opens;
  *handle = &device_handle;
  return SANE_STATUS_GOOD;
}
void close(SANE_Handle) { ++scanner.closes; }

const SANE_Option_Descriptor* get_option_descriptor(SANE_Handle, SANE_Int option) {
  if (option == 1) return &mode_option;
  if (option == 2) return &resolution_option;
  return nullptr;
}

SANE_Status control_option(SANE_Handle, SANE_Int option, SANE_Action action, void* value, SANE_Int*) {
  if (option == 1) {
    if (action == SANE_ACTION_SET_VALUE)
      scanner.mode = static_cast<const char*>(value);
    else
      std::strncpy(static_cast<char*>(value), scanner.mode.c_str(), 15);
    return SANE_STATUS_GOOD;
  }
  if (option == 2) {
    if (action == SANE_ACTION_SET_VALUE)
      scanner.resolution = *static_cast<SANE_Word*>(value);
    else
      *static_cast<SANE_Word*>(value) = scanner.resolution;
    return SANE_STATUS_GOOD;
  }
  return SANE_STATUS_INVAL;
}

SANE_Status get_parameters(SANE_Handle, SANE_Parameters* parameters) {
  if (frame_index >= scanner.frames.size()) return SANE_STATUS_INVAL;
  const frame& f = scanner.frames[frame_index];
  const int32_t samples = f.format == SANE_FRAME_RGB ? 3 : 1;
  parameters->format = f.format;
  parameters->last_frame = frame_index + 1 == scanner.frames.size();
  parameters->bytes_per_line = (f.width * samples * f.depth + 7) / 8;
  parameters->pixels_per_line = f.width;
  parameters->lines = f.lines;
  parameters->depth = f.depth;
  return SANE_STATUS_GOOD;
}

// A start after a start with no cancel between moves to the next frame; once the frames are used
// up it answers SANE_STATUS_INVAL.
SANE_Status start(SANE_Handle) {
  ++scanner.starts;
  if (scanning) ++frame_index;  // the next frame of the scan
  scanning = true;
  read_offset = 0;
  return frame_index < scanner.frames.size() ? SANE_STATUS_GOOD : SANE_STATUS_INVAL;
}

SANE_Status read(SANE_Handle, SANE_Byte* data, SANE_Int max_length, SANE_Int* length) {
  *length = 0;
  // The fault is answered before end of file is checked, once the total read reaches fault_after;
  // with fault_after 0 the first read fails.
  if (scanner.fault != SANE_STATUS_GOOD && total_read >= scanner.fault_after) return scanner.fault;
  const std::vector<uint8_t>& bytes = scanner.frames[frame_index].bytes;
  if (read_offset >= bytes.size()) return SANE_STATUS_EOF;
  // Each read gives at most read_chunk bytes: a 9 x 5 grey frame of 45 bytes at the default of 7
  // comes as six reads of 7 and one of 3, then end of file.
  const size_t n = std::min({size_t(max_length), size_t(scanner.read_chunk), bytes.size() - read_offset});
  std::memcpy(data, bytes.data() + read_offset, n);
  read_offset += n;
  total_read += n;
  *length = SANE_Int(n);
  return SANE_STATUS_GOOD;
}

void cancel(SANE_Handle) {
  ++scanner.cancels;
  scanning = false;
  frame_index = 0;
}

// Aggregate initialisation fills sane_procedures in member order, so this list must follow its
// declaration.
const sane_procedures fake_procedures = {init, exit_library, get_devices, open, close, get_option_descriptor,
                                         control_option, get_parameters, start, read, cancel};

bool choose_device(const std::vector<std::string>& devices, int* chosen) {
  scanner.listed = devices;
  if (scanner.choose < 0) return false;
  *chosen = scanner.choose;
  return true;
}
void open_source_dialog(const source_settings&) {
  ++scanner.dialogs_opened;
  if (scanner.while_open) scanner.available_while_open = scanner.while_open();
}
source_dialog_answer source_dialog_event(const EventRecord*, source_settings* settings) {
  settings->colour = scanner.choose_colour;
  return scanner.answer;
}
void close_source_dialog() { ++scanner.dialogs_closed; }

source_manager_dialogs saved_dialogs;

}  // namespace

void install() {
  scanner = state{};
  frame_index = read_offset = total_read = 0;
  scanning = false;
  use_sane_procedures(&fake_procedures);
  saved_dialogs = source_dialogs;
  source_dialogs = {choose_device, open_source_dialog, source_dialog_event, close_source_dialog};
}

void remove() {
  source_dialogs = saved_dialogs;
  use_sane_procedures(nullptr);
}

uint8_t sample_at(int32_t x, int32_t y, int sample) { return uint8_t(x * 13 + y * 41 + sample * 87 + 5); }

frame grey_frame(int32_t width, int32_t lines, int32_t depth) {
  frame f = {SANE_FRAME_GRAY, width, lines, depth, {}};
  // Bytes are made per byte of a line, not per pixel: 8 pixels at depth 1 make one byte per line,
  // and at depth 16 they make sixteen. A negative line count leaves the frame empty.
  const int32_t row = (width * depth + 7) / 8;
  for (int32_t y = 0; y < lines; ++y)
    for (int32_t x = 0; x < row; ++x) f.bytes.push_back(sample_at(x, y, 0));
  return f;
}

frame colour_frame(int32_t width, int32_t lines) {
  frame f = {SANE_FRAME_RGB, width, lines, 8, {}};
  for (int32_t y = 0; y < lines; ++y)
    for (int32_t x = 0; x < width; ++x)
      for (int s = 0; s < 3; ++s) f.bytes.push_back(sample_at(x, y, s));
  return f;
}

}  // namespace fake_scanner
