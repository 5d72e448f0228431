/*
 * Loads the system's SANE library once with dlopen and fills a table of its eleven procedures by
 * dlsym; a table that tests set replaces the whole lookup. A lookup that finds every procedure
 * keeps the library loaded and returns the same table on later calls. One that misses any
 * procedure closes the library, so the next call tries afresh.
 */
#include "platform/twain/sane_library.h"

#include <dlfcn.h>

namespace {

const sane_procedures* substitute = nullptr;
void* library = nullptr;
sane_procedures loaded = {};

template <typename Procedure>
bool take(Procedure* slot, const char* name) {
  *slot = reinterpret_cast<Procedure>(dlsym(library, name));
  return *slot != nullptr;
}

}  // namespace

const sane_procedures* open_sane_library() {
  if (substitute) return substitute;
  if (library) return &loaded;
  library = dlopen("libsane.so.1", RTLD_NOW | RTLD_LOCAL);
  if (!library) return nullptr;
  sane_procedures table = {};
  // The && chain stops at the first missing name and leaves the later slots null, but the table is
  // then dropped anyway.
  const bool complete = take(&table.init, "sane_init") && take(&table.exit, "sane_exit") &&
                        take(&table.get_devices, "sane_get_devices") && take(&table.open, "sane_open") &&
                        take(&table.close, "sane_close") &&
                        take(&table.get_option_descriptor, "sane_get_option_descriptor") &&
                        take(&table.control_option, "sane_control_option") &&
                        take(&table.get_parameters, "sane_get_parameters") && take(&table.start, "sane_start") &&
                        take(&table.read, "sane_read") && take(&table.cancel, "sane_cancel");
  if (!complete) {
    dlclose(library);
    library = nullptr;
    return nullptr;
  }
  loaded = table;
  return &loaded;
}

void use_sane_procedures(const sane_procedures* procedures) { substitute = procedures; }
