#include "flow/store_manager.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "catalogue/data_manager.h"
#include "catalogue/level_item.h"
#include "flow/flow_menus.h"
#include "flow/game_manager.h"
#include "flow/secure_preferences.h"
#include "flow/settings.h"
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
  const Settings& settings = Settings::Current();
  if (!settings.Usable()) {
    Halt(settings.fault);
    return;
  }
  Services& services = engine().System<Services>();
  SecurePreferences secure(services.prefs());
  using State = SecurePreferences::State;
  State balance = secure.StateOf(kBalanceKey, GameManager::UserPreferredTheme());
  State spent = secure.StateOf(kSpentKey, GameManager::UserPreferredUILanguage());
  State mark = secure.StateOf(kUnlockKey, GameManager::UserMaxLevelsInfo());
  int present = 0, unreadable = 0;
  for (State s : {balance, spent, mark}) {
    present += s != State::Absent;
    unreadable += s == State::Unreadable;
  }
  // Every stored value unreadable is not damage but other passwords (a changed settings file):
  // writing now would replace the player's coins with values under the new passwords.
  if (present >= 2 && unreadable == present) {
    Halt("the stored coin values cannot be read with the passwords of these settings");
    return;
  }
  // Preferences gone on a device that has been played on (score files exist) lost the balance too.
  // Damaged preferences keep what could be salvaged; a value they did not keep was lost too.
  Preferences::Origin origin = services.prefs().origin();
  bool prefs_lost = origin == Preferences::Origin::Lost || origin == Preferences::Origin::Salvaged ||
                    (origin == Preferences::Origin::Fresh && DataManager::AnyScoreFile());
  if (balance == State::Unreadable || (prefs_lost && balance == State::Absent) ||
      services.prefs().HasKey(kBalanceLostKey)) {
    // Kept across starts until the server answers: a lost balance read as 0 and uploaded would
    // replace the coins the server still holds.
    balance_known_ = false;
    services.prefs().SetInt(kBalanceLostKey, 1);
    Log::Error("coin ledger: the stored balance was lost; it is taken from the game server when it answers, "
               "and no balance is uploaded before");
  } else if (balance == State::Readable) {
    SetBalance(secure.GetInt(kBalanceKey, GameManager::UserPreferredTheme()));
  }
  if (spent == State::Readable) SetSpent(secure.GetInt(kSpentKey, GameManager::UserPreferredUILanguage()));
  int stored_mark = mark == State::Readable ? secure.GetInt(kUnlockKey, GameManager::UserMaxLevelsInfo()) : 0;
  if (mark == State::Absent && !prefs_lost) {
    SetUnlockMark(kFirstLevel);  // a new player: nothing was lost, nothing to recover
  } else if (stored_mark < kFirstLevel) {
    // No readable mark: the catalogue takes it from the stored results at start-up (a default of
    // the first level would clear every result beyond it).
    mark_known_ = false;
    if (mark != State::Absent) Log::Warning("coin ledger: the stored unlock mark cannot be read");
    last_unlocked_level_ = kFirstLevel;
  } else {
    SetUnlockMark(stored_mark);
  }
  processBalance(coins_balance_, last_unlocked_level_, false);
}

void StoreManager::Halt(std::string reason) {
  halt_reason_ = std::move(reason);
  Log::Error("coin ledger: " + halt_reason_ + "; nothing is read or written");
}

// --- setters with effects ------------------------------------------------------------------------

bool StoreManager::Flush() {
  if (engine().System<Services>().prefs().Save()) return true;
  return SaveFailed();
}

bool StoreManager::Write(std::string_view key, int value, const std::string& password) {
  if (IsHalted()) return false;
  return SecurePreferences(engine().System<Services>().prefs()).SetInt(key, value, password);
}

// A failed save keeps the values in memory for this run, tells the player once and tries again
// every few seconds; the balance event waits for the save that works.
bool StoreManager::SaveFailed() {
  if (!unsaved_) {
    Log::Warning("coin ledger: the preferences could not be saved; trying again every " +
                 std::to_string(static_cast<int>(kSaveRetry)) + " s");
    if (FlowMenus* menus = FlowMenus::Get()) menus->ShowSaveNotice(SaveNotice::CoinsNotSaved);
  }
  unsaved_ = true;
  if (!retry_scheduled_) {
    retry_scheduled_ = true;
    engine().scheduler().After(this, kSaveRetry, [this] { RetrySave(); });
  }
  return false;
}

void StoreManager::RetrySave() {
  retry_scheduled_ = false;
  if (!unsaved_) return;
  if (!engine().System<Services>().prefs().Save()) {
    SaveFailed();
    return;
  }
  unsaved_ = false;
  Log::Info("coin ledger: the preferences were saved on a later try");
  OnCoinsBalanceChangedEvent.Raise(GetCoinsBalance());
}

