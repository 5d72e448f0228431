// What the interface preferences do to the palettes' background pictures: new ones made from
// the current paper or the clone source and written into the current resource file (the
// program's), the factory ones restored, and every palette window repainted after a change.
#pragma once

#include <cstdint>

// The palette background from the paper (grey grain, or in the primary and secondary
// colours) or from the clone source. False, after message 11, when memory is short or no
// picture could be made: the old background stays.
enum class background_source : uint8_t { grey_paper, coloured_paper, clone_source };
bool make_palette_background(background_source source);
// The rect-program background from the paper; nothing is written when no picture is made.
void make_rect_program_background(bool grey);
// Both backgrounds taken again from the current resource file, after the factory pictures
// were copied over them (restore) or an interface file replaced them.
void restore_default_backgrounds();
void reload_backgrounds();
// Every palette window drawn again whole.
void repaint_palette_windows();
// A clone source that wraps around can become the background.
bool clone_source_wraps();
