#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "catalogue/world_item.h"

namespace vx {

class ProgressServer;
class UnlockLedger;

/// The catalogue: every world, episode and level the game offers, with statuses and results.
class WorldsList {
 public:
  using WorldMap = std::map<int32_t, std::unique_ptr<WorldItem>>;

  WorldsList();
  ~WorldsList();
  WorldsList(const WorldsList&) = delete;
  WorldsList& operator=(const WorldsList&) = delete;

  /// Replaces the worlds with "Count" of them, each parsed from its "World{n}" child. False,
  /// with nothing added, when "Count" is missing, not an integer or out of range.
  bool Parse(const pugi::xml_node& root);
  /// Removes every world.
  void Clear() { worlds_.clear(); }
  /// Empty when there are no worlds, or a world without episodes or an episode without levels;
  /// otherwise a description of the first such fault. Such a catalogue is rejected at load.
  std::string InvariantError() const;

  const WorldMap& WorldItemList() const { return worlds_; }
  /// The worlds in number order.
  std::vector<WorldItem*> Worlds() const;
  int32_t WorldCount() const { return static_cast<int32_t>(worlds_.size()); }

  /// World n when 1 <= n <= count; otherwise the placeholder world numbered 0, not part of
  /// the catalogue (handed out afresh on every call).
  WorldItem& GetWorld(int32_t n);
  WorldItem* GetFirstWorld() const;
  WorldItem* GetLastWorld() const;
  /// The last level of the last episode of the last world; none for an empty catalogue.
  LevelItem* GetLastLevel() const;
  /// Every level, by unique number ascending.
  std::map<int32_t, LevelItem*> getAllLevels() const;
  /// The level with that unique number, or none.
  LevelItem* FindLevel(int32_t uniqueNum) const;

  /// The next level in the level's episode, else the first of the next episode or world; none
  /// after the last level of the game. Statuses play no part.
  LevelItem* GetNextLevel(const LevelItem& level) const;
  /// The previous level in the episode, else the last of the previous episode or world; none
  /// before the first level.
  LevelItem* GetPreviousLevel(const LevelItem& level) const;

  /// Recomputes every status and sum, then re-asserts the frontier (GetFirstAvailableLevel).
  void ProcessProgress();
  /// The first level whose score is exactly 0, marked Available with its episode and world;
  /// the last level, unchanged, when every level has a score; none for an empty catalogue.
  LevelItem* GetFirstAvailableLevel();
  /// Applies the coin ledger's unlock mark: levels before it without a result get the token
  /// result, results beyond it are cleared (both written without upload); then ProcessProgress.
  /// Answers how many levels before the mark had no result (and got the token).
  int SetProgressFromStore(int32_t lastUnlockedLevel);
  /// The same with the mark of the ledger registered with DataManager; without one, a warning
  /// and nothing changes.
  int SetProgressFromStore();

  /// Reads every episode's score file in number order (results ignored).
  void LoadProgressFromLocalStorage();
  /// Merges local progress with the server's after a login; see docs/catalogue.md.
  void SynchroProgressWithCloud(ProgressServer& server, UnlockLedger& ledger);
  /// The same with the server and ledger registered with DataManager; without them, a warning
  /// and nothing changes.
  void SynchroProgressWithCloud();

 private:
  WorldItem* WorldAfter(int32_t number) const;
  WorldItem* WorldBefore(int32_t number) const;

  WorldMap worlds_;
  std::unique_ptr<WorldItem> placeholder_;
};

}  // namespace vx
