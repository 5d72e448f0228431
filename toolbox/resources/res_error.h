// The Resource Manager's last result (ResError), set by each of its calls.
#pragma once

#include "toolbox/types.h"

OSErr set_res_error(OSErr err);
