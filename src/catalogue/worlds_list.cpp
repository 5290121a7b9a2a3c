/*
 * Holds the tree of worlds, episodes and levels, finds levels in it and keeps scores, statuses and
 * the unlock mark in step. Parse builds the tree, InvariantError checks it, and results then come
 * from local files, the coin ledger or the server. Order rests on the unique number, world * 10000
 * + episode * 100 + level, so comparing two numbers compares positions in the game. A score of 0
 * means no result, and 1 serves as the token for a level counted as played. Statuses derive from
 * scores, so ProcessProgress has to follow a change of scores.
 */
#include "catalogue/worlds_list.h"

#include <algorithm>

#include "catalogue/data_manager.h"
#include "catalogue/progress_server.h"
#include "catalogue/text_parsing.h"
#include "catalogue/unlock_ledger.h"
#include "platform/core/log.h"

namespace vx {

WorldsList::WorldsList() = default;
WorldsList::~WorldsList() = default;

bool WorldsList::Parse(const pugi::xml_node& root) {
  // Destroys the old nodes, so pointers and references into the previous tree dangle from here on;
  // a bad count then leaves the list empty.
  worlds_.clear();
  std::optional<int32_t> count = ReadIntAttribute(root, "Count");
  if (!count || *count > MenuItemBase::maxChildren) {
    Log::Warning(std::string("catalogue: the root has a missing, non-integer or out-of-range \"Count\" (\"") +
                 root.attribute("Count").value() + "\")");
    return false;
  }
  for (int32_t n = 1; n <= *count; ++n) {
    auto world = std::make_unique<WorldItem>(n);
    std::string name = "World" + std::to_string(n);
    world->Parse(root.child(name.c_str()));  // a broken world is still added, without episodes
    worlds_.emplace(n, std::move(world));
  }
  return true;
}

// Gives the first breach found, or an empty string when there are none. The neighbour walks below
// try just one adjacent episode, so an episode without levels would end them early.
std::string WorldsList::InvariantError() const {
  if (worlds_.empty()) return "the catalogue has no worlds";
  for (const auto& [w, world] : worlds_) {
    if (world->EpisodeCount() == 0) return "world " + std::to_string(w) + " has no episodes";
    for (const auto& [e, episode] : world->EpisodeItemList())
      if (episode->LevelCount() == 0)
        return "world " + std::to_string(w) + ", episode " + std::to_string(e) + " has no levels";
  }
  return {};
}

std::vector<WorldItem*> WorldsList::Worlds() const {
  std::vector<WorldItem*> out;
  out.reserve(worlds_.size());
  for (const auto& [n, world] : worlds_) out.push_back(world.get());
  return out;
}

WorldItem& WorldsList::GetWorld(int32_t n) {
  // Parse numbers the worlds from 1 without gaps, so at() finds each n in this range.
  if (n >= 1 && n <= WorldCount()) return *worlds_.at(n);
  if (!placeholder_) placeholder_ = std::make_unique<WorldItem>(0);
  // One placeholder object serves all out-of-range calls, so a reference kept from an earlier call
  // sees this reset too.
  placeholder_->Reset();
  return *placeholder_;
}

WorldItem* WorldsList::GetFirstWorld() const {
  return worlds_.empty() ? nullptr : worlds_.begin()->second.get();
}

WorldItem* WorldsList::GetLastWorld() const {
  return worlds_.empty() ? nullptr : worlds_.rbegin()->second.get();
}

LevelItem* WorldsList::GetLastLevel() const {
  WorldItem* world = GetLastWorld();
  EpisodeItem* episode = world != nullptr ? world->GetLastEpisode() : nullptr;
  return episode != nullptr ? episode->GetLastLevel() : nullptr;
}

// The key order is the game order; callers rely on it to stop early and to find the furthest
// result. The tree keeps ownership of the levels.
std::map<int32_t, LevelItem*> WorldsList::getAllLevels() const {
  std::map<int32_t, LevelItem*> all;
  for (const auto& [w, world] : worlds_)
    for (const auto& [e, episode] : world->EpisodeItemList())
      for (const auto& [l, level] : episode->LevelItemList()) all.emplace(level->UniqueNum(), level.get());
  return all;
}

// Splits the number by its digits: 10205 is looked up as world 1, episode 2, level 5. Numbers
// below 10000 give world 0 or less, which is not in the map, so they find nothing.
LevelItem* WorldsList::FindLevel(int32_t uniqueNum) const {
  auto world = worlds_.find(uniqueNum / 10000);
  if (world == worlds_.end()) return nullptr;
  auto episode = world->second->EpisodeItemList().find(uniqueNum / 100 % 100);
  if (episode == world->second->EpisodeItemList().end()) return nullptr;
  auto level = episode->second->LevelItemList().find(uniqueNum % 100);
  if (level == episode->second->LevelItemList().end()) return nullptr;
  return level->second->UniqueNum() == uniqueNum ? level->second.get() : nullptr;
}

WorldItem* WorldsList::WorldAfter(int32_t number) const {
  if (number == WorldCount()) return nullptr;
  auto it = worlds_.find(number + 1);
  return it == worlds_.end() ? nullptr : it->second.get();
}

WorldItem* WorldsList::WorldBefore(int32_t number) const {
  if (number == 1) return nullptr;
  auto it = worlds_.find(number - 1);
  return it == worlds_.end() ? nullptr : it->second.get();
}

// Tries the same episode, then the next episode, then the first episode of the next world. With 20
// levels in episode 1, the level after 10120 is 10201 if episode 2 exists. A level without an
// episode gives null, as does the end of the catalogue.
LevelItem* WorldsList::GetNextLevel(const LevelItem& level) const {
  EpisodeItem* episode = level.episodeItem();
  if (episode == nullptr) return nullptr;
  if (LevelItem* next = episode->GetNextLevel(level)) return next;
  WorldItem* world = episode->worldItem();
  if (world == nullptr) return nullptr;
  EpisodeItem* next_episode = world->GetNextEpisode(*episode);
  if (next_episode == nullptr) {
    WorldItem* next_world = WorldAfter(world->Number());
    next_episode = next_world != nullptr ? next_world->GetFirstEpisode() : nullptr;
  }
  return next_episode != nullptr ? next_episode->GetFirstLevel() : nullptr;
}

LevelItem* WorldsList::GetPreviousLevel(const LevelItem& level) const {
  EpisodeItem* episode = level.episodeItem();
  if (episode == nullptr) return nullptr;
  if (LevelItem* previous = episode->GetPreviousLevel(level)) return previous;
  WorldItem* world = episode->worldItem();
  if (world == nullptr) return nullptr;
  EpisodeItem* previous_episode = world->GetPreviousEpisode(*episode);
  // Crossing backwards enters the earlier world at its end: before 20101 comes the last level of
  // world 1's last episode.
  if (previous_episode == nullptr) {
    WorldItem* previous_world = WorldBefore(world->Number());
    previous_episode = previous_world != nullptr ? previous_world->GetLastEpisode() : nullptr;
  }
  return previous_episode != nullptr ? previous_episode->GetLastLevel() : nullptr;
}

void WorldsList::ProcessProgress() {
  for (auto& [n, world] : worlds_) world->ProcessProgress();
  // Has to come after the loop, which sets statuses from scores alone and would turn the opened
  // level back to Locked.
  GetFirstAvailableLevel();
}

// Not a pure query: the first level with score 0 is marked Available together with its episode and
// world. When each level has a result, the last level is returned with its status unchanged; an
// empty catalogue gives null.
LevelItem* WorldsList::GetFirstAvailableLevel() {
  for (const auto& [w, world] : worlds_)
    for (const auto& [e, episode] : world->EpisodeItemList())
      for (const auto& [l, level] : episode->LevelItemList())
        if (level->Score() == 0) {
          level->SetAsAvailable(true);
          return level.get();
        }
  return GetLastLevel();
}

// Makes the scores agree with the mark and returns the number of tokens written. With mark 10103,
// an unplayed 10101 gets a token, 10103 keeps its score, and a result on 10104 is cleared in
// memory and on disk. The saves pass false, so nothing is uploaded.
int WorldsList::SetProgressFromStore(int32_t lastUnlockedLevel) {
  DataManager& data = DataManager::Instance();
  int tokens = 0;
  for (const auto& [w, world] : worlds_)
    for (const auto& [e, episode] : world->EpisodeItemList())
      for (const auto& [l, level] : episode->LevelItemList()) {
        int32_t id = level->UniqueNum();
        if (id < lastUnlockedLevel && level->Score() == 0) {
          level->SetScore(1, 1, 1, 1);  // token: unlocked with coins, counts as played
          data.SaveLevelScore(*level, false);
          ++tokens;
        } else if (id == lastUnlockedLevel) {
          level->SetAsAvailable(true);
        } else if (id > lastUnlockedLevel && level->Score() != 0) {
          level->SetScore(0, 0, 0, 0);
          data.SaveLevelScore(*level, false);
        }
      }
  // Opens the level at the mark if it has no result, otherwise the first level after it without
  // one.
  ProcessProgress();
  return tokens;
}

int WorldsList::SetProgressFromStore() {
  UnlockLedger* ledger = DataManager::Instance().unlockLedger();
  if (ledger == nullptr) {
    Log::Warning("progress: no coin ledger to take the unlock mark from; progress left as it is");
    return 0;
  }
  if (!ledger->IsUnlockMarkKnown()) {
    // The stored mark was lost: the results on disk say how far the player got. Taking the first
    // level would clear every result beyond it.
    LevelItem* last_played = nullptr;
    // Levels come in ascending order, so the last assignment leaves the furthest level with a
    // result, even if there are gaps before it.
    for (const auto& [id, level] : getAllLevels())
      if (level->Score() != 0) last_played = level;
    int32_t recovered = ledger->LastUnlockedLevel();
    if (last_played != nullptr) {
      LevelItem* next = GetNextLevel(*last_played);
      // The level after the last result is the one to open; at the end of the catalogue the last
      // result itself is used. The maximum keeps a higher mark from the ledger.
      recovered = std::max(recovered, next != nullptr ? next->UniqueNum() : last_played->UniqueNum());
      Log::Warning("progress: the unlock mark could not be read; recovered " + std::to_string(recovered) +
                   " from the stored results (last result on " + std::to_string(last_played->UniqueNum()) + ")");
    } else {
      Log::Warning("progress: the unlock mark could not be read and no result is stored; the first level is open");
    }
    ledger->RecoverUnlockMark(recovered);
  }
  return SetProgressFromStore(ledger->LastUnlockedLevel());
}

void WorldsList::LoadProgressFromLocalStorage() {
  DataManager& data = DataManager::Instance();
  for (const auto& [w, world] : worlds_)
    for (const auto& [e, episode] : world->EpisodeItemList()) data.LoadEpisodeScores(*episode);
}

void WorldsList::SynchroProgressWithCloud(ProgressServer& server, UnlockLedger& ledger) {
  DataManager& data = DataManager::Instance();
  SimpleLevelItem highest = server.GetMyLatestLevel();
  // Computed in 64 bits because the server's numbers are unchecked and could overflow 32. World 1,
  // episode 2, level 5 gives 10205; no highest level gives 0, which makes the loop below stop at
  // once.
  int64_t k64 = int64_t{highest.world} * 10000 + int64_t{highest.episode} * 100 + highest.level;
  std::map<int32_t, LevelItem*> all = getAllLevels();

  // Levels up to the server's highest count as played here; real results are fetched for
  // tokens below the unlock mark.
  for (const auto& [id, level] : all) {
    if (id > k64) break;
    if (level->Score() == 0) {
      level->SetScore(1, 1, 1, 1);
      data.SaveLevelScore(*level, false);
    }
    // Also true for a token set just above, so its real result is requested in the same pass.
    if (level->Score() == 1 && id < ledger.LastUnlockedLevel())
      server.GetMyScore(level->World(), level->Episode(), level->Number());
  }

  // Results whose check failed with no copy to restore them: the server's own copy is asked for
  // (its answer replaces the local values only when it holds a result, see UserManager).
  for (const auto& [w, e, n] : data.DoubtfulLevels()) server.GetMyScore(w, e, n);

  // Taken after the tokens are set, so levels just counted as played are already behind it.
  LevelItem* frontier = GetFirstAvailableLevel();
  if (frontier == nullptr) return;  // empty catalogue: nothing to upload or unlock
  // The range test precedes the cast, so a number too large for 32 bits cannot wrap onto an
  // existing level. World 0 passes, letting a player with nothing on the server upload from the
  // first level.
  if (highest.world > 0 && (k64 < INT32_MIN || k64 > INT32_MAX || all.count(static_cast<int32_t>(k64)) == 0)) {
    Log::Warning("progress: the server's highest level " + std::to_string(k64) +
                 " is not in the catalogue; nothing uploaded");
    return;
  }

  // Local results beyond the server's highest level go up, as one unbroken run.
  LevelItem* last_uploaded = nullptr;
  int uploads = 0;
  for (auto it = all.upper_bound(static_cast<int32_t>(std::clamp<int64_t>(k64, INT32_MIN, INT32_MAX)));
       it != all.end(); ++it) {
    LevelItem* level = it->second;
    // The frontier itself is allowed through because, once everything is played, it is the last
    // level and has a result to upload.
    if (level->UniqueNum() > frontier->UniqueNum() || level->Score() == 0) break;
    server.SaveLevelScore(*level);
    last_uploaded = level;
    ++uploads;
  }
  // The highest level is sent once, for the end of the run. The delay is 0.1 seconds per upload
  // but at least 2: 5 uploads wait 2 seconds, 30 wait 3.
  if (last_uploaded != nullptr) server.SaveHighestLevel(*last_uploaded, std::max(0.1f * uploads, 2.0f));

  LevelItem* new_frontier = GetFirstAvailableLevel();
  // The mark is only raised here, never lowered. The pointer cannot be null, since an empty
  // catalogue returned earlier.
  if (ledger.LastUnlockedLevel() < new_frontier->UniqueNum()) ledger.UpdateLastUnlocked(new_frontier->UniqueNum());
}

void WorldsList::SynchroProgressWithCloud() {
  DataManager& data = DataManager::Instance();
  // Either client may be unregistered, and the merge dereferences both, so one alone is not
  // enough.
  if (data.progressServer() == nullptr || data.unlockLedger() == nullptr) {
    Log::Warning("progress: no game-server client or coin ledger; progress not merged");
    return;
  }
  SynchroProgressWithCloud(*data.progressServer(), *data.unlockLedger());
}

}  // namespace vx
