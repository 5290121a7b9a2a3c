#include "platform/codec/image.h"

#include <gtest/gtest.h>
#include <png.h>

#include "platform/core/file_system.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace vx {
namespace {

// An 8x8 JPEG of one colour (200, 40, 30), quality 90.
constexpr char kJpegBytes[] =
    "\xff\xd8\xff\xe0\x00\x10\x4a\x46\x49\x46\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00\xff\xdb\x00\x84"
    "\x00\x03\x02\x02\x03\x02\x02\x03\x03\x03\x03\x04\x03\x03\x04\x05\x08\x05\x05\x04\x04\x05\x0a\x07"
    "\x07\x06\x08\x0c\x0a\x0c\x0c\x0b\x0a\x0b\x0b\x0d\x0e\x12\x10\x0d\x0e\x11\x0e\x0b\x0b\x10\x16\x10"
    "\x11\x13\x14\x15\x15\x15\x0c\x0f\x17\x18\x16\x14\x18\x12\x14\x15\x14\x01\x03\x04\x04\x05\x04\x05"
    "\x09\x05\x05\x09\x14\x0d\x0b\x0d\x14\x14\x14\x14\x14\x14\x14\x14\x14\x14\x14\x14\x14\x14\x14\x14"
    "\x14\x14\x14\x14\x14\x14\x14\x14\x14\x14\x14\x14\x14\x14\x14\x14\x14\x14\x14\x14\x14\x14\x14\x14"
    "\x14\x14\x14\x14\x14\x14\x14\x14\x14\x14\xff\xc0\x00\x11\x08\x00\x08\x00\x08\x03\x01\x22\x00\x02"
    "\x11\x01\x03\x11\x01\xff\xc4\x01\xa2\x00\x00\x01\x05\x01\x01\x01\x01\x01\x01\x00\x00\x00\x00\x00"
    "\x00\x00\x00\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x10\x00\x02\x01\x03\x03\x02\x04\x03\x05"
    "\x05\x04\x04\x00\x00\x01\x7d\x01\x02\x03\x00\x04\x11\x05\x12\x21\x31\x41\x06\x13\x51\x61\x07\x22"
    "\x71\x14\x32\x81\x91\xa1\x08\x23\x42\xb1\xc1\x15\x52\xd1\xf0\x24\x33\x62\x72\x82\x09\x0a\x16\x17"
    "\x18\x19\x1a\x25\x26\x27\x28\x29\x2a\x34\x35\x36\x37\x38\x39\x3a\x43\x44\x45\x46\x47\x48\x49\x4a"
    "\x53\x54\x55\x56\x57\x58\x59\x5a\x63\x64\x65\x66\x67\x68\x69\x6a\x73\x74\x75\x76\x77\x78\x79\x7a"
    "\x83\x84\x85\x86\x87\x88\x89\x8a\x92\x93\x94\x95\x96\x97\x98\x99\x9a\xa2\xa3\xa4\xa5\xa6\xa7\xa8"
    "\xa9\xaa\xb2\xb3\xb4\xb5\xb6\xb7\xb8\xb9\xba\xc2\xc3\xc4\xc5\xc6\xc7\xc8\xc9\xca\xd2\xd3\xd4\xd5"
    "\xd6\xd7\xd8\xd9\xda\xe1\xe2\xe3\xe4\xe5\xe6\xe7\xe8\xe9\xea\xf1\xf2\xf3\xf4\xf5\xf6\xf7\xf8\xf9"
    "\xfa\x01\x00\x03\x01\x01\x01\x01\x01\x01\x01\x01\x01\x00\x00\x00\x00\x00\x00\x01\x02\x03\x04\x05"
    "\x06\x07\x08\x09\x0a\x0b\x11\x00\x02\x01\x02\x04\x04\x03\x04\x07\x05\x04\x04\x00\x01\x02\x77\x00"
    "\x01\x02\x03\x11\x04\x05\x21\x31\x06\x12\x41\x51\x07\x61\x71\x13\x22\x32\x81\x08\x14\x42\x91\xa1"
    "\xb1\xc1\x09\x23\x33\x52\xf0\x15\x62\x72\xd1\x0a\x16\x24\x34\xe1\x25\xf1\x17\x18\x19\x1a\x26\x27"
    "\x28\x29\x2a\x35\x36\x37\x38\x39\x3a\x43\x44\x45\x46\x47\x48\x49\x4a\x53\x54\x55\x56\x57\x58\x59"
    "\x5a\x63\x64\x65\x66\x67\x68\x69\x6a\x73\x74\x75\x76\x77\x78\x79\x7a\x82\x83\x84\x85\x86\x87\x88"
    "\x89\x8a\x92\x93\x94\x95\x96\x97\x98\x99\x9a\xa2\xa3\xa4\xa5\xa6\xa7\xa8\xa9\xaa\xb2\xb3\xb4\xb5"
    "\xb6\xb7\xb8\xb9\xba\xc2\xc3\xc4\xc5\xc6\xc7\xc8\xc9\xca\xd2\xd3\xd4\xd5\xd6\xd7\xd8\xd9\xda\xe2"
    "\xe3\xe4\xe5\xe6\xe7\xe8\xe9\xea\xf2\xf3\xf4\xf5\xf6\xf7\xf8\xf9\xfa\xff\xda\x00\x0c\x03\x01\x00"
    "\x02\x11\x03\x11\x00\x3f\x00\xf1\x1a\x28\xa2\xbf\x2a\x3f\xb6\x0f\xff\xd9";
// The length is passed explicitly because the data has zero bytes, the first of them in fifth
// place. The 1 removes the terminator that the literal adds.
const std::string kJpeg(kJpegBytes, sizeof kJpegBytes - 1);

// Gives each channel its own pattern, so swapped channels, swapped axes or shifted rows change the
// pixel bytes.
Image Gradient(int width, int height) {
  Image image = Image::Filled(width, height, 0);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Rows follow each other with four bytes per pixel: at width 17, x = 2 and y = 1 start at
      // (17 + 2) * 4 = 76.
      size_t i = (static_cast<size_t>(y) * width + x) * 4;
      image.pixels[i] = static_cast<std::uint8_t>(x * 255 / width);
      image.pixels[i + 1] = static_cast<std::uint8_t>(y * 255 / height);
      image.pixels[i + 2] = static_cast<std::uint8_t>((x + y) & 0xff);
      // Odd columns are half transparent, so a codec that dropped alpha or multiplied it into the
      // colours would fail the comparison.
      image.pixels[i + 3] = static_cast<std::uint8_t>(x % 2 ? 128 : 255);
    }
  }
  return image;
}

