// The document tools that act on the texture under the pointer in a model window: the fill, the
// layer-item tool (select and drag the texture's floaters and shapes) and the text tool; with
// Command alone the selection, layer-item and fill tools pick a colour from the model instead.
#pragma once

#include "toolbox/events/events.h"
#include "toolbox/types.h"

struct image_record;

// The texture document becomes the current document (its window just behind the model window),
// as painting on the model does; false when it has no window.
bool make_texture_current(image_record* texture);

// The fill of the texture at the clicked texel, on the selected object (event point local to the
// current model window).
void model_fill_click(EventRecord* event);
// Selects the topmost layer item of the texture under the click (floating the selection first
// when the click is in it) and drags the selected items with the mouse, texel for texel, kept
// inside the texture by the margin of its zoom (Option drags copies).
void model_adjuster_click(EventRecord* event);
// Places the text tool's pen on the texture point under the click.
void model_text_click(EventRecord* event);

// Registers the tools' work in model windows.
void install_model_texture_tools();
