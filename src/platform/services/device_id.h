#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace vx {

/// The device's unique identifier: 128 random bits as 32 lowercase hex characters, made on the
/// first run and kept in the file "device-id" of the given folder, then the same on every run.
class DeviceId {
 public:
  /// Reads `folder`/device-id, or makes and stores a new identifier when the file is missing or
  /// does not hold one (warning when it was replaced).
  explicit DeviceId(const std::filesystem::path& folder);

  /// The identifier (32 lowercase hex characters).
  const std::string& Value() const { return value_; }
  /// True when a well-formed identifier holds 32 lowercase hex characters.
  static bool IsWellFormed(std::string_view text);

  static constexpr const char* kFileName = "device-id";

 private:
  std::string value_;
};

}  // namespace vx
