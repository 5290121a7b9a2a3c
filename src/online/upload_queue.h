#pragma once
// The game server's uploads that are not confirmed yet, kept in the data folder so that none is
// lost when the server is away or the game is killed (docs/online.md, "The upload queue").
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vx {

/// One upload waiting for the server's confirmation.
struct QueuedUpload {
  std::uint64_t seq = 0;  ///< order of arrival, never reused: what a confirmation names
  std::string type;       ///< the kind of upload ("score", "highest", "balance"; others may follow)
  std::string key;        ///< what it is about: one entry per type and key at most
  std::string data;       ///< the upload's values, a JSON object (the signature is made when it is sent)
};

/// A durable queue of typed uploads: each entry is on disk (the whole queue written atomically by
/// Flush, which the owner calls before it sends anything) and stays there until its upload is
/// confirmed. Entries of one type and
/// key stand for each other: a new one either replaces the queued one or is dropped, as the type's
/// rule says (the better score, the higher level, the newer balance), so a resend never undoes a
/// later upload. Bounded: beyond kMaxEntries the oldest entry goes (with a warning).
class UploadQueue {
 public:
  static constexpr const char* kFileName = "uploads.json";
  static constexpr std::size_t kMaxEntries = 1000;
  /// Decides, for an entry of the same type and key already queued, whether the new one takes its
  /// place (true) or is not needed (false).
  using Supersedes = std::function<bool(const QueuedUpload& queued, const QueuedUpload& fresh)>;

  /// Reads the queue file (a damaged one is set aside and the queue starts empty).
  explicit UploadQueue(std::filesystem::path file);

  /// Queues an upload (written with the next Flush); answers its sequence number, or 0 when a
  /// queued entry made it unneeded.
  std::uint64_t Put(std::string_view type, std::string_view key, std::string data, const Supersedes& supersedes);
  /// The upload `seq` was confirmed: it leaves the queue (nothing happens when it was replaced
  /// meanwhile: its replacement is still to be sent).
  void Confirmed(std::uint64_t seq);
  /// Writes the queue when it changed since the last write (atomically: a kill leaves the old or
  /// the new queue). False when it could not be written (kept in memory, written with the next one).
  bool Flush();
  bool HasUnwrittenChanges() const { return dirty_; }
  /// The entries, oldest first.
  const std::vector<QueuedUpload>& Entries() const { return entries_; }
  bool Contains(std::uint64_t seq) const;
  const std::filesystem::path& file() const { return file_; }

 private:
  void Load();

  std::filesystem::path file_;
  std::vector<QueuedUpload> entries_;
  std::uint64_t next_ = 1;
  bool dirty_ = false;
};

}  // namespace vx
