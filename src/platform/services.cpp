/*
 * Hands out the platform services by reference. The device is the one set from outside or a
 * built-in default; the others are created at the first request and then kept, so unused ones cost
 * nothing and touch no files.
 */
#include "platform/services.h"

#include "platform/analytics.h"
#include "platform/app_folders.h"
#include "platform/device.h"
#include "platform/device_id.h"
#include "platform/http_client.h"
#include "platform/network_reachability.h"
#include "platform/preferences.h"
#include "platform/system_language.h"

namespace vx {

// The default device is made up front so that device() has something to return before SetDevice
// and after it is given null.
Services::Services() : null_device_(std::make_unique<Device>()) {}
Services::~Services() = default;

Device& Services::device() { return device_ ? *device_ : *null_device_; }

Preferences& Services::prefs() {
  if (!prefs_) prefs_ = std::make_unique<Preferences>(AppFolders::Data() / "preferences.json");
  return *prefs_;
}

const std::string& Services::deviceId() {
  if (!device_id_) device_id_ = std::make_unique<DeviceId>(AppFolders::Data());
  return device_id_->Value();
}

Analytics& Services::analytics() {
  if (!analytics_) analytics_ = std::make_unique<Analytics>(AppFolders::Data() / "analytics.jsonl");
  return *analytics_;
}

HttpClient& Services::http() {
  if (!http_) http_ = std::make_unique<HttpClient>();
  return *http_;
}

SystemLanguage& Services::language() {
  if (!language_) language_ = std::make_unique<SystemLanguage>();
  return *language_;
}

NetworkReachability& Services::reachability() {
  if (!reachability_) reachability_ = std::make_unique<NetworkReachability>();
  return *reachability_;
}

// Checks the pointer instead of calling http(), which would create a client just to poll it.
void Services::Poll() {
  if (http_) http_->Poll();
}

}  // namespace vx
