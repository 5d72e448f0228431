// Picture playback: version 1 and 2 opcodes and the clipboard's bitmap form, drawn scaled into
// an off-screen world.
#include <cstdint>
#include <cstring>

#include "tests/fuzz/fuzz_support.h"
#include "toolbox/memory.h"
#include "toolbox/quickdraw.h"

namespace {

GWorldPtr world = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_start();
  const Rect bounds = {0, 0, 48, 64};
  if (NewGWorld(&world, 32, &bounds, nullptr, nullptr, 0) != noErr) __builtin_trap();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < sizeof(Picture)) return 0;
  fuzz_run run;
  auto picture = reinterpret_cast<PicHandle>(NewHandle(Size(size)));
  if (picture == nullptr) return 0;
  std::memcpy(*picture, data, size);
  CGrafPtr saved_port;
  GDHandle saved_device;
  GetGWorld(&saved_port, &saved_device);
  SetGWorld(world, nullptr);
  // Drawn twice: into the frame's own size and squeezed, so that both scalings run.
  const Rect frame = (*picture)->picFrame;
  const Rect squeezed = {2, 3, 20, 50};
  DrawPicture(picture, &frame);
  DrawPicture(picture, &squeezed);
  SetGWorld(saved_port, saved_device);
  KillPicture(picture);
  return 0;
}
