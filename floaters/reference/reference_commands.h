// The commands that make and end reference floaters: Reference (a plain floater becomes a
// reference floater over itself), Commit (a reference floater becomes a plain floater with its
// last rendering, made smooth) and placing a floater or a pyramid as a new reference floater.
#pragma once

#include <cstdint>

#include "toolbox/types.h"

struct image_record;
struct pyramid_record;

// The current document's current item when it is an image floater with the reference kind
// asked for (plain: kind 0; otherwise any reference kind); none otherwise.
image_record* current_plain_floater();
image_record* current_reference_floater();

// Transform > Make Reference Floater. Nothing without a current plain floater; message 11 (and
// nothing changed) when the reference floater cannot be made.
void make_reference_floater();
// Transform > Commit Reference Floater, and the first step of every command that edits pixels.
// Nothing without a current reference floater or when its copy cannot be made.
void commit_reference_floater();

// A new reference floater over the source floater (or, with none, the pyramid) at the top of the
// current document, its anchor at the window point moved by the offset rectangle's top-left, at
// the two scales. It becomes the selection and the adjuster the tool. False (message 11) when it
// cannot be made.
bool place_reference_floater(Point window_point, image_record* source, pyramid_record* pyramid, Fixed x_scale, Fixed y_scale,
                             const Rect& offset, bool use_source_mask, bool build_pyramid);

// The current reference floater rendered again after its transform changed (shown: the
// transform its pixels show, see render_reference_floater); the selection follows its bounds and
// the areas before and after are redrawn.
void rerender_reference_floater(image_record* document, image_record* floater, const Fixed* shown);
