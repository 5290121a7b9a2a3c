#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "server/store/sqlite_store.h"
#include "support/temp_dir.h"

namespace vxs {
namespace {

// Writes from four threads at once (some committed alone, some in groups), ten thousand WAL
// pages and more: the checkpoints beside the writes keep the WAL to a few thousand pages (it
// would hold every page written without them), and every write is in the file.
TEST(SqliteStoreTest, SteadyWritesKeepTheWalShortAndLoseNothing) {
  vx::test::TempDir dir;
  const std::string file = (dir / "store.sqlite").string();
  constexpr int kThreads = 4, kWrites = 1500;
  {
    SqliteStore store(file, 2);
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t)
      writers.emplace_back([&, t] {
        for (int i = 0; i < kWrites; ++i) {
          const std::string id = "user-" + std::to_string(t) + "-" + std::to_string(i);
          store.SaveUser(id, "Player " + id, id + "@example.test");
        }
      });
    for (auto& w : writers) w.join();
    const auto wal = std::filesystem::file_size(file + "-wal");
    EXPECT_LT(wal, 6000u * 4120u) << "the WAL has " << wal / 4120 << " pages";
    EXPECT_EQ(store.Count().users, kThreads * kWrites);
  }
  SqliteStore reopened(file, 1);
  EXPECT_EQ(reopened.Count().users, kThreads * kWrites);
  EXPECT_TRUE(reopened.HasUser("user-3-1499"));
}

}  // namespace
}  // namespace vxs
