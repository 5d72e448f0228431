// While it lives, the current port is the control's owner with the control's font (the
// system font unless the control asks for the window's); the port and font come back after.
#pragma once

#include "toolbox/controls.h"

struct control_port {
  explicit control_port(ControlHandle control);
  ~control_port();
  control_port(const control_port&) = delete;
  control_port& operator=(const control_port&) = delete;

 private:
  GrafPtr saved;
  int16_t font, size;
  Style face;
};
