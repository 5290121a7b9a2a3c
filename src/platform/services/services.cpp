/*
 * Hands out the device services through accessors that build an object on the first call and
 * return that same one afterwards, so a service that is not asked for is not made. A path is taken
 * from AppFolders::Data() at that first call, so a later change of the data folder would not move
 * an existing service. The frame hooks poll an HTTP client only if one has been made.
 */
#include "platform/services/services.h"

#include "platform/core/file_system.h"
#include "platform/services/analytics.h"
#include "platform/services/app_folders.h"
#include "platform/services/device_id.h"
#include "platform/services/http_client.h"
#include "platform/services/network_reachability.h"
#include "platform/services/preferences.h"
#include "platform/services/system_language.h"

namespace vx {

// A write killed before its rename leaves its temporary file; the next start clears them.
Services::Services(Engine&) { FileSystem::RemoveStaleTemporaries(AppFolders::Data()); }
// Defaulted here because the header only declares the service types, and unique_ptr needs them
// complete to delete them.
Services::~Services() = default;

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

void Services::OnAsync() {
  if (http_) http_->Poll();
}

void Services::OnEndFrame() {
  if (http_) http_->Poll();
}

}  // namespace vx
