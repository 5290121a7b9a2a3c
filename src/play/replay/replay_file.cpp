/*
 * Turns a Replay into bytes and back, and stores those bytes in files. Encode and Decode must walk
 * the fields in the same order, because the format carries no field names; Writer and Reader hold
 * the matching primitives. Decode checks the magic, the version and the checksum before it reads
 * the body, then range-checks values as they arrive. Save and Load add the file access and the
 * messages around them.
 */
#include "play/replay/replay_file.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>

#include "platform/core/file_system.h"
#include "platform/core/log.h"

namespace vx {
namespace {

// std::bit_cast, which the web build's C++ library (LLVM 14) does not have yet.
template <class To, class From>
To BitsOf(const From& from) {
  static_assert(sizeof(To) == sizeof(From));
  To to;
  std::memcpy(&to, &from, sizeof to);
  return to;
}

// Covers every byte it is given, so Encode calls it last and Decode leaves out the final 8 bytes,
// which hold the stored value.
std::uint64_t Checksum(std::string_view bytes) {
  std::uint64_t h = 1469598103934665603ull;
  for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
  return h;
}

// Folds the sign into the lowest bit so that small negative numbers stay short as varints: 0, -1,
// 1, -2 become 0, 1, 2, 3.
std::uint64_t ZigZag(std::int64_t v) { return (static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63); }
std::int64_t UnZigZag(std::uint64_t v) { return static_cast<std::int64_t>(v >> 1) ^ -static_cast<std::int64_t>(v & 1); }

// Whole microseconds: how the window's frames are timed (see SdlDevice::RunMainLoop).
std::optional<std::int64_t> Microseconds(double seconds) {
  const double scaled = std::round(seconds * 1e6);
  // Written as a negated "less than" so that NaN is refused as well. The limit lies below 2^53,
  // where a double still holds every whole number exactly.
  if (!(std::fabs(scaled) < 9e15)) return std::nullopt;
  const auto k = static_cast<std::int64_t>(scaled);
  // Accepted only if dividing back gives the very same double: 0.016667 yields 16667, while 1.0 /
  // 60 also rounds to 16667 but does not come back, so it has to be stored raw.
  if (static_cast<double>(k) / 1e6 != seconds) return std::nullopt;
  return k;
}

class Writer {
 public:
  // Seven bits a byte, lowest first, with the top bit set on all but the last byte: 300 becomes
  // 0xAC 0x02.
  void Varint(std::uint64_t v) {
    while (v >= 0x80) {
      out.push_back(static_cast<char>((v & 0x7f) | 0x80));
      v >>= 7;
    }
    out.push_back(static_cast<char>(v));
  }
  void Signed(std::int64_t v) { Varint(ZigZag(v)); }
  template <class T>
  void Raw(T v) {
    auto bits = BitsOf<std::array<char, sizeof(T)>>(v);
    // Raw values are little-endian in the file whatever the machine; Reader::Raw reverses them in
    // the same way.
    if constexpr (std::endian::native == std::endian::big) std::reverse(bits.begin(), bits.end());
    out.append(bits.data(), bits.size());
  }
  std::string out;
};

// Walks the bytes with one cursor. Each read returns false instead of running past the end, but a
// failed read may already have moved the cursor, so the caller has to give up rather than try
// again.
class Reader {
 public:
  explicit Reader(std::string_view in) : in_(in) {}
  bool Varint(std::uint64_t& v) {
    v = 0;
    // At most ten bytes are taken; a tenth that still has its continuation bit set makes the read
    // fail.
    for (int shift = 0; shift < 64; shift += 7) {
      if (pos_ >= in_.size()) return false;
      const auto byte = static_cast<unsigned char>(in_[pos_++]);
      v |= static_cast<std::uint64_t>(byte & 0x7f) << shift;
      if ((byte & 0x80) == 0) return true;
    }
    return false;
  }
  bool Signed(std::int64_t& v) {
    std::uint64_t u = 0;
    if (!Varint(u)) return false;
    v = UnZigZag(u);
    return true;
  }
  bool Int(std::int32_t& v, std::int64_t lo, std::int64_t hi) {
    std::int64_t s = 0;
    // Checked in 64 bits before narrowing, so an oversized number cannot wrap into the allowed
    // range; on failure v keeps its old value.
    if (!Signed(s) || s < lo || s > hi) return false;
    v = static_cast<std::int32_t>(s);
    return true;
  }
  template <class T>
  bool Raw(T& v) {
    // pos_ never exceeds the size, so the subtraction cannot wrap.
    if (in_.size() - pos_ < sizeof(T)) return false;
    std::array<char, sizeof(T)> bits;
    std::memcpy(bits.data(), in_.data() + pos_, sizeof(T));
    if constexpr (std::endian::native == std::endian::big) std::reverse(bits.begin(), bits.end());
    v = BitsOf<T>(bits);
    pos_ += sizeof(T);
    return true;
  }
  bool AtEnd() const { return pos_ == in_.size(); }

