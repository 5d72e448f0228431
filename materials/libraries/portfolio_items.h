// Portfolio items placed into the current document: read from the portfolio as a new layer item,
// selected, floating and undoable as one step.
#pragma once

#include "materials/libraries/library_container.h"
#include "toolbox/types.h"

// The item at the position (found by the name when its block is -1) on top of the current
// document with its top-left at the image point (a group keeps its members' placement). False,
// with only the menus brought up to date, without a document or when it cannot be read.
bool place_portfolio_item(Point image_point, ConstStr255Param name, record_position position);
