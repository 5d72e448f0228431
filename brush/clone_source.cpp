#include "brush/clone_source.h"

image_record* clone_source_image = nullptr;
Point clone_offset = {0, 0};
