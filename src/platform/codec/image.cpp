#include "platform/codec/image.h"

#include <png.h>

#include <csetjmp>
#include <algorithm>
#include <cstring>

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

void AppendBytes(void* context, void* data, int size) {
  static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
}

// One halving of a picture fed row by row: each output row is the mean of two input rows (the
// last row alone for a picture one row high), exactly as Image::Halved makes it.
class RowHalver {
 public:
  RowHalver(int width, int height) : width_(width), height_(height) {
    out_width_ = std::max(1, width / 2);
    out_height_ = std::max(1, height / 2);
    pending_.resize(static_cast<size_t>(width) * 4);
    out_.resize(static_cast<size_t>(out_width_) * 4);
  }
  int outWidth() const { return out_width_; }
  int outHeight() const { return out_height_; }
  /// Takes row `y`; answers the output row it completes, or null.
  const std::uint8_t* Push(const std::uint8_t* row, int y) {
    if (y % 2 == 0) {
      std::memcpy(pending_.data(), row, pending_.size());
      if (height_ != 1) return nullptr;
    }
    if (y / 2 >= out_height_) return nullptr;  // an odd height's last row is left out
    for (int x = 0; x < out_width_; ++x) {
      const int x0 = std::min(2 * x, width_ - 1), x1 = std::min(2 * x + 1, width_ - 1);
      for (int c = 0; c < 4; ++c) {
        const int sum = pending_[static_cast<size_t>(x0) * 4 + c] + pending_[static_cast<size_t>(x1) * 4 + c] +
                        row[static_cast<size_t>(x0) * 4 + c] + row[static_cast<size_t>(x1) * 4 + c];
        out_[static_cast<size_t>(x) * 4 + c] = static_cast<std::uint8_t>((sum + 2) / 4);
      }
    }
    return out_.data();
  }

 private:
  int width_, height_, out_width_, out_height_;
  std::vector<std::uint8_t> pending_, out_;
};

struct PngSource {
  const png_byte* data;
  size_t size;
  size_t at = 0;
  const char* error = nullptr;
};

void ReadPngBytes(png_structp png, png_bytep out, png_size_t count) {
  auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
  if (count > source->size - source->at) png_error(png, "the file ends early");
  std::memcpy(out, source->data + source->at, count);
  source->at += count;
}

void PngError(png_structp png, png_const_charp message) {
  static_cast<PngSource*>(png_get_error_ptr(png))->error = message;
  png_longjmp(png, 1);
}

void PngWarning(png_structp, png_const_charp) {}

// A non-interlaced PNG decoded row by row into RGBA with `halvings` halvings applied on the way;
// nullopt for an interlaced one (whose rows come in passes), after which stb decodes it whole.
// Every object with a destructor is made before the jump point and lives past it.
std::optional<Image> DecodePngRows(std::string_view bytes, int halvings, bool& interlaced, std::string& error) {
  interlaced = false;
  PngSource source{reinterpret_cast<const png_byte*>(bytes.data()), bytes.size()};
  std::vector<RowHalver> halvers;
  std::vector<std::uint8_t> row;
  std::vector<int> next;  // the next row number each halving takes
  Image image;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &source, PngError, PngWarning);
  if (png == nullptr) return std::nullopt;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    error = source.error ? source.error : "no memory";
    png_destroy_read_struct(&png, &info, nullptr);
    return std::nullopt;
  }
  png_set_read_fn(png, &source, ReadPngBytes);
  png_read_info(png, info);
  const png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
  if (png_get_interlace_type(png, info) != PNG_INTERLACE_NONE) {
    interlaced = true;
    png_destroy_read_struct(&png, &info, nullptr);
    return std::nullopt;
  }
  png_set_expand(png);  // palettes, low bit depths and transparency chunks to RGB(A) bytes
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != static_cast<size_t>(w) * 4) png_error(png, "unexpected row layout");
  row.resize(static_cast<size_t>(w) * 4);
  int width = static_cast<int>(w), height = static_cast<int>(h);
  for (int i = 0; i < halvings; ++i) {
    halvers.emplace_back(width, height);
    width = halvers.back().outWidth();
    height = halvers.back().outHeight();
  }
  image.width = width;
  image.height = height;
  image.pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  next.assign(halvers.size(), 0);
  int written = 0;
  for (png_uint_32 y = 0; y < h; ++y) {
    png_read_row(png, row.data(), nullptr);
    const std::uint8_t* line = row.data();
    for (size_t stage = 0; stage < halvers.size() && line != nullptr; ++stage) line = halvers[stage].Push(line, next[stage]++);
    if (line != nullptr && written < height)
      std::memcpy(image.pixels.data() + static_cast<size_t>(written++) * static_cast<size_t>(width) * 4, line,
                  static_cast<size_t>(width) * 4);
  }
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  if (written != height) {
    error = "rows missing";
    return std::nullopt;
  }
  return image;
}

}  // namespace

Image Image::Filled(int width, int height, std::uint32_t rgba) {
  Image image;
  if (width <= 0 || height <= 0 || static_cast<std::int64_t>(width) * height > kMaxPixels) return image;
  image.width = width;
  image.height = height;
  image.pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  for (size_t i = 0; i < image.pixels.size(); i += 4) {
    image.pixels[i] = static_cast<std::uint8_t>(rgba >> 24);
    image.pixels[i + 1] = static_cast<std::uint8_t>(rgba >> 16);
    image.pixels[i + 2] = static_cast<std::uint8_t>(rgba >> 8);
    image.pixels[i + 3] = static_cast<std::uint8_t>(rgba);
  }
  return image;
}

std::optional<Image> Image::Decode(std::string_view bytes) {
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
    if (!ReadSize(bytes, w, h) || static_cast<std::int64_t>(w) * h > kMaxPixels) return Decode(bytes);  // it says why
    bool interlaced = false;
    std::string error;
    if (auto image = DecodePngRows(bytes, halvings, interlaced, error)) return image;
    if (!interlaced) {
      Log::Warning("picture could not be decoded: " + error);
      return std::nullopt;
    }
  }
  std::optional<Image> image = Decode(bytes);
  for (int i = 0; image && i < halvings; ++i) *image = image->Halved();
  return image;
}

Image Image::Halved() const {
  Image half;
  half.width = std::max(1, width / 2);
  half.height = std::max(1, height / 2);
  half.pixels.resize(static_cast<size_t>(half.width) * half.height * 4);
  for (int y = 0; y < half.height; ++y) {
    const int y0 = std::min(2 * y, height - 1), y1 = std::min(2 * y + 1, height - 1);
    for (int x = 0; x < half.width; ++x) {
      const int x0 = std::min(2 * x, width - 1), x1 = std::min(2 * x + 1, width - 1);
      for (int c = 0; c < 4; ++c) {
        auto at = [&](int px, int py) { return pixels[(static_cast<size_t>(py) * width + px) * 4 + c]; };
        const int sum = at(x0, y0) + at(x1, y0) + at(x0, y1) + at(x1, y1);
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
  if (png.empty()) return false;
  return FileSystem::WriteTextAtomic(path, png);
}

std::uint32_t Image::PixelAt(int x, int y) const {
  if (!IsValid() || x < 0 || y < 0 || x >= width || y >= height) return 0;
  size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
  return static_cast<std::uint32_t>(pixels[i]) << 24 | static_cast<std::uint32_t>(pixels[i + 1]) << 16 |
         static_cast<std::uint32_t>(pixels[i + 2]) << 8 | pixels[i + 3];
}

}  // namespace vx
