// The SDL tests draw offscreen and play into the dummy sound driver when the environment says
// nothing else (ctest should set both, but a lone run may not).
#include <cstdlib>

namespace {
const bool kDrivers = [] {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  // The leak checker cannot follow the thread-local data of Mesa's shader-cache writer.
  setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
  return true;
}();
}  // namespace
