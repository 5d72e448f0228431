// The document window's title: its name and zoom in the format of the resource file, and the
// map channel's name first when the image is a model's texture.
#include "imagestore/windows/document_windows.h"
#include "scene3d/painting/texture_queries.h"
#include "scene3d/scene_record.h"
#include "shell/pstrings.h"
#include "shell/resource_ids.h"
#include "shell/window_commands/window_commands.h"
#include "toolbox/resources.h"

bool window_titles_frozen = false;

namespace {

void append_character(Str255 text, unsigned char c) {
  if (text[0] < 255) text[++text[0]] = c;
}

}  // namespace

void format_window_title(ConstStr255Param format, ConstStr255Param name, ConstStr255Param zoom,
                         ConstStr255Param channel, Str255 title) {
  title[0] = 0;
  if (channel[0] > 0) {
    append_pstring(title, channel);
    append_character(title, ':');
  }
  int16_t at = 1;
  ConstStr255Param fills[2] = {name, zoom};
  if (format[0] > 0 && format[1] == '~') {
    at = 2;
    fills[0] = zoom;
    fills[1] = name;
  }
  // Each "%s" takes the next text; no other sequence is special.
  int16_t filled = 0;
  for (; at <= format[0]; ++at) {
    if (format[at] == '%' && at < format[0] && format[at + 1] == 's') {
      if (filled < 2) append_pstring(title, fills[filled++]);
      ++at;
    } else {
      append_character(title, format[at]);
    }
  }
}

void set_window_title(WindowPtr window, image_record* image) {
  if (!window || !image || window_titles_frozen) return;
  Str255 format, zoom = {0}, channel = {0}, title;
  GetIndString(format, 1, window_title_format_text);
  GetIndString(zoom, zoom_levels_list, int16_t(image->zoom_index + 9));
  if (const int16_t at = texture_channel_of_image(image); at >= 0)
    GetIndString(channel, model_strings, int16_t(texture_channel_title_text + at));
  if (format[0] == 0) {  // no format in the resource file: the name alone
    format[0] = 2;
    format[1] = '%';
    format[2] = 's';
  }
  format_window_title(format, image->file_name, zoom, channel, title);
  SetWTitle(window, title);
}
