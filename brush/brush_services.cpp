#include "brush/brush_services.h"

brush_service_procs brush_services = {};
