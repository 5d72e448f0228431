/*
 * Wraps the MagickCore calls that the benches compare against, each working on an image built once
 * from packed pixels. start_magick must run before any other call here: it starts the library once
 * and limits it to one thread. Operations that answer a new image (resize, mean, fx, blur, shade
 * and the remappings) destroy that image at once, so the input stays as it was between passes.
 * Equalize, posterize, modulate and flood fill change the given image instead. Each call acquires
 * its own ExceptionInfo and destroys it before returning.
 */
#include "bench/effects/magick_reference.h"

#include <magick/MagickCore.h>

void start_magick() {
  // A function-local flag, so later calls return at once.
  static bool started = false;
  if (started) return;
  // No client path is given, and MagickFalse leaves signal handlers unset.
  MagickCoreGenesis(nullptr, MagickFalse);
  // The program resamples on one thread: so does its reference.
  SetMagickResourceLimit(ThreadResource, 1);
  started = true;
}

// Callers pass height before width, while ConstituteImage takes width first. "BGRA" with CharPixel
// reads each pixel as four bytes in memory order, which for 0xAARRGGBB on a little-endian machine
// is blue, green, red, alpha.
_Image* magick_image(const std::vector<uint32_t>& pixels, int32_t height, int32_t width) {
  ExceptionInfo* exception = AcquireExceptionInfo();
  Image* image = ConstituteImage(size_t(width), size_t(height), "BGRA", CharPixel, pixels.data(), exception);
  DestroyExceptionInfo(exception);
  // Null if ConstituteImage failed; any exception details go with the ExceptionInfo.
  return image;
}

void free_magick_image(_Image* image) { DestroyImage(image); }

void magick_resize(_Image* image, int32_t height, int32_t width) {
  ExceptionInfo* exception = AcquireExceptionInfo();
  // Only the width decides the filter: a width greater than the image's columns counts as
  // enlarging.
  const bool enlarging = size_t(width) > image->columns;
  if (Image* resized =
          ResizeImage(image, size_t(width), size_t(height), enlarging ? CatromFilter : BoxFilter, 1.0, exception))
    DestroyImage(resized);
  DestroyExceptionInfo(exception);
}

void magick_mean(_Image* image, int32_t radius) {
  ExceptionInfo* exception = AcquireExceptionInfo();
  // A radius of 3 gives a 7 x 7 square.
  const size_t side = size_t(2 * radius + 1);
  if (Image* filtered = StatisticImage(image, MeanStatistic, side, side, exception)) DestroyImage(filtered);
  DestroyExceptionInfo(exception);
}

void magick_equalize(_Image* image) { EqualizeImage(image); }

void magick_posterize(_Image* image, int32_t levels) { PosterizeImage(image, size_t(levels), MagickFalse); }

void magick_modulate(_Image* image, const char* percentages) { ModulateImage(image, percentages); }

void magick_fx_red(_Image* image, const char* expression) {
  ExceptionInfo* exception = AcquireExceptionInfo();
  if (Image* computed = FxImageChannel(image, RedChannel, expression, exception)) DestroyImage(computed);
  DestroyExceptionInfo(exception);
}

void magick_flood_fill(_Image* image, int32_t x, int32_t y, uint32_t colour) {
  ExceptionInfo* exception = AcquireExceptionInfo();
  MagickPixelPacket target;
  GetMagickPixelPacket(image, &target);
  // The target is the seed pixel's own colour, so the fill spreads over the pixels that match it.
  GetOneVirtualMagickPixel(image, x, y, &target, exception);
  DrawInfo* draw = CloneDrawInfo(nullptr, nullptr);
  // Scales a byte to the quantum range with rounding. With 16-bit integer quanta, 0xC0 = 192
  // becomes 65535 * 192 / 255 + 0.5 = 49344.5, which is stored as 49344.
  const auto quantum = [](uint32_t byte) { return Quantum(double(QuantumRange) * (byte & 255) / 255.0 + 0.5); };
  draw->fill.red = quantum(colour >> 16);
  draw->fill.green = quantum(colour >> 8);
  draw->fill.blue = quantum(colour);
  draw->fill.opacity = OpaqueOpacity;
  // MagickFalse paints the pixels that match the target, not those that differ, and the image
  // changes in place.
  FloodfillPaintImage(image, DefaultChannels, draw, &target, x, y, MagickFalse);
  DestroyDrawInfo(draw);
  DestroyExceptionInfo(exception);
}

void magick_blur(_Image* image, int32_t radius) {
  ExceptionInfo* exception = AcquireExceptionInfo();
  // Sigma is half the radius, so radius 3 gives sigma 1.5.
  if (Image* blurred = BlurImage(image, double(radius), radius / 2.0, exception)) DestroyImage(blurred);
  DestroyExceptionInfo(exception);
}

void magick_shade(_Image* image) {
  ExceptionInfo* exception = AcquireExceptionInfo();
  // MagickTrue shades in grey, with azimuth and elevation both at 30 degrees.
  if (Image* shaded = ShadeImage(image, MagickTrue, 30.0, 30.0, exception)) DestroyImage(shaded);
  DestroyExceptionInfo(exception);
}

namespace {
// Runs one MagickCore operation that answers a new image, and lets the image go.
template <typename Operation>
void thrown_away(Operation operation) {
  ExceptionInfo* exception = AcquireExceptionInfo();
  // Takes the operation's new image, if there is one, and destroys it.
  if (Image* made = operation(exception)) DestroyImage(made);
  DestroyExceptionInfo(exception);
}
}  // namespace

void magick_flop(_Image* image) {
  thrown_away([&](ExceptionInfo* e) { return FlopImage(image, e); });
}

void magick_roll(_Image* image, int32_t dx, int32_t dy) {
  thrown_away([&](ExceptionInfo* e) { return RollImage(image, dx, dy, e); });
}

void magick_swirl(_Image* image, double degrees) {
  thrown_away([&](ExceptionInfo* e) { return SwirlImage(image, degrees, e); });
}

void magick_implode(_Image* image, double amount) {
  thrown_away([&](ExceptionInfo* e) { return ImplodeImage(image, amount, e); });
}

void magick_wave(_Image* image, double amplitude, double wave_length) {
  thrown_away([&](ExceptionInfo* e) { return WaveImage(image, amplitude, wave_length, e); });
}
