/*
 * Holds the shared brush service table and forwards the captured-dab query.
 */
#include "brush/brush_services.h"

brush_service_procs brush_services = {};

bool captured_dab_exists() { return brush_services.captured_dab_exists(); }
