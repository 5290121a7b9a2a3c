// The SDL tests draw offscreen and play into the dummy sound driver, whatever the caller's
// environment says only when it says nothing (ctest should set both, but a lone run may not).
#include <cstdlib>

namespace {
const bool kDrivers = [] {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  return true;
}();
}  // namespace
