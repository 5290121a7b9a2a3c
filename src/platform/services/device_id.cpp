#include "platform/services/device_id.h"

#include <sys/random.h>

#include <cerrno>
#include <cstring>
#include <random>

#include "platform/codec/hex_text.h"
#include "platform/core/file_system.h"
#include "platform/core/log.h"

namespace vx {
namespace {

std::string RandomBytes(size_t count) {
  std::string bytes(count, '\0');
  size_t filled = 0;
  while (filled < count) {
    ssize_t n = ::getrandom(bytes.data() + filled, count - filled, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      // Kernels without getrandom: the library's source still reads the system's entropy.
      Log::Warning(std::string("getrandom failed (") + std::strerror(errno) + "), using std::random_device");
      std::random_device device;
      for (; filled < count; ++filled) bytes[filled] = static_cast<char>(device() & 0xff);
      break;
    }
    filled += static_cast<size_t>(n);
  }
  return bytes;
}

std::string Trimmed(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
  return text;
}

}  // namespace

bool DeviceId::IsWellFormed(std::string_view text) {
  if (text.size() != 32) return false;
  for (char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

DeviceId::DeviceId(const std::filesystem::path& folder) {
  const std::filesystem::path file = folder / kFileName;
  std::optional<std::string> stored =
      FileSystem::ReadPlayerFile(file, FileSystem::kMaxTinyFile, "device identifier").bytes;
  if (stored) {
    std::string text = Trimmed(*stored);
    if (IsWellFormed(text)) {
      value_ = text;
      return;
    }
    Log::Warning("device identifier in " + file.string() + " is malformed; a new one replaces it");
  }
  value_ = HexText::Encode(RandomBytes(16));
  if (!FileSystem::WriteTextAtomic(file, value_ + "\n")) {
    Log::Warning("device identifier could not be stored in " + file.string() +
                 "; it will change on the next run");
  }
}

}  // namespace vx
