/*
 * Turns a resource path into a clip holding its name, file and length; the length comes from
 * walking the WAV chunks, without decoding any sound.
 */
#include "platform/audio/audio_clip.h"

#include <cstdint>
#include <cstring>

#include "platform/core/file_system.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"

namespace vx {
namespace {
// The top byte is widened before its shift, since 128 or more would overflow a signed int.
std::uint32_t Le32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24); }

/// Seconds of a PCM WAV file, 0 when it is not one.
double WavLength(const std::filesystem::path& file) {
  const std::optional<std::string> bytes = FileSystem::ReadText(file);
  if (!bytes) return 0;
  const auto* data = reinterpret_cast<const unsigned char*>(bytes->data());
  const size_t size = bytes->size();
  if (size < 12 || std::memcmp(data, "RIFF", 4) || std::memcmp(data + 8, "WAVE", 4)) return 0;
  std::uint32_t byte_rate = 0;
  size_t at = 12;
  for (int chunks = 0; chunks < 64 && at + 8 <= size; ++chunks) {
    const unsigned char* chunk = data + at;
    const std::uint32_t length = Le32(chunk + 4);
    if (!std::memcmp(chunk, "fmt ", 4) && length >= 16) {
      if (at + 8 + 16 > size) return 0;
      byte_rate = Le32(chunk + 8 + 8);
    } else if (!std::memcmp(chunk, "data", 4)) {
      // 176400 data bytes at 88200 bytes per second give 2.0; data met before a format chunk gives
      // 0.
      return byte_rate ? static_cast<double>(length) / byte_rate : 0;
    }
    // Chunks are padded to even sizes: length 5 advances 8 + 5 + 1 = 14.
    at += 8 + std::uint64_t{length} + (length & 1);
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
  // Without a slash, npos + 1 wraps to 0 and the whole path becomes the name.
  std::string_view name = resource_path.substr(resource_path.find_last_of('/') + 1);
  clip->name_ = std::string(name);
  clip->file_ = *file;
  clip->length_ = WavLength(*file);
  return clip;
}

}  // namespace vx
