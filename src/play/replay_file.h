#pragma once
// The replay file: "VXREPLAY", a format version, the replay in variable-length integers and raw
// floats (frame durations as the change in microseconds from the frame before, so a minute of
// play takes a few kilobytes), and a 64-bit checksum of everything before it.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "play/replay.h"

namespace vx {

class ReplayFile {
 public:
  static constexpr std::string_view kMagic = "VXREPLAY";
  static constexpr std::uint16_t kVersion = 1;
  static constexpr std::string_view kExtension = ".vxreplay";
  /// Longest replay read or written: half an hour at 240 frames a second.
  static constexpr std::uint32_t kMaxFrames = 432000;

  static std::string Encode(const Replay& replay);
  /// The replay, or nullopt with a sentence for the player in `error`: not a replay, made by a
  /// newer game, or damaged (checksum, truncation, values out of range).
  static std::optional<Replay> Decode(std::string_view bytes, std::string& error);

  /// Written atomically; false (with a log line) when the folder cannot be written.
  static bool Save(const std::filesystem::path& file, const Replay& replay);
  /// Read and checked; the error names the file.
  static std::optional<Replay> Load(const std::filesystem::path& file, std::string& error);
};

}  // namespace vx
