// The handles modules made through host_new_handle and have not disposed of: only those may a
// module hand to the host to keep, or dispose of itself.
#pragma once

#include "toolbox/types.h"

// Whether the handle is one a module made and still holds.
bool is_module_handle(Handle handle);
// The host takes the handle over: from then on the module can no longer dispose of it. False
// for any handle a module did not make.
bool adopt_module_handle(Handle handle);
