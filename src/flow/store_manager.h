#pragma once
// The coin ledger: balance, coins committed in the level in progress, coins spent and not yet
// confirmed by the game server, the unlock mark, boosters, level unlocks, free coins, the
// encrypted preferences behind them, and whether the game server answers (with a ping back-off).
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "catalogue/unlock_ledger.h"
#include "platform/core/component.h"
#include "platform/core/event_list.h"
#include "platform/core/object.h"
#include "platform/core/single_instance.h"

namespace vx {

class LevelItem;
class StoreServer;
class AudioSource;

/// The single coin ledger of the main scene; survives every scene change.
class StoreManager : public Component, public SingleInstance<StoreManager>, public UnlockLedger {
 public:
  static constexpr std::string_view kTypeName = "StoreManager";
  /// Encrypted preference keys (part of the stored format: the names do not describe the content).
  static constexpr std::string_view kBalanceKey = "Theme";
  static constexpr std::string_view kSpentKey = "UILanguage";
  static constexpr std::string_view kUnlockKey = "MaxLevelsInfo";
  static constexpr std::string_view kBackupKey = "PctPrg";
  /// Plain key set while the stored balance is lost and the game server has not answered yet.
  static constexpr std::string_view kBalanceLostKey = "BalanceAwaitsServer";
  static constexpr int32_t kFirstLevel = 10101;
  static constexpr float kPingStep = 60.0f;
  static constexpr float kPingMax = 300.0f;

  /// Raised with the spendable balance whenever the balance or the committed coins change.
  static inline EventList<int> OnCoinsBalanceChangedEvent;

  /// Booster name to price in coins (the play controller sets {"Balls": 1}).
  std::map<std::string, int, std::less<>> BoosterPrices;
  /// Sound resources played on the ledger's own audio source (scene settings).
  std::string CoinsClip = "Sounds/Coin";
  std::string UnlockClip = "Sounds/Unlock";

  /// The game-server client registers here while it exists; without one every request fails at
  /// once (the server counts as not answering) and the ping back-off runs.
  static void SetServer(StoreServer* server) { server_ = server; }
  static StoreServer* Server() { return server_; }

  void Bind(FieldBinder& b) override;
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // --- coins ---------------------------------------------------------------------------------------
  /// The spendable balance: balance minus committed coins.
  int GetCoinsBalance() const { return coins_balance_ - wip_coins_balance_; }
  /// Price of one booster; 0 (with a warning) for a name not in BoosterPrices.
  int GetBoosterPrice(std::string_view name) const;
  /// Spendable balance at least the price of one booster.
  bool CanBuyBooster(std::string_view name) const;
  /// Commits quantity × price; false (nothing changes) when the spendable balance is lower.
  bool BuyBooster(std::string_view name, int quantity = 1);
  /// Gives committed coins back (never below 0 committed).
  bool ReturnBooster(std::string_view name, int quantity = 1);
  /// Spends the committed coins and uploads the balance.
  void SubmitLevelPurchases();
  /// Spendable balance at least the level's cost.
  bool CanBuyLevel(const LevelItem* level) const;
  /// Unlocks the level with coins: the mark becomes its unique number, upload, unlock sound.
  bool BuyLevel(const LevelItem* level);
  /// Credits coins: stored with a backup, uploaded, coin sound. False when they could not be
  /// saved (kept for this run, the save retried) or the ledger is stopped.
  bool AddCoins(int coins);
  /// Sets the balance through the ledger's setter (the console's "coins N"). False when it could
  /// not be saved (it is kept for this run and the save is retried).
  bool SetCoinsBalance(int balance);

  // --- unlock mark (the catalogue's ledger) --------------------------------------------------------
  int32_t LastUnlockedLevel() const override { return last_unlocked_level_; }
  void UpdateLastUnlocked(int32_t levelNumber) override;
  bool IsUnlockMarkKnown() const override { return mark_known_; }
  void RecoverUnlockMark(int32_t levelNumber) override;

