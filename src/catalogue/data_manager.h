#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string_view>
#include <tuple>
#include <vector>

#include "catalogue/simple_level_item.h"

namespace vx {

class EpisodeItem;
class LevelItem;
class ProgressServer;
class UnlockLedger;
class WorldsList;

/// The player's results on the device (one "Scores.xml" per episode under the data folder),
/// the catalogue file, and the merge with the server's progress. One instance, made on first use.
class DataManager {
 public:
  static DataManager& Instance();
  /// Drops the instance (and its registered server and ledger); the next Instance() is fresh.
  static void ResetForTesting();

  /// Loads the resource "Files/Worlds" into the catalogue. False (catalogue left empty) when
  /// the resource is missing, is not XML, lacks "Count", or breaks the catalogue's invariants.
  bool LoadWorldsInfo(WorldsList& worlds);
  /// The same from catalogue text; `source` names it in log lines.
  bool LoadWorldsInfoFromText(WorldsList& worlds, std::string_view text, std::string_view source);

  /// Writes the level's four results to its episode's score file; uploads them when asked and a
  /// game-server client is registered. False (nothing uploaded) when the file cannot be written.
  bool SaveLevelScore(const LevelItem& level, bool saveToCloud);
  /// The same for a level named by its numbers with the given results; the catalogue in memory
  /// is not touched. Numbers outside 1..99 are refused.
  bool SaveLevelScore(const SimpleLevelItem& sli, int32_t score, int32_t stars, int32_t tries, int32_t hits,
                      bool saveToCloud = false);
  /// Reads the episode's score file into its levels: every element that can be read, wherever it
  /// stands. A damaged file is repaired (see docs/catalogue.md): an unparseable one is set aside
  /// and rewritten with the results that could still be read, an element that could not be read
  /// is renamed "Unread<name>" so no later save writes over it. False when there is no file, it
  /// cannot be read, or nothing in it could be read.
  bool LoadEpisodeScores(EpisodeItem& episode);
  /// Score files repaired since the last call (start-up tells the player once); emptied by the call.
  std::vector<std::filesystem::path> TakeRepairedFiles();
  /// Score files the system would not let us read since the last call (nothing was changed in
  /// them; start-up tells the player once); emptied by the call.
  std::vector<std::filesystem::path> TakeUnreadableFiles();
  /// Levels (world, episode, level) whose stored values failed their check with no copy to restore
  /// them: kept as they read, and asked of the game server at the next merge.
  const std::set<std::tuple<int32_t, int32_t, int32_t>>& DoubtfulLevels() const { return doubtful_; }
  bool IsDoubtful(int32_t world, int32_t episode, int32_t level) const {
    return doubtful_.count({world, episode, level}) != 0;
  }

  /// Results whose save failed, kept to be written again (their latest values).
  size_t PendingSaves() const { return pending_.size(); }
  /// Writes the pending results again; answers how many are still pending.
  size_t RetryFailedSaves();
  /// Reads every episode's score file, then recomputes the statuses.
  void LoadWorldsProgressFromLocalStorage(WorldsList& worlds);
  /// Merges with the server's progress (registered server and ledger), then recomputes the statuses.
  void SynchroWorldsProgressWithCloud(WorldsList& worlds);

  /// True when some episode's score file exists under the data folder (the device has been played
  /// on, even if its preferences are gone). Looks at World1..99/Episode1..99 folders only.
  static bool AnyScoreFile();
  /// <data folder>/World{w}/Episode{e}/Scores.xml; the folders are created when missing. Every
  /// write goes to the file, then to its copy "Scores.xml.bak", which repairs a lost or damaged file.
  static std::filesystem::path ScoreFilePath(int32_t world, int32_t episode);

  /// The game-server client (UserManager) registers itself here while it exists; null: none.
  void SetProgressServer(ProgressServer* server) { progress_server_ = server; }
  ProgressServer* progressServer() const { return progress_server_; }
  /// The coin ledger (StoreManager) registers itself here while it exists; null: none.
  void SetUnlockLedger(UnlockLedger* ledger) { unlock_ledger_ = ledger; }
  UnlockLedger* unlockLedger() const { return unlock_ledger_; }

 private:
  DataManager() = default;

  struct Pending {
    int32_t score, stars, tries, hits;
    bool cloud;
  };
  ProgressServer* progress_server_ = nullptr;
  UnlockLedger* unlock_ledger_ = nullptr;
  std::map<std::tuple<int32_t, int32_t, int32_t>, Pending> pending_;
  std::vector<std::filesystem::path> repaired_;
  std::vector<std::filesystem::path> unreadable_;
  std::set<std::tuple<int32_t, int32_t, int32_t>> doubtful_;
};

}  // namespace vx
