#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vx {

/// A decoded picture: RGBA, 8 bits per channel, rows from top to bottom.
class Image {
 public:
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  ///< width * height * 4 bytes

  /// A picture of the given size filled with one colour (0xRRGGBBAA).
  static Image Filled(int width, int height, std::uint32_t rgba);
  /// Decodes PNG or JPEG bytes; nullopt (warning) for anything else, a damaged file or a picture
  /// larger than kMaxPixels.
  static std::optional<Image> Decode(std::string_view bytes);
  /// Reads and decodes a PNG file; nullopt (warning) when missing or not a picture.
  static std::optional<Image> LoadPng(const std::filesystem::path& path);
  /// The size a PNG or JPEG file's header gives, without decoding it; false when it is none.
  static bool ReadSize(std::string_view bytes, int& width, int& height);
  /// Decodes PNG or JPEG bytes halved `halvings` times (each as Halved does). A PNG is decoded
  /// row by row straight into the result, halved on the way, so neither a second copy nor the
  /// full size of a picture drawn small is ever held.
  static std::optional<Image> Decode(std::string_view bytes, int halvings);
  /// The picture at half its size, each side halved and rounded down (at least 1), each pixel the
  /// mean of up to four: as a mipmap level is made.
  Image Halved() const;
  /// The same for RGBA pixels held elsewhere (`width` * `height` * 4 bytes), read in place.
  static Image HalfOf(const std::uint8_t* rgba, int width, int height);

  /// True when the size is positive and the pixel buffer matches it.
  bool IsValid() const;
  /// The picture as PNG bytes; empty (warning) when the picture is not valid.
  std::string EncodePng() const;
  /// Writes the picture as a PNG file, atomically; false (warning) on failure.
  bool SavePng(const std::filesystem::path& path) const;
  /// The RGBA value of one pixel (0xRRGGBBAA); 0 outside the picture.
  std::uint32_t PixelAt(int x, int y) const;
  /// The largest centred square of the picture cut to the circle inside it: outside the circle
  /// transparent, its edge smoothed over a pixel (profile pictures all take one shape). An
  /// invalid picture gives an empty one.
  Image CutToCircle() const;

  /// Pictures beyond this many pixels are refused: no answer or file may eat the memory.
  static constexpr std::int64_t kMaxPixels = 4096 * 4096;
};

}  // namespace vx
