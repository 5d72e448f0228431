/*
 * Answers the protocol's source-manager calls over the SANE procedure table. DSM_Entry checks the
 * session state, then hands control messages to control_message and image messages to image_info
 * and memory_transfer. All state lives in one manager_state record: whether SANE was initialised
 * by MSG_OPENDSM, the device list (reread on each identity request), the one open SANE handle, the
 * enabled flag, and a pending message that the next PROCESSEVENT delivers. Calls must come in the
 * protocol's order: open the manager, open a source by identity, enable it, pump events until
 * MSG_XFERREADY, get image info, then transfer blocks until XFERDONE, end the transfer and close.
 */
#include "platform/twain/source_manager.h"

#include <sane/saneopts.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/twain/sane_library.h"
#include "toolbox/memory.h"

namespace {

// free_source_manager resets the whole record, and only while the manager is closed.
struct manager_state {
  const sane_procedures* sane;
  bool open;
  // device_names and device_labels are parallel: index i in one is the same device in the other.
  std::vector<std::string> device_names;
  std::vector<std::string> device_labels;  // name, vendor and model, for the user
  SANE_Handle source;
  std::string source_name;
  // Set by MSG_ENABLEDS; PROCESSEVENT answers NOTDSEVENT while it is false.
  bool enabled;
  bool dialog_shown;
  // MSG_NULL when nothing is waiting; close_source clears it so a stale message never reaches the
  // next source.
  TW_UINT16 pending;  // the message the next PROCESSEVENT answers
  source_settings settings;
  // The transfer: the frame being read and its rows.
  bool started;
  SANE_Parameters frame;
  // Rows of the current frame handed out so far; start_frame resets it.
  int32_t frame_row;
};
manager_state manager = {};
// The user's choice of device outlives the source manager's sessions.
std::string chosen_device;

void read_devices() {
  manager.device_names.clear();
  manager.device_labels.clear();
  const SANE_Device** devices = nullptr;
  // A failed query or a null list leaves both lists empty, so device_index answers -1.
  if (manager.sane->get_devices(&devices, SANE_FALSE) != SANE_STATUS_GOOD || !devices) return;
  for (; *devices; ++devices) {
    const SANE_Device& device = **devices;
    // Devices without a name are skipped in both lists, keeping them aligned.
    if (!device.name) continue;
    manager.device_names.emplace_back(device.name);
    std::string label = device.name;
    // Example: name "a", vendor "V" and model "M" give the label "a (V M)"; without both vendor
    // and model, the label is the name alone.
    if (device.vendor && device.model) label += std::string(" (") + device.vendor + " " + device.model + ")";
    manager.device_labels.push_back(label);
  }
}

void copy_text(TW_STR32 field, const char* text) {
  std::memset(field, 0, sizeof(TW_STR32));
  // The field is zeroed first and at most 33 characters are copied, so it stays terminated; a null
  // text gives an empty field.
  std::strncpy(field, text ? text : "", sizeof(TW_STR32) - 1);
}

// The device's index in the list: the named one (as far as an identity's name holds it), or the
// default one (the user's choice while it is there, else the first) for an empty name; -1: none.
int device_index(const char* product_name) {
  const auto& names = manager.device_names;
  // Names are compared in their first 33 characters only, because an identity's ProductName holds
  // no more; a longer device name still matches its truncated copy.
  if (product_name[0] != 0) {
    for (size_t i = 0; i < names.size(); ++i)
      if (names[i].compare(0, sizeof(TW_STR32) - 1, product_name) == 0) return int(i);
    return -1;
  }
  if (names.empty()) return -1;
  // The remembered choice is used only while that device is still in the list.
  const auto chosen = std::find(names.begin(), names.end(), chosen_device);
  return chosen == names.end() ? 0 : int(chosen - names.begin());
}

void fill_identity(TW_IDENTITY* identity, int index) {
  *identity = {};
  // Id is the device's index plus one, so the first device is 1.
  identity->Id = TW_UINT32(index + 1);
  identity->Version.MajorNum = 1;
  identity->Version.Language = TWLG_USA;
  identity->Version.Country = TWCY_USA;
  identity->ProtocolMajor = 1;
  identity->ProtocolMinor = 5;
  identity->SupportedGroups = DG_CONTROL | DG_IMAGE;
  copy_text(identity->Manufacturer, "SANE");
  copy_text(identity->ProductFamily, "SANE");
  // index must lie inside device_names; every caller here checks that first.
  copy_text(identity->ProductName, manager.device_names[size_t(index)].c_str());
}

// --- The device's options.

const SANE_Option_Descriptor* find_option(const char* name, SANE_Int* number) {
  // Numbering starts at 1, and the search ends at the first number with no descriptor, or after
  // 999 numbers.
  for (SANE_Int n = 1; n < 1000; ++n) {
    const SANE_Option_Descriptor* option = manager.sane->get_option_descriptor(manager.source, n);
    if (!option) return nullptr;
    if (option->name && std::strcmp(option->name, name) == 0) {
      *number = n;
      return option;
    }
  }
  return nullptr;
}

bool set_mode(bool colour) {
  SANE_Int number = 0;
  const SANE_Option_Descriptor* option = find_option(SANE_NAME_SCAN_MODE, &number);
  if (!option || option->type != SANE_TYPE_STRING || option->size <= 0) return false;
  std::vector<char> value(size_t(option->size), 0);
  // The buffer has the option's declared size and is zero-filled; the mode name is cut to fit and
  // stays terminated.
  std::strncpy(value.data(), colour ? SANE_VALUE_SCAN_MODE_COLOR : SANE_VALUE_SCAN_MODE_GRAY, value.size() - 1);
  return manager.sane->control_option(manager.source, number, SANE_ACTION_SET_VALUE, value.data(), nullptr) ==
         SANE_STATUS_GOOD;
}

bool mode_is_colour() {
  SANE_Int number = 0;
  const SANE_Option_Descriptor* option = find_option(SANE_NAME_SCAN_MODE, &number);
  // Any failure to read the mode counts as colour; only a mode equal to the gray name counts as
  // gray.
  if (!option || option->type != SANE_TYPE_STRING || option->size <= 0) return true;
  // One extra byte keeps the string terminated even if the library fills the whole declared size.
  std::vector<char> value(size_t(option->size) + 1, 0);
  if (manager.sane->control_option(manager.source, number, SANE_ACTION_GET_VALUE, value.data(), nullptr) !=
      SANE_STATUS_GOOD)
    return true;
  return std::strcmp(value.data(), SANE_VALUE_SCAN_MODE_GRAY) != 0;
}

// The resolution in dots per inch; 0 when the device has no such option.
double resolution() {
  SANE_Int number = 0;
  const SANE_Option_Descriptor* option = find_option(SANE_NAME_SCAN_RESOLUTION, &number);
  if (!option || (option->type != SANE_TYPE_INT && option->type != SANE_TYPE_FIXED)) return 0;
  SANE_Word value = 0;
  if (manager.sane->control_option(manager.source, number, SANE_ACTION_GET_VALUE, &value, nullptr) != SANE_STATUS_GOOD)
    return 0;
  // A fixed-point value is unfixed: a SANE_Fixed of 300 << 16 reads as 300.0.
  return option->type == SANE_TYPE_INT ? double(value) : SANE_UNFIX(value);
}

void set_resolution(int32_t dpi) {
  SANE_Int number = 0;
  const SANE_Option_Descriptor* option = find_option(SANE_NAME_SCAN_RESOLUTION, &number);
  // Devices without the option, and dpi of zero or less, are ignored; nothing is reported back.
  if (!option || (option->type != SANE_TYPE_INT && option->type != SANE_TYPE_FIXED) || dpi <= 0) return;
  SANE_Word value = option->type == SANE_TYPE_INT ? SANE_Word(dpi) : SANE_FIX(double(dpi));
  manager.sane->control_option(manager.source, number, SANE_ACTION_SET_VALUE, &value, nullptr);
}

TW_FIX32 fix32(double value) {
  const double whole = std::floor(value);
  // Splits the value into a whole part and 1/65536ths: 300.5 gives Whole 300 and Frac 32768; -0.25
  // gives Whole -1 and Frac 49152.
  return {TW_INT16(whole), TW_UINT16((value - whole) * 65536.0)};
}

// --- Capabilities.

TW_UINT32 container_item(const TW_UINT8* at, TW_UINT16 type) {
  // Reads one item from possibly unaligned bytes with memcpy, sign-extending signed 8- and 16-bit
  // items: an INT16 of -1 becomes 0xFFFFFFFF. Every other type, BOOL and UINT16 included, reads 2
  // bytes.
  switch (type) {
    case TWTY_INT8: return TW_UINT32(int32_t(int8_t(at[0])));
    case TWTY_UINT8: return at[0];
    case TWTY_INT32:
    case TWTY_UINT32: {
      TW_UINT32 value;
      std::memcpy(&value, at, 4);
      return value;
    }
    case TWTY_INT16: {
      int16_t value;
      std::memcpy(&value, at, 2);
      return TW_UINT32(int32_t(value));
    }
    default: {
      uint16_t value;
      std::memcpy(&value, at, 2);
      return value;
    }
  }
}

// The value a container sets: a one-value's item or an enumeration's current item.
bool container_value(const TW_CAPABILITY& capability, TW_UINT32* value) {
  // Fails for a null handle or one whose master pointer is null.
  if (!capability.hContainer || !*capability.hContainer) return false;
  const auto* body = reinterpret_cast<const TW_UINT8*>(*capability.hContainer);
  if (capability.ConType == TWON_ONEVALUE) {
    const auto* one = reinterpret_cast<const TW_ONEVALUE*>(body);
    *value = container_item(body + offsetof(TW_ONEVALUE, Item), one->ItemType);
    return true;
  }
  if (capability.ConType != TWON_ENUMERATION) return false;
  const auto* list = reinterpret_cast<const TW_ENUMERATION*>(body);
  // CurrentIndex must name an existing item whose bytes also lie inside the handle.
  if (list->CurrentIndex >= list->NumItems) return false;
  // Item width comes from the type: 1 byte for 8-bit types, 4 for 32-bit types, 2 otherwise.
  const Size width = list->ItemType == TWTY_INT8 || list->ItemType == TWTY_UINT8                                ? 1
                     : list->ItemType == TWTY_INT32 || list->ItemType == TWTY_UINT32 ? 4
                                                                                      : 2;
  // Example: four UINT16 items with CurrentIndex 3 need 14 + 4 * 2 = 22 bytes in the handle.
  if (Size(tw_enumeration_header_size + (list->CurrentIndex + 1) * width) > GetHandleSize(capability.hContainer))
    return false;
  *value = container_item(list->ItemList + list->CurrentIndex * width, list->ItemType);
  return true;
}

TW_UINT16 set_capability(const TW_CAPABILITY& capability) {
  TW_UINT32 value = 0;
  if (!container_value(capability, &value)) return TWRC_FAILURE;
  bool done = false;
  switch (capability.Cap) {
    // Only what this source does is accepted: one transfer or -1 (compared as 16 bits, so 0xFFFF
    // also passes), memory transfer, chunky, no compression, RGB or gray. Any other capability
    // fails.
    case CAP_XFERCOUNT: done = value == 1 || int16_t(value) == -1; break;
    case ICAP_XFERMECH: done = value == TWSX_MEMORY; break;
    case ICAP_PLANARCHUNKY: done = value == TWPC_CHUNKY; break;
    case ICAP_COMPRESSION: done = value == TWCP_NONE; break;
    // The pixel type is applied to the device at once, and fails if the scan mode cannot be set.
    case ICAP_PIXELTYPE: done = (value == TWPT_RGB || value == TWPT_GRAY) && set_mode(value == TWPT_RGB); break;
    default: break;
  }
  return done ? TWRC_SUCCESS : TWRC_FAILURE;
}

// --- The transfer.

TW_UINT16 failure_of(SANE_Status status) { return status == SANE_STATUS_CANCELLED ? TWRC_CANCEL : TWRC_FAILURE; }

bool is_plane(SANE_Frame format) {
  return format == SANE_FRAME_RED || format == SANE_FRAME_GREEN || format == SANE_FRAME_BLUE;
}

SANE_Status start_frame() {
  // frame_row resets only when the start succeeded.
  if (SANE_Status status = manager.sane->start(manager.source); status != SANE_STATUS_GOOD) return status;
  manager.frame_row = 0;
  return manager.sane->get_parameters(manager.source, &manager.frame);
}

TW_UINT16 image_info(TW_IMAGEINFO* info) {
  if (!manager.started) {
    // The first DAT_IMAGEINFO starts the scan, so the parameters describe the frame actually read;
    // later calls report the current frame without restarting.
    if (SANE_Status status = start_frame(); status != SANE_STATUS_GOOD) return failure_of(status);
    manager.started = true;
  }
  const SANE_Parameters& frame = manager.frame;
  const bool grey = frame.format == SANE_FRAME_GRAY;
  *info = {};
  // Both resolutions report the device's current resolution option, 0 when it has none.
  info->XResolution = info->YResolution = fix32(resolution());
  info->ImageWidth = frame.pixels_per_line;
  // Any negative line count, meaning the height is unknown, is reported as -1.
  info->ImageLength = frame.lines < 0 ? -1 : frame.lines;
  info->SamplesPerPixel = grey ? 1 : 3;
  for (int i = 0; i < info->SamplesPerPixel; ++i) info->BitsPerSample[i] = TW_INT16(frame.depth);
  info->BitsPerPixel = TW_INT16(frame.depth * info->SamplesPerPixel);
  // Planar only when the frame is a single colour plane; the planes then arrive as successive
  // frames.
  info->Planar = is_plane(frame.format);
  info->PixelType = TW_INT16(grey ? TWPT_GRAY : TWPT_RGB);
  info->Compression = TWCP_NONE;
  return TWRC_SUCCESS;
}

TW_UINT16 setup_transfer(TW_SETUPMEMXFER* setup) {
  SANE_Parameters frame = manager.frame;
  // Before the scan starts, the library is asked for the parameters it expects; after that, the
  // frame being read is used.
  if (!manager.started && manager.sane->get_parameters(manager.source, &frame) != SANE_STATUS_GOOD)
    return TWRC_FAILURE;
  if (frame.bytes_per_line <= 0) return TWRC_FAILURE;
  const TW_UINT32 row = TW_UINT32(frame.bytes_per_line);
  setup->MinBufSize = row;
  // The preferred size is the most whole rows that fit in 65536 bytes, at least one. Rows of 3000
  // bytes give 21 rows (63000 bytes); a 70000-byte row gives one row.
  setup->Preferred = setup->MaxBufSize = row * std::max<TW_UINT32>(1, 65536 / row);
  return TWRC_SUCCESS;
}

// Reads up to length bytes; end of frame noted. Status other than good or end of frame: failed.
SANE_Status read_bytes(SANE_Byte* data, SANE_Int length, SANE_Int* got, bool* frame_ended) {
  *got = 0;
  // Loops because the library may return fewer bytes than asked. EOF ends the frame and counts as
  // success with whatever was read.
  while (*got < length) {
    SANE_Int read = 0;
    const SANE_Status status = manager.sane->read(manager.source, data + *got, length - *got, &read);
    if (status == SANE_STATUS_EOF) {
      *frame_ended = true;
      return SANE_STATUS_GOOD;
    }
    if (status != SANE_STATUS_GOOD) return status;
    *got += std::clamp(read, 0, length - *got);
  }
  return SANE_STATUS_GOOD;
}

TW_UINT16 memory_transfer(TW_IMAGEMEMXFER* block) {
  if (!manager.started) return TWRC_FAILURE;
  const SANE_Parameters& frame = manager.frame;
  if (frame.bytes_per_line <= 0 || !block->Memory.TheMem) return TWRC_FAILURE;
  const int32_t row_bytes = frame.bytes_per_line;
  // Rows that fit the caller's buffer, capped so rows * row_bytes stays within 32 bits: a
  // 100000-byte buffer with 3000-byte rows holds 33 rows.
  int32_t rows = int32_t(std::min<TW_UINT32>(block->Memory.Length / TW_UINT32(row_bytes), 0x7FFFFFFF / TW_UINT32(row_bytes)));
  // With a known height, never reads past the frame's last row.
  if (frame.lines >= 0) rows = std::min(rows, frame.lines - manager.frame_row);
  // No room for a row fails, unless a known-height frame is already complete. Then zero bytes are
  // asked for, and only the end of frame is sought below.
  if (rows <= 0 && (frame.lines < 0 || manager.frame_row < frame.lines)) return TWRC_FAILURE;
  bool frame_ended = false;
  SANE_Int got = 0;
  if (SANE_Status status = read_bytes(static_cast<SANE_Byte*>(block->Memory.TheMem), rows * row_bytes, &got,
                                      &frame_ended);
      status != SANE_STATUS_GOOD)
    return failure_of(status);
  // Only whole rows count: a partial last row left by an early end of frame is left out of Rows
  // and BytesWritten.
  const int32_t whole_rows = got / row_bytes;
  block->Compression = TWCP_NONE;
  block->BytesPerRow = TW_UINT32(row_bytes);
  block->Columns = TW_UINT32(frame.pixels_per_line);
  block->Rows = TW_UINT32(whole_rows);
  block->XOffset = 0;
  block->YOffset = TW_UINT32(manager.frame_row);
  block->BytesWritten = TW_UINT32(whole_rows * row_bytes);
  manager.frame_row += whole_rows;
  if (!frame_ended && frame.lines >= 0 && manager.frame_row >= frame.lines) {
    // Every row is in: the library's end of frame is still to be read.
    SANE_Byte rest[64];
    // Reads into a scratch buffer at most 1024 times 64 bytes, discarding the bytes, until EOF
    // arrives.
    for (int guard = 0; guard < 1024 && !frame_ended; ++guard) {
      if (SANE_Status status = read_bytes(rest, sizeof rest, &got, &frame_ended); status != SANE_STATUS_GOOD)
        return failure_of(status);
    }
    if (!frame_ended) return TWRC_FAILURE;
  }
  if (!frame_ended) return TWRC_SUCCESS;
  // A last frame ends the transfer; otherwise the next plane starts at once and this block still
  // answers success.
  if (frame.last_frame) return TWRC_XFERDONE;
  if (SANE_Status status = start_frame(); status != SANE_STATUS_GOOD) return failure_of(status);
  return TWRC_SUCCESS;
}

void end_transfer() {
  // Ends the library's scan whenever one was started, finished or not.
  if (manager.started) manager.sane->cancel(manager.source);
  manager.started = false;
}

// --- Sessions.

void close_source_dialog() {
  if (manager.dialog_shown) source_dialogs.close_source_dialog();
  manager.dialog_shown = false;
}

void close_source() {
  if (!manager.source) return;
  // The order is the dialog, then the transfer, then the handle.
  close_source_dialog();
  manager.enabled = false;
  end_transfer();
  manager.sane->close(manager.source);
  manager.source = nullptr;
  manager.pending = MSG_NULL;
}

TW_UINT16 open_source(TW_IDENTITY* identity) {
  // Only one source can be open at a time.
  if (manager.source) return TWRC_FAILURE;
  // The list is reread so that the index matches the current lists.
  read_devices();
  const int index = device_index(identity->ProductName);
  if (index < 0) return TWRC_FAILURE;
  SANE_Handle handle = nullptr;
  if (manager.sane->open(manager.device_names[size_t(index)].c_str(), &handle) != SANE_STATUS_GOOD || !handle)
    return TWRC_FAILURE;
  manager.source = handle;
  manager.source_name = manager.device_names[size_t(index)];
  // Settings start as colour with resolution 0; enable_source reads the device's real values
  // before showing the dialog.
  manager.settings = {manager.device_labels[size_t(index)], true, 0};
  // The caller's identity is overwritten with the opened device's full identity.
  fill_identity(identity, index);
  return TWRC_SUCCESS;
}

TW_UINT16 enable_source(const TW_USERINTERFACE* ui) {
  if (!manager.source || manager.enabled) return TWRC_FAILURE;
  manager.enabled = true;
  manager.pending = MSG_NULL;
  // Without a user interface the scan is ready at once: the next PROCESSEVENT delivers
  // MSG_XFERREADY.
  if (!ui->ShowUI) {
    manager.pending = MSG_XFERREADY;
    return TWRC_SUCCESS;
  }
  manager.settings.colour = mode_is_colour();
  // Rounded to whole dpi for the dialog: 299.6 shows as 300.
  manager.settings.resolution = int32_t(std::lround(resolution()));
  source_dialogs.open_source_dialog(manager.settings);
  manager.dialog_shown = true;
  return TWRC_SUCCESS;
}

TW_UINT16 process_event(TW_EVENT* event) {
  event->TWMessage = MSG_NULL;
  if (!manager.enabled) return TWRC_NOTDSEVENT;
  source_dialog_answer answer = source_dialog_answer::not_its_event;
  // Without a dialog or an event record, the event is not the source's, but any pending message is
  // still delivered.
  if (manager.dialog_shown && event->pEvent)
    answer = source_dialogs.source_dialog_event(static_cast<const EventRecord*>(event->pEvent), &manager.settings);
  if (answer == source_dialog_answer::scan) {
    // Scan applies the dialog's settings to the device before reporting the transfer ready.
    set_mode(manager.settings.colour);
    set_resolution(manager.settings.resolution);
    manager.pending = MSG_XFERREADY;
  } else if (answer == source_dialog_answer::cancel) {
    manager.pending = MSG_CLOSEDSREQ;
  }
  event->TWMessage = manager.pending;
  // Each pending message is delivered once, then cleared.
  manager.pending = MSG_NULL;
  // Only not_its_event answers NOTDSEVENT; handled, scan and cancel all mean the event was the
  // source's.
  return answer == source_dialog_answer::not_its_event ? TWRC_NOTDSEVENT : TWRC_DSEVENT;
}

TW_UINT16 identity_message(TW_UINT16 message, TW_IDENTITY* identity) {
  switch (message) {
    case MSG_GETDEFAULT: {
      read_devices();
      const int index = device_index("");
      if (index < 0) return TWRC_FAILURE;
      fill_identity(identity, index);
      return TWRC_SUCCESS;
    }
    case MSG_USERSELECT: {
      read_devices();
      // The list starts at the default device, or at 0 when there is none.
      int chosen = std::max(device_index(""), 0);
      if (!source_dialogs.choose_device(manager.device_labels, &chosen)) return TWRC_CANCEL;
      // Rejects an index outside the list, such as one from a replaced dialog.
      if (chosen < 0 || size_t(chosen) >= manager.device_names.size()) return TWRC_FAILURE;
      // The remembered choice becomes the default for later GETDEFAULT requests and for opening
      // with an empty name.
      chosen_device = manager.device_names[size_t(chosen)];
      fill_identity(identity, chosen);
      return TWRC_SUCCESS;
    }
    case MSG_OPENDS: return open_source(identity);
    case MSG_CLOSEDS:
      if (!manager.source) return TWRC_FAILURE;
      close_source();
      return TWRC_SUCCESS;
    default: return TWRC_FAILURE;
  }
}

TW_UINT16 control_message(TW_UINT16 data_type, TW_UINT16 message, TW_MEMREF data) {
  switch (data_type) {
    case DAT_PARENT:
      if (message == MSG_OPENDSM) {
        // Opening twice fails, so init runs once per open session.
        if (manager.open) return TWRC_FAILURE;
        SANE_Int version = 0;
        if (manager.sane->init(&version, nullptr) != SANE_STATUS_GOOD) return TWRC_FAILURE;
        manager.open = true;
        return TWRC_SUCCESS;
      }
      if (message == MSG_CLOSEDSM && manager.open) {
        // Closing the manager first closes any open source, then calls exit.
        close_source();
        manager.sane->exit();
        manager.open = false;
        return TWRC_SUCCESS;
      }
      return TWRC_FAILURE;
    case DAT_IDENTITY: return identity_message(message, static_cast<TW_IDENTITY*>(data));
    case DAT_CAPABILITY:
      // Only MSG_SET is answered, and only while a source is open.
      if (!manager.source || message != MSG_SET) return TWRC_FAILURE;
      return set_capability(*static_cast<TW_CAPABILITY*>(data));
    case DAT_USERINTERFACE:
      if (message == MSG_ENABLEDS) return enable_source(static_cast<TW_USERINTERFACE*>(data));
      // Disabling closes the dialog but keeps the source and any transfer state.
      if (message == MSG_DISABLEDS && manager.enabled) {
        close_source_dialog();
        manager.enabled = false;
        return TWRC_SUCCESS;
      }
      return TWRC_FAILURE;
    case DAT_EVENT:
      return message == MSG_PROCESSEVENT ? process_event(static_cast<TW_EVENT*>(data)) : TWRC_FAILURE;
    case DAT_SETUPMEMXFER:
      return manager.source && message == MSG_GET ? setup_transfer(static_cast<TW_SETUPMEMXFER*>(data))
                                                  : TWRC_FAILURE;
    case DAT_PENDINGXFERS:
      if (!manager.source || message != MSG_ENDXFER) return TWRC_FAILURE;
      end_transfer();
      // Reports no transfers left every time.
      static_cast<TW_PENDINGXFERS*>(data)->Count = 0;
      return TWRC_SUCCESS;
    default: return TWRC_FAILURE;
  }
}

}  // namespace

