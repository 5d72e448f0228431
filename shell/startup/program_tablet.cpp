#include "shell/startup/program_tablet.h"

#include <cstring>

#include "platform/tablet/wacom_driver.h"

uint8_t tablet_open;
uint8_t tablet_has_tilt;
uint8_t tablet_tilt_as_angles;
const uint8_t* tablet_record;

namespace {
int16_t tablet_reference;
const unsigned char tablet_driver_name[] = "\006.Wacom";

OSType record_signature(const uint8_t* record) {
  OSType signature;
  std::memcpy(&signature, record + tablet_signature, sizeof signature);
  return signature;
}
}  // namespace

void init_tablet() {
  tablet_open = tablet_has_tilt = tablet_tilt_as_angles = 0;
  tablet_record = nullptr;
  if (wacom_open_driver(tablet_driver_name, &tablet_reference) != noErr) return;
  const uint8_t* record = nullptr;
  if (wacom_status(tablet_reference, tablet_record_call, &record) != noErr ||
      record_signature(record) != tablet_record_signature) {
    wacom_close_driver(tablet_reference);
    return;
  }
  tablet_record = record;
  tablet_open = 1;
  if (record[tablet_capabilities] & tablet_reports_tilt) {
    tablet_has_tilt = 1;
    tablet_tilt_as_angles = (record[tablet_capabilities] & tablet_tilt_angles) != 0;
  }
}

void close_tablet() {
  if (!tablet_open) return;
  wacom_close_driver(tablet_reference);
  tablet_open = 0;
  tablet_record = nullptr;
}
