#include "flow/flow_commands.h"

#include "catalogue/data_manager.h"
#include "catalogue/level_item.h"
#include "catalogue/worlds_list.h"
#include "flow/game_manager.h"
#include "flow/store_manager.h"
#include "platform/console/console.h"
#include "platform/console/console_context.h"
#include "platform/core/engine.h"
#include "platform/core/scene_manager.h"

namespace vx {

void FlowCommands::SetPlayStateProvider(PlayStateProvider provider) { PlayStateSlot() = std::move(provider); }

FlowCommands::PlayStateProvider& FlowCommands::PlayStateSlot() {
  static PlayStateProvider provider;
  return provider;
}

nlohmann::json FlowCommands::State(Engine& engine) {
  nlohmann::json answer;
  answer["scene"] = engine.scenes().activeSceneName();
  answer["timescale"] = engine.time().timeScale();
  GameManager* game = GameManager::Instance();
  answer["level"] = game && game->CurrentLevel() ? nlohmann::json(game->CurrentLevel()->UniqueNum()) : nlohmann::json(nullptr);
  StoreManager* store = StoreManager::Instance();
  answer["coins"] = store ? nlohmann::json(store->GetCoinsBalance()) : nlohmann::json(nullptr);
  answer["server_available"] = store != nullptr && store->IsStoreAvailable();
  std::optional<std::string> play_state;
  if (PlayStateSlot()) play_state = PlayStateSlot()();
  answer["play_state"] = play_state ? nlohmann::json(*play_state) : nlohmann::json(nullptr);
  // Beyond the table's keys: how the ledger is pinging (wait before the ping after the next
  // failure, pings waiting for their delay).
  if (store) answer["ping"] = {{"time_out", store->TimeOut()}, {"scheduled", store->ScheduledPings()}};
  return answer;
}

void FlowCommands::Register(ConsoleContext& context) {
  Engine& engine = context.engine;
  context.console.Register("state", "", [&engine](const Console::Args& args) {
    if (!args.empty()) return Console::Fail("usage: state");
    return Console::Ok(State(engine));
  });
  context.console.Register("coins", "N", [](const Console::Args& args) {
    int coins = 0;
    if (args.size() != 1 || !Console::ParseInt(args[0], coins) || coins < 0)
      return Console::Fail("usage: coins N (a whole number of coins, 0 or more)");
    StoreManager* store = StoreManager::Instance();
    if (store == nullptr) return Console::Fail("coins: no coin ledger yet (the main scene is not loaded)");
    if (store->IsHalted()) return Console::Fail("coins: the coin ledger is stopped (" + store->HaltReason() + ")");
    if (!store->SetCoinsBalance(coins))
      return Console::Fail("coins: the balance " + std::to_string(coins) + " could not be saved (kept for this run, retried)");
    return Console::Ok({{"coins", store->GetCoinsBalance()}});
  });
  // For testers and scripts: opens the levels up to one as if the earlier ones had been won
  // (they get the token result the progress rules give levels below the unlock mark).
  context.console.Register("unlock", "UNIQUE", [](const Console::Args& args) {
    int unique = 0;
    if (args.size() != 1 || !Console::ParseInt(args[0], unique))
      return Console::Fail("usage: unlock UNIQUE (a level's unique number, e.g. 10106)");
    GameManager* game = GameManager::Instance();
    StoreManager* store = StoreManager::Instance();
    if (game == nullptr || store == nullptr) return Console::Fail("unlock: the main scene is not loaded yet");
    if (game->WorldsList().FindLevel(unique) == nullptr)
      return Console::Fail("unlock: no level " + std::to_string(unique) + " in the catalogue");
    store->UpdateLastUnlocked(unique);
    game->WorldsList().SetProgressFromStore(unique);
    // Answered as done only when it is on disk (the saves that failed are retried).
    if (store->HasUnsavedChanges() || DataManager::Instance().PendingSaves() > 0)
      return Console::Fail("unlock: " + std::to_string(unique) + " could not be saved (kept for this run, retried)");
    return Console::Ok({{"unlocked", store->LastUnlockedLevel()}});
  });
}

}  // namespace vx
