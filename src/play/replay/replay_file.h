#pragma once
// The replay file: "VXREPLAY", a format version (2; format 1 lacks the movers' seed and the
// start point, and still loads), the replay in variable-length integers and raw floats (frame
// durations as the change in microseconds from the frame before, so a minute of play takes a few
// kilobytes), and a 64-bit checksum of everything before it.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "play/replay/replay.h"

namespace vx {

class ReplayFile {
 public:
  static constexpr std::string_view kMagic = "VXREPLAY";
  static constexpr std::uint16_t kVersion = 2;
  /// The first format with the movers' seed (after the table digest).
  static constexpr std::uint16_t kSeedVersion = 2;
  static constexpr std::string_view kExtension = ".vxreplay";
  /// Longest replay read or written: half an hour at 240 frames a second.
  static constexpr std::uint32_t kMaxFrames = 432000;
  /// Largest file read: the longest replay with a finger moving in every frame takes a few MB.
  static constexpr std::uintmax_t kMaxFileBytes = 32u << 20;

  /// In this game's format, or in format 1 (without the seed), the one older games read.
  static std::string Encode(const Replay& replay, std::uint16_t version = kVersion);
  /// The replay, or nullopt with a sentence for the player in `error`: not a replay, made by a
  /// newer game, or damaged (checksum, truncation, values out of range).
  static std::optional<Replay> Decode(std::string_view bytes, std::string& error);

  /// Written atomically; false (with a log line) when the folder cannot be written.
  static bool Save(const std::filesystem::path& file, const Replay& replay);
  /// Read and checked; the error names the file. Only a regular file of at most kMaxFileBytes is
  /// read; a replay of the player's own folder (`player_file`) that is none is also set aside.
  static std::optional<Replay> Load(const std::filesystem::path& file, std::string& error, bool player_file = false);
};

}  // namespace vx