bool StoreManager::SetBalance(int v) {
  if (IsHalted()) return false;
  coins_balance_ = v;
  // A lost balance is not written over until it is known again (see Start).
  if (balance_known_) Write(kBalanceKey, v, GameManager::UserPreferredTheme());
  // On disk before anyone is told: a balance the player sees is a balance that survives a crash.
  if (!Flush()) return false;
  OnCoinsBalanceChangedEvent.Raise(GetCoinsBalance());
  return true;
}

void StoreManager::SetCommitted(int v) {
  wip_coins_balance_ = v;
  OnCoinsBalanceChangedEvent.Raise(GetCoinsBalance());
}

bool StoreManager::SetSpent(int v) {
  if (IsHalted()) return false;
  spent_coins_ = v;
  Write(kSpentKey, v, GameManager::UserPreferredUILanguage());
  return Flush();
}

bool StoreManager::SetUnlockMark(int v) {
  if (IsHalted()) return false;
  last_unlocked_level_ = v;
  Write(kUnlockKey, v, GameManager::UserMaxLevelsInfo());
  // Flushed at once as well: an unlock the player saw must not depend on a later flush.
  return Flush();
}

void StoreManager::SetAvailability(bool v) {
  is_store_available_ = v;
  if (GameManager* game = GameManager::Instance()) game->StoreStatusChanged();
  if (!v) PingStore();
}

// --- balance -------------------------------------------------------------------------------------

void StoreManager::processBalance(int balance, int lastUnlocked, bool fromServer) {
  if (IsHalted()) return;
  Services& services = engine().System<Services>();
  SecurePreferences secure(services.prefs());
  if (fromServer && !balance_known_) {
    balance_known_ = true;
    services.prefs().DeleteKey(kBalanceLostKey);
    Log::Info("coin ledger: the balance is taken from the game server");
  }
  if (secure.StateOf(kBackupKey, services.deviceId()) == SecurePreferences::State::Readable) {
    int backup = secure.GetInt(kBackupKey, services.deviceId());
    if (fromServer) {
      if (balance < backup) {
        Upload(backup, lastUnlocked);
        balance = backup;
      }
    } else if (!balance_known_) {
      // At start the stored balance already holds the added coins and every spending after them,
      // so the backup (the balance right after the coins were added) would give spent coins back.
      // Only a lost balance is estimated from it, with the unconfirmed spending taken off.
      int estimate = std::max(SaturatingSum(backup, -int64_t{spent_coins_}), 0);
      if (balance < estimate) {
        Log::Warning("coin ledger: the lost balance is estimated at " + std::to_string(estimate) +
                     " from the backup of the last coins added");
        balance = estimate;
      }
    }
  }
  // The unconfirmed spending comes off before anything is stored: one write, so a crash can never
  // leave the balance from before the spending on disk.
  bool spending = fromServer && spent_coins_ > 0;
  if (spending) balance = std::max(SaturatingSum(balance, -int64_t{spent_coins_}), 0);
  SetBalance(balance);
  SetUnlockMark(std::max(lastUnlocked, last_unlocked_level_));
  if (spending) UploadBalance();
}

bool StoreManager::SetCoinsBalance(int balance) { return SetBalance(balance); }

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
  int balance = std::max(SaturatingSum(coins_balance_, -int64_t{committed}), 0);
  spent_coins_ = SaturatingSum(spent_coins_, committed);
  Write(kSpentKey, spent_coins_, GameManager::UserPreferredUILanguage());
  SetBalance(balance);  // one save for the spent coins and the balance
  UploadBalance();
}

bool StoreManager::CanBuyLevel(const LevelItem* level) const { return GetCoinsBalance() >= LevelCost(level); }

bool StoreManager::BuyLevel(const LevelItem* level) {
  if (level == nullptr) return false;
  int cost = LevelCost(level);
  if (GetCoinsBalance() < cost) return false;
  int balance = SaturatingSum(coins_balance_, -int64_t{cost});
  spent_coins_ = SaturatingSum(spent_coins_, cost);
  Write(kSpentKey, spent_coins_, GameManager::UserPreferredUILanguage());
  SetBalance(balance);
  SetUnlockMark(level->UniqueNum());
  UploadBalance();
  PlayClip(UnlockClip);
  return true;
}

bool StoreManager::AddCoins(int coins) {
  if (IsHalted()) return false;
  int balance = SaturatingSum(coins_balance_, coins);
  Services& services = engine().System<Services>();
  SecurePreferences(services.prefs()).SetInt(kBackupKey, balance, services.deviceId());
  bool saved = SetBalance(balance);  // saves the backup with it
  UploadBalance();
  PlayClip(CoinsClip);
  return saved;
}

void StoreManager::UpdateLastUnlocked(int32_t levelNumber) {
  SetUnlockMark(levelNumber);
  mark_known_ = true;
  UploadBalance();
}

void StoreManager::RecoverUnlockMark(int32_t levelNumber) {
  if (IsHalted()) return;
  SetUnlockMark(std::max(levelNumber, kFirstLevel));
  mark_known_ = true;
  UploadBalance();
}

void StoreManager::PlayClip(const std::string& clip) {
  if (clip.empty() || !source_) return;
  if (auto sound = engine().System<AudioMixer>().Clip(clip)) source_->PlayOneShot(sound);
}

