#pragma once
#include <cstdint>
#include <optional>
#include <utility>

namespace vx {

/// The game-server requests of the coin ledger (the game-server client implements them and
/// registers itself with StoreManager::SetServer). Calls start requests and return at once; the
/// outcomes arrive later through StoreManager's PingOK / PingError, QueryBalanceResultOK /
/// QueryBalanceResultError and SaveBalanceResultOK / SaveBalanceResultError.
class StoreServer {
 public:
  virtual ~StoreServer() = default;
  /// "ping": does the game server answer at all?
  virtual void Ping() = 0;
  /// The device's stored coin balance and unlock mark.
  virtual void QueryBalance() = 0;
  /// Uploads the coin balance and the unlock mark.
  virtual void SaveBalance(int32_t balance, int32_t lastUnlockedLevel) = 0;
  /// The balance and unlock mark of the newest balance upload waiting for the server's
  /// confirmation (queued or on its way), if any: the server's balance is then older than it.
  virtual std::optional<std::pair<int32_t, int32_t>> PendingBalanceUpload() const { return std::nullopt; }
};

}  // namespace vx
