#pragma once
// Shared pieces of the game-flow tests: settings with known passwords, a recording game server,
// and an engine that can be restarted on the same data folder.
#include <memory>
#include <string>
#include <vector>

#include "flow/settings.h"
#include "flow/store_server.h"
#include "platform/core/engine.h"
#include "platform/headless/headless_device.h"
#include "support/temp_dir.h"

namespace vx::test {

/// Settings as the shipped file would give them, with passwords of the right lengths.
inline Settings TestSettings() {
  Settings s;
  s.game_server_url = "https://games.test.invalid/vdx/";
  s.config_host = "";
  s.signing_key = "K3yOfNineteenBytes1";
  s.theme_password = "ThemePassword123456";
  s.ui_language_password = "UiLangPassword1234";
  s.max_levels_password = "MaxLevelsPassword19";
  s.app_id = "com.test.vendrix";
  return s;
}

/// Records the ledger's requests; the test answers them through StoreManager.
class RecordingStoreServer : public StoreServer {
 public:
  struct Upload {
    int balance;
    int last_unlocked;
    bool operator==(const Upload&) const = default;
  };
  void Ping() override { ++pings; }
  void QueryBalance() override { ++queries; }
  void SaveBalance(int32_t balance, int32_t lastUnlockedLevel) override { uploads.push_back({balance, lastUnlockedLevel}); }

  int pings = 0;
  int queries = 0;
  std::vector<Upload> uploads;
};

/// An engine on the headless device whose data folder outlives it: Restart() is the game being
/// closed and opened again on the same device.
class RestartableEngine {
 public:
  RestartableEngine();
  ~RestartableEngine();
  void Restart();
  Engine& engine() { return *engine_; }
  void Frames(int n);
  void Advance(double seconds);
  const std::filesystem::path& dataDir() const { return data_dir_.path(); }

 private:
  TempDir data_dir_;
  HeadlessDevice device_;
  std::unique_ptr<Engine> engine_;
};

}  // namespace vx::test
