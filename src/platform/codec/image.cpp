/*
 * Turns PNG and JPEG bytes into RGBA pixels and back, and derives smaller or round pictures from
 * them. Decoding with halvings tries the row-by-row PNG decoder first and falls back to the
 * whole-picture stb path, which then halves the finished picture. Sizes are checked against the
 * pixel limit before pixels are allocated, and a refused picture comes back as nullopt or as an
 * empty one.
 */
#include "platform/codec/image.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/codec/png_rows.h"
#include "platform/core/file_system.h"
#include "platform/core/log.h"

// stb is the only file here built with its implementation; its own warnings stay inside.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wdouble-promotion"
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STBI_FAILURE_USERMSG
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace vx {
namespace {

// The stb writer's callback: context is the string that EncodePng fills, and each chunk is
// appended, so the order of calls is the order of the file.
void AppendBytes(void* context, void* data, int size) {
  static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
}

}  // namespace

Image Image::Filled(int width, int height, std::uint32_t rgba) {
  Image image;
  // The product is taken in 64 bits, since 65536 x 65536 would overflow an int before the
  // comparison. A refused size gives a 0 x 0 picture, which IsValid rejects.
  if (width <= 0 || height <= 0 || static_cast<std::int64_t>(width) * height > kMaxPixels) return image;
  image.width = width;
  image.height = height;
  image.pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  for (size_t i = 0; i < image.pixels.size(); i += 4) {
    // The highest byte goes first, so 0x11223344 is stored as 11 22 33 44 whatever the machine's
    // byte order.
    image.pixels[i] = static_cast<std::uint8_t>(rgba >> 24);
    image.pixels[i + 1] = static_cast<std::uint8_t>(rgba >> 16);
    image.pixels[i + 2] = static_cast<std::uint8_t>(rgba >> 8);
    image.pixels[i + 3] = static_cast<std::uint8_t>(rgba);
  }
  return image;
}

std::optional<Image> Image::Decode(std::string_view bytes) {
  // stb takes the length as an int, so longer input is turned away before the cast below.
  if (bytes.empty() || bytes.size() > static_cast<size_t>(INT32_MAX)) {
    Log::Warning("picture could not be decoded: " + std::string(bytes.empty() ? "no bytes" : "too large"));
    return std::nullopt;
  }
  const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
  const int length = static_cast<int>(bytes.size());
  int w = 0;
  int h = 0;
  int channels = 0;
  // The header is checked first so a hostile size never reaches the allocator.
  if (!stbi_info_from_memory(data, length, &w, &h, &channels)) {
    Log::Warning(std::string("picture could not be decoded: ") + stbi_failure_reason());
    return std::nullopt;
  }
  if (w <= 0 || h <= 0 || static_cast<std::int64_t>(w) * h > kMaxPixels) {
    Log::Warning("picture refused: " + std::to_string(w) + "x" + std::to_string(h) + " is too large");
    return std::nullopt;
  }
  // The final 4 makes stb deliver RGBA whatever the file holds; channels only reports the file's
  // own count. The copy below relies on four bytes per pixel.
  stbi_uc* decoded = stbi_load_from_memory(data, length, &w, &h, &channels, 4);
  if (decoded == nullptr) {
    Log::Warning(std::string("picture could not be decoded: ") + stbi_failure_reason());
    return std::nullopt;
  }
  Image image;
  image.width = w;
  image.height = h;
  image.pixels.assign(decoded, decoded + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  stbi_image_free(decoded);
  return image;
}

bool Image::ReadSize(std::string_view bytes, int& width, int& height) {
  int channels = 0;
  if (bytes.empty() || bytes.size() > static_cast<size_t>(INT32_MAX)) return false;
  return stbi_info_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), static_cast<int>(bytes.size()), &width,
                               &height, &channels) != 0 &&
         width > 0 && height > 0;
}

std::optional<Image> Image::Decode(std::string_view bytes, int halvings) {
  if (bytes.substr(0, 8) == "\x89PNG\r\n\x1a\n") {
    int w = 0, h = 0;
    // An unreadable header or an excessive size goes to the plain Decode, which refuses it and
    // logs the reason.
    if (!ReadSize(bytes, w, h) || static_cast<std::int64_t>(w) * h > kMaxPixels) return Decode(bytes);  // it says why
    bool handled = false;
    std::string error;
    // There are three outcomes: a picture, a damaged file (handled is true, so no second attempt),
    // or an interlaced PNG (handled is false), which falls through to the whole-picture decoder.
    if (auto image = PngRows::Decode(bytes, halvings, handled, error)) return image;
    if (handled) {
      Log::Warning("picture could not be decoded: " + error);
      return std::nullopt;
    }
  }
  std::optional<Image> image = Decode(bytes);
  for (int i = 0; image && i < halvings; ++i) *image = image->Halved();
  return image;
}

Image Image::Halved() const { return HalfOf(pixels.data(), width, height); }

