/*
 * Loads an identifier from a file in the given folder, or makes one from 16 random bytes and
 * stores it there. The constructor does all the work, so the value is set once it returns, even
 * when the write fails.
 */
#include "platform/services/device_id.h"

#include <random>

#include "platform/codec/hex_text.h"
#include "platform/codec/secure_random.h"
#include "platform/core/file_system.h"
#include "platform/core/log.h"

namespace vx {
namespace {

std::string RandomBytes(size_t count) {
  std::string bytes = SecureRandom::Bytes(count);
  if (bytes.size() == count) return bytes;
  // No secure generator: the library's source still reads the system's entropy.
  Log::Warning("no secure random bytes; using std::random_device");
  std::random_device device;
  bytes.assign(count, '\0');
  // Each call yields at least 32 bits, of which only the lowest eight are used.
  for (char& b : bytes) b = static_cast<char>(device() & 0xff);
  return bytes;
}

// The file is written with a closing newline; left on, it would make 33 characters and fail the
// length check.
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
  // Two hex characters a byte: 16 bytes give the 32 that IsWellFormed asks for.
  value_ = HexText::Encode(RandomBytes(16));
  if (!FileSystem::WriteTextAtomic(file, value_ + "\n")) {
    Log::Warning("device identifier could not be stored in " + file.string() +
                 "; it will change on the next run");
  }
}

}  // namespace vx
