#pragma once
// One recorded play of a level: where it starts (the level, its table's fingerprint, the movers'
// seed, the screen, the clock), what the player did in every frame (the frame's real duration and
// the input events the device fed), poses checked along the way, and how it ended.
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/core/game_time.h"
#include "platform/input/input.h"

namespace vx {

class Engine;

struct ReplayFrame {
  double seconds = 0;               ///< the frame's real duration
  std::vector<InputEvent> events;   ///< fed by the device before the frame
  bool operator==(const ReplayFrame&) const = default;
};

struct Replay {
  /// A checkpoint (digest of every body's pose) is kept after every this many frames.
  static constexpr std::uint32_t kCheckpointFrames = 30;

  std::int32_t level = 0;           ///< unique number
  /// Digest of the level's definitions and table, so that a replay made on another table is
  /// refused instead of drifting.
  std::uint64_t table = 0;
  /// The seed the movers' start points were drawn from (TableSeed::Current): with the table,
  /// all that seeds a level. None in a replay of format 1, which did not keep it.
  std::optional<std::uint32_t> seed;
  std::int32_t screenWidth = 768, screenHeight = 1024;
  /// Recorded from the moment the level's table was created, with the clock of that moment
  /// (format 2); format 1 began between frames, at the end of the one in which the level was set
  /// up, when the movers had already driven for as many steps as the setup's wait happened to take.
  bool startsAtTable = true;
  GameTime::Clock clock;            ///< when the recording began
  std::vector<ReplayFrame> frames;
  std::vector<std::uint64_t> checkpoints;  ///< after frames kCheckpointFrames, 2 x, ...
  // How it ended: the level's result and the bodies' poses at the moment it was recorded.
  std::int32_t score = 0, stars = 0, tries = 0, hits = 0;
  std::uint64_t finalPoses = 0;

  double Seconds() const;
  bool operator==(const Replay&) const = default;

  /// Digest of the position and rotation, bit for bit, of every active object with a collider or
  /// a body, in creation order: equal digests mean equal poses.
  static std::uint64_t PoseDigest(Engine& engine);
  /// Digest of the level's definitions file and table resource (0 when neither can be read).
  static std::uint64_t TableDigest(int world, int episode, int sequence_number);
};

}  // namespace vx
