// File > New Model: the kind, its sizes and detail and the view size, each asked in turn with the
// answers kept from the last time; then the primitive is built as the new current scene.
#pragma once

// True when a model was made (rendered, its panels refreshed, marked changed); false when a
// dialog was cancelled or the builder failed (it has reported why).
bool new_model_command();
