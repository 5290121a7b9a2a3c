#pragma once
// What happened on the table, for the effects that show it (burst, rising points, the done mark
// of a hole, the wrong-ball and time-out flashes). The rules raise them beside their own work and
// never read them back: an effect that is missing changes nothing in play.
#include "platform/core/event_list.h"
#include "platform/core/math.h"

namespace vx {

class HoleAI;

struct PlaySignals {
  /// A hole was scored for the first time (the table has already taken it off its open holes).
  static inline EventList<HoleAI*> HoleScored;
  /// A coloured ball dropped into a hole of another colour.
  static inline EventList<HoleAI*> WrongBall;
  /// A ball was swallowed by a black hole, at that world point.
  static inline EventList<Vec3> BallSwallowed;
  /// The level's time ran out.
  static inline EventList<> TimeOut;
};

}  // namespace vx
