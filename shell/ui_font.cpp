#include "shell/ui_font.h"

#include "toolbox/quickdraw.h"

namespace {
constexpr int16_t ui_font_size = 9;
}

void use_ui_font() {
  TextFont(geneva);
  TextSize(ui_font_size);
}
