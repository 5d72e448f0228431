// QuickDraw: ports, pixel maps, devices and off-screen worlds, regions, the pen and shapes,
// patterns and transfer modes, CopyBits, text and pictures. Drawing clips to the port's clip and visible regions.
#pragma once

#include "toolbox/quickdraw/copybits.h"
#include "toolbox/quickdraw/devices.h"
#include "toolbox/quickdraw/geometry.h"
#include "toolbox/quickdraw/pen.h"
#include "toolbox/quickdraw/pictures/pictures.h"
#include "toolbox/quickdraw/pixmaps.h"
#include "toolbox/quickdraw/ports.h"
#include "toolbox/quickdraw/records.h"
#include "toolbox/quickdraw/regions.h"
#include "toolbox/quickdraw/shapes.h"
#include "toolbox/quickdraw/text.h"
