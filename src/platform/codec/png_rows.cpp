#include "platform/codec/png_rows.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <vector>

namespace vx {
namespace {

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

// Every object with a destructor is made before the jump point and lives past it.
}  // namespace

std::optional<Image> PngRows::Decode(std::string_view bytes, int halvings, bool& handled, std::string& error) {
  handled = true;
  PngSource source{reinterpret_cast<const png_byte*>(bytes.data()), bytes.size()};
  std::vector<RowHalver> halvers;
  std::vector<std::uint8_t> row;
  std::vector<int> next;  // the next row number each halving takes
  Image image;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &source, PngError, PngWarning);
  if (png == nullptr) {
    error = "no memory";
    return std::nullopt;
  }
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
    handled = false;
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


}  // namespace vx
