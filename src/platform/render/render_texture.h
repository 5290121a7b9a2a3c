#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace vx {

/// A picture a camera renders into (the small table view), shown by the interface. This is the
/// model: its name, its size and the last pixels a renderer wrote; the headless device leaves
/// the pixels empty.
class RenderTexture {
 public:
  RenderTexture(std::string name, int width, int height);

  const std::string& name() const { return name_; }
  int width() const { return width_; }
  int height() const { return height_; }
  /// Sizes below 1 pixel become 1; the pixels are dropped.
  void SetSize(int width, int height);

  /// RGBA, 8 bits a channel, rows from the bottom up; empty until something was rendered.
  const std::vector<std::uint8_t>& pixels() const { return pixels_; }
  /// Refused (false) unless the data has width * height * 4 bytes.
  bool SetPixels(std::vector<std::uint8_t> rgba);
  /// Counts the changes of size or pixels, so users can tell a stale copy.
  std::uint64_t version() const { return version_; }

 private:
  std::string name_;
  int width_ = 1, height_ = 1;
  std::vector<std::uint8_t> pixels_;
  std::uint64_t version_ = 0;
};

}  // namespace vx