TEST(ImageTest, PngBytesDecodeToTheSamePixels) {
  // An odd width that differs from the height exposes mixed-up dimensions and rows padded to an
  // even size.
  Image image = Gradient(17, 5);
  std::string png = image.EncodePng();
  ASSERT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
  std::optional<Image> decoded = Image::Decode(png);
  ASSERT_TRUE(decoded.has_value());
  EXPECT_EQ(decoded->width, 17);
  EXPECT_EQ(decoded->height, 5);
  EXPECT_EQ(decoded->pixels, image.pixels);
}

// The picture written by libpng in one of its layouts (grey, RGB, RGBA, 16 bits a channel).
std::string WritePng(const Image& rgba, png_uint_32 format) {
  png_image out{};
  out.version = PNG_IMAGE_VERSION;
  out.width = static_cast<png_uint_32>(rgba.width);
  out.height = static_cast<png_uint_32>(rgba.height);
  out.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  // The source is RGBA bytes; libpng converts it to the asked layout as it writes.
  png_image written = out;
  written.format = format;
  std::vector<std::uint8_t> converted;
  const int channels = PNG_IMAGE_SAMPLE_CHANNELS(format);
  const int bytes = PNG_IMAGE_SAMPLE_COMPONENT_SIZE(format);
  converted.resize(static_cast<size_t>(rgba.width) * rgba.height * channels * bytes);
  for (size_t p = 0; p < static_cast<size_t>(rgba.width) * rgba.height; ++p)
    for (int c = 0; c < channels; ++c) {
      const std::uint8_t v = channels == 1 ? rgba.pixels[p * 4] : rgba.pixels[p * 4 + c];
      if (bytes == 1) converted[p * channels + c] = v;
      else reinterpret_cast<std::uint16_t*>(converted.data())[p * channels + c] = static_cast<std::uint16_t>(v * 257);
    }
  if (!png_image_write_to_memory(&written, nullptr, &size, 0, converted.data(), 0, nullptr)) return {};
  std::string png(size, '\0');
  if (!png_image_write_to_memory(&written, png.data(), &size, 0, converted.data(), 0, nullptr)) return {};
  png.resize(size);
  return png;
}