// --- game server ---------------------------------------------------------------------------------

void StoreManager::UploadBalance() { Upload(coins_balance_, last_unlocked_level_); }

void StoreManager::Upload(int balance, int lastUnlocked) {
  if (IsHalted()) return;
  // A lost balance is not sent: it would replace the coins the server still holds.
  if (!balance_known_) {
    Log::Info("coin ledger: balance upload held back until the game server's balance is known");
    return;
  }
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
  if (balance_failed_after_ping_) {
    // The server answers pings but failed the balance it was then asked for (a broken answer, an
    // error of its own): asking again at once would loop ping, query, ping as fast as it answers.
    balance_failed_after_ping_ = asked_after_ping_ = false;
    Log::Warning("coin ledger: the server answers pings but not the balance; next try in " +
                 std::to_string(static_cast<int>(time_out_)) + " s");
    SchedulePing();
    return;
  }
  time_out_ = kPingStep;
  if (is_store_available_) return;
  asked_after_ping_ = true;
  if (server_) {
    // Which uploads had been confirmed when it was asked: an answer that comes after a later one
    // was confirmed holds an older balance than ours.
    query_epochs_.push_back(confirmed_uploads_);
    server_->QueryBalance();
  } else
    engine().scheduler().Post(this, [this] { QueryBalanceResultError(std::string(kNoClient)); });
}

void StoreManager::PingError(const std::string& error) {
  // Unreachable: once it answers again the balance is asked at once.
  asked_after_ping_ = balance_failed_after_ping_ = false;
  Log::Info("coin ledger: ping failed (" + error + "); next ping in " + std::to_string(static_cast<int>(time_out_)) + " s");
  SchedulePing();
}

void StoreManager::SchedulePing() {
  ++scheduled_pings_;
  engine().scheduler().After(this, time_out_, [this] {
    --scheduled_pings_;
    PingStore();
  });
  time_out_ = time_out_ + kPingStep > kPingMax ? kPingStep : time_out_ + kPingStep;
}

// Answers come back in the order the queries went (one is rarely in flight with another); a result
// given without a query sent (tests, tools) counts as asked just now.
uint64_t StoreManager::TakeQueryEpoch() {
  if (query_epochs_.empty()) return confirmed_uploads_;
  const uint64_t epoch = query_epochs_.front();
  query_epochs_.pop_front();
  return epoch;
}

void StoreManager::QueryBalanceResultOK(int balance, int lastUnlocked) {
  const uint64_t epoch = TakeQueryEpoch();
  if (balance < 0 || lastUnlocked < 0) {
    // No server of ours holds a negative balance: a broken answer, not coins to show.
    BalanceQueryFailed("the balance answer holds a negative value (" + std::to_string(balance) + ", " +
                       std::to_string(lastUnlocked) + ")");
    return;
  }
  // Asked before a balance upload that the server has since confirmed, or while one is still on
  // its way: this answer is older than the balance we hold (a late answer would undo the first
  // level's gift). A lost balance takes the server's whatever it is: that is the balance to be had.
  const std::optional<std::pair<int32_t, int32_t>> pending = server_ ? server_->PendingBalanceUpload() : std::nullopt;
  if (balance_known_ && (epoch != confirmed_uploads_ || pending)) {
    Log::Warning("coin ledger: a balance answer (" + std::to_string(balance) +
                 ") is older than the balance being uploaded; the local balance stays");
    SetUnlockMark(std::max(lastUnlocked, last_unlocked_level_));
    // The upload it was older than may not carry our balance (a queue an earlier run left holds
    // that run's last upload): the server would keep that one, so ours follows it.
    const std::pair<int32_t, int32_t> ours{coins_balance_, last_unlocked_level_};
    if ((pending ? *pending : last_confirmed_) != ours) UploadBalance();
    SetAvailability(true);
    return;
  }
  processBalance(balance, lastUnlocked, true);
  SetAvailability(true);
}

void StoreManager::QueryBalanceResultError(const std::string& error) {
  TakeQueryEpoch();
  BalanceQueryFailed(error);
}

void StoreManager::BalanceQueryFailed(const std::string& error) {
  Log::Warning("coin ledger: balance query failed: " + error);
  balance_failed_after_ping_ = asked_after_ping_;
  SetAvailability(false);
}

void StoreManager::SaveBalanceResultOK(int balance, int lastUnlockedLevel) {
  ++confirmed_uploads_;
  last_confirmed_ = {balance, lastUnlockedLevel};
  asked_after_ping_ = false;  // the server takes uploads: a later failure pings and asks at once
  if (IsHalted()) return;
  SecurePreferences secure(engine().System<Services>().prefs());
  if (secure.HasKey(kBackupKey)) {
    secure.DeleteKey(kBackupKey);
    Flush();
  }
  SetSpent(0);
}

void StoreManager::SaveBalanceResultError(const std::string& error) {
  Log::Warning("coin ledger: balance upload failed: " + error);
  balance_failed_after_ping_ = asked_after_ping_;
  SetAvailability(false);
}

}  // namespace vx
