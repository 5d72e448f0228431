// The scanner library (SANE) as one table of its procedures: the system's library loaded with
// dlopen, or a table that tests put in its place.
#pragma once

#include <sane/sane.h>

struct sane_procedures {
  SANE_Status (*init)(SANE_Int* version, SANE_Auth_Callback authorize);
  void (*exit)();
  SANE_Status (*get_devices)(const SANE_Device*** devices, SANE_Bool local_only);
  SANE_Status (*open)(SANE_String_Const name, SANE_Handle* handle);
  void (*close)(SANE_Handle handle);
  const SANE_Option_Descriptor* (*get_option_descriptor)(SANE_Handle handle, SANE_Int option);
  SANE_Status (*control_option)(SANE_Handle handle, SANE_Int option, SANE_Action action, void* value,
                                SANE_Int* info);
  SANE_Status (*get_parameters)(SANE_Handle handle, SANE_Parameters* parameters);
  SANE_Status (*start)(SANE_Handle handle);
  SANE_Status (*read)(SANE_Handle handle, SANE_Byte* data, SANE_Int max_length, SANE_Int* length);
  void (*cancel)(SANE_Handle handle);
};

// The library's procedures, loaded on the first call; none when the library or one of its
// procedures is missing. Once loaded it stays: it keeps its configuration in memory that only
// its own data points to, which unloading would leak.
const sane_procedures* open_sane_library();
// Tests: a table used in place of the library (none: the library again).
void use_sane_procedures(const sane_procedures* procedures);
