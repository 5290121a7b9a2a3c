#pragma once
// What the server reads of a replay file (the game's ".vxreplay" format) without playing it: the
// format version, the level, the table's digest and the result it ended with. The server cannot
// run the game's physics, so it cannot tell whether the recorded shots really give that result:
// it checks that the file is whole (its checksum, every field in range, nothing after its end)
// and that the result it names is the one the upload claims.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vxs {

struct ReplaySummary {
  /// The replay formats the server takes (format 1 lacks the movers' seed; 2 is the game's now).
  static constexpr int kOldestFormat = 1;
  static constexpr int kNewestFormat = 2;

  int format = 0;
  int64_t level = 0;  ///< the level's unique number, world * 10000 + episode * 100 + level
  uint64_t table = 0;
  int64_t score = 0, stars = 0, tries = 0, hits = 0;

  /// The summary, or nullopt with the reason in `error` (not a replay, an unknown format, damaged).
  static std::optional<ReplaySummary> Read(std::string_view bytes, std::string& error);
};

}  // namespace vxs
