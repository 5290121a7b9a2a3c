#include "platform/headless/headless_device.h"

#include "platform/core/log.h"

namespace vx {

bool HeadlessDevice::OpenUrl(std::string_view url) {
  opened_urls_.emplace_back(url);
  Log::Info("open address: " + std::string(url));
  return !open_url_fails_;
}

bool HeadlessDevice::Share(const ShareRequest& request) {
  shares_.push_back(request);
  return true;
}

bool HeadlessDevice::CaptureScreen(const std::filesystem::path& file, std::optional<Rect>) {
  // Without a renderer there are no pixels: the request is recorded, no file is written.
  captures_.push_back(file);
  return false;
}

}  // namespace vx