  // --- keeping the values --------------------------------------------------------------------------
  /// The ledger cannot keep the coins (no usable settings, or stored values that these passwords
  /// cannot read): it reads and writes nothing, and the start-up stops with a critical error.
  bool IsHalted() const { return !halt_reason_.empty(); }
  const std::string& HaltReason() const { return halt_reason_; }
  /// The stored balance could be read (or there was none). False after a lost or damaged value:
  /// no balance is uploaded until the game server's balance has been taken.
  bool IsBalanceKnown() const { return balance_known_; }
  /// A change could not be written to the preferences; the save is retried every few seconds.
  bool HasUnsavedChanges() const { return unsaved_; }
  /// Seconds between two tries of a failed save.
  static constexpr float kSaveRetry = 5.0f;
  // --- game server ---------------------------------------------------------------------------------
  /// Sends one ping now.
  void PingStore();
  /// The same as PingStore.
  void CheckStoreStatus() { PingStore(); }
  void PingOK();
  void PingError(const std::string& error);
  void QueryBalanceResultOK(int balance, int lastUnlocked);
  void QueryBalanceResultError(const std::string& error);
  void SaveBalanceResultOK(int balance, int lastUnlockedLevel);
  void SaveBalanceResultError(const std::string& error);
  /// The availability setter: stores v, tells GameManager (StoreStatusChanged), pings at once when
  /// false (the start-up's bypass gives up waiting through it).
  void SetIsStoreAvailable(bool v) { SetAvailability(v); }
  /// The game server answers (from the first good balance query until a query or upload fails).
  bool IsStoreAvailable() const { return is_store_available_; }
  /// The wait before the ping that follows the next failed one.
  float TimeOut() const { return time_out_; }
  /// Pings waiting for their back-off delay.
  int ScheduledPings() const { return scheduled_pings_; }

  // --- readable for tests and the console ----------------------------------------------------------
  int CoinsBalance() const { return coins_balance_; }
  int WIPCoinsBalance() const { return wip_coins_balance_; }
  int SpentCoins() const { return spent_coins_; }

 private:
  bool SetBalance(int v);
  void SetCommitted(int v);
  bool SetSpent(int v);
  bool SetUnlockMark(int v);
  void Halt(std::string reason);
  bool SaveFailed();
  void RetrySave();
  void SetAvailability(bool v);
  /// The next ping after time_out_, which grows by kPingStep up to kPingMax and starts again.
  void SchedulePing();
  void processBalance(int balance, int lastUnlocked, bool fromServer);
  uint64_t TakeQueryEpoch();
  void BalanceQueryFailed(const std::string& error);
  void UploadBalance();
  void Upload(int balance, int lastUnlocked);
  void PlayClip(const std::string& clip);
  bool Flush();
  bool Write(std::string_view key, int value, const std::string& password);

  static inline StoreServer* server_ = nullptr;
  int coins_balance_ = 0;
  int wip_coins_balance_ = 0;
  int spent_coins_ = 0;
  int last_unlocked_level_ = kFirstLevel;
  bool is_store_available_ = false;
  float time_out_ = kPingStep;
  int scheduled_pings_ = 0;
  // A ping answered and the balance was asked for; a query or upload that then fails makes the
  // next answered ping back off (as a failed one does) instead of asking again at once.
  bool asked_after_ping_ = false;
  bool balance_failed_after_ping_ = false;
  // Balance uploads the server confirmed so far, and that count when each query in flight was sent.
  uint64_t confirmed_uploads_ = 0;
  std::pair<int32_t, int32_t> last_confirmed_{-1, -1};  // balance and mark of the last confirmed upload
  std::deque<uint64_t> query_epochs_;
  std::string halt_reason_;
  bool balance_known_ = true;
  bool mark_known_ = true;
  bool unsaved_ = false;
  bool retry_scheduled_ = false;
  Ref<AudioSource> source_;
};

}  // namespace vx
