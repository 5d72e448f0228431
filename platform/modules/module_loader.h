// Loading a plug-in module to call it: the shared object is opened with the dynamic loader
// only while the host talks to it, and its entry point found by name.
#pragma once

#include <string>

struct loaded_module;

// The module at the path, loaded with every symbol bound now; none when it cannot be loaded.
loaded_module* load_module(const std::string& path);
// The address of the module's exported function of that name; none when it has none.
void* module_function(loaded_module* module, const char* name);
// Unloads the module; none is ignored.
void free_module(loaded_module* module);
