#include "platform/modules/module_loader.h"

#include <dlfcn.h>

struct loaded_module;

loaded_module* load_module(const std::string& path) {
  // Absolute, so that the loader never searches its own paths for the module.
  if (path.empty() || path[0] != '/') return nullptr;
  return static_cast<loaded_module*>(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL));
}

void* module_function(loaded_module* module, const char* name) {
  if (!module) return nullptr;
  return dlsym(module, name);
}

void free_module(loaded_module* module) {
  if (module) dlclose(module);
}
