#include "flow/store_manager.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "catalogue/data_manager.h"
#include "catalogue/level_item.h"
#include "flow/game_manager.h"
#include "flow/secure_preferences.h"
#include "flow/store_server.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/field_binder.h"
#include "platform/core/log.h"
#include "platform/services/preferences.h"
#include "platform/services/services.h"

namespace vx {
namespace {

constexpr std::string_view kNoClient = "no game-server client";

int SaturatingSum(int a, int64_t b) {
  return static_cast<int>(std::clamp<int64_t>(int64_t{a} + b, std::numeric_limits<int>::min(),
                                              std::numeric_limits<int>::max()));
}

int LevelCost(const LevelItem* level) {
  GameManager* game = GameManager::Instance();
  return game ? game->GetLevelCost(level) : 0;
}

}  // namespace

void StoreManager::Bind(FieldBinder& b) {
  b.Field("CoinsClip", CoinsClip);
  b.Field("UnlockClip", UnlockClip);
}

void StoreManager::Awake() {
  if (!ClaimManagerInstance(this)) return;
  source_ = gameObject().GetComponent<AudioSource>();
  if (!source_) source_ = gameObject().AddComponent<AudioSource>();
  DataManager::Instance().SetUnlockLedger(this);
}

void StoreManager::OnDestroy() {
  if (Instance() != nullptr && Instance() != this) return;  // a duplicate: it never registered
  if (DataManager::Instance().unlockLedger() == this) DataManager::Instance().SetUnlockLedger(nullptr);
}

void StoreManager::Start() {
  if (Instance() != this) return;
  Preferences& prefs = engine().System<Services>().prefs();
  SecurePreferences secure(prefs);
  if (secure.HasKey(kBalanceKey)) SetBalance(secure.GetInt(kBalanceKey, GameManager::UserPreferredTheme()));
  if (secure.HasKey(kSpentKey)) SetSpent(secure.GetInt(kSpentKey, GameManager::UserPreferredUILanguage()));
  int mark = secure.GetInt(kUnlockKey, GameManager::UserMaxLevelsInfo());
  SetUnlockMark(mark == 0 ? kFirstLevel : mark);
  processBalance(coins_balance_, last_unlocked_level_, false);
}

// --- setters with effects ------------------------------------------------------------------------

bool StoreManager::Flush() { return engine().System<Services>().prefs().Save(); }

void StoreManager::SetBalance(int v) {
  coins_balance_ = v;
  SecurePreferences(engine().System<Services>().prefs()).SetInt(kBalanceKey, v, GameManager::UserPreferredTheme());
  // On disk before anyone is told: coins the player saw credited survive a crash.
  if (!Flush()) Log::Warning("coin ledger: the balance could not be saved to the preferences");
  OnCoinsBalanceChangedEvent.Raise(GetCoinsBalance());
}

void StoreManager::SetCommitted(int v) {
  wip_coins_balance_ = v;
  OnCoinsBalanceChangedEvent.Raise(GetCoinsBalance());
}

void StoreManager::SetSpent(int v) {
  spent_coins_ = v;
  SecurePreferences(engine().System<Services>().prefs()).SetInt(kSpentKey, v, GameManager::UserPreferredUILanguage());
  if (!Flush()) Log::Warning("coin ledger: the spent coins could not be saved to the preferences");
}

void StoreManager::SetUnlockMark(int v) {
  last_unlocked_level_ = v;
  SecurePreferences(engine().System<Services>().prefs()).SetInt(kUnlockKey, v, GameManager::UserMaxLevelsInfo());
  // Flushed at once as well: an unlock the player saw must not depend on a later flush.
  Flush();
}

void StoreManager::SetAvailability(bool v) {
  is_store_available_ = v;
  if (GameManager* game = GameManager::Instance()) game->StoreStatusChanged();
  if (!v) PingStore();
}

// --- balance -------------------------------------------------------------------------------------

void StoreManager::processBalance(int balance, int lastUnlocked, bool fromServer) {
  SecurePreferences secure(engine().System<Services>().prefs());
  if (secure.HasKey(kBackupKey)) {
    int backup = secure.GetInt(kBackupKey, engine().System<Services>().deviceId());
    if (balance < backup) {
      Upload(backup, lastUnlocked);
      balance = backup;
    }
  }
  SetBalance(balance);
  SetUnlockMark(std::max(lastUnlocked, last_unlocked_level_));
  if (fromServer && spent_coins_ > 0) {
    SetBalance(std::max(SaturatingSum(coins_balance_, -int64_t{spent_coins_}), 0));
    UploadBalance();
  }
}

void StoreManager::SetCoinsBalance(int balance) { SetBalance(balance); }

int StoreManager::GetBoosterPrice(std::string_view name) const {
  auto it = BoosterPrices.find(name);
  if (it == BoosterPrices.end()) {
    Log::Warning("coin ledger: no price for the booster \"" + std::string(name) + "\"");
    return 0;
  }
  return it->second;
}

bool StoreManager::CanBuyBooster(std::string_view name) const {
  auto it = BoosterPrices.find(name);
  if (it == BoosterPrices.end()) return false;  // an unknown booster is not for sale
  return GetCoinsBalance() >= it->second;
}

bool StoreManager::BuyBooster(std::string_view name, int quantity) {
  auto it = BoosterPrices.find(name);
  if (it == BoosterPrices.end() || quantity <= 0) {
    Log::Warning("coin ledger: refused to sell " + std::to_string(quantity) + " of \"" + std::string(name) + "\"");
    return false;
  }
  int64_t cost = int64_t{quantity} * it->second;
  if (GetCoinsBalance() < cost) return false;
  SetCommitted(SaturatingSum(wip_coins_balance_, cost));
  return true;
}

bool StoreManager::ReturnBooster(std::string_view name, int quantity) {
  auto it = BoosterPrices.find(name);
  if (it == BoosterPrices.end() || quantity <= 0) {
    Log::Warning("coin ledger: refused to take back " + std::to_string(quantity) + " of \"" + std::string(name) + "\"");
    return false;
  }
  SetCommitted(std::max(SaturatingSum(wip_coins_balance_, -int64_t{quantity} * it->second), 0));
  return true;
}

void StoreManager::SubmitLevelPurchases() {
  int committed = wip_coins_balance_;
  if (committed <= 0) return;
  // Committed goes to 0 quietly first, so the one balance event carries the final spendable value
  // (never a transient "balance minus committed twice").
  wip_coins_balance_ = 0;
  SetSpent(SaturatingSum(spent_coins_, committed));
  SetBalance(std::max(SaturatingSum(coins_balance_, -int64_t{committed}), 0));
  UploadBalance();
}

bool StoreManager::CanBuyLevel(const LevelItem* level) const { return GetCoinsBalance() >= LevelCost(level); }

bool StoreManager::BuyLevel(const LevelItem* level) {
  if (level == nullptr) return false;
  int cost = LevelCost(level);
  if (GetCoinsBalance() < cost) return false;
  SetSpent(SaturatingSum(spent_coins_, cost));
  SetBalance(SaturatingSum(coins_balance_, -int64_t{cost}));
  SetUnlockMark(level->UniqueNum());
  UploadBalance();
  PlayClip(UnlockClip);
  return true;
}

void StoreManager::AddCoins(int coins) {
  SetBalance(SaturatingSum(coins_balance_, coins));
  SecurePreferences(engine().System<Services>().prefs()).SetInt(kBackupKey, coins_balance_, engine().System<Services>().deviceId());
  if (!Flush()) Log::Warning("coin ledger: the balance backup could not be saved to the preferences");
  UploadBalance();
  PlayClip(CoinsClip);
}

void StoreManager::UpdateLastUnlocked(int32_t levelNumber) {
  SetUnlockMark(levelNumber);
  UploadBalance();
}

void StoreManager::PlayClip(const std::string& clip) {
  if (clip.empty() || !source_) return;
  if (auto sound = engine().System<AudioMixer>().Clip(clip)) source_->PlayOneShot(sound);
}

// --- game server ---------------------------------------------------------------------------------

void StoreManager::UploadBalance() { Upload(coins_balance_, last_unlocked_level_); }

void StoreManager::Upload(int balance, int lastUnlocked) {
  // Without a client the upload is skipped: spent coins and the backup stay until one exists.
  if (server_) server_->SaveBalance(balance, lastUnlocked);
}

void StoreManager::PingStore() {
  if (server_) {
    server_->Ping();
    return;
  }
  // No client: nothing can answer. Fail on the next pass, as an answer would, so the back-off runs.
  engine().scheduler().Post(this, [this] { PingError(std::string(kNoClient)); });
}

void StoreManager::PingOK() {
  time_out_ = kPingStep;
  if (is_store_available_) return;
  if (server_)
    server_->QueryBalance();
  else
    engine().scheduler().Post(this, [this] { QueryBalanceResultError(std::string(kNoClient)); });
}

void StoreManager::PingError(const std::string& error) {
  Log::Info("coin ledger: ping failed (" + error + "); next ping in " + std::to_string(static_cast<int>(time_out_)) + " s");
  ++scheduled_pings_;
  engine().scheduler().After(this, time_out_, [this] {
    --scheduled_pings_;
    PingStore();
  });
  time_out_ = time_out_ + kPingStep > kPingMax ? kPingStep : time_out_ + kPingStep;
}

void StoreManager::QueryBalanceResultOK(int balance, int lastUnlocked) {
  processBalance(balance, lastUnlocked, true);
  SetAvailability(true);
}

void StoreManager::QueryBalanceResultError(const std::string& error) {
  Log::Warning("coin ledger: balance query failed: " + error);
  SetAvailability(false);
}

void StoreManager::SaveBalanceResultOK(int, int) {
  SecurePreferences secure(engine().System<Services>().prefs());
  if (secure.HasKey(kBackupKey)) {
    secure.DeleteKey(kBackupKey);
    Flush();
  }
  SetSpent(0);
}

void StoreManager::SaveBalanceResultError(const std::string& error) {
  Log::Warning("coin ledger: balance upload failed: " + error);
  SetAvailability(false);
}

}  // namespace vx
