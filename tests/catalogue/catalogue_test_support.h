#pragma once
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "catalogue/data_manager.h"
#include "catalogue/level_item.h"
#include "catalogue/progress_server.h"
#include "catalogue/unlock_ledger.h"
#include "catalogue/worlds_list.h"
#include "platform/services/app_folders.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace vx::test {

/// Catalogue text with `worlds` worlds of `episodes` episodes of `levels` levels each.
inline std::string CatalogueXml(int worlds, int episodes, int levels) {
  std::string xml = "<Worlds Count=\"" + std::to_string(worlds) + "\">";
  for (int w = 1; w <= worlds; ++w) {
    xml += "<World" + std::to_string(w) + " Episodes=\"" + std::to_string(episodes) + "\">";
    for (int e = 1; e <= episodes; ++e)
      xml += "<Episode" + std::to_string(e) + " Levels=\"" + std::to_string(levels) + "\"/>";
    xml += "</World" + std::to_string(w) + ">";
  }
  return xml + "</Worlds>";
}

/// A loaded catalogue of the given shape (fails the test when it does not load).
inline std::unique_ptr<WorldsList> MakeCatalogue(int worlds = 1, int episodes = 4, int levels = 20) {
  auto list = std::make_unique<WorldsList>();
  EXPECT_TRUE(DataManager::Instance().LoadWorldsInfoFromText(*list, CatalogueXml(worlds, episodes, levels), "test"));
  return list;
}

/// Gives every listed level (by unique number) a real-looking result.
inline void GiveResults(WorldsList& list, int32_t first, int32_t last, int32_t score = 500) {
  for (auto& [id, level] : list.getAllLevels())
    if (id >= first && id <= last) level->SetScore(score, 3, 4, 0);
}

/// A data folder of its own for each test, and fresh single instances around it.
class DataFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AppFolders::Configure(dir_.path());
    DataManager::ResetForTesting();
  }
  void TearDown() override {
    DataManager::ResetForTesting();
    AppFolders::Configure(std::nullopt);
  }
  std::filesystem::path ScoreFile(int world, int episode) const {
    return dir_ / ("World" + std::to_string(world)) / ("Episode" + std::to_string(episode)) / "Scores.xml";
  }

  TempDir dir_;
};

/// Records every call the catalogue makes to the game-server client.
class RecordingServer : public ProgressServer {
 public:
  SimpleLevelItem latest;
  std::vector<std::string> calls;

  void SaveLevelScore(const LevelItem& level) override {
    calls.push_back("SaveLevelScore " + level.UniqueKey() + " " + std::to_string(level.Score()));
  }
  void SaveHighestLevel(const LevelItem& level, float delay) override {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", delay);
    calls.push_back("SaveHighestLevel " + level.UniqueKey() + " " + text);
  }
  void GetMyScore(int world, int episode, int level) override {
    calls.push_back("GetMyScore " + std::to_string(world) + " " + std::to_string(episode) + " " +
                    std::to_string(level));
  }
  SimpleLevelItem GetMyLatestLevel() const override { return latest; }
};

/// A coin ledger holding only its unlock mark, recording raises.
class RecordingLedger : public UnlockLedger {
 public:
  explicit RecordingLedger(int32_t mark = 10101) : mark(mark) {}
  int32_t mark;
  std::vector<int32_t> updates;

  int32_t LastUnlockedLevel() const override { return mark; }
  void UpdateLastUnlocked(int32_t levelNumber) override {
    updates.push_back(levelNumber);
    mark = levelNumber;
  }
};

}  // namespace vx::test
