#pragma once
// Shared pieces of the fuzz targets: a quiet log and a scratch data folder that lives for the
// whole run (the readers under test write beside what they read).
#include <unistd.h>

#include <cstdint>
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

/// A folder of this process, emptied at exit by the operating system's temp cleaning only: each
/// input rewrites what it needs.
inline const std::filesystem::path& Scratch() {
  static std::filesystem::path dir = [] {
    std::filesystem::path d = std::filesystem::temp_directory_path() / ("vendrix-fuzz-" + std::to_string(getpid()));
    std::filesystem::create_directories(d);
    return d;
  }();
  return dir;
}

inline std::string_view AsText(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

}  // namespace vx::fuzz