 private:
  std::string_view in_;
  size_t pos_ = 0;
};

}  // namespace

// Writing format 1 leaves out the flags and the seed, so a replay decoded from it has no seed and
// startsAtTable is false.
std::string ReplayFile::Encode(const Replay& r, std::uint16_t version) {
  Writer w;
  w.out.append(kMagic);
  w.Raw<std::uint16_t>(version);
  w.Signed(r.level);
  w.Raw<std::uint64_t>(r.table);
  if (version >= kSeedVersion) {
    // Flags: 1 = a seed follows, 2 = recorded from the table's creation.
    w.Varint((r.seed ? 1u : 0u) | (r.startsAtTable ? 2u : 0u));
    if (r.seed) w.Raw<std::uint32_t>(*r.seed);
  }
  w.Signed(r.screenWidth);
  w.Signed(r.screenHeight);
  w.Raw<double>(r.clock.time);
  w.Raw<double>(r.clock.unscaledTime);
  w.Raw<double>(r.clock.accumulator);
  w.Raw<float>(r.clock.timeScale);

  w.Varint(r.frames.size());
  // Durations: 0 = same as the frame before; odd = the raw double follows; even = a change of
  // (tag / 2, zigzagged) microseconds from the frame before.
  double previous = 0;
  std::int64_t previous_us = 0;
  for (const ReplayFrame& f : r.frames) {
    const auto us = Microseconds(f.seconds);
    // Bits are compared, not values, so that the decoded duration is identical to the last bit.
    if (BitsOf<std::uint64_t>(f.seconds) == BitsOf<std::uint64_t>(previous)) {
      w.Varint(0);
    } else if (us && *us != previous_us) {
      // From 16667 to 16683 microseconds the change is 16, zigzagged 32, and the tag 64. The shift
      // keeps the tag even, and the change is never 0 here, so the tag cannot be mistaken for the
      // "same" tag 0.
      w.Varint(ZigZag(*us - previous_us) << 1);
    } else {
      // Also taken when the rounded microseconds match but the doubles differ, as with 0.016667
      // after 1.0 / 60: a change of 0 would read back as a repeat.
      w.Varint(1);
      w.Raw<double>(f.seconds);
    }
    previous = f.seconds;
    // The decoder derives this base by the same rounding from the duration it read. Both sides
    // must agree after a raw duration too, or every later change would be added to the wrong
    // number.
    previous_us = us ? *us : std::llround(f.seconds * 1e6);
  }
  // Events: only the frames that have some, as (frames since the last such frame, count, events).
  size_t with_events = 0;
  for (const ReplayFrame& f : r.frames) with_events += f.events.empty() ? 0 : 1;
  w.Varint(with_events);
  size_t last = 0;
  for (size_t i = 0; i < r.frames.size(); ++i) {
    const auto& events = r.frames[i].events;
    if (events.empty()) continue;
    // The first gap counts from frame 0 and may be 0. Events in frames 3 and 10 give gaps 3 and 7.
    w.Varint(i - last);
    last = i;
    w.Varint(events.size());
    for (const InputEvent& e : events) {
      w.out.push_back(static_cast<char>(e.kind));
      w.out.push_back(static_cast<char>(e.code));
      w.Signed(e.finger);
      w.Raw<float>(e.x);
      w.Raw<float>(e.y);
    }
  }
  w.Varint(r.checkpoints.size());
  for (std::uint64_t c : r.checkpoints) w.Raw<std::uint64_t>(c);
  for (std::int32_t v : {r.score, r.stars, r.tries, r.hits}) w.Signed(v);
  w.Raw<std::uint64_t>(r.finalPoses);
  // The checksum is computed before Raw appends it, so it covers everything written so far and not
  // itself.
  w.Raw<std::uint64_t>(Checksum(w.out));
  return w.out;
}

std::optional<Replay> ReplayFile::Decode(std::string_view bytes, std::string& error) {
  if (bytes.size() < kMagic.size() || bytes.substr(0, kMagic.size()) != kMagic) {
    error = "this is not a Vendrix replay";
    return std::nullopt;
  }
  const auto damaged = [&error](const std::string& why) {
    error = "the replay is damaged (" + why + ")";
    return std::nullopt;
  };
  Reader header(bytes.substr(kMagic.size()));
  std::uint16_t version = 0;
  if (!header.Raw(version)) return damaged("it ends after its first bytes");
  // Tested before the checksum and the body, so a newer file is reported as newer even if its
  // layout differs from here on.
  if (version > kVersion) {
    error = "the replay was made by a newer version of the game (replay format " + std::to_string(version) +
            "; this game reads format " + std::to_string(kVersion) + ")";
    return std::nullopt;
  }
  if (version == 0) return damaged("format 0");
  // Magic, version and checksum take 18 bytes; with fewer, the subtractions below would wrap.
  if (bytes.size() < kMagic.size() + 2 + 8) return damaged("it is cut short");
  std::uint64_t stored = 0;
  Reader tail(bytes.substr(bytes.size() - 8));
  tail.Raw(stored);
  if (stored != Checksum(bytes.substr(0, bytes.size() - 8))) return damaged("its checksum does not match");

  Reader in(bytes.substr(kMagic.size() + 2, bytes.size() - kMagic.size() - 2 - 8));
  Replay r;
  if (!in.Int(r.level, 1, 99999999) || !in.Raw(r.table)) return damaged("bad level");
  // The struct's default is true, but format 1 has no flag to say so and means false.
  r.startsAtTable = false;
  if (version >= kSeedVersion) {
    std::uint64_t flags = 0;
    std::uint32_t seed = 0;
    // Only two flag bits are defined, hence the limit of 3; the seed is read only when its bit is
    // set.
    if (!in.Varint(flags) || flags > 3 || ((flags & 1) != 0 && !in.Raw(seed))) return damaged("bad seed");
    if ((flags & 1) != 0) r.seed = seed;
    r.startsAtTable = (flags & 2) != 0;
  }
  if (!in.Int(r.screenWidth, 1, 16384) || !in.Int(r.screenHeight, 1, 16384)) return damaged("bad screen");
  if (!in.Raw(r.clock.time) || !in.Raw(r.clock.unscaledTime) || !in.Raw(r.clock.accumulator) ||
      !in.Raw(r.clock.timeScale))
    return damaged("no clock");
  // The step accumulator may sit a hair below 0 (steps are taken within 1e-9 s of due).
  if (!std::isfinite(r.clock.time) || !std::isfinite(r.clock.unscaledTime) || !std::isfinite(r.clock.accumulator) ||
      r.clock.time < 0 || r.clock.unscaledTime < 0 || std::fabs(r.clock.accumulator) > 1)
    return damaged("bad clock");
  if (!std::isfinite(r.clock.timeScale) || r.clock.timeScale < 0) return damaged("bad time scale");

  std::uint64_t count = 0;
  // Bounded before the resize, so a bad count cannot ask for a huge allocation.
  if (!in.Varint(count) || count > kMaxFrames) return damaged("bad frame count");
  r.frames.resize(count);
  double previous = 0;
  std::int64_t previous_us = 0;
  for (ReplayFrame& f : r.frames) {
    std::uint64_t tag = 0;
    if (!in.Varint(tag)) return damaged("frames cut short");
    if (tag == 0) {
      f.seconds = previous;
    } else if ((tag & 1) != 0) {
      if (tag != 1 || !in.Raw(f.seconds)) return damaged("bad frame duration");
    } else {
      // Undoes the encoder's tag: 64 halves to 32, which unzigzags to a change of 16 microseconds.
      const std::int64_t us = previous_us + UnZigZag(tag >> 1);
      f.seconds = static_cast<double>(us) / 1e6;
    }
    // Applies to all three forms of duration, and keeps the rounded base below between 0 and
    // 1000000.
    if (!std::isfinite(f.seconds) || f.seconds < 0 || f.seconds > 1) return damaged("frame duration out of range");
    previous = f.seconds;
    previous_us = std::llround(f.seconds * 1e6);
  }
  std::uint64_t groups = 0;
  if (!in.Varint(groups) || groups > count) return damaged("bad event count");
  std::uint64_t frame = 0;
  for (std::uint64_t g = 0; g < groups; ++g) {
    std::uint64_t gap = 0, n = 0;
    // The encoder skips frames without events, so an empty group is damage.
    if (!in.Varint(gap) || !in.Varint(n) || n == 0 || n > 4096) return damaged("bad events");
    frame += gap;
    // The frame must exist before it is indexed. A gap of 0 is valid only in the first group,
    // whose events may belong to frame 0.
    if (frame >= count || (g > 0 && gap == 0)) return damaged("events out of order");
    auto& events = r.frames[frame].events;
    for (std::uint64_t i = 0; i < n; ++i) {
      InputEvent e;
      std::uint8_t kind = 0;
      std::int64_t finger = 0;
      if (!in.Raw(kind) || !in.Raw(e.code) || !in.Signed(finger) || !in.Raw(e.x) || !in.Raw(e.y))
        return damaged("events cut short");
      // The kind is checked as a number before it is cast to the enum.
      if (kind > static_cast<std::uint8_t>(InputEvent::Kind::Escape) || finger < -1000000 || finger > 1000000 ||
          !std::isfinite(e.x) || !std::isfinite(e.y))
        return damaged("bad event");
      e.kind = static_cast<InputEvent::Kind>(kind);
      e.finger = static_cast<std::int32_t>(finger);
      events.push_back(e);
    }
  }
  // A recording keeps one pose digest every kCheckpointFrames frames (the last one may be missing
  // when the level ended in that frame): a replay with fewer could not be checked as it plays.
  const std::uint64_t due = r.frames.size() / Replay::kCheckpointFrames;
  // For 95 frames 3 checkpoints are due, and 2 to 4 are accepted.
  if (!in.Varint(count) || count > due + 1 || count + 1 < due) return damaged("bad checkpoints");
  r.checkpoints.resize(count);
  for (auto& c : r.checkpoints)
    if (!in.Raw(c)) return damaged("checkpoints cut short");
  if (!in.Int(r.score, 0, 1 << 30) || !in.Int(r.stars, 0, 3) || !in.Int(r.tries, 0, 1 << 30) ||
      !in.Int(r.hits, 0, 1 << 30) || !in.Raw(r.finalPoses))
    return damaged("no result");
  // The body has to be used up exactly; leftover bytes mean that writer and reader disagree about
  // the layout.
  if (!in.AtEnd()) return damaged("bytes after the end");
  return r;
}

bool ReplayFile::Save(const std::filesystem::path& file, const Replay& replay) {
  // The error code keeps a failure to create the folder from throwing; it is not examined, as the
  // write that follows then fails and is reported.
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  if (!FileSystem::WriteTextAtomic(file, Encode(replay))) {
    Log::Warning("replay: could not write " + file.string());
    return false;
  }
  return true;
}

std::optional<Replay> ReplayFile::Load(const std::filesystem::path& file, std::string& error, bool player_file) {
  // Both reads are limited to kMaxFileBytes; only the player's own files go through
  // ReadPlayerFile.
  FileRead read = player_file ? FileSystem::ReadPlayerFile(file, kMaxFileBytes, "replay")
                              : FileSystem::Read(file, kMaxFileBytes);
  if (!read.bytes) {
    error = read.IsForeign() ? file.filename().string() + ": this is no replay file: it " + read.why
                             : "cannot read the replay " + file.string() + " (it " + read.why + ")";
    return std::nullopt;
  }
  std::optional<Replay> replay = Decode(*read.bytes, error);
  // Decode does not know the file, so its name is put before the message here.
  if (!replay) error = file.filename().string() + ": " + error;
  return replay;
}

}  // namespace vx
