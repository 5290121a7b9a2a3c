/*
 * Fallbacks for a device without these facilities: each logs a warning and returns false, so
 * callers learn that nothing happened.
 */
#include "platform/core/device.h"

#include "platform/core/log.h"

namespace vx {

bool Device::OpenUrl(std::string_view url) {
  Log::Warning("no device can open " + std::string(url));
  return false;
}

bool Device::Share(const ShareRequest&) {
  Log::Warning("no share sheet on this device");
  return false;
}

bool Device::CaptureScreen(const std::filesystem::path& file, std::optional<Rect>) {
  Log::Warning("no renderer to capture the screen into " + file.string());
  return false;
}

}  // namespace vx