TEST(ImageTest, APngHalvedAsItIsDecodedEqualsTheDecodedPictureHalved) {
  struct Case {
    int width, height, halvings;
    png_uint_32 format;
  };
  for (Case c : {Case{37, 21, 1, PNG_FORMAT_RGBA}, Case{64, 48, 2, PNG_FORMAT_RGBA}, Case{33, 65, 3, PNG_FORMAT_RGB},
                 Case{1, 9, 1, PNG_FORMAT_RGBA}, Case{40, 1, 2, PNG_FORMAT_RGBA}, Case{2, 2, 1, PNG_FORMAT_GRAY},
                 Case{30, 18, 1, PNG_FORMAT_GA}, Case{24, 16, 2, PNG_FORMAT_RGBA | PNG_FORMAT_FLAG_LINEAR},
                 Case{12, 10, 0, PNG_FORMAT_RGBA}}) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " halved " + std::to_string(c.halvings) +
                 " format " + std::to_string(c.format));
    const std::string png = WritePng(Gradient(c.width, c.height), c.format);
    ASSERT_FALSE(png.empty());
    std::optional<Image> whole = Image::Decode(png);  // stb, whole
    ASSERT_TRUE(whole.has_value());
    for (int i = 0; i < c.halvings; ++i) *whole = whole->Halved();
    std::optional<Image> halved = Image::Decode(png, c.halvings);  // libpng, row by row
    ASSERT_TRUE(halved.has_value());
    EXPECT_EQ(halved->width, whole->width);
    EXPECT_EQ(halved->height, whole->height);
    EXPECT_EQ(halved->pixels, whole->pixels);
  }
}

TEST(ImageTest, ADamagedPngHalvedGivesNothingAndAWarning) {
  const std::string png = Gradient(40, 40).EncodePng();
  for (size_t cut : {size_t{20}, png.size() / 2, png.size() - 14}) {
    test::LogCapture log;
    EXPECT_FALSE(Image::Decode(std::string_view(png).substr(0, cut), 1).has_value()) << "cut at " << cut;
    EXPECT_TRUE(log.Contains("picture")) << "cut at " << cut;
  }
  std::string flipped = png;
  flipped[png.size() / 2] = static_cast<char>(flipped[png.size() / 2] ^ 0x55);
  test::LogCapture log;
  EXPECT_FALSE(Image::Decode(flipped, 1).has_value());
  EXPECT_TRUE(log.Contains("could not be decoded"));
}

TEST(ImageTest, JpegBytesDecodeToRgba) {
  std::optional<Image> decoded = Image::Decode(kJpeg);
  ASSERT_TRUE(decoded.has_value());
  EXPECT_EQ(decoded->width, 8);
  EXPECT_EQ(decoded->height, 8);
  // Red is in the top byte and alpha in the lowest, so the exact colour would read 0xc8281eff.
  std::uint32_t pixel = decoded->PixelAt(3, 4);
  // JPEG is lossy, so the colours may be off by a few steps.
  EXPECT_NEAR(static_cast<int>(pixel >> 24), 200, 6);
  EXPECT_NEAR(static_cast<int>((pixel >> 16) & 0xff), 40, 6);
  EXPECT_NEAR(static_cast<int>((pixel >> 8) & 0xff), 30, 6);
  // JPEG stores no alpha, so decoding has to fill in full opacity.
  EXPECT_EQ(pixel & 0xff, 0xffu);
}

TEST(ImageTest, SavePngAndLoadPngRoundTripWithoutLeavingTemporaries) {
  test::TempDir dir;
  Image image = Gradient(32, 20);
  // Nothing here creates the shots folder, so saving has to do it.
  ASSERT_TRUE(image.SavePng(dir / "shots/capture.png"));
  std::optional<Image> loaded = Image::LoadPng(dir / "shots/capture.png");
  ASSERT_TRUE(loaded.has_value());
  EXPECT_EQ(loaded->pixels, image.pixels);
  // One entry means that the file written before the rename is gone and only the picture remains.
  size_t files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir / "shots")) ++files;
  EXPECT_EQ(files, 1u);
}

