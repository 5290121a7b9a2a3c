// The level definitions of an episode ("Files/Levels_W1_E1"): every level's definition is read
// or refused, never a crash.
#include "catalogue/data_controller.h"
#include "catalogue/data_manager.h"
#include "catalogue/episode_item.h"
#include "catalogue/level_info.h"
#include "catalogue/level_item.h"
#include "catalogue/world_item.h"
#include "catalogue/worlds_list.h"
#include "fuzz_support.h"
#include "platform/core/file_system.h"
#include "platform/core/resources.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vx::fuzz::QuietLog();
  // Built on the first input and kept for the life of the process, so later inputs replace just
  // the definitions file.
  static vx::WorldsList* list = [] {
    auto* l = new vx::WorldsList();
    // One world with one episode of 20 levels, so the GetWorld(1).GetEpisode(1) lookup below has
    // something to find.
    vx::DataManager::Instance().LoadWorldsInfoFromText(
        *l, "<W Count=\"1\"><World1 Episodes=\"1\"><Episode1 Levels=\"20\"/></World1></W>", "fuzz");
    vx::Resources::SetRoot(vx::fuzz::Scratch() / "assets");
    return l;
  }();
  // An input that could not be written is skipped, as the levels would otherwise be read from an
  // earlier input's file.
  if (!vx::FileSystem::WriteTextAtomic(vx::fuzz::Scratch() / "assets/Files/Levels_W1_E1.xml", vx::fuzz::AsText(data, size)))
    return 0;
  for (vx::LevelItem* level : list->GetWorld(1).GetEpisode(1).Levels()) {
    vx::LevelInfo info;
    info.LevelItem = level;
    vx::DataController::Instance().LoadLevelInfo(info);
  }
  return 0;
}
