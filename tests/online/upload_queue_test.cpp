// The durable upload queue on its own: what is kept, replaced, dropped and read back.
#include "online/upload_queue.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/core/file_system.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace vx::test {
namespace {

// The newer one stands for the queued one when its number is higher.
bool Higher(const QueuedUpload& queued, const QueuedUpload& fresh) {
  return nlohmann::json::parse(fresh.data)["n"].get<int>() > nlohmann::json::parse(queued.data)["n"].get<int>();
}

std::string N(int n) { return nlohmann::json{{"n", n}}.dump(); }

TEST(UploadQueueTest, EntriesAreOnDiskInOrderUntilConfirmedAndOneThingIsQueuedOnce) {
  TempDir dir;
  const auto file = dir / UploadQueue::kFileName;
  std::uint64_t first = 0, kept = 0;
  {
    UploadQueue queue(file);
    first = queue.Put("score", "p1:10101", N(5), Higher);
    EXPECT_EQ(queue.Put("score", "p1:10101", N(3), Higher), 0u) << "a lower one is not needed";
    kept = queue.Put("score", "p1:10102", N(1), Higher);
    const std::uint64_t better = queue.Put("score", "p1:10101", N(9), Higher);  // takes the first one's place
    EXPECT_GT(better, kept);
    queue.Confirmed(first);  // the replaced one's confirmation removes nothing
    ASSERT_EQ(queue.Entries().size(), 2u);
    EXPECT_EQ(queue.Entries()[0].seq, kept);
    EXPECT_EQ(queue.Entries()[1].data, N(9));
    EXPECT_EQ(UploadQueue(file).Entries().size(), 0u) << "nothing on disk before the flush";
    ASSERT_TRUE(queue.Flush());
  }
  // What a kill leaves is what the next start reads: the file is the queue.
  UploadQueue again(file);
  ASSERT_EQ(again.Entries().size(), 2u);
  EXPECT_EQ(again.Entries()[0].key, "p1:10102");
  EXPECT_EQ(again.Entries()[1].data, N(9));
  again.Confirmed(kept);
  const std::uint64_t next = again.Put("balance", "device", N(1), nullptr);
  EXPECT_GT(next, kept) << "sequence numbers are never reused";
  ASSERT_TRUE(again.Flush());
  EXPECT_EQ(UploadQueue(file).Entries().size(), 2u);
}

TEST(UploadQueueTest, IsBoundedAndADamagedFileIsKeptAside) {
  TempDir dir;
  const auto file = dir / UploadQueue::kFileName;
  {
    UploadQueue queue(file);
    LogCapture log;
    for (size_t i = 0; i < UploadQueue::kMaxEntries + 5; ++i) queue.Put("score", "p1:" + std::to_string(i), N(1), Higher);
    EXPECT_EQ(queue.Entries().size(), UploadQueue::kMaxEntries);
    EXPECT_EQ(queue.Entries().front().key, "p1:5") << "the oldest go first";
    EXPECT_TRUE(log.Contains("is dropped"));
    ASSERT_TRUE(queue.Flush());
  }
  EXPECT_LE(FileSystem::ReadText(file)->size(), FileSystem::kMaxSmallFile) << "the bound keeps the file readable";
  for (const char* text : {"{\"uploads\": [", "[1, 2]", "\x01\x02"}) {
    ASSERT_TRUE(FileSystem::WriteTextAtomic(file, text));
    LogCapture log;
    UploadQueue damaged(file);
    EXPECT_TRUE(damaged.Entries().empty()) << text;
    EXPECT_FALSE(FileSystem::Exists(file)) << "set aside: " << text;
  }
  // An entry that cannot be read costs that entry only.
  ASSERT_TRUE(FileSystem::WriteTextAtomic(
      file, R"({"next": 9, "uploads": [{"seq": 3, "type": "score", "key": "a", "data": {"n": 1}}, {"seq": "x"},)"
            R"( {"seq": 7, "type": "balance", "key": "d", "data": {"n": 2}}]})"));
  LogCapture log;
  UploadQueue partial(file);
  ASSERT_EQ(partial.Entries().size(), 2u);
  EXPECT_EQ(partial.Put("x", "y", N(1), nullptr), 9u);
}

}  // namespace
}  // namespace vx::test
