#pragma once
#include <cstdint>
#include <string_view>

namespace vx {

/// Why a level must be retried (the retry panel's title and sound).
enum class RetryReason : int32_t {
  TimeOut = 0,
  NoMoreBalls = 1,
  PenaltiesReached = 2,
  NoHits = 3,
  WrongBalls = 4,
};

/// "TimeOut", "NoMoreBalls", "PenaltiesReached", "NoHits", "WrongBalls"; "" for other values.
std::string_view ToString(RetryReason reason);

}  // namespace vx
