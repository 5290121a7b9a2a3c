/*
 * Answers position queries with 0 while no level is attached, and turns mode text into an enum
 * value.
 */
#include "catalogue/level_info.h"

#include "catalogue/data_controller.h"
#include "catalogue/level_item.h"
#include "catalogue/text_parsing.h"

namespace vx {

int32_t LevelInfo::World() const { return LevelItem != nullptr ? LevelItem->World() : 0; }

int32_t LevelInfo::Episode() const { return LevelItem != nullptr ? LevelItem->Episode() : 0; }

int32_t LevelInfo::Level() const { return LevelItem != nullptr ? LevelItem->Number() : 0; }

bool LevelInfo::Load(const vx::LevelItem& levelItem) {
  // Only the address is kept, so the level must outlive this object; it is stored before the
  // controller receives the object.
  LevelItem = &levelItem;
  return DataController::Instance().LoadLevelInfo(*this);
}

std::optional<LevelModeEnum> LevelInfo::ParseLevelMode(std::string_view text) {
  text = TrimSpace(text);
  if (text == "Arcade") return LevelModeEnum::Arcade;
  if (text == "MaxHits") return LevelModeEnum::MaxHits;
  std::optional<int32_t> number = ParseInt32(text);
  // Tested before the cast, so 2 gives nullopt rather than a mode without a name.
  if (number && (*number == 0 || *number == 1)) return static_cast<LevelModeEnum>(*number);
  return std::nullopt;
}

}  // namespace vx