DSM_ENTRYPROC load_source_manager() {
  // The library is looked up until found; a failure leaves sane null, so the next load tries
  // again.
  if (!manager.sane) manager.sane = open_sane_library();
  return manager.sane ? DSM_Entry : nullptr;
}

void free_source_manager() {
  // Does nothing while the manager is open, so the table and the session survive.
  if (!manager.open) manager = {};
}

TW_UINT16 DSM_Entry(TW_IDENTITY* origin, TW_IDENTITY*, TW_UINT32 group, TW_UINT16 data_type, TW_UINT16 message,
                    TW_MEMREF data) {
  // An origin is always required; data may be null only for DAT_PARENT.
  if (!manager.sane || !origin || (!data && data_type != DAT_PARENT)) return TWRC_FAILURE;
  // Before MSG_OPENDSM, only DG_CONTROL DAT_PARENT messages get through.
  if (!manager.open && !(group == DG_CONTROL && data_type == DAT_PARENT)) return TWRC_FAILURE;
  if (group == DG_CONTROL) return control_message(data_type, message, data);
  // Image messages need an open source and MSG_GET.
  if (group != DG_IMAGE || !manager.source || message != MSG_GET) return TWRC_FAILURE;
  if (data_type == DAT_IMAGEINFO) return image_info(static_cast<TW_IMAGEINFO*>(data));
  if (data_type == DAT_IMAGEMEMXFER) return memory_transfer(static_cast<TW_IMAGEMEMXFER*>(data));
  return TWRC_FAILURE;
}
