/*
 * Parses an untrusted replay in two passes over the same bytes. The checksum in the last eight
 * bytes is compared first, then a cursor walks everything between the magic and that checksum,
 * field by field. Fields the summary doesn't keep are still stepped over, since the offset of each
 * later field depends on them. The first failed read or range check ends the parse with a reason
 * in `error`.
 */
#include "server/api/replay_summary.h"

#include <cstring>

namespace vxs {
namespace {

constexpr std::string_view kMagic = "VXREPLAY";
constexpr uint64_t kMaxFrames = 432000;  // the game's own bound: half an hour at 240 frames a second

// Walks the file's fields in order; every read fails rather than run past the end.
class Walker {
 public:
  explicit Walker(std::string_view in) : in_(in) {}
  // Compares against the bytes left rather than computing `pos_ + n`, which could wrap for a huge
  // `n`. `pos_` never passes the size, so the subtraction can't underflow.
  bool Skip(size_t n) {
    if (in_.size() - pos_ < n) return false;
    pos_ += n;
    return true;
  }
  // Seven bits a byte, lowest group first, high bit set while more follow: AC 02 gives 44 + (2 <<
  // 7) = 300. Fails after ten bytes without an end.
  bool Varint(uint64_t& v) {
    v = 0;
    for (int shift = 0; shift < 64; shift += 7) {
      if (pos_ >= in_.size()) return false;
      const auto byte = static_cast<unsigned char>(in_[pos_++]);
      v |= static_cast<uint64_t>(byte & 0x7f) << shift;
      if ((byte & 0x80) == 0) return true;
    }
    return false;
  }
  bool Signed(int64_t& v) {
    uint64_t u = 0;
    if (!Varint(u)) return false;
    // Zigzag: the low bit carries the sign, so 3 becomes 1 ^ -1 = -2 and 4 becomes 2.
    v = static_cast<int64_t>(u >> 1) ^ -static_cast<int64_t>(u & 1);
    return true;
  }
  // Little-endian fixed-size integers, as the game writes them.
  bool Fixed(uint64_t& v, size_t bytes) {
    if (in_.size() - pos_ < bytes) return false;
    v = 0;
    for (size_t i = 0; i < bytes; ++i) v |= static_cast<uint64_t>(static_cast<unsigned char>(in_[pos_ + i])) << (8 * i);
    pos_ += bytes;
    return true;
  }
  bool AtEnd() const { return pos_ == in_.size(); }

 private:
  std::string_view in_;
  size_t pos_ = 0;
};

uint64_t Checksum(std::string_view bytes) {
  uint64_t h = 1469598103934665603ull;
  // The loop variable is unsigned so that bytes above 127 aren't sign-extended; the product wraps
  // modulo 2^64.
  for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
  return h;
}

}  // namespace

std::optional<ReplaySummary> ReplaySummary::Read(std::string_view bytes, std::string& error) {
  const auto damaged = [&error](const char* why) {
    error = std::string("the replay is damaged (") + why + ")";
    return std::nullopt;
  };
  if (!bytes.starts_with(kMagic)) {
    error = "the replay is not a Vendrix replay";
    return std::nullopt;
  }
  // At least 18 bytes: magic, version and checksum. This is why the two `Fixed` results below can
  // go unchecked.
  if (bytes.size() < kMagic.size() + 2 + 8) return damaged("it is cut short");
  Walker tail(bytes.substr(bytes.size() - 8));
  uint64_t stored = 0;
  tail.Fixed(stored, 8);
  if (stored != Checksum(bytes.substr(0, bytes.size() - 8))) return damaged("its checksum does not match");

  Walker in(bytes.substr(kMagic.size(), bytes.size() - kMagic.size() - 8));
  ReplaySummary s;
  uint64_t version = 0;
  in.Fixed(version, 2);
  if (version < kOldestFormat || version > kNewestFormat) {
    error = "the replay's format " + std::to_string(version) + " is not one this server takes (" +
            std::to_string(kOldestFormat) + " to " + std::to_string(kNewestFormat) + ")";
    return std::nullopt;
  }
  s.format = static_cast<int>(version);
  if (!in.Signed(s.level) || !in.Fixed(s.table, 8)) return damaged("no level");
  if (version >= 2) {
    uint64_t flags = 0;
    // Bit 0 of the flags announces four more bytes; values above 3 are refused.
    if (!in.Varint(flags) || flags > 3 || ((flags & 1) != 0 && !in.Skip(4))) return damaged("bad seed");
  }
  int64_t width = 0, height = 0;
  // The screen, then the clock: three doubles and a float.
  if (!in.Signed(width) || !in.Signed(height) || !in.Skip(3 * 8 + 4)) return damaged("no clock");
  uint64_t frames = 0;
  if (!in.Varint(frames) || frames > kMaxFrames) return damaged("bad frame count");
  for (uint64_t i = 0; i < frames; ++i) {
    uint64_t tag = 0;
    // Only a frame tagged 1 carries a payload.
    if (!in.Varint(tag) || (tag == 1 && !in.Skip(8))) return damaged("frames cut short");
  }
  uint64_t groups = 0;
  if (!in.Varint(groups) || groups > frames) return damaged("bad event count");
  for (uint64_t g = 0; g < groups; ++g) {
    uint64_t gap = 0, n = 0;
    if (!in.Varint(gap) || !in.Varint(n) || n == 0 || n > 4096) return damaged("bad events");
    for (uint64_t e = 0; e < n; ++e) {
      int64_t finger = 0;
      // Kind and code bytes, the finger, then x and y as floats.
      if (!in.Skip(2) || !in.Signed(finger) || !in.Skip(8)) return damaged("events cut short");
    }
  }
  uint64_t checkpoints = 0;
  // The count is bounded before it is multiplied, so `checkpoints * 8` can't overflow.
  if (!in.Varint(checkpoints) || checkpoints > frames + 1 || !in.Skip(checkpoints * 8)) return damaged("bad checkpoints");
  if (!in.Signed(s.score) || !in.Signed(s.stars) || !in.Signed(s.tries) || !in.Signed(s.hits) || !in.Skip(8))
    return damaged("no result");
  if (!in.AtEnd()) return damaged("bytes after the end");
  return s;
}

}  // namespace vxs
