// The catalogue file "Files/Worlds": loads whole or not at all, and a loaded one can be walked.
#include "catalogue/data_manager.h"
#include "catalogue/level_item.h"
#include "catalogue/worlds_list.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vx::fuzz::QuietLog();
  vx::WorldsList list;
  if (!vx::DataManager::Instance().LoadWorldsInfoFromText(list, vx::fuzz::AsText(data, size), "fuzz")) {
    if (list.WorldCount() != 0) __builtin_trap();  // a refused catalogue leaves nothing behind
    return 0;
  }
  size_t walked = 0, all = list.getAllLevels().size();
  for (vx::LevelItem* level = list.GetFirstWorld()->GetFirstEpisode()->GetFirstLevel(); level != nullptr;
       level = list.GetNextLevel(*level))
    if (++walked > all) __builtin_trap();  // the walk must end
  list.ProcessProgress();
  return 0;
}
