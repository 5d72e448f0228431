// Special > Video Safe Colours (NTSC) and (PAL): the selection's colours limited to what the
// standard's composite signal carries, without a dialog. Not offered on a target that edits
// its mask.
#pragma once

#include <cstdint>

constexpr int16_t video_ntsc_item = 3, video_pal_item = 4;  // menu 172

// Whether the current target is one the command works on (a document, not editing a mask).
bool video_safe_ready();
// mode: video_ntsc or video_pal.
void video_safe_command(int16_t mode);
