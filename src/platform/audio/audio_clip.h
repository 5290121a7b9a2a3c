#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace vx {

/// A sound resource ("Sounds/Beep" is assets/Sounds/Beep.wav or .ogg). The length is read from
/// a WAV header; other formats report 0 until a backend decodes them.
class AudioClip {
 public:
  /// Null (with one warning) when no file backs the path.
  static std::shared_ptr<AudioClip> Load(std::string_view resource_path);

  const std::string& name() const { return name_; }
  const std::filesystem::path& file() const { return file_; }
  double length() const { return length_; }

 private:
  std::string name_;
  std::filesystem::path file_;
  double length_ = 0;
};

}  // namespace vx
