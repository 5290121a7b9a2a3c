#pragma once
// Shared pieces of the fuzz targets: a quiet log and a scratch data folder that lives for the
// whole run (the readers under test write beside what they read).
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/core/log.h"

namespace vx::fuzz {

inline void QuietLog() {
  static bool once = [] {
    Log::SetSink([](LogLevel, std::string_view) {});
    return true;
  }();
  (void)once;
}

/// A folder of this process (in memory when /dev/shm exists: the readers fsync every write),
/// removed at exit; each input rewrites what it needs.
inline std::filesystem::path MakeScratch() {
  std::error_code ec;
  std::filesystem::path base =
      std::filesystem::is_directory("/dev/shm", ec) ? std::filesystem::path("/dev/shm") : std::filesystem::temp_directory_path();
  std::filesystem::path dir = base / ("vendrix-fuzz-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir, ec);
  return dir;
}

void RemoveScratch();

inline const std::filesystem::path& Scratch() {
  static const std::filesystem::path dir = MakeScratch();
  // Registered once the folder exists, so it runs before the folder's name is destroyed.
  static const bool cleanup = (std::atexit(RemoveScratch), true);
  (void)cleanup;
  return dir;
}

inline void RemoveScratch() {
  std::error_code ec;
  std::filesystem::remove_all(Scratch(), ec);
}

inline std::string_view AsText(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

}  // namespace vx::fuzz
