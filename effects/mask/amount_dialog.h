// The small dialogs that ask for one amount (a radius, a width) in item 3, with two decimals,
// and optionally a check box in item 4: OK (item 1) accepts a number the parser takes, Cancel
// (item 2) leaves the amount as it was.
#pragma once

#include <cstdint>

#include "toolbox/types.h"

struct amount_request {
  int16_t dialog_id;
  double maximum;          // what the parser accepts, from 0
  double largest_allowed;  // above it, too_large_message and the dialog stays
  int16_t too_large_message;
  uint8_t* check;          // the check box's setting, or none
};

// *amount is 16.16 in and out; false when cancelled or the dialog cannot be made.
bool ask_amount(const amount_request& request, Fixed* amount);