TEST(ImageTest, ACrashBeforeTheRenameKeepsThePreviousPicture) {
  test::TempDir dir;
  ASSERT_TRUE(Image::Filled(2, 2, 0xff0000ff).SavePng(dir / "p.png"));
  // The switch belongs to the class and not to one picture, so it must be off again before
  // anything else saves.
  FileSystem::SimulateCrashBeforeRename(true);
  bool saved = Image::Filled(2, 2, 0x00ff00ff).SavePng(dir / "p.png");
  FileSystem::SimulateCrashBeforeRename(false);
  EXPECT_FALSE(saved);
  // The first picture was red and the second green, so a red pixel shows that the old file is
  // untouched.
  EXPECT_EQ(Image::LoadPng(dir / "p.png").value_or(Image{}).PixelAt(1, 1), 0xff0000ffu);
}

TEST(ImageTest, BadBytesGiveNothingAndAWarning) {
  std::string png = Gradient(4, 4).EncodePng();
  // The width lies at byte 16 and the height at byte 20, after the 8-byte signature and the length
  // and name of the first chunk. 0x000186a0 is 100000, and the explicit length 4 is needed because
  // those bytes start with a zero.
  std::string huge = png;
  // Claim 100000 x 100000 pixels in the header: refused before any allocation.
  for (int i : {16, 20}) huge.replace(static_cast<size_t>(i), 4, "\x00\x01\x86\xa0", 4);
  // The two cut files begin with a valid signature, so a look at the first bytes does not rule
  // them out. The JPEG ends before its image data starts.
  const std::pair<const char*, std::string> cases[] = {
      {"empty", ""},
      {"text", "<html>Not found</html>"},
      {"cut png", png.substr(0, png.size() / 2)},
      {"cut jpeg", kJpeg.substr(0, 200)},
      {"huge", huge},
      {"gif", "GIF89a\x01\x00\x01\x00\x00\x00\x00;"},
  };
  for (const auto& [name, bytes] : cases) {
    // A new capture for each input, so a warning from an earlier case cannot satisfy a later one.
    test::LogCapture log;
    EXPECT_FALSE(Image::Decode(bytes).has_value()) << name;
    EXPECT_FALSE(log.Warnings().empty()) << name;
  }
}

TEST(ImageTest, LoadPngRefusesMissingAndNonPngFiles) {
  test::TempDir dir;
  // Decode accepts these bytes, but LoadPng goes by the content and not by the file name.
  ASSERT_TRUE(FileSystem::WriteTextAtomic(dir / "photo.png", kJpeg));
  test::LogCapture log;
  EXPECT_FALSE(Image::LoadPng(dir / "missing.png").has_value());
  EXPECT_FALSE(Image::LoadPng(dir / "photo.png").has_value());
  EXPECT_TRUE(log.Contains("not a PNG"));
}

TEST(ImageTest, AnInconsistentPictureIsNotSaved) {
  test::TempDir dir;
  Image broken;
  broken.width = 4;
  broken.height = 4;
  // A 4 x 4 picture needs 64 bytes. With only 10, an encoder that trusted the dimensions would
  // read past the end.
  broken.pixels.resize(10);
  test::LogCapture log;
  EXPECT_FALSE(broken.SavePng(dir / "broken.png"));
  EXPECT_FALSE(FileSystem::Exists(dir / "broken.png"));
  EXPECT_FALSE(log.Warnings().empty());
}

TEST(ImageTest, CutToCircleKeepsTheMiddleSquareRoundWithASoftRim) {
  // A 40 x 20 picture: its middle 20 x 20 square, from x 10, becomes a disc.
  Image wide = Image::Filled(40, 20, 0x00FF00FF);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 10; ++x) wide.pixels[(static_cast<size_t>(y) * 40 + static_cast<size_t>(x)) * 4] = 255;  // red left band
  const Image round = wide.CutToCircle();
  ASSERT_EQ(round.width, 20);
  ASSERT_EQ(round.height, 20);
  EXPECT_EQ(round.PixelAt(10, 10), 0x00FF00FFu) << "the middle, whole and from the middle square";
  EXPECT_EQ(round.PixelAt(0, 0) & 0xFF, 0u) << "a corner is see-through";
  EXPECT_EQ(round.PixelAt(19, 0) & 0xFF, 0u);
  const std::uint32_t rim = round.PixelAt(0, 10) & 0xFF;  // the rim, half covered
  EXPECT_GT(rim, 0u);
  EXPECT_LT(rim, 255u);
  EXPECT_EQ(Image{}.CutToCircle().width, 0) << "nothing from nothing";
}

}  // namespace
}  // namespace vx
