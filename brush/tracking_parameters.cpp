/*
 * Defines the shared tracking parameters with their starting values.
 */
#include "brush/tracking_parameters.h"

tracking_parameters_record tracking_parameters = {36 << 16, 55050, 0x10000, 0x16B85};