Image Image::HalfOf(const std::uint8_t* rgba, int width, int height) {
  Image half;
  half.width = std::max(1, width / 2);
  half.height = std::max(1, height / 2);
  half.pixels.resize(static_cast<size_t>(half.width) * half.height * 4);
  for (int y = 0; y < half.height; ++y) {
    // The clamp matters only for a side of 1, where both samples are the same row or column. With
    // a height of 5 the result has 2 rows, made from rows 0-1 and 2-3, and row 4 is left out.
    const int y0 = std::min(2 * y, height - 1), y1 = std::min(2 * y + 1, height - 1);
    for (int x = 0; x < half.width; ++x) {
      const int x0 = std::min(2 * x, width - 1), x1 = std::min(2 * x + 1, width - 1);
      for (int c = 0; c < 4; ++c) {
        auto at = [&](int px, int py) { return rgba[(static_cast<size_t>(py) * width + px) * 4 + c]; };
        const int sum = at(x0, y0) + at(x1, y0) + at(x0, y1) + at(x1, y1);
        // Adding 2 rounds to the nearest value, halves upwards: a sum of 6 gives 2. The largest
        // sum, 1020, gives 255, so the byte cannot overflow. RowHalver uses the same arithmetic,
        // and both must change together or the two decoding paths will give different pixels.
        half.pixels[(static_cast<size_t>(y) * half.width + x) * 4 + c] = static_cast<std::uint8_t>((sum + 2) / 4);
      }
    }
  }
  return half;
}

std::optional<Image> Image::LoadPng(const std::filesystem::path& path) {
  std::optional<std::string> bytes = FileSystem::ReadText(path);
  if (!bytes) {
    Log::Warning("picture " + path.string() + " could not be read");
    return std::nullopt;
  }
  // Decode would also accept a JPEG, so the signature is checked here to keep this loader to PNG.
  if (bytes->substr(0, 8) != "\x89PNG\r\n\x1a\n") {
    Log::Warning("picture " + path.string() + " is not a PNG file");
    return std::nullopt;
  }
  std::optional<Image> image = Decode(*bytes);
  if (!image) Log::Warning("picture " + path.string() + " is damaged");
  return image;
}

bool Image::IsValid() const {
  return width > 0 && height > 0 && static_cast<std::int64_t>(width) * height <= kMaxPixels &&
         pixels.size() == static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
}

std::string Image::EncodePng() const {
  if (!IsValid()) {
    Log::Warning("picture of " + std::to_string(width) + "x" + std::to_string(height) + " with " +
                 std::to_string(pixels.size()) + " bytes cannot be encoded");
    return {};
  }
  std::string out;
  if (!stbi_write_png_to_func(AppendBytes, &out, width, height, 4, pixels.data(), width * 4)) {
    Log::Warning("picture could not be encoded as PNG");
    return {};
  }
  return out;
}

bool Image::SavePng(const std::filesystem::path& path) const {
  std::string png = EncodePng();
  // Nothing is written when encoding failed, so a file already at the path keeps its content.
  if (png.empty()) return false;
  return FileSystem::WriteTextAtomic(path, png);
}

std::uint32_t Image::PixelAt(int x, int y) const {
  // An invalid picture also gives 0, which is the value of a transparent black pixel too; callers
  // cannot tell the two apart.
  if (!IsValid() || x < 0 || y < 0 || x >= width || y >= height) return 0;
  size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
  return static_cast<std::uint32_t>(pixels[i]) << 24 | static_cast<std::uint32_t>(pixels[i + 1]) << 16 |
         static_cast<std::uint32_t>(pixels[i + 2]) << 8 | pixels[i + 3];
}

Image Image::CutToCircle() const {
  Image out;
  if (!IsValid()) return out;
  const int side = std::min(width, height);
  // Centres the square: a 6 x 4 picture gives side 4, x0 = 1 and y0 = 0, so one column is dropped
  // on each side.
  const int x0 = (width - side) / 2, y0 = (height - side) / 2;
  out.width = out.height = side;
  out.pixels.resize(static_cast<size_t>(side) * static_cast<size_t>(side) * 4);
  const float r = static_cast<float>(side) / 2;
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      const size_t from = (static_cast<size_t>(y0 + y) * static_cast<size_t>(width) + static_cast<size_t>(x0 + x)) * 4;
      const size_t to = (static_cast<size_t>(y) * static_cast<size_t>(side) + static_cast<size_t>(x)) * 4;
      // Coverage of the pixel by the circle, from its centre's distance to the rim.
      const float dx = static_cast<float>(x) + 0.5f - r, dy = static_cast<float>(y) + 0.5f - r;
      // Distances run from the pixel's centre, hence the 0.5 added to x and y. For side 4, r is 2
      // and the corner pixel lies about 2.12 away, so cover is about 0.38 and an alpha of 255
      // becomes 97.
      const float cover = std::clamp(r - std::sqrt(dx * dx + dy * dy) + 0.5f, 0.0f, 1.0f);
      // Colour is copied unscaled and only alpha carries the coverage, so the pixels stay in
      // non-premultiplied form.
      for (int c = 0; c < 3; ++c) out.pixels[to + c] = pixels[from + c];
      out.pixels[to + 3] = static_cast<std::uint8_t>(std::lround(static_cast<float>(pixels[from + 3]) * cover));
    }
  return out;
}

}  // namespace vx
