#pragma once
#include <memory>
#include <string>

#include "server/store/store.h"

namespace vxs {

/// The embedded engine: one SQLite file in WAL mode. Writes share one writer connection and are
/// committed in groups (SQLite allows one writer at a time; a queue avoids its sleeping busy
/// wait and shares one commit among the writes waiting together). A write that finds the writer
/// idle commits alone on its own thread; the others queue for the writer thread, which commits
/// them in groups. Reads go through a pool of connections that run beside the writer. A write
/// returns once it is committed.
class SqliteStore : public Store {
 public:
  /// Opens (creating when missing) the file and applies the migrations. Throws StoreError.
  SqliteStore(const std::string& path, int readers);
  ~SqliteStore() override;

  void SaveUser(const std::string& id, const std::string& name, const std::string& email) override;
  bool HasUser(const std::string& id) override;
  void SaveFriends(const std::string& id, const std::vector<FriendEntry>& friends) override;
  void SaveLevelScore(const std::string& id, const LevelKey& level, const LevelResult& result) override;
  void SaveHighestLevel(const std::string& id, const LevelKey& level) override;
  LevelResult QueryMyScore(const std::string& id, const LevelKey& level) override;
  std::vector<FriendScore> QueryFriendsScores(const std::string& id, const LevelKey& level, int limit, int64_t offset,
                                              bool& more) override;
  LevelKey QueryMyHighestLevel(const std::string& id) override;
  std::vector<FriendHighestLevel> QueryFriendsHighestLevels(const std::string& id, int limit, int64_t offset,
                                                            bool& more) override;
  void SaveBalance(const std::string& device_id, const std::string& user_id, const Balance& balance) override;
  Balance QueryBalance(const std::string& device_id) override;
  bool SaveBestPlay(const std::string& id, const LevelKey& level, const BestPlay& play) override;
  std::optional<BestPlay> QueryBestPlay(const std::string& id, const LevelKey& level) override;
  bool IsFriend(const std::string& id, const std::string& friend_id) override;
  bool IsHealthy() override;
  TableCounts Count() override;
  int SchemaVersion() override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace vxs
