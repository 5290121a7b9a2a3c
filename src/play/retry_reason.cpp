/*
 * Gives a retry reason its name; a number outside the enum falls past the switch to an empty view.
 */
#include "play/retry_reason.h"

namespace vx {

std::string_view ToString(RetryReason reason) {
  switch (reason) {
    case RetryReason::TimeOut: return "TimeOut";
    case RetryReason::NoMoreBalls: return "NoMoreBalls";
    case RetryReason::PenaltiesReached: return "PenaltiesReached";
    case RetryReason::NoHits: return "NoHits";
    case RetryReason::WrongBalls: return "WrongBalls";
  }
  return "";
}

}  // namespace vx
