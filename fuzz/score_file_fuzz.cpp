// A score file "Scores.xml" as found on the device: read (and repaired), then saved over, and the
// saved result reads back.
#include "catalogue/data_manager.h"
#include "catalogue/episode_item.h"
#include "catalogue/level_item.h"
#include "catalogue/world_item.h"
#include "catalogue/worlds_list.h"
#include "fuzz_support.h"
#include "platform/core/file_system.h"
#include "platform/services/app_folders.h"

namespace {
vx::WorldsList& Catalogue() {
  // Built on the first call and kept for the whole run, so every input works on the same level
  // objects and inherits their scores.
  static vx::WorldsList* list = [] {
    auto* l = new vx::WorldsList();
    vx::DataManager::Instance().LoadWorldsInfoFromText(
        *l, "<W Count=\"1\"><World1 Episodes=\"1\"><Episode1 Levels=\"20\"/></World1></W>", "fuzz");
    return l;
  }();
  return *list;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vx::fuzz::QuietLog();
  vx::AppFolders::Configure(vx::fuzz::Scratch());
  std::filesystem::path folder = vx::fuzz::Scratch() / "World1/Episode1";
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);  // no set-aside copies piling up
  std::filesystem::path path = vx::DataManager::ScoreFilePath(1, 1);
  // A failed write here says nothing about the score code, so the input is skipped rather than
  // reported.
  if (!vx::FileSystem::WriteTextAtomic(path, vx::fuzz::AsText(data, size))) return 0;
  vx::WorldsList& list = Catalogue();
  vx::EpisodeItem& episode = list.GetWorld(1).GetEpisode(1);
  // The levels still hold what the previous input left, 4321 for level 1 among them, so they are
  // reset before this file is read.
  for (vx::LevelItem* level : episode.Levels()) level->SetScore(0, 0, 0, 0);
  vx::DataManager::Instance().LoadEpisodeScores(episode);
  vx::DataManager::Instance().TakeRepairedFiles();
  vx::LevelItem& first = episode.GetLevel(1);
  first.SetScore(4321, 2, 3, 1);
  if (!vx::DataManager::Instance().SaveLevelScore(first, false)) __builtin_trap();  // the next save always works
  // Zeroed in memory, so the 4321 checked below can come only from the file just saved.
  first.SetScore(0, 0, 0, 0);
  vx::DataManager::Instance().LoadEpisodeScores(episode);
  if (first.Score() != 4321) __builtin_trap();
  return 0;
}
