#pragma once
#include <memory>
#include <optional>
#include <string>

#include "platform/core/engine_system.h"

namespace vx {

class Preferences;
class DeviceId;
class Analytics;
class HttpClient;
class SystemLanguage;
class NetworkReachability;

/// The device facilities the game reaches through the engine (`engine.System<Services>()`), each
/// made on first use from the data folder of the moment.
class Services : public EngineSystem {
 public:
  explicit Services(Engine&);
  ~Services() override;

  /// Key-value preferences (<data>/preferences.json), flushed by Save().
  Preferences& prefs();
  /// The device's unique identifier, created once and kept (<data>/device-id).
  const std::string& deviceId();
  /// Analytics events, one JSON object a line (<data>/analytics.jsonl).
  Analytics& analytics();
  HttpClient& http();
  SystemLanguage& language();
  NetworkReachability& reachability();

  /// Drives asynchronous services (HTTP) once a frame; their callbacks run here.
  void OnAsync() override;
  /// Polls the network again once the frame is drawn: an answer that came while the frame was
  /// drawn (a local server's, in a millisecond) is handled in this frame, not the next.
  void OnEndFrame() override;

 private:
  std::unique_ptr<Preferences> prefs_;
  std::unique_ptr<DeviceId> device_id_;
  std::unique_ptr<Analytics> analytics_;
  std::unique_ptr<HttpClient> http_;
  std::unique_ptr<SystemLanguage> language_;
  std::unique_ptr<NetworkReachability> reachability_;
};

}  // namespace vx
