/*
 * Keeps unconfirmed uploads in memory as a list ordered by sequence number and mirrors it to one
 * JSON file. The constructor loads that file; afterwards Put and Confirmed change only the list
 * and mark it dirty, and Flush writes the whole list back. UserManager therefore flushes after
 * each change, and sends nothing while unwritten changes remain.
 */
#include "online/upload_queue.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/core/file_system.h"
#include "platform/core/log.h"

namespace vx {

using nlohmann::json;

UploadQueue::UploadQueue(std::filesystem::path file) : file_(std::move(file)) { Load(); }

void UploadQueue::Load() {
  FileRead read = FileSystem::ReadPlayerFile(file_, FileSystem::kMaxSmallFile, "upload queue");
  if (!read.bytes) {
    if (read.refusal == FileRead::Refusal::Unreadable)
      Log::Warning("upload queue: " + file_.string() + " cannot be read (" + read.why + "); it is read again next time");
    return;
  }
  // With exceptions off, malformed text gives a discarded value, which the check below treats like
  // a wrong layout.
  json doc = json::parse(*read.bytes, nullptr, false);
  const auto damaged = [this](const std::string& why) {
    entries_.clear();
    FileSystem::SetAside(file_, "upload queue " + why);
  };
  if (doc.is_discarded() || !doc.is_object() || !doc.contains("uploads") || !doc["uploads"].is_array()) {
    damaged("is not a queue of uploads");
    return;
  }
  bool skipped = false;
  for (const json& e : doc["uploads"]) {
    if (!e.is_object() || !e.contains("seq") || !e["seq"].is_number_unsigned() || !e.contains("type") ||
        !e["type"].is_string() || !e.contains("key") || !e["key"].is_string() || !e.contains("data") ||
        !e["data"].is_object()) {
      Log::Warning("upload queue: " + file_.string() + " holds an entry that cannot be read; it is skipped");
      skipped = true;
      continue;
    }
    QueuedUpload u{e["seq"].get<std::uint64_t>(), e["type"].get<std::string>(), e["key"].get<std::string>(),
                   e["data"].dump()};
    // Keeps the counter above every loaded number, even if the stored "next" is absent or too low:
    // entries 4 and 9 with "next" 7 give 10.
    next_ = std::max(next_, u.seq + 1);
    entries_.push_back(std::move(u));
  }
  if (doc.contains("next") && doc["next"].is_number_unsigned()) next_ = std::max(next_, doc["next"].get<std::uint64_t>());
  // Put drops from the front as the oldest, so file order is not relied on.
  std::stable_sort(entries_.begin(), entries_.end(), [](const QueuedUpload& a, const QueuedUpload& b) { return a.seq < b.seq; });
  // Skipped entries leave the file differing from memory, so the next Flush rewrites it without
  // them.
  dirty_ = skipped;
  if (!entries_.empty())
    Log::Info("upload queue: " + std::to_string(entries_.size()) + " uploads wait for the game server");
}

bool UploadQueue::Flush() {
  if (!dirty_) return true;
  json uploads = json::array();
  for (const QueuedUpload& u : entries_)
    uploads.push_back({{"seq", u.seq}, {"type", u.type}, {"key", u.key}, {"data", json::parse(u.data, nullptr, false)}});
  json doc{{"next", next_}, {"uploads", std::move(uploads)}};
  // The replace handler substitutes invalid UTF-8, where the default one would throw.
  if (!FileSystem::WriteTextAtomic(file_, doc.dump(1, ' ', false, json::error_handler_t::replace) + "\n")) {
    Log::Warning("upload queue: " + file_.string() + " could not be written; the uploads are kept for this run");
    return false;
  }
  dirty_ = false;
  return true;
}

std::uint64_t UploadQueue::Put(std::string_view type, std::string_view key, std::string data, const Supersedes& supersedes) {
  QueuedUpload fresh{next_, std::string(type), std::string(key), std::move(data)};
  auto same = std::find_if(entries_.begin(), entries_.end(),
                           [&](const QueuedUpload& u) { return u.type == fresh.type && u.key == fresh.key; });
  if (same != entries_.end()) {
    // An empty rule means the new upload always wins. A refusal returns before the counter moves,
    // so no number is used up.
    if (supersedes && !supersedes(*same, fresh)) return 0;
    // The replacement joins the back under a new number: replacing 3 in 3, 4, 5 leaves 4, 5, 6. A
    // late confirmation of 3 then matches nothing.
    entries_.erase(same);
  }
  ++next_;
  entries_.push_back(std::move(fresh));
  // One call adds at most one entry, so dropping one restores the limit.
  if (entries_.size() > kMaxEntries) {
    const QueuedUpload& oldest = entries_.front();
    Log::Warning("upload queue: more than " + std::to_string(kMaxEntries) + " uploads wait; the oldest (" + oldest.type +
                 " " + oldest.key + ") is dropped");
    entries_.erase(entries_.begin());
  }
  dirty_ = true;
  return entries_.back().seq;
}

void UploadQueue::Confirmed(std::uint64_t seq) {
  auto it = std::find_if(entries_.begin(), entries_.end(), [seq](const QueuedUpload& u) { return u.seq == seq; });
  if (it == entries_.end()) return;
  entries_.erase(it);
  dirty_ = true;
}

bool UploadQueue::Contains(std::uint64_t seq) const {
  return std::any_of(entries_.begin(), entries_.end(), [seq](const QueuedUpload& u) { return u.seq == seq; });
}

}  // namespace vx
