#pragma once
#include <cstdint>
#include <string_view>

namespace vx {

/// How a level is won and scored.
enum class LevelModeEnum : int32_t {
  Arcade = 0,   ///< won by getting a ball into every hole
  MaxHits = 1,  ///< scored by the holes hit before the time runs out
};

/// "Arcade" or "MaxHits".
std::string_view ToString(LevelModeEnum mode);

}  // namespace vx
