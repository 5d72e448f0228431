// Saving and deleting the variants of the current brush in the brush library, and the dialogs
// that name brushes and variants.
#pragma once

#include <cstdint>

#include "toolbox/types.h"

// The current settings saved as a new variant of the current brush, marked current. A variant of
// the same name is replaced after caution alert 28 answers 1 (2 keeps the library as it was);
// the new variant is written before the old one is removed. Refused with message 85 when a new
// variant would be the brush's 33rd. False when nothing was saved.
bool save_variant(ConstStr255Param name);
// After caution alert 31 answers 1: the current variant removed with its packed brush and
// captured dab, the Variants menu rebuilt and the first remaining variant made current and
// loaded. Refused with message 559 for a brush's only variant.
bool delete_variant(ConstStr255Param name);

// Dialogs 7 and 27: the name in, the accepted name (under 32 characters) out; false when
// cancelled.
bool ask_brush_name(StringPtr name);
bool ask_variant_name(StringPtr name);
