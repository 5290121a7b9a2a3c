/*
 * Finds a sound resource and builds a clip from its name, path and length without reading any
 * samples. The length comes from walking the chunks of a RIFF/WAVE file; whatever fails that walk
 * gets 0 but still loads.
 */
#include "platform/audio/audio_clip.h"

#include <cstdint>
#include <cstring>
#include <fstream>

#include "platform/core/log.h"
#include "platform/core/resources.h"

namespace vx {
namespace {
std::uint32_t Le32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24); }

/// Seconds of a PCM WAV file, 0 when it is not one.
double WavLength(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  unsigned char header[12];
  if (!in.read(reinterpret_cast<char*>(header), 12) || std::memcmp(header, "RIFF", 4) || std::memcmp(header + 8, "WAVE", 4))
    return 0;
  std::uint32_t byte_rate = 0;
  // The cap bounds the walk through a file with endless tiny chunks.
  for (int chunks = 0; chunks < 64; ++chunks) {
    unsigned char chunk[8];
    if (!in.read(reinterpret_cast<char*>(chunk), 8)) return 0;
    std::uint32_t size = Le32(chunk + 4);
    if (!std::memcmp(chunk, "fmt ", 4) && size >= 16) {
      unsigned char fmt[16];
      if (!in.read(reinterpret_cast<char*>(fmt), 16)) return 0;
      byte_rate = Le32(fmt + 8);
      // The 16 bytes just read are not skipped again, and an odd-sized chunk has a pad byte: size
      // 18 skips 2 more, size 17 skips 1 + 1.
      in.seekg(size - 16 + (size & 1), std::ios::cur);
    } else if (!std::memcmp(chunk, "data", 4)) {
      // 176400 data bytes at 88200 bytes per second give 2 seconds; data met before the format
      // chunk gives 0.
      return byte_rate ? static_cast<double>(size) / byte_rate : 0;
    } else {
      in.seekg(size + (size & 1), std::ios::cur);
    }
  }
  return 0;
}
}  // namespace

std::shared_ptr<AudioClip> AudioClip::Load(std::string_view resource_path) {
  auto file = Resources::Locate(resource_path, ".wav .ogg");
  if (!file) {
    Log::Warning("sound not found: " + std::string(resource_path));
    return nullptr;
  }
  auto clip = std::make_shared<AudioClip>();
  // Without a slash, npos + 1 wraps to 0 and the whole path is the name.
  std::string_view name = resource_path.substr(resource_path.find_last_of('/') + 1);
  clip->name_ = std::string(name);
  clip->file_ = *file;
  clip->length_ = WavLength(*file);
  return clip;
}

}  // namespace vx
