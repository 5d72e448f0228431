/*
 * Reads a port's font, size and face into a device context, with defaults for a null port.
 */
#include "platform/fonts/device_context.h"

font_device_context port_device_context(GrafPtr port) {
  if (port == nullptr) return {applFont, 12, normal};
  return {port->txFont, int16_t(port->txSize == 0 ? 12 : port->txSize), port->txFace};
}
