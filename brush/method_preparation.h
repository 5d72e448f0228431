// Makes the current document ready for the current brush method: after every change of
// document, tool, method or variant.
#pragma once

struct image_record;

// Methods 28..33 paint the frisket byte: the document (without a floater) takes frisket drawing
// mode 1. Methods 22..24 paint wet: a document without a wet layer gets one, as an undoable step.
void prepare_method_for_document(image_record* document);
